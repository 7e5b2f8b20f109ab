#pragma once
// Render model: what the window frontend draws. Nothing here touches a GPU.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/random.h"
#include "engine/render/mesh.h"
#include "engine/scene/game_object.h"

namespace nf {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};  // added unlit, for glowing eyes and lights
    bool unlit = false;
    static std::shared_ptr<Material> make(std::string name, glm::vec4 color) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->color = color;
        return m;
    }
};

class MeshRenderer final : public Component {
public:
    NF_CLONEABLE(MeshRenderer)
    std::shared_ptr<const Mesh> mesh;
    bool cast_shadow = true;

    // The shared material (several renderers may draw with it).
    const std::shared_ptr<Material>& shared_material() const { return m_material; }
    void set_shared_material(std::shared_ptr<Material> m) { m_material = std::move(m); m_own = false; }
    // This renderer's own copy, made on first request, so recolouring one figure leaves
    // the others alone.
    Material& material();
    bool has_own_material() const { return m_own; }

private:
    std::shared_ptr<Material> m_material = std::make_shared<Material>();
    bool m_own = false;
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// The highest-priority active camera draws; virtual cameras of a rig are cameras with
// lower priority that a game switches by raising one.
class Camera final : public Component {
public:
    int priority = 0;
    float fov_y = 60.0f;  // degrees
    float near_plane = 0.1f;
    float far_plane = 500.0f;
    glm::vec4 clear_color{0.5f, 0.7f, 0.9f, 1.0f};

    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;
    // Screen pixels (origin top-left) to a world ray, for a screen of `screen` pixels.
    Ray screen_point_to_ray(glm::vec2 screen_px, glm::vec2 screen) const;
    // World point to screen pixels; nullopt when behind the camera.
    std::optional<glm::vec2> world_to_screen(const glm::vec3& p, glm::vec2 screen) const;

    // The active camera with the highest priority (first created on ties), or nullptr.
    static Camera* main(const Engine& engine);
};

class Light final : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    // Direction the light travels is the object's forward.
};

// A soft dark disc on the ground under an object, so figures read as standing there.
class BlobShadow final : public Component {
public:
    NF_CLONEABLE(BlobShadow)
    float radius = 0.5f;
    float ground_y = 0.0f;   // world height of the ground it lies on
    float strength = 0.45f;
};

// Text drawn in the 3D world, facing the camera (shirt numbers, labels).
class Text3D final : public Component {
public:
    NF_CLONEABLE(Text3D)
    std::string text;
    glm::vec4 color{1.0f};
    float size = 0.5f;  // world units, height of a line
    bool billboard = true;
};

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
};

// What a particle system emits, and how the particles move and fade. These defaults are
// the one place they are written: a definition struct that sets up a system embeds this
// (kit::ParticleDef), so what it leaves out is what the engine would have had.
struct ParticleSettings {
    int burst = 24;             // particles per play()
    float rate = 0.0f;          // particles per second while playing (0: burst only)
    float duration = 0.2f;      // seconds a play() keeps emitting at `rate`
    float lifetime = 0.6f;
    float speed = 8.0f;
    float spread = 12.0f;       // cone half-angle, degrees
    float size = 0.15f;
    float gravity = -4.0f;
    glm::vec4 color_start{1.0f, 0.9f, 0.4f, 1.0f};
    glm::vec4 color_end{1.0f, 0.3f, 0.1f, 0.0f};
    // 0: the spread is drawn from the engine's generator. Otherwise from a stream of the
    // system's own from this seed, so an effect that is only for show leaves every later
    // draw of a seeded run as it was.
    std::uint64_t seed = 0;
};

// A burst or stream of small quads simulated in the engine (so headless runs see them).
// Emits along the object's forward within `spread` degrees. Its settings are its own
// fields (`p->burst`), and settings() is all of them at once.
class ParticleSystem final : public Component, public ParticleSettings {
public:
    NF_CLONEABLE(ParticleSystem)
    ParticleSettings& settings() { return *this; }
    const ParticleSettings& settings() const { return *this; }

    void play();
    void stop() { m_emitting = false; }
    void clear() { m_particles.clear(); m_emitting = false; }
    bool is_playing() const { return m_emitting || !m_particles.empty(); }
    int play_count() const { return m_play_count; }
    const std::vector<Particle>& particles() const { return m_particles; }

    void simulate(double dt);
    void late_update() override { simulate(engine_delta()); }

private:
    double engine_delta() const;
    void emit(int count);
    std::vector<Particle> m_particles;
    std::optional<Random> m_own;  // made on the first emit when `seed` is set
    bool m_emitting = false;
    float m_emit_left = 0.0f;
    float m_emit_accum = 0.0f;
    int m_play_count = 0;
};

}  // namespace nf
