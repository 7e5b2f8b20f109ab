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

}  // namespace

void use_quick_box_pairs(btCollisionDispatcher& dispatcher) {
    static QuickBoxBoxCreate create;  // stateless, and outlives every world
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
}

}  // namespace nf::physics_detail
