#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace nf::test {
namespace {

// Records every trigger enter it hears, with the frame it came in.
class TriggerSpy final : public Component {
public:
    struct Hit {
        std::string other;
        std::uint64_t frame;
        bool in_fixed_step;
    };
    std::vector<Hit> hits;
    std::function<void(Collider&)> then;  // optional reaction
    void on_trigger_enter(Collider& other) override {
        hits.push_back({other.game_object().name(), engine().time().frame, engine().time().in_fixed_step});
        if (then) then(other);
    }
};

class TriggerTest : public PhysicsFixture {
protected:
    // A 2 x 2 x 2 trigger zone centred at x = 5 with a spy on it.
    GameObject* zone(const std::string& name = "Zone", glm::vec3 at = {5, 1, 0}) {
        GameObject* z = engine().create_object(name);
        z->transform().set_position(at);
        z->add_component<BoxCollider>(glm::vec3(2.0f))->set_trigger(true);
        z->add_component<TriggerSpy>();
        return z;
    }
    // A weightless ball sliding along +x at 4 m/s through the zone's height, with a spy.
    GameObject* ball(float speed = 4.0f) {
        GameObject* b = engine().create_object("Ball");
        b->transform().set_position({0, 1, 0});
        b->add_component<SphereCollider>(0.3f);
        auto* rb = b->add_component<RigidBody>();
        rb->set_use_gravity(false);
        rb->angular_drag = 0.0f;
        rb->set_velocity({speed, 0, 0});
        b->add_component<TriggerSpy>();
        return b;
    }
    static std::vector<std::string> names(const GameObject* g) {
        std::vector<std::string> out;
        for (auto& h : g->get_component<TriggerSpy>()->hits) out.push_back(h.other);
        return out;
    }
};

TEST_F(TriggerTest, EnterFiresOnceOnBothSidesAfterTheStep) {
    GameObject* z = zone();
    GameObject* b = ball();
    // The ball reaches the zone's edge (x = 4 - 0.3) after about 0.93 s and is inside
    // for another half second: one enter on each side, none for the continuing overlap.
    steps(100);
    ASSERT_EQ(names(z), std::vector<std::string>{"Ball"});
    ASSERT_EQ(names(b), std::vector<std::string>{"Zone"});
    const auto& hz = z->get_component<TriggerSpy>()->hits[0];
    const auto& hb = b->get_component<TriggerSpy>()->hits[0];
    EXPECT_EQ(hz.frame, hb.frame);
    EXPECT_GE(hz.frame, 46u);  // not before the ball can touch it
    EXPECT_LE(hz.frame, 48u);
    EXPECT_TRUE(hz.in_fixed_step);  // delivered in the fixed-step phase, after the step
}

TEST_F(TriggerTest, EveryActiveComponentOnBothObjectsHearsIt) {
    GameObject* z = zone();
    auto* second = z->add_component<TriggerSpy>();
    auto* disabled = z->add_component<TriggerSpy>();
    disabled->set_enabled(false);
    ball();
    steps(100);
    EXPECT_EQ(z->get_components<TriggerSpy>()[0]->hits.size(), 1u);
    EXPECT_EQ(second->hits.size(), 1u);
    EXPECT_TRUE(disabled->hits.empty());
}

TEST_F(TriggerTest, SeparatingAndOverlappingAgainFiresAgain) {
    GameObject* z = zone();
    GameObject* b = ball();
    steps(110);  // through and out (x > 6.3 after ~1.6 s)
    EXPECT_GT(b->transform().position().x, 6.4f);
    b->get_component<RigidBody>()->set_velocity({-4, 0, 0});
    steps(110);  // back through it
    EXPECT_LT(b->transform().position().x, 3.6f);
    EXPECT_EQ(names(z), (std::vector<std::string>{"Ball", "Ball"}));
}

TEST_F(TriggerTest, WhichPairsCount) {
    // Each row: a zone and a mover set up one way; does the zone hear the mover?
    struct Case {
        const char* what;
        bool mover_body;       // the mover carries a RigidBody (else it is moved by hand)
        bool mover_kinematic;
        bool zone_body;        // the zone itself carries a kinematic RigidBody
        bool zone_enabled;
        bool zone_active;
        bool expect_enter;
        bool zone_only_triggers = false;  // the zone meets other triggers only
        bool mover_trigger = false;       // the mover's sphere is a trigger itself
    } cases[] = {
        {"dynamic body into a fixed trigger", true, false, false, true, true, true},
        {"kinematic body into a fixed trigger", true, true, false, true, true, true},
        {"fixed collider into a fixed trigger: no body on either side", false, false, false, true, true, false},
        {"fixed collider into a trigger with a body", false, false, true, true, true, true},
        {"disabled trigger collider", true, false, false, false, true, false},
        {"inactive trigger object", true, false, false, true, false, false},
        {"dynamic body into a trigger for triggers only", true, false, false, true, true, false, true},
        {"kinematic body into a trigger for triggers only", true, true, false, true, true, false, true},
        {"a kinematic body's trigger into a trigger for triggers only", true, true, false, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh(options());
        Engine& e = fresh.engine();
        GameObject* z = e.create_object("Zone");
        z->transform().set_position({5, 1, 0});
        auto* zc = z->add_component<BoxCollider>(glm::vec3(2.0f));
        zc->set_trigger(true);
        zc->set_meets_only_triggers(c.zone_only_triggers);
        auto* spy = z->add_component<TriggerSpy>();
        if (c.zone_body) z->add_component<RigidBody>()->set_kinematic(true);
        if (!c.zone_enabled) zc->set_enabled(false);
        if (!c.zone_active) z->set_active(false);
        GameObject* m = e.create_object("Mover");
        m->transform().set_position({0, 1, 0});
        m->add_component<SphereCollider>(0.3f)->set_trigger(c.mover_trigger);
        RigidBody* rb = nullptr;
        if (c.mover_body) {
            rb = m->add_component<RigidBody>();
            rb->set_use_gravity(false);
            rb->set_kinematic(c.mover_kinematic);
            if (!c.mover_kinematic) rb->set_velocity({4, 0, 0});
        }
        for (int i = 0; i < 100; ++i) {
            if (!rb || c.mover_kinematic) m->transform().set_position({0.08f * static_cast<float>(i), 1, 0});
            fresh.run_frames(1);
        }
        EXPECT_GT(m->transform().position().x, 4.5f);  // it did pass through
        EXPECT_EQ(spy->hits.size(), c.expect_enter ? 1u : 0u);
    }
}

TEST_F(TriggerTest, ReEnablingAColliderInsideTheZoneFiresAgain) {
    GameObject* z = zone();
    GameObject* b = ball(0.0f);
    b->transform().set_position({5, 1, 0});  // already inside, not moving
    steps(3);
    ASSERT_EQ(names(z).size(), 1u);
    z->get_component<BoxCollider>()->set_enabled(false);
    steps(3);
    z->get_component<BoxCollider>()->set_enabled(true);
    steps(3);
    EXPECT_EQ(names(z).size(), 2u);
    EXPECT_EQ(names(b).size(), 2u);
}

TEST_F(TriggerTest, AFigureCountsAtItsRootAndNeverHitsItself) {
    // A figure: a root with a trigger volume and no body, a bone below it with a
    // kinematic body. The root counts as physical, so a plain fixed trigger notices it;
    // the root's own trigger never pairs with its own bone.
    GameObject* finish = zone("Finish");
    finish->set_tag("Finish");
    GameObject* root = engine().create_object("Runner");
    root->add_component<BoxCollider>(glm::vec3(0.6f, 1.8f, 0.5f), glm::vec3(0, 0.9f, 0))->set_trigger(true);
    auto* root_spy = root->add_component<TriggerSpy>();
    GameObject* bone = engine().create_object("Hips", root);
    bone->transform().set_local_position({0, 0.9f, 0});
    bone->add_component<CapsuleCollider>(0.15f, 0.5f);
    bone->add_component<RigidBody>()->set_kinematic(true);
    auto* bone_spy = bone->add_component<TriggerSpy>();
    for (int i = 0; i < 120; ++i) {
        root->transform().set_position({0.07f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    EXPECT_EQ(names(root), std::vector<std::string>{"Finish"});
    EXPECT_EQ(root_spy->hits.size(), 1u);
    EXPECT_EQ(bone_spy->hits.size(), 1u);  // the bone touched it too
    EXPECT_EQ(names(finish), (std::vector<std::string>{"Runner", "Hips"}));
}

TEST_F(TriggerTest, AHandlerThatDisablesTheOtherSideStopsItsDelivery) {
    GameObject* z = zone();
    GameObject* b = ball();
    // The zone's first collider is registered first, so the zone hears first; it
    // switches the ball's collider off, so the ball never hears it.
    z->get_component<TriggerSpy>()->then = [](Collider& other) { other.set_enabled(false); };
    steps(100);
    EXPECT_EQ(names(z).size(), 1u);
    EXPECT_TRUE(names(b).empty());
}

TEST_F(TriggerTest, DestroyingAnObjectInsideAZoneIsQuiet) {
    GameObject* z = zone();
    GameObject* b = ball(0.0f);
    b->transform().set_position({5, 1, 0});
    steps(2);
    engine().destroy(b);
    steps(5);
    GameObject* again = ball(0.0f);
    again->transform().set_position({5, 1, 0});
    steps(2);
    EXPECT_EQ(names(z), (std::vector<std::string>{"Ball", "Ball"}));
}

}  // namespace
}  // namespace nf::test
