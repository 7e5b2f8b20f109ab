/*
 * Follows each dropped piece until it rests, then makes its body kinematic and forgets it. add
 * records the time of the drop, and update measures age and stillness from that.
 */
#include "stages/candy/fallen_pieces.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/rigid_body.h"

namespace candy {

void fallen_pieces::add(nf::GameObject& piece) {
    m_falling.push_back({nf::Handle<nf::RigidBody>(piece.get_component<nf::RigidBody>()), engine().time().time, -1.0});
}

void fallen_pieces::update() {
    if (m_falling.empty()) return;
    const double now = engine().time().time;
    std::erase_if(m_falling, [now](Falling& f) {
        nf::RigidBody* rb = f.body.get();
        if (!rb || rb->is_kinematic()) return true;
        const double age = now - f.dropped;
        // A piece has hardly any speed just after the touch, so slowness this early does not count
        // as rest.
        if (age < settle::min_fall) return false;
        const bool still = rb->is_sleeping() || (glm::length(rb->velocity()) < settle::speed &&
                                                 glm::length(rb->angular_velocity()) < settle::spin);
        if (!still)
            f.still_since = -1.0;
        else if (f.still_since < 0.0)
            f.still_since = now;
        // Flat on its face it has come down for good; on an edge it may still tip over.
        const auto lies_flat = [rb] {
            return std::abs((rb->transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f)).y) > settle::flat;
        };
        // A piece on edge that turns still at 0.5 s is frozen from 0.6 s on; one lying flat is
        // frozen at once.
        const bool rested = f.still_since >= 0.0 && (now - f.still_since >= settle::hold || lies_flat());
        if (!rested && age < settle::max_fall) return false;
        rb->set_kinematic(true);  // it stays where it lies
        return true;
    });
}

}  // namespace candy
