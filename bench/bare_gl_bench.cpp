// Level 1's whole window frame against a bare GL program drawing the same triangles, so
// the renderer's overhead over the least a frame of that scene could cost stays measured
// (the goal: at most 1.4 times). Both run in one window, at 540 × 960, in turns of 30
// frames (240 of each after 3 s of play), each frame ending in glFinish and the buffer
// swap; each turn's bare frames draw what the turn's last game frame drew.
//
//   game   the real Window::frame on level 1, its bot playing: events, the engine's step
//          (the level's logic), the scene (sky, meshes, shadows, particles, 3D text) and
//          the HUD
//   bare   the meshes that frame drew, read from the scene as the renderer reads it (the
//          same frustum test and detail levels), uploaded once into plain buffers: a
//          clear, one draw per object with its matrix and colour as uniforms and one
//          per-vertex lit program, nearest first, back faces culled where the game culls
//          them
//
// Reports per-frame medians of both, their ratio, and the triangles and objects of the
// last turn; `match` is 1 when in every turn the objects read here were the ones the
// game's frame drew (its drawn, culled and reduced counts agree), so the triangles were
// the same. The window keeps no triangle count of its own: game_tris is the read
// objects' count where they match, 0 where they do not.
//
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 540x960x24" bare_gl_bench
#include <cstdio>

#include <benchmark/benchmark.h>

#if defined(NINEFOLD_HAS_WINDOW)
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/stage_list.h"
#include "engine/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "frontend/window.h"
#include "shell/autoplay/autoplay_driver.h"
#include "shell/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double frame_dt = 1.0 / 60.0;
constexpr double play_seconds = 3.0;  // the start tap, then the crowd well out on the field
constexpr int timed_frames = 240;  // of each
constexpr int frames_per_turn = 30;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One object as the renderer would draw it this frame.
struct Item {
    const nf::Mesh* mesh;
    glm::mat4 world;
    glm::mat3 normal;
    glm::vec4 color;
    float depth;
    bool mirrored;
    bool transparent;
};

struct Capture {
    std::vector<Item> items;
    std::vector<std::shared_ptr<const nf::Mesh>> meshes;  // held while their copies live
    glm::mat4 view_proj{1.0f};
    glm::vec4 clear{0.0f};
    int culled = 0;
    int reduced = 0;
    long triangles = 0;
};

// The renderer's reading of the scene (scene_renderer_collect.cpp), kept to what decides
// which triangles go out: the frustum test on each mesh's bounding sphere, flattened and
// fully transparent objects left out, curved primitives at their detail level on screen.
class SceneReader {
public:
    SceneReader(nf::Engine& engine, const nf::Camera& camera, glm::ivec2 drawable, Capture& out) : m_out(out) {
        const float aspect = static_cast<float>(drawable.x) / static_cast<float>(drawable.y);
        const glm::mat4 proj = camera.projection(aspect);
        out.view_proj = proj * camera.view();
        m_eye = camera.transform().position();
        m_forward = camera.transform().forward();
        m_pixels_per_unit = proj[1][1] * 0.5f * static_cast<float>(drawable.y);
        const glm::mat4 t = glm::transpose(out.view_proj);
        m_planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (auto& plane : m_planes) plane /= glm::length(glm::vec3(plane));
        for (const auto& root : engine.roots()) walk(*root, glm::mat4(1.0f));
    }

private:
    void walk(nf::GameObject& object, const glm::mat4& parent) {
        if (!object.active_in_hierarchy() || object.destroy_requested()) return;
        const glm::mat4 world = parent * object.transform().local_matrix();
        bool ui = false;
        for (const auto& component : object.components()) {
            nf::Component* c = component.get();
            if (!c->enabled()) continue;
            if (auto* mr = nf::component_cast<nf::MeshRenderer>(c)) add(*mr, world);
            else if (nf::component_cast<nf::UiCanvas>(c)) ui = true;
        }
        if (ui) return;
        for (std::size_t i = 0; i < object.child_count(); ++i) walk(*object.child(i), world);
    }

