// RestingWorld (resting_world.h): Bullet's island pass wakes every body that
// shares a contact manifold with a moving kinematic body, points or no points. Between
// the pass that tags the islands and the one that solves them, the bodies only such an
// empty manifold would wake are held: a sleeping island's are taken out of the
// simulation for the solve (so nothing wakes them and their island stays asleep), an
// awake island's get back the activation state and rest count they had.

#include "engine/physics/resting_world.h"

#include <algorithm>

namespace nf::physics_detail {

namespace {

enum : std::uint8_t {
    island_awake = 1,    // a body of it is awake (Bullet keeps the island awake)
    island_touched = 2,  // a moving kinematic body touches it: Bullet's wake stands
    island_near = 4,     // a moving kinematic body's manifold without points reaches it
};

// The body a moving kinematic body of the manifold would wake, or nullptr.
btCollisionObject* woken_by_kinematic(const btPersistentManifold& m) {
    const btCollisionObject* a = m.getBody0();
    const btCollisionObject* b = m.getBody1();
    auto moving_kinematic = [](const btCollisionObject* o) {
        return o->isKinematicObject() && o->getActivationState() != ISLAND_SLEEPING && o->hasContactResponse();
    };
    const btCollisionObject* other = moving_kinematic(a) ? b : moving_kinematic(b) ? a : nullptr;
    if (!other || other->isStaticOrKinematicObject() || other->getIslandTag() < 0 ||
        other->getActivationState() == DISABLE_SIMULATION)
        return nullptr;
    return const_cast<btCollisionObject*>(other);
}

}  // namespace

void RestingWorld::calculateSimulationIslands() {
    btDiscreteDynamicsWorld::calculateSimulationIslands();
    m_held.clear();
    btDispatcher& d = *getDispatcher();
    const int manifolds = d.getNumManifolds();
    bool any = false;
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        const btCollisionObject* o = woken_by_kinematic(m);
        if (!o) continue;
        if (!any) m_islands.assign(static_cast<std::size_t>(getNumCollisionObjects()), 0);
        any = true;
        m_islands[static_cast<std::size_t>(o->getIslandTag())] |= m.getNumContacts() > 0 ? island_touched : island_near;
    }
    if (!any) return;
    const btCollisionObjectArray& all = getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btCollisionObject* o = all[i];
        const int state = o->getActivationState();
        if (o->getIslandTag() >= 0 && (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION))
            m_islands[static_cast<std::size_t>(o->getIslandTag())] |= island_awake;
    }
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *d.getManifoldByIndexInternal(i);
        if (m.getNumContacts() > 0) continue;
        btCollisionObject* o = woken_by_kinematic(m);
        if (!o) continue;
        const std::uint8_t island = m_islands[static_cast<std::size_t>(o->getIslandTag())];
        if (island & island_touched) continue;
        // Once per body (several bones of one figure may come near it).
        if (std::any_of(m_held.begin(), m_held.end(), [&](const Held& h) { return h.body == o; })) continue;
        const bool asleep = !(island & island_awake);
        m_held.push_back({o, o->getActivationState(), o->getDeactivationTime(), asleep});
        if (asleep) o->forceActivationState(DISABLE_SIMULATION);
    }
}

void RestingWorld::solveConstraints(btContactSolverInfo& info) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    for (const Held& h : m_held) {
        if (h.island_asleep) {
            h.body->forceActivationState(ISLAND_SLEEPING);
        } else if (h.state == ISLAND_SLEEPING) {
            // Joined to an awake island: what Bullet's pass makes of a sleeping member.
            h.body->forceActivationState(WANTS_DEACTIVATION);
            h.body->setDeactivationTime(0.0f);
        } else {
            h.body->forceActivationState(h.state);
            h.body->setDeactivationTime(h.still_for);
        }
    }
    m_held.clear();
}

}  // namespace nf::physics_detail
