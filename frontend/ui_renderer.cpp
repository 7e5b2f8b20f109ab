/*
 * Collects rectangles, shadows, glyphs and icons as quads and draws them in groups that share a
 * program and blend state, without changing what lies over what. init() must succeed first: it
 * sizes the program tables and makes the buffers. Then begin() empties the batch, the drawing
 * calls append four vertices a quad and note its group, and end() sorts the quads by group,
 * uploads them and issues the draw calls. draw_canvas() and draw_ad_overlay() turn interface
 * elements and the ad screen into those same drawing calls, so they too belong between begin() and
 * end().
 */
#include "frontend/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "frontend/font_texture.h"
#include "frontend/ui_shader.h"

namespace nf::frontend {

namespace {

// Ids are positions in this list; the fragment shader's ICON_ID blocks follow it.
const std::vector<std::string_view> icon_list = {
    "coin", "lock",  "check", "play",  "cart", "sound_on", "sound_off", "star",     "retry",
    "next", "hair",  "ad",    "close", "pause", "home",    "heart",     "settings", "back",
    "hand", "go",
};

// Carried in params.z of each vertex, hence floats. The numbers agree with the UI_MODE that
// program() defines, where every icon slot is clamped to 4.
constexpr float mode_box = 0.0f, mode_shadow = 1.0f, mode_glyph = 2.0f, mode_flat = 3.0f, mode_icon = 4.0f;
// Program slots: one per mode up to flat, then one per icon.
constexpr int program_box = 0, program_shadow = 1, program_glyph = 2, program_flat = 3, first_icon_program = 4;

// The parts of `outer` outside `hole` (which lies within it), as up to four rects that
// share their edges, so every pixel is drawn once.
std::vector<Rect> frame_around(const Rect& outer, const Rect& hole) {
    std::vector<Rect> parts;
    // A hole that sticks out of `outer` is cut to it; one that ends up empty hides nothing, so
    // `outer` comes back whole.
    const Rect h{glm::clamp(hole.min, outer.min, outer.max), glm::clamp(hole.max, outer.min, outer.max)};
    if (h.max.x <= h.min.x || h.max.y <= h.min.y) return {outer};
    auto add = [&](glm::vec2 a, glm::vec2 b) {
        if (b.x > a.x && b.y > a.y) parts.push_back({a, b});
    };
    // The strips above and below take the full width, those at the sides only the hole's rows, so
    // no corner is drawn twice. Outer 0..10 with hole 2..8 both ways gives 20 + 20 + 12 + 12 = 64,
    // which is 100 less the hole's 36. A hole touching an edge leaves an empty strip there, which
    // `add` drops.
    add(outer.min, {outer.max.x, h.min.y});
    add({outer.min.x, h.max.y}, outer.max);
    add({outer.min.x, h.min.y}, {h.min.x, h.max.y});
    add({h.max.x, h.min.y}, {outer.max.x, h.max.y});
    return parts;
}

// A negative `by` shrinks the rect; beyond half its size the corners would cross.
Rect expand(const Rect& r, float by) { return {r.min - by, r.max + by}; }
Rect offset(const Rect& r, glm::vec2 by) { return {r.min + by, r.max + by}; }

// A pressed button sinks into its base and shrinks a little; its children go with it.
struct Affine {
    float scale = 1.0f;
    glm::vec2 shift{0.0f};
    // Scale first, then shift: draw_element composes nested presses by this order.
    glm::vec2 apply(glm::vec2 p) const { return p * scale + shift; }
    Rect apply(const Rect& r) const { return {apply(r.min), apply(r.max)}; }
};

// 7% of the height, held between 2 and 10 pixels: 100 gives 7, 20 gives 2 and 200 gives 10.
float button_depth(float height_px) { return std::clamp(height_px * 0.07f, 2.0f, 10.0f); }

}  // namespace

// The position in icon_list, or -1 for an unknown name. It picks both the program slot and the
// shader's ICON_ID, so reordering the list means reordering the shader's blocks.
int icon_id(std::string_view name) {
    auto it = std::find(icon_list.begin(), icon_list.end(), name);
    return it == icon_list.end() ? -1 : static_cast<int>(it - icon_list.begin());
}

const std::vector<std::string_view>& icon_names() { return icon_list; }

// Pure arithmetic from the screen size, in the y-down units the renderer draws in. For 540 × 960,
// k is 0.5: the close button spans x 458..518 and y 22..82, its touch area reaches 18 further on
// each side, the card is 460 × 590 about the centre and the banner fills the lowest 80.
AdOverlayLayout layout_ad_overlay(glm::vec2 screen) {
    // The smaller ratio wins, so a layout made for 1080 × 1920 fits whichever way the screen is
    // stretched.
    const float k = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
    AdOverlayLayout l;
    const float button = 120.0f * k, margin = 44.0f * k;
    l.close = {{screen.x - margin - button, margin}, {screen.x - margin, margin + button}};
    l.close_touch = expand(l.close, 36.0f * k);
    l.countdown = {{margin, margin}, {margin + button, margin + button}};
    const glm::vec2 card_size{std::min(screen.x - 120.0f * k, 920.0f * k), std::min(screen.y - 420.0f * k, 1180.0f * k)};
    const glm::vec2 centre{screen.x * 0.5f, screen.y * 0.5f};
    l.card = {centre - card_size * 0.5f, centre + card_size * 0.5f};
    l.banner = {{0.0f, screen.y - 160.0f * k}, {screen.x, screen.y}};
    return l;
}

UiRenderer::UiRenderer() = default;

// The GL context must still be current. Slots without a pipeline hold 0 in m_pipelines and are
// passed along with the rest.
UiRenderer::~UiRenderer() {
    for (GLuint p : m_pipelines) delete_pipeline(p);
    glDeleteVertexArrays(1, &m_vao);
    const GLuint buffers[] = {m_vbo, m_ibo};
    glDeleteBuffers(2, buffers);
}

int UiRenderer::icon_count() { return static_cast<int>(icon_list.size()); }

// Throws std::out_of_range for an id outside the list; a negative one turns into a huge index and
// throws as well.
std::string_view UiRenderer::icon_name(int id) { return icon_list.at(static_cast<std::size_t>(id)); }

// Returns the program of a slot, building it at first use, or nullptr for a bad index or a failed
// build. A slot that failed stays filled, so end() does not try the build again every frame; the
// reason is kept in m_error.
GlProgram* UiRenderer::program(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_programs.size()) return nullptr;
    auto& slot = m_programs[static_cast<std::size_t>(index)];
    if (!slot) {
        slot = std::make_unique<GlProgram>();
        static constexpr const char* mode_names[] = {"ui box", "ui shadow", "ui glyph", "ui flat"};
        // Negative for the four basic programs. Slot 6 gets UI_MODE 4 and ICON_ID 2, the "check"
        // icon; slot 1 gets UI_MODE 1 and an ICON_ID of -3.
        const int icon = index - first_icon_program;
        const std::string fragment = "#define UI_MODE " + std::to_string(std::min(index, first_icon_program)) +
                                     "\n#define ICON_ID " + std::to_string(icon) + "\n" + glsl::sdf_coverage + ui_shader::fragment;
        const std::string name = icon < 0 ? mode_names[index] : "ui icon " + std::string(icon_list[static_cast<std::size_t>(icon)]);
        if (m_separable) {
            // Every program pairs its fragment stage with the one vertex stage.
            if (!slot->build_stage(name.c_str(), GL_FRAGMENT_SHADER, fragment.c_str())) {
                m_error = slot->error();
            } else {
                set_stage_uniform(slot->id(), slot->uniform("u_atlas"), 0);
                m_pipelines[static_cast<std::size_t>(index)] = make_pipeline(m_vertex_stage.id(), slot->id());
            }
        } else if (!slot->build(name.c_str(), ui_shader::vertex, fragment.c_str())) {
            m_error = slot->error();
        } else {
            // The atlas sits on unit 0 for every program, once and for all.
            glUseProgram(slot->id());
            glUniform1i(slot->uniform("u_atlas"), 0);
            glUseProgram(0);
            m_screen_uniform[static_cast<std::size_t>(index)] = slot->uniform("u_screen");
        }
    }
    return slot->id() ? slot.get() : nullptr;
}

