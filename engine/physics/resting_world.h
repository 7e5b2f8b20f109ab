#pragma once
// The physics world's Bullet world.

#include <cstdint>
#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace nf::physics_detail {

// Bullet's world but for one rule: a moving kinematic body wakes a sleeping body, and
// starts a settling body's rest count over, only when their contact manifold holds
// contact points. Bullet does both as soon as the two broadphase boxes overlap, and ours
// are stretched ahead of where bodies move: a figure running past a corpse woke it, and
// one moving about beside a settling corpse started its count over on every step, so it
// never fell asleep. A contact, a moving dynamic body (their boxes join one island), a
// push, a velocity set or a release still wake it as before.
class RestingWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void solveConstraints(btContactSolverInfo& info) override;

protected:
    void calculateSimulationIslands() override;

private:
    // A body near a moving kinematic body that does not touch it, as the island pass found it.
    struct Held {
        btCollisionObject* body;
        int state;
        btScalar still_for;  // its deactivation time
        bool island_asleep;  // no body of its island awake: the island sleeps this step
    };
    std::vector<std::uint8_t> m_islands;  // per island tag, what the manifolds showed
    std::vector<Held> m_held;
};

}  // namespace nf::physics_detail
