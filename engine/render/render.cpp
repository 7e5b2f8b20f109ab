/*
 * Implements the cameras' screen and world conversions, the copy-on-request material and the
 * particle simulation. The camera methods work in a left-handed space with +z forward, and the two
 * screen conversions undo each other. Particles enter through emit, called by play for the burst
 * and by simulate for the steady rate; simulate then moves, ages and removes them.
 */
#include "engine/render/render.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"

namespace nf {

Material& MeshRenderer::material() {
    if (!m_own) {
        // A null shared material yields a default one, so the dereference below holds.
        m_material = std::make_shared<Material>(m_material ? *m_material : Material{});
        m_own = true;
    }
    return *m_material;
}

glm::mat4 Camera::view() const {
    const glm::vec3 eye = transform().position();
    return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

glm::mat4 Camera::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fov_y), aspect, near_plane, far_plane);
}

Ray Camera::screen_point_to_ray(glm::vec2 px, glm::vec2 screen) const {
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    // Screen to normalised device coordinates (y up).
    const glm::vec2 ndc{px.x / screen.x * 2.0f - 1.0f, 1.0f - px.y / screen.y * 2.0f};
    const float t = std::tan(glm::radians(fov_y) * 0.5f);
    // At depth 1 the view's half-height is t. With 60 degrees and 1920x1080, pixel (1920, 540)
    // gives ndc (1, 0) and local about (1.03, 0, 1).
    const glm::vec3 local{ndc.x * t * aspect, ndc.y * t, 1.0f};
    Ray r;
    r.origin = transform().position();
    r.direction = glm::normalize(transform().rotation() * local);
    return r;
}

std::optional<glm::vec2> Camera::world_to_screen(const glm::vec3& p, glm::vec2 screen) const {
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    glm::vec4 clip = projection(aspect) * view() * glm::vec4(p, 1.0f);
    // w is the depth along forward; at zero or below, the divide would blow up or mirror the
    // point.
    if (clip.w <= 1e-6f) return std::nullopt;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec2((ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y);
}

Camera* Camera::main(const Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.find_components<Camera>())
        if (c->enabled() && (!best || c->priority > best->priority)) best = c;
    return best;
}

void ParticleSystem::play() {
    ++m_play_count;
    emit(burst);
    m_emitting = rate > 0.0f;
    m_emit_left = duration;
}

void ParticleSystem::emit(int count) {
    // Made once, so later emits continue the same stream.
    if (seed && !m_own) m_own.emplace(seed);
    Random& rng = seed ? *m_own : engine().random();
    const glm::vec3 origin = transform().position();
    const glm::quat rot = transform().rotation();
    for (int i = 0; i < count; ++i) {
        // A direction within the cone around forward.
        const float a = glm::radians(rng.range(0.0f, spread));
        const float b = glm::radians(rng.range(0.0f, 360.0f));
        const glm::vec3 local{std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)};
        const float s = speed * rng.range(0.7f, 1.0f);
        m_particles.push_back({origin, rot * local * s, 0.0f, lifetime * rng.range(0.7f, 1.0f), size});
    }
}

void ParticleSystem::simulate(double dt) {
    const float fdt = static_cast<float>(dt);
    if (m_emitting) {
        m_emit_accum += rate * fdt;
        int n = static_cast<int>(m_emit_accum);
        // Carries the fraction over: rate 30 at 1/60 s adds 0.5 a step, one particle every second
        // step.
        m_emit_accum -= static_cast<float>(n);
        if (n > 0) emit(n);
        m_emit_left -= fdt;
        if (m_emit_left <= 0.0f) m_emitting = false;
    }
    // Particles emitted above are already in the list, so they age and move in this step too.
    for (auto& p : m_particles) {
        p.age += fdt;
        p.velocity.y += gravity * fdt;
        p.position += p.velocity * fdt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace nf

namespace nf {
double ParticleSystem::engine_delta() const { return engine().time().delta; }
}  // namespace nf