// Keeps the font pointer without owning it, so the font must outlive its use in text() and end();
// with a null one text() draws nothing. Returns false, before any buffer is made, if a basic
// program fails to build. If the shared vertex stage can't be had, each program is linked whole
// instead.
bool UiRenderer::init(const FontTexture* font, bool separate_stages) {
    m_font = font;
    m_programs.resize(first_icon_program + icon_list.size());
    m_screen_uniform.assign(m_programs.size(), -1);
    // begin() never lets the screen size below 1, so -1 matches no real size and each linked
    // program gets its u_screen at its first draw.
    m_screen_set.assign(m_programs.size(), glm::vec2(-1.0f));
    m_pipelines.assign(m_programs.size(), 0);
    // A software rasteriser builds a vertex pipeline's code per linked program, as long to
    // build as the fragment stage's and as large: with separable stages all programs share
    // one.
    m_separable = separate_stages && separate_stages_supported() &&
                  m_vertex_stage.build_stage("ui vertex", GL_VERTEX_SHADER, ui_shader::vertex);
    if (m_separable) m_vertex_screen = m_vertex_stage.uniform("u_screen");
    // The basic programs are built here so that a failure is reported at once; icon programs wait
    // for their first use.
    for (int p : {program_box, program_shadow, program_glyph, program_flat})
        if (!program(p)) return false;
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    // The vertex array records the attribute layout and the index buffer binding set below, which
    // is why end() need only bind it again.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    struct Attr {
        GLint size;
        std::size_t offset;
    };
    // The position in this table is the attribute location, so the order must match the inputs of
    // the vertex shader. The offsets come from Vertex itself.
    const Attr attrs[] = {{2, offsetof(Vertex, position)}, {2, offsetof(Vertex, local)}, {2, offsetof(Vertex, half)},
                          {4, offsetof(Vertex, params)},   {4, offsetof(Vertex, color)}, {4, offsetof(Vertex, color2)}};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(attrs[i].offset));
    }
    // Must come while the vertex array is bound, as the index buffer binding is part of its state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBindVertexArray(0);
    return true;
}

