/*
 * Small per-object components that turn game state into visuals. The sign and the guard poll their
 * flags every frame, turnhead on the watcher and stopmovement on the manager, so nothing has to
 * notify them of a change. The others act when enabled, at start or on elapsed time.
 */
#include "stages/redlight/stage_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "scenes/kit/kit_names.h"
#include "shell/gamemanager.h"
#include "engine/render/render.h"
#include "stages/redlight/detector.h"

namespace game {

void play_when_shown::on_enable() {
    for (auto* p : game_object().get_components_in_children<nf::ParticleSystem>(false)) p->play();
}

void marker_bob::start() { m_base_y = transform().local_position().y; }

void marker_bob::update() {
    const float dt = static_cast<float>(engine().time().delta);
    m_time += dt;
    glm::vec3 p = transform().local_position();
    // The offset is taken from the stored start height, so it cannot drift. With the defaults the
    // top, 0.18 above base, comes at 0.225 s.
    p.y = m_base_y + height * std::sin(m_time * 6.2831853f / period);
    transform().set_local_position(p);
    transform().rotate({0.0f, spin * dt, 0.0f});
}

void share_body_look::start() {
    auto* body = source.get();
    if (!body) return;
    for (auto& t : targets)
        if (auto* r = t.get()) r->set_shared_material(body->shared_material());
}

void light_banner::update() {
    auto* d = watcher.get();
    if (!d) return;
    const bool watching = d->turnhead;
    if (auto* t = text.get()) t->text = watching ? "STOP!" : "GO!";
    if (auto* b = back.get()) b->color = watching ? stop_color : go_color;
}

void guard_pose::update() {
    const double dt = engine().time().delta;
    auto* gm = Gamemanager::Instance.get();
    const float target = gm && gm->stopmovement ? 1.0f : 0.0f;
    const float step = raise_rate * static_cast<float>(dt);
    // Moves linearly and clamps at the target; at rate 4 a full raise takes 0.25 s.
    m_blend = m_blend < target ? std::min(target, m_blend + step) : std::max(target, m_blend - step);
    if (auto* anim = get_component<nf::Animator>()) anim->set_float(kit::params::blend, m_blend);

    // Several plays between two updates give one flash.
    if (auto* s = shot.get(); s && s->play_count() != m_shots) {
        m_shots = s->play_count();
        m_flash_left = flash_time;
    }
    m_flash_left -= dt;
    if (auto* f = flash.get()) f->set_active(m_flash_left > 0.0);
}

}  // namespace game
