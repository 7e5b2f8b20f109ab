#pragma once
// The scene-construction kit: every level, the showcase and the figure kit build their
// objects through these, with settings aggregates filled by designated initialisers,
// so a swapped argument cannot compile silently.
//
//     kit::Build b{engine};
//     nf::GameObject* world = b.object(nullptr, {.name = "World"});
//     b.mesh(world, {.name = "Wall", .mesh = nf::primitives::cube(), .material = wall,
//                    .position = {0, 4, 30}, .scale = {1, 8, 100}});
//     b.particles(world, {.name = "Confetti", .emit = {.burst = 90, .color_start = kit::gold}});
//     b.audio(*world, {.clip = nf::synth::music(1), .loop = true, .play_on_awake = true});

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/audio.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"

namespace nf { class Engine; }

namespace kit {

struct ObjectDef {
    std::string_view name = "Object";
    glm::vec3 position{0.0f};  // local
    glm::vec3 euler{0.0f};     // local, degrees
    glm::vec3 scale{1.0f};     // local
};

struct MeshDef {
    std::string_view name = "Mesh";
    std::shared_ptr<const nf::Mesh> mesh;            // a primitive or a built mesh
    std::shared_ptr<nf::Material> material;          // shared: many objects may wear one
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 euler{0.0f};
};

// The particle settings are the engine's own struct, so a field left out keeps the
// engine's default.
struct ParticleDef {
    std::string_view name = "Particles";
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};      // the cone points along the object's forward (+Z)
    nf::ParticleSettings emit;  // what it emits, and how the particles move and fade
};

// The audio source's settings are the engine's own struct (its defaults with it).
using AudioDef = nf::AudioSourceSettings;

// A scene's light: the ambient term and the fog (the engine's own struct, so what is
// left out keeps the engine's default), and one sun (a directional light on an object
// named "Sun").
struct LightingDef {
    nf::Atmosphere atmosphere;
    glm::vec3 sun_euler{55.0f, -30.0f, 0.0f};  // degrees
    float sun_intensity = 1.05f;
};

// The finish of any race: a round arch of nine coloured segments (the palette's nine, left
// foot to right foot) over cream feet, standing in the parent's XY plane.
struct FinishArchDef {
    std::string_view name = "FinishArch";
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    float half_width = 3.0f;  // from the middle to the centre of a foot
    float rise = 4.0f;        // the height of the arch's centre line at the top
    float thickness = 0.5f;
};

// Lit and unlit materials of one colour.
std::shared_ptr<nf::Material> lit(std::string_view name, glm::vec4 color);
std::shared_ptr<nf::Material> unlit(std::string_view name, glm::vec4 color);

class Build {
public:
    explicit Build(nf::Engine& engine) : e(engine) {}

    nf::GameObject* object(nf::GameObject* parent, const ObjectDef& def) const;
    nf::GameObject* mesh(nf::GameObject* parent, const MeshDef& def) const;
    // An object of its own holding the particle system (add game::play_when_shown to
    // it and hide it for an effect that fires when shown).
    nf::ParticleSystem* particles(nf::GameObject* parent, const ParticleDef& def) const;
    nf::AudioSource* audio(nf::GameObject& on, const AudioDef& def) const;
    // Sets the scene's ambient and fog and adds the sun under `world`.
    nf::Light* lighting(nf::GameObject* world, const LightingDef& def) const;
    nf::GameObject* finish_arch(nf::GameObject* parent, const FinishArchDef& def) const;

    nf::Engine& e;
};

}  // namespace kit