// `screen` is the space the quads are given in, `drawable` the framebuffer's size in pixels, used
// for the viewport and to tell whether whole units are whole pixels. Statistics start afresh here,
// so those of a frame stay readable after end().
void UiRenderer::begin(glm::vec2 screen, glm::ivec2 drawable) {
    m_screen = glm::max(screen, glm::vec2(1.0f));
    m_drawable = drawable;
    m_vertices.clear();
    m_segments.clear();
    m_quad_segment.clear();
    m_covers_screen = false;
    m_stats = {};
}

namespace {

// Half a pixel of slack, so that rounding on the way to the screen cannot make two quads
// that only touch share a pixel.
bool overlaps(const Rect& a, const Rect& b) {
    // A rect ending at x = 10 overlaps one starting at 10.4 but not one starting at 10.5.
    constexpr float slack = 0.5f;
    return a.min.x < b.max.x + slack && b.min.x < a.max.x + slack && a.min.y < b.max.y + slack &&
           b.min.y < a.max.y + slack;
}

// The box around both may take in space that neither covers. As a group's bounds that can only
// make overlaps() say yes too often, which costs a draw call but never the drawing order.
Rect merged(const Rect& a, const Rect& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

}  // namespace

// Must be called once for every four vertices, in the same order, since end() matches quads to
// groups by position. Box, glyph, then a box clear of the glyph makes two groups: the second box
// joins the first and is drawn before the glyph, which can't be seen as they don't touch.
void UiRenderer::push_segment(int program, bool opaque, const Rect& bounds) {
    // Back through the groups: the latest one of this program that nothing overlapping
    // the quad was drawn after takes it.
    std::size_t into = m_segments.size();
    for (std::size_t i = m_segments.size(); i-- > 0;) {
        const Segment& s = m_segments[i];
        // Tested before the overlap: quads within one group keep their order, so overlapping the
        // group they join does no harm.
        if (s.program == program && s.opaque == opaque) {
            into = i;
            break;
        }
        if (overlaps(s.bounds, bounds)) break;
    }
    // No group could take the quad, so it opens a new one on top.
    if (into == m_segments.size()) {
        m_segments.push_back({program, opaque, bounds, 0, 0});
    } else {
        m_segments[into].bounds = merged(m_segments[into].bounds, bounds);
    }
    ++m_segments[into].quads;
    m_quad_segment.push_back(static_cast<std::uint32_t>(into));
}

// `shape` is the figure the shader evaluates and `cover` the area rasterised for it. The local
// coordinates run from the centre of `shape`, not of `cover`, so several covers can each draw
// their part of one figure and still line up.
void UiRenderer::quad(const Rect& shape, const Rect& cover, glm::vec2 half, glm::vec4 params, glm::vec4 color,
                      glm::vec4 color2, int program, bool opaque) {
    push_segment(program, opaque, cover);
    const glm::vec2 c = shape.center();
    const Rect& q = cover;
    // Round the rect in turn, as the index pattern in end() expects: its two triangles share the
    // diagonal from corner 0 to corner 2.
    const glm::vec2 corners[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
    for (const glm::vec2& p : corners) m_vertices.push_back({p, p - c, half, params, color, color2});
    ++m_stats.quads;
    m_stats.covered += static_cast<double>(q.size().x) * static_cast<double>(q.size().y);
}

// Takes the cheaper of two ways: a square-cornered rect with sharp edges goes to the flat program,
// cut to the screen, and the rest to the box program with room for a soft edge.
void UiRenderer::rect(const Rect& r, glm::vec4 color, float radius, float outline, glm::vec4 outline_color,
                      float gradient) {
    // A clear fill alone is no reason to skip: a visible outline may still have to be drawn.
    if (color.a <= 0.001f && (outline <= 0.0f || outline_color.a <= 0.001f)) return;
    const glm::vec2 half = r.size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f) return;
    const glm::vec4 params{std::max(radius, 0.0f), std::max(outline, 0.0f), mode_box, gradient};
    if (radius <= 0.0f && outline <= 0.0f) {
        // A square-cornered rect whose every edge lies on a pixel boundary or off screen
        // has no antialiased fringe: its coverage is whole inside and none outside.
        const bool pixel_exact = m_drawable.x == static_cast<int>(m_screen.x) && m_drawable.y == static_cast<int>(m_screen.y);
        // Cleared by the first edge that lies on screen between two pixels, which sends the rect
        // on to the box program.
        bool sharp = true;
        // Each edge snapped to its pixel boundary (layout arithmetic leaves a little dust).
        auto snap = [&](float edge, float screen_edge, bool low) {
            if (low ? edge <= screen_edge : edge >= screen_edge) return screen_edge;  // off screen
            const float whole = std::round(edge);
            // Where a unit isn't a pixel, a whole coordinate says nothing about pixel boundaries,
            // so only off-screen edges count as sharp. With pixel_exact, -5 becomes 0, 20.0004
            // becomes 20, and 20.3 fails.
            if (std::abs(edge - whole) < 1e-3f && pixel_exact) return whole;
            sharp = false;
            return edge;
        };
        const Rect cover{{snap(r.min.x, 0.0f, true), snap(r.min.y, 0.0f, true)},
                         {snap(r.max.x, m_screen.x, false), snap(r.max.y, m_screen.y, false)}};
        if (sharp) {
            // A rect wholly off screen ends up here: x 1100..1200 on a screen 1080 wide becomes
            // 1100..1080.
            if (cover.max.x <= cover.min.x || cover.max.y <= cover.min.y) return;
            // Opaque quads form groups of their own, which end() draws with blending off.
            const bool opaque = color.a >= 1.0f;
            if (opaque && cover.min == glm::vec2(0.0f) && cover.max == m_screen) {
                // Everything drawn so far lies under it.
                m_stats.hidden_quads += static_cast<int>(m_vertices.size() / 4);
                // Discarded quads move from the drawn count to the hidden one; the element and
                // glyph counts keep them.
                m_stats.quads -= static_cast<int>(m_vertices.size() / 4);
                m_stats.covered = 0.0;
                m_vertices.clear();
                m_segments.clear();
                m_quad_segment.clear();
                // Stays set until the next begin(), as whatever follows is drawn on top.
                m_covers_screen = true;
            }
            glm::vec4 p = params;
            p.z = mode_flat;
            quad(r, cover, half, p, color, outline_color, program_flat, opaque);
            return;
        }
    }
    // The extra 1.5 on each side gives the antialiased edge pixels to land on.
    quad(r, expand(r, 1.5f), half, params, color, outline_color, program_box);
}

// `hidden` is an area that something opaque will cover later: the shadow is then drawn as strips
// around it, sparing pixels no one would see. Each strip is passed the same `r`, so the falloff
// runs on across their edges.
void UiRenderer::soft_shadow(const Rect& r, float radius, float blur, glm::vec4 color, const Rect* hidden) {
    const glm::vec2 half = r.size() * 0.5f;
    if (half.x <= 0.0f || half.y <= 0.0f || color.a <= 0.001f) return;
    // The falloff reaches beyond the rect: 48 × 48 with a blur of 8 is drawn over 66 × 66.
    const Rect cover = expand(r, blur + 1.0f);
    const glm::vec4 params{radius, blur, mode_shadow, 0.0f};
    if (!hidden) {
        quad(r, cover, half, params, color, {}, program_shadow);
        return;
    }
    for (const Rect& part : frame_around(cover, *hidden)) quad(r, part, half, params, color, {}, program_shadow);
}

// `id` must be a position in icon_list, as it is added to the program slot unchecked; draw_element
// tests for icon_id's -1 before calling.
void UiRenderer::icon(const Rect& r, int id, glm::vec4 tint) {
    // Icons keep their proportions: drawn in the largest centred square.
    const float side = std::min(r.size().x, r.size().y);
    if (side <= 0.0f || tint.a <= 0.001f) return;
    const glm::vec2 c = r.center();
    const Rect sq{c - side * 0.5f, c + side * 0.5f};
    quad(sq, expand(sq, 1.0f), glm::vec2(side * 0.5f), {0.0f, 0.0f, mode_icon, static_cast<float>(id)}, tint, {},
         first_icon_program + id);
}

// Lays the string out once and emits it up to twice. The whole shadow goes before the first
// letter, so no letter's shadow falls on its neighbour.
void UiRenderer::text(std::string_view str, float size, glm::vec4 color, TextAlign align, const Rect& box, bool shadow,
                      bool wrap) {
    if (!m_font || str.empty() || size < 1.0f || color.a <= 0.001f) return;
    const TextLayout layout = m_font->font().layout(str, size, align, box, wrap);
    // Doesn't go through quad() because `local` carries atlas coordinates here rather than a
    // distance from a centre. These quads add nothing to m_stats.covered.
    auto emit = [&](glm::vec2 shift, glm::vec4 c, float threshold, float softness) {
        for (const GlyphQuad& g : layout.quads) {
            const glm::vec2 a = g.min + shift, b = g.max + shift;
            push_segment(program_glyph, false, {a, b});
            const glm::vec4 params{threshold, softness, mode_glyph, 0.0f};
            m_vertices.push_back({a, g.uv0, {}, params, c, {}});
            m_vertices.push_back({{b.x, a.y}, {g.uv1.x, g.uv0.y}, {}, params, c, {}});
            m_vertices.push_back({b, g.uv1, {}, params, c, {}});
            m_vertices.push_back({{a.x, b.y}, {g.uv0.x, g.uv1.y}, {}, params, c, {}});
            ++m_stats.quads;
        }
    };
    // Shifted right by 2% and down by 7% of the size, the latter at least 1.5: size 24 gives 0.48
    // and 1.68, size 20 gives 0.4 and 1.5. It fades along with the text's own alpha.
    if (shadow) emit({size * 0.02f, std::max(1.5f, size * 0.07f)}, {0.0f, 0.0f, 0.05f, 0.5f * color.a}, 0.42f, 0.03f);
    emit({0.0f, 0.0f}, color, 0.5f, 0.0f);
    // Counts each glyph once, though with a shadow it took two quads.
    m_stats.glyphs += static_cast<int>(layout.quads.size());
}

// The list's order is the painting order: a later element lies over an earlier one.
void UiRenderer::draw_canvas(Engine& engine) {
    for (GameObject* g : engine.ui().draw_list(engine)) draw_element(engine, *g);
}

// Draws one element from the components it has: a slider comes before a joystick, and a joystick
// before a plain image or button, while text goes on top of any of them. An object without a
// UiRect draws nothing.
void UiRenderer::draw_element(Engine& engine, GameObject& g) {
    const UiSystem& ui = engine.ui();
    // Screen units per canvas unit, for radii, outlines and font sizes. This takes
    // canvas_to_screen to be a scale with no offset, as does the joystick's knob further down.
    const float scale = ui.canvas_to_screen({1.0f, 1.0f}).y;
    auto* ur = g.get_component<UiRect>();
    if (!ur) return;
    ++m_stats.elements;

    // Pressed buttons above (and at) this element, innermost first.
    Affine above, self;
    bool self_pressed = false;
    for (GameObject* a = &g; a && !a->get_component<UiCanvas>(); a = a->parent()) {
        auto* b = a->get_component<UiButton>();
        auto* br = a->get_component<UiRect>();
        if (!b || !br || !b->pressed() || !b->enabled()) continue;
        const Rect r = br->rect();
        const glm::vec2 c = r.center();
        // The depth's limits are in screen units, so it is worked out there and brought back to
        // canvas units.
        const float depth = button_depth(r.size().y * scale) / scale;
        // Shrinks about the button's centre: with the centre at 100, a point at 50 goes to 48 + 4
        // = 52 and 100 stays put. Then everything moves down by 0.7 of the depth.
        Affine press{0.96f, c * 0.04f + glm::vec2(0.0f, depth * 0.7f)};
        // The element's own press is kept apart from its ancestors', because its base stays where
        // it is while its face sinks.
        if (a == &g) {
            self_pressed = true;
            self = press;
        } else {
            // Applies the outer press after those already gathered: press(above(p)) scales by both
            // factors and sends the old shift through the outer press.
            above = Affine{above.scale * press.scale, press.apply(above.shift)};
        }
    }
    const Rect canvas_rect = ur->rect();
    auto to_screen = [&](const Rect& r) { return Rect{ui.canvas_to_screen(r.min), ui.canvas_to_screen(r.max)}; };
    // The base follows only the ancestors' presses; the face adds the element's own.
    const Rect base_px = to_screen(above.apply(canvas_rect));
    const Rect face_px = self_pressed ? to_screen(above.apply(self.apply(canvas_rect))) : base_px;

    auto* image = g.get_component<UiImage>();
    auto* text = g.get_component<UiText>();
    auto* button = g.get_component<UiButton>();
    auto* slider = g.get_component<UiSlider>();
    auto* stick = g.get_component<Joystick>();
    const bool image_on = image && image->enabled();

    if (slider && slider->enabled()) {
        if (image_on) rect(base_px, image->color, image->corner_radius * scale);
        const float radius = base_px.size().y * 0.5f;
        rect(base_px, slider->back_color, radius);
        const float t = std::clamp(slider->normalized(), 0.0f, 1.0f);
        if (t > 0.0f) {
            Rect fill = base_px;
            fill.max.x = fill.min.x + base_px.size().x * t;
            // A short fill gets a smaller radius so that its ends stay round: 10 wide in a bar 40
            // high uses 5, not 20.
            rect(fill, slider->fill_color, std::min(radius, fill.size().x * 0.5f), 0.0f, {}, 0.3f);
        }
    } else if (stick && stick->enabled()) {
        const float side = std::min(base_px.size().x, base_px.size().y);
        const glm::vec2 c = base_px.center();
        const Rect base{c - side * 0.5f, c + side * 0.5f};
        if (image_on)
            rect(base, image->color, side * 0.5f, image->outline * scale, image->outline_color);
        else
            rect(base, {1.0f, 1.0f, 1.0f, 0.16f}, side * 0.5f, std::max(2.0f, side * 0.025f), {1.0f, 1.0f, 1.0f, 0.45f});
        const glm::vec2 knob_c = c + ui.canvas_to_screen(stick->knob_offset());
        const float knob = side * 0.42f;
        const Rect k{knob_c - knob * 0.5f, knob_c + knob * 0.5f};
        soft_shadow(offset(k, {0.0f, knob * 0.06f}), knob * 0.5f, knob * 0.12f, {0.0f, 0.0f, 0.0f, 0.25f});
        rect(k, {1.0f, 1.0f, 1.0f, stick->held() ? 0.95f : 0.8f}, knob * 0.5f, 0.0f, {}, 0.15f);
    } else if (image_on) {
        glm::vec4 color = image->color;
        const bool enabled_button = button && button->enabled();
        if (enabled_button && !button->interactable) {
            // A button that cannot be pressed reads as greyed out.
            const float grey = glm::dot(glm::vec3(color), glm::vec3(0.3f, 0.59f, 0.11f));
            color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(grey), 0.7f) * 0.85f, color.a);
        }
        if (image->shape == UiShape::icon) {
            const int id = icon_id(image->icon);
            // An unknown icon name still shows as a rounded block in the same colour, so the
            // element doesn't vanish.
            if (id >= 0)
                icon(face_px, id, color);
            else
                rect(face_px, color, std::min(face_px.size().x, face_px.size().y) * 0.2f);
        } else {
            const glm::vec2 size = face_px.size();
            const float radius = image->shape == UiShape::rect      ? 0.0f
                                 : image->shape == UiShape::circle ? std::min(size.x, size.y) * 0.5f
                                                                    : image->corner_radius * scale;
            const float outline = image->outline * scale;
            if (image->hollow && outline > 0.0f) {
                // Only the band: a rim the size of the screen must not shade (and blend)
                // every pixel of the screen to leave its middle unchanged. The band fades
                // inward in steps, each covering its own strip once.
                constexpr int steps = 5;
                Rect outer = face_px;
                for (int i = 0; i < steps; ++i) {
                    // An outline of 10 gives insets of 2, 4, 6, 8 and 10, with the alpha falling
                    // from full through 0.8, 0.6 and 0.4 to 0.2 of the outline colour's.
                    const float inset = outline * static_cast<float>(i + 1) / steps;
                    const Rect hole{face_px.min + inset, face_px.max - inset};
                    glm::vec4 c = image->outline_color;
                    c.a *= 1.0f - static_cast<float>(i) / steps;
                    // The rims from opposite sides have met: what is left is filled once and the
                    // fade ends.
                    if (hole.max.x <= hole.min.x || hole.max.y <= hole.min.y) {
                        rect(outer, c, 0.0f);
                        break;
                    }
                    for (const Rect& part : frame_around(outer, hole)) rect(part, c, 0.0f);
                    // The next ring starts where this one stopped, so no strip is blended over
                    // another.
                    outer = hole;
                }
            } else if (enabled_button && color.a > 0.6f) {
                // A raised casual-game button: soft shadow, a darker base it sinks into,
                // and a face lit from above.
                const float depth = button_depth(base_px.size().y);
                soft_shadow(offset(base_px, {0.0f, depth * 1.4f}), radius, depth * 1.6f, {0.0f, 0.0f, 0.0f, 0.22f * color.a});
                rect(offset(base_px, {0.0f, depth}), {glm::vec3(color) * 0.62f, color.a}, radius, outline,
                     image->outline_color);
                if (button->pressed()) color = {glm::vec3(color) * 0.9f, color.a};
                rect(face_px, color, radius, outline, image->outline_color, 0.25f);
            } else {
                rect(face_px, color, radius, outline, image->outline_color);
            }
        }
    }

    // Placed in the face's rect, so a label sinks with its button; the font size does not shrink
    // with it. `this->` is needed because the local `text` hides the method.
    if (text && text->enabled() && !text->text.empty())
        this->text(text->text, text->font_size * scale, text->color, text->align, face_px, text->shadow);
}

