// The step's pose sync keeps a parent's pose from one step to the next while nothing up
// the parent's chain moves: whatever moves a still collider's parent, grandparent or
// parent itself must still carry the collider along, in the step and in a ray cast.

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

using PoseSyncTest = PhysicsFixture;

TEST_F(PoseSyncTest, AStillColliderFollowsWhatMovesAboveIt) {
    enum class Move { nothing, parent, grandparent, new_parent, parent_turned, turned_in_place };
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
        {"it turns where it stands, sweeping its far end onto the probe", Move::turned_in_place, true},
    };
    const glm::vec3 probe_at{5, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        // A zone two levels down, offset from its parent, which is offset from the
        // grandparent: a bar 12 long along z about the origin.
        GameObject* grand = e.create_object("Grand");
        GameObject* parent = e.create_object("Parent", grand);
        parent->transform().set_local_position({0, 0, -5});
        GameObject* zone = e.create_object("Zone", parent);
        zone->transform().set_local_position({0, 0, 5});
        zone->add_component<BoxCollider>(glm::vec3(1, 1, 12))->set_trigger(true);
        GameObject* elsewhere = e.create_object("Elsewhere");
        elsewhere->transform().set_position(probe_at + glm::vec3(0, 0, -5));
        // A still kinematic body away from the zone hears it arrive.
        GameObject* probe = e.create_object("Probe");
        probe->transform().set_position(probe_at);
        probe->add_component<BoxCollider>(glm::vec3(0.5f));
        probe->add_component<RigidBody>()->set_kinematic(true);
        auto* spy = probe->add_component<TriggerCount>();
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
        case Move::turned_in_place:
            zone->transform().set_local_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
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

// The step writes a body back into its parent's frame, kept from step to step while the
// parent stands still: moved or turned between steps, the parent carries the body along
// once, and the body then falls on from there in the new frame.
TEST_F(PoseSyncTest, ABodyUnderAFrameThatMovesBetweenStepsFallsOnFromItsNewPlace) {
    struct Case {
        const char* what;
        glm::vec3 frame_at;
        float frame_turn;  // degrees about y
    } cases[] = {
        {"the frame stays", {0, 0, 0}, 0.0f},
        {"the frame moves 3 m along x", {3, 0, 0}, 0.0f},
        {"the frame turns a quarter about y", {0, 0, 0}, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        GameObject* frame = e.create_object("Frame");
        GameObject* body = e.create_object("Body", frame);
        body->transform().set_local_position({2, 10, 0});
        body->add_component<BoxCollider>(glm::vec3(0.5f));
        body->add_component<RigidBody>();
        fresh.run_frames(10);  // falling, written back under the still frame every step
        const float y = body->transform().position().y;
        frame->transform().set_position(c.frame_at);
        frame->transform().set_rotation(glm::angleAxis(glm::radians(c.frame_turn), glm::vec3(0, 1, 0)));
        const glm::vec3 carried = body->transform().position();
        fresh.run_frames(1);
        const glm::vec3 at = body->transform().position();
        EXPECT_NEAR(at.x, carried.x, 1e-4f);
        EXPECT_NEAR(at.z, carried.z, 1e-4f);
        EXPECT_LT(at.y, y) << "still falling";
        EXPECT_GT(at.y, y - 0.2f);
    }
}

}  // namespace
}  // namespace nf::test