    void add(const nf::MeshRenderer& mr, const glm::mat4& world) {
        if (!mr.mesh || mr.mesh->indices.empty()) return;
        std::shared_ptr<const nf::Mesh> mesh = mr.mesh;
        const glm::vec3 centre = glm::vec3(world * glm::vec4((mesh->bounds_min + mesh->bounds_max) * 0.5f, 1.0f));
        const float sx = glm::length(glm::vec3(world[0])), sy = glm::length(glm::vec3(world[1])),
                    sz = glm::length(glm::vec3(world[2]));
        const float radius = glm::length(mesh->bounds_max - mesh->bounds_min) * 0.5f * std::max({sx, sy, sz}) + 1e-3f;
        for (const glm::vec4& p : m_planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
                ++m_out.culled;
                return;
            }
        const glm::mat3 m3(world);
        const float det = glm::determinant(m3);
        if (std::abs(det) < 1e-12f) return;
        const float depth = glm::dot(centre - m_eye, m_forward);
        const nf::PrimitiveKind kind = mesh->kind;
        const bool curved = kind == nf::PrimitiveKind::sphere || kind == nf::PrimitiveKind::capsule ||
                            kind == nf::PrimitiveKind::cylinder || kind == nf::PrimitiveKind::cone;
        if (curved && mesh.get() == nf::primitives::get(kind).get()) {
            const float round = 0.5f * (mesh->kind == nf::PrimitiveKind::sphere ? std::max({sx, sy, sz}) : std::max(sx, sz));
            const float px = depth > 1e-3f ? round * m_pixels_per_unit / depth : 1e9f;
            constexpr float lod_pixels[] = {16.0f, 6.0f, 3.0f};
            int level = 0;
            while (level < 3 && px <= lod_pixels[level]) ++level;
            if (level > 0) {
                mesh = nf::primitives::detail(mesh->kind, level);
                ++m_out.reduced;
            }
        }
        const nf::Material* mat = mr.shared_material().get();
        const glm::vec4 color = mat ? mat->color : glm::vec4(1.0f);
        if (color.a <= 0.001f) return;
        m_out.items.push_back({mesh.get(), world, glm::transpose(glm::inverse(m3)), color, depth, det < 0.0f,
                               color.a < 0.999f});
        m_out.triangles += static_cast<long>(mesh->indices.size() / 3);
        m_out.meshes.push_back(std::move(mesh));
    }

    Capture& m_out;
    glm::vec3 m_eye{0.0f}, m_forward{0.0f, 0.0f, 1.0f};
    float m_pixels_per_unit = 0.0f;
    std::array<glm::vec4, 6> m_planes{};
};

constexpr const char* bare_vs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
uniform mat3 u_normal;
uniform vec4 u_color;
uniform vec3 u_light;
out vec4 v_color;
void main() {
    vec3 n = normalize(u_normal * a_normal);
    v_color = vec4(u_color.rgb * (0.45 + 0.85 * max(dot(n, -u_light), 0.0)), u_color.a);
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";
constexpr const char* bare_fs = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

GLuint compile(GLenum type, const std::string& source) {
    const GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "bare_gl_bench: shader: %s\n", log);
    }
    return s;
}

// The bare program: the captured objects' meshes in plain buffers, one VAO each.
class BareScene {
public:
    BareScene(const Capture& capture, bool gles) : m_capture(capture) {
        const std::string head = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
        const GLuint vs = compile(GL_VERTEX_SHADER, head + bare_vs), fs = compile(GL_FRAGMENT_SHADER, head + bare_fs);
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
        m_ok = ok != 0;
        m_mvp = glGetUniformLocation(m_program, "u_mvp");
        m_normal = glGetUniformLocation(m_program, "u_normal");
        m_color = glGetUniformLocation(m_program, "u_color");
        m_light = glGetUniformLocation(m_program, "u_light");
        for (const Item& item : capture.items) {
            if (m_meshes.count(item.mesh)) continue;
            const nf::Mesh& mesh = *item.mesh;
            GpuMesh& g = m_meshes[item.mesh];
            std::vector<float> vertices;
            vertices.reserve(mesh.positions.size() * 6);
            for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
                const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
                vertices.insert(vertices.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z, n.x, n.y, n.z});
            }
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
            g.count = static_cast<GLsizei>(mesh.indices.size());
            g.cull = mesh.kind != nf::PrimitiveKind::none || mesh.outward;
        }
        glBindVertexArray(0);
        // Opaque objects nearest first, so hidden pixels fail the depth test; then the
        // transparent ones, farthest first.
        for (std::size_t i = 0; i < capture.items.size(); ++i) m_order.push_back(i);
        std::stable_sort(m_order.begin(), m_order.end(), [&](std::size_t a, std::size_t b) {
            const Item &x = capture.items[a], &y = capture.items[b];
            if (x.transparent != y.transparent) return !x.transparent;
            return x.transparent ? x.depth > y.depth : x.depth < y.depth;
        });
    }
    ~BareScene() {
        for (auto& [mesh, g] : m_meshes) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
        }
        glDeleteProgram(m_program);
    }
    BareScene(const BareScene&) = delete;
    BareScene& operator=(const BareScene&) = delete;

    bool ok() const { return m_ok; }
    int draws() const { return m_draws; }

    void draw(glm::ivec2 drawable) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawable.x, drawable.y);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const glm::vec4 c = m_capture.clear;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(m_program);
        const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, -0.8f, 0.4f));
        glUniform3fv(m_light, 1, glm::value_ptr(light));
        m_draws = 0;
        bool blending = false;
        for (std::size_t i : m_order) {
            const Item& item = m_capture.items[i];
            const GpuMesh& g = m_meshes.at(item.mesh);
            if (item.transparent && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            if (g.cull) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(item.mirrored ? GL_CCW : GL_CW);
            } else {
                glDisable(GL_CULL_FACE);
            }
            const glm::mat4 mvp = m_capture.view_proj * item.world;
            glUniformMatrix4fv(m_mvp, 1, GL_FALSE, glm::value_ptr(mvp));
            glUniformMatrix3fv(m_normal, 1, GL_FALSE, glm::value_ptr(item.normal));
            glUniform4fv(m_color, 1, glm::value_ptr(item.color));
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
            ++m_draws;
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool cull = true;
    };
    const Capture& m_capture;
    std::unordered_map<const nf::Mesh*, GpuMesh> m_meshes;
    std::vector<std::size_t> m_order;
    GLuint m_program = 0;
    GLint m_mvp = -1, m_normal = -1, m_color = -1, m_light = -1;
    bool m_ok = false;
    int m_draws = 0;
};