// Takes its places from layout_ad_overlay(), so that anything testing touches against the same
// function agrees with what is drawn. The banner and the full-screen card are separate switches.
void UiRenderer::draw_ad_overlay(const AdOverlayState& state) {
    const AdOverlayLayout l = layout_ad_overlay(m_screen);
    const float k = std::min(m_screen.x / 1080.0f, m_screen.y / 1920.0f);
    const glm::vec4 ink{0.13f, 0.12f, 0.2f, 1.0f};
    const glm::vec4 badge_yellow{1.0f, 0.8f, 0.15f, 1.0f};

    if (state.banner) {
        const Rect& b = l.banner;
        rect(b, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0f);
        rect({b.min, {b.max.x, b.min.y + std::max(1.0f, 3.0f * k)}}, {0.8f, 0.82f, 0.88f, 1.0f}, 0.0f);
        const float h = b.size().y;
        const Rect tag{{b.min.x + 24.0f * k, b.min.y + h * 0.3f}, {b.min.x + 24.0f * k + h * 0.62f, b.max.y - h * 0.3f}};
        rect(tag, badge_yellow, 8.0f * k);
        text("Ad", tag.size().y * 0.72f, ink, TextAlign::center, tag, false, false);
        const Rect label{{tag.max.x + 24.0f * k, b.min.y}, {b.max.x - 24.0f * k, b.max.y}};
        text(state.banner_text.empty() ? "Advertisement" : state.banner_text, h * 0.3f, ink, TextAlign::center, label,
             false, false);
    }
    // The backdrop that follows is opaque and exactly as large as the screen, so rect() throws
    // away all quads asked since begin(), the banner's included.
    if (!state.fullscreen) return;

    // The card hides the game entirely, as a real full-screen advertisement does.
    rect({{0.0f, 0.0f}, m_screen}, {0.09f, 0.07f, 0.2f, 1.0f}, 0.0f, 0.0f, {}, -0.4f);
    const Rect& card = l.card;
    const float radius = 48.0f * k;
    // The card hides the middle of its shadow: inset past its rounded corners' reach
    // (1 − 1/√2 of the radius) and its antialiased pixel.
    const Rect under_card = expand(card, -(radius * 0.3f + 1.0f));
    // With k = 1 the hole starts 1 + 14.4 = 15.4 inside the card, while its corners' rounding
    // reaches 14.1. The hole isn't shifted with the shadow, since it follows the card that hides
    // it.
    soft_shadow(offset(card, {0.0f, 18.0f * k}), radius, 40.0f * k, {0.0f, 0.0f, 0.0f, 0.45f}, &under_card);
    rect(card, {1.0f, 1.0f, 1.0f, 1.0f}, radius);
    const Rect header{card.min, {card.max.x, card.min.y + card.size().y * 0.45f}};
    rect(header, {0.38f, 0.32f, 0.95f, 1.0f}, radius, 0.0f, {}, 0.35f);
    // The header was rounded at all four corners; this strip, one radius high, squares off the
    // lower two where it meets the body.
    rect({{header.min.x, header.max.y - radius}, header.max}, {0.36f, 0.3f, 0.92f, 1.0f}, 0.0f);
    const float icon_side = header.size().y * 0.55f;
    icon({header.center() - icon_side * 0.5f, header.center() + icon_side * 0.5f}, icon_id("ad"), {1, 1, 1, 1});
    const Rect tag{{card.min.x + 30.0f * k, card.min.y + 30.0f * k}, {card.min.x + 150.0f * k, card.min.y + 96.0f * k}};
    rect(tag, badge_yellow, 14.0f * k);
    text("Ad", 46.0f * k, ink, TextAlign::center, tag, false, false);

    const float body_top = header.max.y;
    const float body_h = card.max.y - body_top;
    const Rect title{{card.min.x + 40.0f * k, body_top + body_h * 0.08f}, {card.max.x - 40.0f * k, body_top + body_h * 0.34f}};
    text(state.title.empty() ? "Ad" : state.title, 96.0f * k, ink, TextAlign::center, title, false);
    const Rect format{{card.min.x + 40.0f * k, title.max.y}, {card.max.x - 40.0f * k, title.max.y + body_h * 0.16f}};
    text(state.format, 56.0f * k, {0.45f, 0.45f, 0.55f, 1.0f}, TextAlign::center, format, false);
    const glm::vec2 cta_size{card.size().x * 0.62f, body_h * 0.2f};
    const glm::vec2 cta_c{card.center().x, card.max.y - body_h * 0.2f};
    const Rect cta{cta_c - cta_size * 0.5f, cta_c + cta_size * 0.5f};
    rect(offset(cta, {0.0f, 8.0f * k}), {0.16f, 0.55f, 0.25f, 1.0f}, cta_size.y * 0.5f);
    rect(cta, {0.27f, 0.78f, 0.38f, 1.0f}, cta_size.y * 0.5f, 0.0f, {}, 0.25f);
    text("Learn more", cta_size.y * 0.42f, {1, 1, 1, 1}, TextAlign::center, cta, true, false);

    if (state.seconds_left > 0.0) {
        rect(l.countdown, {0.0f, 0.0f, 0.0f, 0.5f}, l.countdown.size().y * 0.5f, 4.0f * k, {1.0f, 1.0f, 1.0f, 0.7f});
        // Rounds up, so 2.1 shows 3 and the count never shows 0. The small subtraction keeps a
        // hair over 3, left by rounding, from showing 4.
        const int seconds = static_cast<int>(std::ceil(state.seconds_left - 1e-6));
        text(std::to_string(seconds), l.countdown.size().y * 0.5f, {1, 1, 1, 1}, TextAlign::center, l.countdown, false,
             false);
    }
    // The close button is drawn before it can be used as well, only fainter.
    const float alpha = state.closable ? 1.0f : 0.35f;
    rect(l.close, {0.0f, 0.0f, 0.0f, 0.55f * alpha}, l.close.size().y * 0.5f, 4.0f * k, {1.0f, 1.0f, 1.0f, 0.8f * alpha});
    const Rect x = expand(l.close, -l.close.size().y * 0.28f);
    icon(x, icon_id("close"), {1.0f, 1.0f, 1.0f, alpha});
}

