#include "stages/redlight/stage_effects.h"

#include <cmath>

#include "engine/engine.h"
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

}  // namespace game
