// The step's pose sync keeps a parent's pose from one step to the next while nothing up
// the parent's chain moves: whatever moves a still collider's parent, grandparent or
// parent itself must still carry the collider along, in the step and in a ray cast.

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

struct Spy final : Component {
    NF_CLONEABLE(Spy)
    int hits = 0;
    void on_trigger_enter(Collider&) override { ++hits; }
};

using PoseSyncTest = PhysicsFixture;

TEST_F(PoseSyncTest, AStillColliderFollowsWhatMovesAboveIt) {
    enum class Move { nothing, parent, grandparent, new_parent, parent_turned };
    struct Case {
        const char* what;
        Move move;
        bool reaches_probe;
    } cases[] = {
        {"nothing moves", Move::nothing, false},
        {"its parent moves", Move::parent, true},
        {"its grandparent moves", Move::grandparent, true},
        {"it is put under another parent, keeping its local place", Move::new_parent, true},
        {"its parent turns about the grandparent's origin", Move::parent_turned, true},
    };
    const glm::vec3 probe_at{5, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        // A zone two levels down, offset from its parent, which is offset from the grandparent.
        GameObject* grand = e.create_object("Grand");
        GameObject* parent = e.create_object("Parent", grand);
        parent->transform().set_local_position({0, 0, -5});
        GameObject* zone = e.create_object("Zone", parent);
        zone->transform().set_local_position({0, 0, 5});
        zone->add_component<BoxCollider>(glm::vec3(1.0f))->set_trigger(true);
        GameObject* elsewhere = e.create_object("Elsewhere");
        elsewhere->transform().set_position(probe_at + glm::vec3(0, 0, -5));
        // A still kinematic body away from the zone hears it arrive.
        GameObject* probe = e.create_object("Probe");
        probe->transform().set_position(probe_at);
        probe->add_component<BoxCollider>(glm::vec3(0.5f));
        probe->add_component<RigidBody>()->set_kinematic(true);
        auto* spy = probe->add_component<Spy>();
        fresh.run_frames(5);  // everything settled: the syncs since had nothing to do
        ASSERT_EQ(spy->hits, 0);
        switch (c.move) {
        case Move::nothing: break;
        case Move::parent: parent->transform().set_local_position(probe_at + glm::vec3(0, 0, -5)); break;
        case Move::grandparent: grand->transform().set_position(probe_at); break;
        case Move::new_parent: zone->set_parent(elsewhere, false); break;
        case Move::parent_turned:
            // A quarter turn about y takes the parent's (0, 0, 5) offset to (5, 0, 0).
            parent->transform().set_local_position({0, 0, 0});
            parent->transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
            break;
        }
        // A ray cast before the step sees the zone where it is now (beside the probe)...
        auto hit = e.system<PhysicsWorld>().raycast({probe_at + glm::vec3(0, 5, 0.4f), {0, -1, 0}}, 10.0f);
        EXPECT_EQ(hit && hit->object == zone, c.reaches_probe);
        // ...and so does the step.
        fresh.run_frames(1);
        EXPECT_EQ(spy->hits, c.reaches_probe ? 1 : 0);
    }
}

}  // namespace
}  // namespace nf::test
