#pragma once
// A small scene for physics tests: a harness whose frames are exactly one fixed step
// long (0.02 s), so "n frames" reads as "n physics steps".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/testing/harness.h"

namespace nf::test {

// Counts the trigger enters its object hears.
struct TriggerCount final : Component {
    NF_CLONEABLE(TriggerCount)
    int hits = 0;
    void on_trigger_enter(Collider&) override { ++hits; }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : h(options()) {}

    static HarnessOptions options() {
        HarnessOptions o;
        o.frame_time = 0.02;
        return o;
    }

    Engine& engine() { return h.engine(); }
    PhysicsWorld& world() { return engine().system<PhysicsWorld>(); }
    void steps(int n) { h.run_frames(n); }

    // A 40 x 1 x 40 fixed slab whose top is at y = 0, in this test's engine or another's.
    static GameObject* ground(Engine& e, const std::string& name = "Ground") {
        GameObject* g = e.create_object(name);
        g->transform().set_position({0, -0.5f, 0});
        g->add_component<BoxCollider>(glm::vec3(40, 1, 40));
        return g;
    }
    GameObject* ground(const std::string& name = "Ground") { return ground(engine(), name); }

    GameObject* box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                    bool with_body = true, float mass = 1.0f) {
        GameObject* g = engine().create_object(name);
        g->transform().set_position(position);
        g->add_component<BoxCollider>(size);
        if (with_body) g->add_component<RigidBody>()->set_mass(mass);
        return g;
    }

    Harness h;
};

}  // namespace nf::test
