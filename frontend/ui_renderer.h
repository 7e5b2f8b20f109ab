#pragma once
// Draws the UI model over the 3D view: panels, images and procedural icons, texts,
// buttons (raised, pressed in when held), sliders, the joystick, and the advertising
// overlays. Everything of a frame goes into one vertex upload, drawn with one draw call
// per group of quads that share a program (one each for boxes, shadows, text and flat
// rects; each icon has its own). A quad joins an earlier group of its program when
// nothing drawn since overlaps it, so texts, panels and icons that lie side by side go
// out together; where quads overlap, the order they were asked in is kept, and so the
// blended pixels are the same. In a browser every GL call is validated and sent to
// another process: a frame's calls cost more there than its pixels do natively, so
// state and uniforms are only set when they change. Shapes are signed-distance fields in the fragment
// shader, so edges stay crisp at any size. Full-screen layers are drawn without waste,
// as a software rasteriser pays for every pixel of every quad: a rect with edges on
// pixel boundaries takes the flat program, an opaque one is drawn with blending off and
// one that covers the screen drops everything drawn before it, and a shadow under an
// opaque card leaves out the part the card hides. A "circle" image on a rect that is not square draws as a pill
// (round ends), the shape casual HUDs use for long buttons and badges.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/ui/ui.h"
#include "frontend/ad_overlay.h"
#include "frontend/gl_program.h"

namespace nf {
class Engine;
class GameObject;
}  // namespace nf

namespace nf::frontend {

class FontTexture;

// The procedural icon of this name (UiImage::icon), or -1 when none is drawn for it.
int icon_id(std::string_view name);
// Every icon name icon_id knows, in id order.
const std::vector<std::string_view>& icon_names();

struct UiStats {
    int elements = 0;  // draw-list entries drawn
    int quads = 0;
    int glyphs = 0;
    int draw_calls = 0;
    int hidden_quads = 0;  // dropped under an opaque full-screen rect
    double covered = 0.0;  // screen area the quads cover (window pixels squared), overlaps counted each time
};

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // `separate_stages`: where the context can, every program pairs its own fragment
    // stage with one shared vertex stage (off: each program links both, as in a browser).
    bool init(const FontTexture* font, bool separate_stages = true);
    bool separate_stages() const { return m_separable; }
    const std::string& error() const { return m_error; }

    // A frame: begin, any number of draws, end (one draw call). `screen` is the window in
    // the pixels input and layout use; `drawable` the framebuffer (larger on HiDPI).
    void begin(glm::vec2 screen, glm::ivec2 drawable);
    void draw_canvas(Engine& engine);
    void draw_ad_overlay(const AdOverlayState& state);
    void end();
    const UiStats& stats() const { return m_stats; }
    // After the frame's draws: an opaque rect covers the whole screen, so nothing under
    // the UI can show.
    bool covers_screen() const { return m_covers_screen; }

    // Primitives, in window pixels.
    void rect(const Rect& r, glm::vec4 color, float radius, float outline = 0.0f, glm::vec4 outline_color = {},
              float gradient = 0.0f);
    // `hidden`, when given, is covered by an opaque shape drawn next: the shadow skips it.
    void soft_shadow(const Rect& r, float radius, float blur, glm::vec4 color, const Rect* hidden = nullptr);
    void icon(const Rect& r, int id, glm::vec4 tint);
    static int icon_count();  // ids run from 0 below it
    static std::string_view icon_name(int id);
    void text(std::string_view text, float size, glm::vec4 color, TextAlign align, const Rect& box, bool shadow,
              bool wrap = true);

private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 local;    // pixels from the shape's centre, or atlas uv for glyphs
        glm::vec2 half;     // half size of the shape, pixels
        glm::vec4 params;   // x radius / threshold, y outline / softness, z mode, w gradient / icon
        glm::vec4 color;
        glm::vec4 color2;   // outline colour
    };
    // Quads drawn by one program in one call, opaque ones with blending off; `bounds`
    // holds all of them (what a later quad must not overlap to join an earlier group).
    struct Segment {
        int program;
        bool opaque;
        Rect bounds;
        std::size_t first_quad, quads;
    };
    // The quad `cover` of the shape `shape` (its local coordinates run from the shape's centre).
    void quad(const Rect& shape, const Rect& cover, glm::vec2 half, glm::vec4 params, glm::vec4 color,
              glm::vec4 color2, int program, bool opaque = false);
    // The group the next quad (covering `bounds`) goes into.
    void push_segment(int program, bool opaque, const Rect& bounds);
    void draw_element(Engine& engine, GameObject& object);
    GlProgram* program(int index);  // built on first use

    std::string m_error;
    const FontTexture* m_font = nullptr;
    std::vector<std::unique_ptr<GlProgram>> m_programs;
    // Per program: u_screen's location and the value it was last given.
    std::vector<GLint> m_screen_uniform;
    std::vector<glm::vec2> m_screen_set;
    // Separable stages (where the context has them): the one vertex stage, its u_screen
    // and the value it was last given, and each program's pipeline.
    bool m_separable = false;
    GlProgram m_vertex_stage;
    GLint m_vertex_screen = -1;
    glm::vec2 m_vertex_screen_set{-1.0f};
    std::vector<GLuint> m_pipelines;
    std::vector<Segment> m_segments;
    std::vector<std::uint32_t> m_quad_segment;  // each quad's group, in the order asked
    std::vector<std::size_t> m_cursor;           // end() scratch
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0;
    std::size_t m_ibo_quads = 0;
    std::vector<Vertex> m_vertices;   // in the order asked
    std::vector<Vertex> m_ordered;    // grouped, as uploaded
    glm::vec2 m_screen{1.0f};
    glm::ivec2 m_drawable{1};
    bool m_covers_screen = false;
    UiStats m_stats;
};

}  // namespace nf::frontend
