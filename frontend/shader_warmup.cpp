#include "frontend/shader_warmup.h"

#include <iterator>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "frontend/scene_renderer.h"
#include "frontend/ui_renderer.h"

namespace nf::frontend {

namespace {

// What one piece of the scene draws: the sky always (a camera is there), plus one kind,
// so each piece builds, at most, one program's code for one state and no single frame
// carries more than one build. Every scene of the game is lit by one sun, so only the
// one-light mesh program is warmed: each further light count is a program of its own,
// and its driver code costs memory (several megabytes on the software rasteriser) for a
// scene that never comes.
enum class Kind { sky, opaque, glass, shadow, text, particles };
constexpr Kind scene_pieces[] = {Kind::sky, Kind::opaque, Kind::glass, Kind::shadow, Kind::text, Kind::particles};
constexpr int scene_piece_count = static_cast<int>(std::size(scene_pieces));

// The interface: box, shadow, glyph and flat, opaque and blended where both occur, then
// one piece an icon.
constexpr int ui_base_pieces = 4;

GameObject* mesh(Engine& engine, const char* name, std::shared_ptr<const Mesh> m, glm::vec4 color, glm::vec3 position,
                 glm::vec3 scale = glm::vec3(1.0f)) {
    GameObject* g = engine.create_object(name);
    g->transform().set_local_position(position);
    g->transform().set_local_scale(scale);
    auto* r = g->add_component<MeshRenderer>();
    r->mesh = std::move(m);
    r->cast_shadow = false;
    r->set_shared_material(Material::make(name, color));
    return g;
}

}  // namespace

struct ShaderWarmup::Scene {
    Engine engine;
    GameObject *opaque = nullptr, *glass = nullptr, *shadow = nullptr, *text = nullptr, *particles = nullptr;

    Scene() {
        GameObject* cam = engine.create_object("Warmup Camera");
        cam->transform().set_local_position({0.0f, 2.0f, -6.0f});
        cam->add_component<Camera>();
        GameObject* sun = engine.create_object("Warmup Sun");
        sun->transform().set_local_euler_angles({50.0f, 0.0f, 0.0f});
        sun->add_component<Light>();
        // Culled, mirrored and two-sided meshes share one program and state: one object
        // of each shows the pass everything it meets.
        opaque = engine.create_object("Warmup Opaque");
        mesh(engine, "Warmup Box", primitives::cube(), {0.9f, 0.6f, 0.3f, 1.0f}, {-1.0f, 0.5f, 0.0f})->transform().set_parent(&opaque->transform(), false);
        mesh(engine, "Warmup Mirrored", primitives::cube(), {0.3f, 0.6f, 0.9f, 1.0f}, {1.0f, 0.5f, 0.0f}, {-1.0f, 1.0f, 1.0f})
            ->transform().set_parent(&opaque->transform(), false);
        mesh(engine, "Warmup Plane", primitives::plane(), {0.5f, 0.8f, 0.4f, 1.0f}, {}, {6.0f, 1.0f, 6.0f})
            ->transform().set_parent(&opaque->transform(), false);
        glass = mesh(engine, "Warmup Glass", primitives::cube(), {0.6f, 0.9f, 1.0f, 0.5f}, {0.0f, 1.0f, -1.0f});
        shadow = engine.create_object("Warmup Shadow");
        shadow->add_component<BlobShadow>();
        text = engine.create_object("Warmup Text");
        text->transform().set_local_position({0.0f, 1.0f, 0.0f});
        text->add_component<Text3D>()->text = "9";
        particles = engine.create_object("Warmup Particles");
        particles->transform().set_local_position({0.0f, 1.0f, 0.0f});
        auto* p = particles->add_component<ParticleSystem>();
        p->play();
        p->simulate(0.05);
    }

    void show(Kind kind) {
        opaque->set_active(kind == Kind::opaque);
        glass->set_active(kind == Kind::glass);
        shadow->set_active(kind == Kind::shadow);
        text->set_active(kind == Kind::text);
        particles->set_active(kind == Kind::particles);
    }
};

ShaderWarmup::ShaderWarmup() = default;
ShaderWarmup::~ShaderWarmup() = default;

int ShaderWarmup::pieces() {
    return scene_piece_count + ui_base_pieces + UiRenderer::icon_count();
}

bool ShaderWarmup::step(SceneRenderer& scene, UiRenderer& ui, glm::vec2 screen, glm::ivec2 drawable) {
    if (done()) return false;
    const int piece = m_next++;
    if (piece < scene_piece_count) {
        if (!m_scene) m_scene = std::make_unique<Scene>();
        m_scene->show(scene_pieces[piece]);
        scene.draw(m_scene->engine, drawable, false);
        return true;
    }
    m_scene.reset();  // the scene passes are warm; its meshes go with the renderer's next sweep
    const int ui_piece = piece - scene_piece_count;
    const Rect r{{0.0f, 0.0f}, {48.0f, 48.0f}};
    const glm::vec4 white{1.0f}, half{1.0f, 1.0f, 1.0f, 0.5f};
    ui.begin(screen, drawable);
    switch (ui_piece) {
    case 0:  // flat, opaque and blended
        ui.rect(r, white, 0.0f);
        ui.rect(r, half, 0.0f);
        break;
    case 1:  // rounded boxes with an outline and a gradient, opaque and blended
        ui.rect(r, white, 12.0f, 2.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 0.3f);
        ui.rect(r, half, 12.0f);
        break;
    case 2:
        ui.soft_shadow(r, 12.0f, 8.0f, {0.0f, 0.0f, 0.0f, 0.3f});
        break;
    case 3:
        ui.text("Ninefold 9", 24.0f, white, TextAlign::center, r, true);
        break;
    default:
        ui.icon(r, ui_piece - ui_base_pieces, white);
        break;
    }
    ui.end();
    return true;
}

}  // namespace nf::frontend