// Sorts the batch by group with a counting sort, uploads it and draws each group with one call.
// With nothing queued it leaves the GL state untouched.
void UiRenderer::end() {
    if (m_vertices.empty()) return;
    const std::size_t quads = m_vertices.size() / 4;
    // The quads regrouped: each group's in the order they were asked.
    m_cursor.resize(m_segments.size());
    std::size_t first = 0;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        // Running totals give each group its place: groups of 2, 1 and 3 quads start at 0, 2 and
        // 3. m_cursor begins as a copy and moves on as quads are placed.
        m_segments[i].first_quad = m_cursor[i] = first;
        first += m_segments[i].quads;
    }
    m_ordered.resize(m_vertices.size());
    for (std::size_t q = 0; q < quads; ++q) {
        const std::size_t to = m_cursor[m_quad_segment[q]]++;
        std::copy_n(m_vertices.begin() + static_cast<std::ptrdiff_t>(q * 4), 4,
                    m_ordered.begin() + static_cast<std::ptrdiff_t>(to * 4));
    }

    // Bound before the index buffer is touched, for that binding is recorded in the vertex array.
    glBindVertexArray(m_vao);
    // The indices depend only on a quad's number, so they are kept between frames and rebuilt only
    // when a batch outgrows them, at least doubling so that slow growth doesn't rebuild them every
    // time.
    if (quads > m_ibo_quads) {
        m_ibo_quads = std::max(quads, m_ibo_quads * 2);
        std::vector<std::uint32_t> idx;
        idx.reserve(m_ibo_quads * 6);
        for (std::uint32_t q = 0; q < m_ibo_quads; ++q) {
            const std::uint32_t b = q * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_ordered.size() * sizeof(Vertex)), m_ordered.data(),
                 GL_STREAM_DRAW);

    glViewport(0, 0, m_drawable.x, m_drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // the y-down projection flips winding
    // A source factor of one expects colours already multiplied by their alpha.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (m_font && std::any_of(m_segments.begin(), m_segments.end(), [](const Segment& s) { return s.program == program_glyph; })) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_font->id());
    }
    // What the caller left set is unknown, so -1 makes the first group set blending either way.
    int blending = -1;  // not set yet
    GLuint used = 0;
    if (m_separable) {
        glUseProgram(0);  // a current program would override the pipeline
        // All pipelines share the one vertex stage, so a single upload serves every group.
        if (m_vertex_screen_set != m_screen) {
            m_vertex_screen_set = m_screen;
            set_stage_uniform(m_vertex_stage.id(), m_vertex_screen, m_screen.x, m_screen.y);
        }
    }
    for (const Segment& seg : m_segments) {
        // An icon's first use builds its program here, in the middle of the frame. If that fails,
        // its group is skipped and the others are still drawn.
        GlProgram* p = program(seg.program);
        if (!p) continue;
        // Opaque quads replace what is under them: blending off spares the read of it.
        if (blending != (seg.opaque ? 0 : 1)) {
            blending = seg.opaque ? 0 : 1;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        const auto slot = static_cast<std::size_t>(seg.program);
        if (m_separable) {
            if (m_pipelines[slot] != used) {
                used = m_pipelines[slot];
                bind_pipeline(used);
            }
        } else if (p->id() != used) {
            used = p->id();
            glUseProgram(used);
        }
        // Comes after glUseProgram, since glUniform writes to the current program. Each linked
        // program has its own u_screen, set only when the size has changed since its last use.
        if (!m_separable && m_screen_set[slot] != m_screen) {
            m_screen_set[slot] = m_screen;
            glUniform2f(m_screen_uniform[slot], m_screen.x, m_screen.y);
        }
        // The last argument is an offset in bytes: a group starting at quad 3 begins at index 18,
        // byte 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(seg.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(seg.first_quad * 6 * sizeof(std::uint32_t)));
        ++m_stats.draw_calls;
    }
    // Blending, the pipeline and the vertex array are released for whoever draws next; depth
    // testing and culling stay off.
    if (blending == 1) glDisable(GL_BLEND);
    if (m_separable) bind_pipeline(0);
    glBindVertexArray(0);
}

}  // namespace nf::frontend
