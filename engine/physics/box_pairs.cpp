// Box against box. The broadphase keeps a pair while the two stretched boxes of its tree
// overlap, so a heap of small pieces (a candy's slivers falling past their neighbours and
// onto the ones already down) holds hundreds of box pairs a step, nine in ten of them
// with the two boxes plainly apart and no contact from before. Bullet's box-box test
// sets up its separating-axis test for each of them only to find nothing. Two boxes
// whose world-aligned bounds are apart by more than any rounding cannot touch (nor can
// two whose broadphase boxes, which hold those bounds, are apart), and a pair with no
// contact points has none to refresh: the test would add nothing and remove nothing,
// so it is skipped. Every other pair goes through Bullet's own test.

#include "engine/physics/box_pairs.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

namespace nf::physics_detail {

namespace {

// Far above the rounding of a box's bounds and of Bullet's own test on bodies of a few
// metres, far below any gap a player could see.
constexpr btScalar apart_by = btScalar(1e-4);

struct Box {
    const btMatrix3x3& basis;
    btVector3 half;  // with the margin, which a box shape holds inside its size
    explicit Box(const btCollisionObjectWrapper& w)
        : basis(w.getWorldTransform().getBasis()),
          half(static_cast<const btBoxShape*>(w.getCollisionShape())->getHalfExtentsWithoutMargin()) {
        const btScalar m = w.getCollisionShape()->getMargin();
        half += btVector3(m, m, m);
    }
    // Half the size of its world-aligned bounds along `axis`.
    btScalar reach(int axis) const {
        const btVector3& row = basis[axis];
        return btFabs(row.x()) * half.x() + btFabs(row.y()) * half.y() + btFabs(row.z()) * half.z();
    }
};

// The boxes the broadphase holds for the two objects (each one's bounds as of this step,
// grown by the contact threshold and over its motion) lie apart: cheaper to tell, and
// three pairs in four in a heap are told by it.
bool proxies_apart(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    const btBroadphaseProxy* pa = a.getCollisionObject()->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b.getCollisionObject()->getBroadphaseHandle();
    if (!pa || !pb) return false;
    for (int axis = 0; axis < 3; ++axis)
        if (pa->m_aabbMin[axis] > pb->m_aabbMax[axis] || pb->m_aabbMin[axis] > pa->m_aabbMax[axis]) return true;
    return false;
}

bool bounds_apart(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    if (proxies_apart(a, b)) return true;
    const btVector3 d = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
    const Box box_a(a), box_b(b);
    for (int axis = 0; axis < 3; ++axis)
        if (btFabs(d[axis]) > box_a.reach(axis) + box_b.reach(axis) + apart_by) return true;
    return false;
}

class QuickBoxBox final : public btBoxBoxCollisionAlgorithm {
public:
    using btBoxBoxCollisionAlgorithm::btBoxBoxCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        if ((!m_manifold || m_manifold->getNumContacts() == 0) && bounds_apart(*a, *b)) return;
        btBoxBoxCollisionAlgorithm::processCollision(a, b, info, result);
    }

    btPersistentManifold* m_manifold = nullptr;  // the pair's own, made with it (none: never tested)
};

// The dispatcher's pool holds anything up to Bullet's convex pair algorithm.
static_assert(sizeof(QuickBoxBox) <= sizeof(btConvexConvexAlgorithm));

struct QuickBoxBoxCreate final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        btDispatcher& d = *ci.m_dispatcher1;
        void* mem = d.allocateCollisionAlgorithm(sizeof(QuickBoxBox));
        // Bullet's constructor makes the pair's manifold, if the pair needs one, at the
        // end of the dispatcher's list.
        const int before = d.getNumManifolds();
        auto* pair = new (mem) QuickBoxBox(nullptr, ci, a, b);
        if (d.getNumManifolds() > before) pair->m_manifold = d.getManifoldByIndexInternal(d.getNumManifolds() - 1);
        return pair;
    }
};

// Any other pair of convex shapes: a figure's capsule bones against each other and
// against its box bones, where a corpse lies among other corpses and a live figure's
// bones pass by. Bullet's convex pair runs its distance test (GJK) on every pair the
// broadphase keeps, and in a pile most are apart. A point is only ever added within
// the manifold's contact threshold, and GJK's distance is never below the true one, so
// two shapes whose world bounds (margins included) are apart by more than the threshold
// get none; with no points from before there is nothing to refresh either. Only once
// the pair has its manifold: Bullet makes it at the pair's first test, and the order of
// the dispatcher's manifolds is the order the solver takes their contacts in.
bool shapes_apart(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, btScalar threshold) {
    if (proxies_apart(a, b)) return true;
    btVector3 a_lo, a_hi, b_lo, b_hi;
    a.getCollisionShape()->getAabb(a.getWorldTransform(), a_lo, a_hi);
    b.getCollisionShape()->getAabb(b.getWorldTransform(), b_lo, b_hi);
    const btScalar gap = threshold + apart_by;
    for (int axis = 0; axis < 3; ++axis)
        if (a_lo[axis] > b_hi[axis] + gap || b_lo[axis] > a_hi[axis] + gap) return true;
    return false;
}

class QuickConvexPair final : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const btPersistentManifold* m = getManifold();
        if (m && m->getNumContacts() == 0 && shapes_apart(*a, *b, m->getContactBreakingThreshold())) return;
        btConvexConvexAlgorithm::processCollision(a, b, info, result);
    }
};

static_assert(sizeof(QuickConvexPair) == sizeof(btConvexConvexAlgorithm));

// As Bullet's default configuration makes its convex pairs: its GJK-EPA depth solver
// (stateless), no perturbation.
struct QuickConvexPairCreate final : btCollisionAlgorithmCreateFunc {
    btGjkEpaPenetrationDepthSolver depth;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(QuickConvexPair));
        return new (mem) QuickConvexPair(ci.m_manifold, ci, a, b, &depth, 0, 3);
    }
};

}  // namespace

void use_quick_box_pairs(btCollisionDispatcher& dispatcher) {
    static QuickBoxBoxCreate create;  // stateless, and outlives every world
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
}

void use_quick_convex_pairs(btCollisionDispatcher& dispatcher) {
    static QuickConvexPairCreate create;  // outlives every world
    const int kinds[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                         CONVEX_HULL_SHAPE_PROXYTYPE};
    for (int a : kinds)
        for (int b : kinds) {
            if (a == b && (a == BOX_SHAPE_PROXYTYPE || a == SPHERE_SHAPE_PROXYTYPE)) continue;  // their own tests
            dispatcher.registerCollisionCreateFunc(a, b, &create);
        }
}

}  // namespace nf::physics_detail