void BM_window_frame_vs_bare_gl(benchmark::State& state) {
    const game::StageEntry stage = app::stage_list().front();
    const int index = stage.level.build_index;
    nf::Harness h;
    nf::Engine& engine = h.engine();
    game::register_game_scenes(engine, app::game_levels(), app::named_scenes());
    game::AutoplayDriver driver({}, app::stage_bots(), nullptr);
    nf::frontend::WindowOptions wo;
    wo.paced = false;
    wo.audio = false;
    wo.finish_frames = true;
    wo.on_frame = [&driver](nf::Engine& e) {
        driver.before_frame(e);
        return true;
    };
    nf::frontend::Window window(engine, wo);
    if (!window.open()) {
        state.SkipWithError("no window / GL context");
        return;
    }
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    engine.scenes().load(index);
    for (double t = 0.0; t < play_seconds; t += frame_dt) window.frame(frame_dt);

    double game_ms = 0.0, bare_ms = 0.0, game_triangles = 0.0, bare_triangles = 0.0;
    double game_instances = 0.0, bare_draws = 0.0, game_draws = 0.0;
    bool match = true;
    for (auto _ : state) {
        // Short turns of each, so a neighbour's load on a shared machine falls on both;
        // each turn's bare frames draw what its last game frame drew.
        std::vector<double> game_times, bare_times;
        for (int turn = 0; turn < timed_frames / frames_per_turn; ++turn) {
            for (int i = 0; i < frames_per_turn; ++i) {
                const auto t = Clock::now();
                window.frame(frame_dt);
                game_times.push_back(ms_since(t));
            }
            const nf::Camera* camera = nf::Camera::main(engine);
            if (engine.scenes().active_index() != index || !camera) {
                state.SkipWithError("level 1 ended before its frames were timed");
                return;
            }
            // Nothing has moved since that frame's draw.
            Capture capture;
            const glm::ivec2 drawable = window.drawable_size();
            SceneReader(engine, *camera, drawable, capture);
            const auto& sky = engine.render_settings().sky;
            capture.clear = sky ? glm::vec4(sky->horizon, 1.0f) : camera->clear_color;
            const nf::frontend::SceneStats& stats = window.scene_stats();
            const bool same = static_cast<int>(capture.items.size()) == stats.instances &&
                              capture.culled == stats.culled && capture.reduced == stats.reduced;
            if (!same)
                std::fprintf(stderr, "bare_gl_bench: read %zu objects (%d culled, %d reduced), the frame drew %d (%d, %d)\n",
                             capture.items.size(), capture.culled, capture.reduced, stats.instances, stats.culled,
                             stats.reduced);
            match = match && same;
            game_instances = stats.instances;
            game_draws = stats.mesh_draw_calls;
            game_triangles = same ? static_cast<double>(capture.triangles) : 0.0;  // 0: unknown, the objects differ
            bare_triangles = static_cast<double>(capture.triangles);

            BareScene bare(capture, window.gles());
            if (!bare.ok()) {
                state.SkipWithError("bare program did not link");
                return;
            }
            const auto bare_frame = [&] {
                bare.draw(drawable);
                glFinish();
                SDL_GL_SwapWindow(sdl_window);
            };
            for (int i = 0; i < 3; ++i) bare_frame();  // the driver's code for the draws built
            while (glGetError() != GL_NO_ERROR) {
            }
            for (int i = 0; i < frames_per_turn; ++i) {
                const auto t = Clock::now();
                bare_frame();
                bare_times.push_back(ms_since(t));
            }
            if (glGetError() != GL_NO_ERROR) {
                state.SkipWithError("GL error in the bare frames");
                return;
            }
            bare_draws = bare.draws();
        }
        game_ms = median(game_times);
        bare_ms = median(bare_times);
    }
    state.counters["game_ms"] = game_ms;
    state.counters["bare_ms"] = bare_ms;
    state.counters["ratio"] = bare_ms > 0.0 ? game_ms / bare_ms : 0.0;
    state.counters["game_tris"] = game_triangles;
    state.counters["bare_tris"] = bare_triangles;
    state.counters["game_objects"] = game_instances;
    state.counters["game_draws"] = game_draws;
    state.counters["bare_draws"] = bare_draws;
    state.counters["match"] = match ? 1.0 : 0.0;
    state.SetLabel(window.gl_renderer());
}
BENCHMARK(BM_window_frame_vs_bare_gl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

#else

int main() {
    std::puts("bare_gl_bench: this build has no window frontend (NINEFOLD_WINDOW=OFF)");
    return 0;
}

#endif
