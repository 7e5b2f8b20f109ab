#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/testing/harness.h"

namespace nf::test {
namespace {

// A controller for a one-bone "figure": the bone "Arm" swings about x.
//   idle (loop 1 s):  arm at 0 degrees
//   run (loop 0.5 s): arm at 30 degrees, an event "Step" at 0.1 s of every cycle
//   fire (1.2 s, once): arm at 90 degrees; "TurnOnGun" at 0.25 s, "Shoot" at 0.7 s; back to idle
std::shared_ptr<AnimatorController> arm_controller(float run_fade = 0.0f) {
    auto c = std::make_shared<AnimatorController>("arm");
    const int arm = c->channel("Arm");
    auto hold = [arm](float degrees) {
        return [arm, degrees](const ClipSample&, Pose& p) { p[static_cast<std::size_t>(arm)].rotation = euler(degrees, 0, 0); };
    };
    c->add_parameter("isRun", ParamType::boolean);
    c->add_parameter("Fire", ParamType::trigger);
    c->add_parameter("Blend", ParamType::number);
    c->add_clip({"idle", 1.0f, true, {}, hold(0)});
    c->add_clip({"run", 0.5f, true, {{0.1f, "Step"}}, hold(30)});
    c->add_clip({"fire", 1.2f, false, {{0.7f, "Shoot"}, {0.25f, "TurnOnGun"}}, hold(90)});
    c->add_clip({"aim", 1.0f, true, {}, hold(60)});
    c->add_state({"idle", "idle", 1.0f, "Blend", "aim"});
    c->add_state({"run", "run"});
    c->add_state({"fire", "fire"});
    c->add_transition({"", "fire", {Condition::trigger("Fire")}, false, 1.0f, 0.0f});
    c->add_transition({"fire", "idle", {}, true, 1.0f, 0.0f});
    c->add_transition({"idle", "run", {Condition::is_true("isRun")}, false, 1.0f, run_fade});
    c->add_transition({"run", "idle", {Condition::is_false("isRun")}, false, 1.0f, 0.0f});
    return c;
}

// Angle (degrees) the arm is turned about x, from its local rotation.
float arm_angle(const GameObject& arm) {
    const glm::vec3 up = arm.transform().local_rotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::atan2(up.z, up.y));
}

// The game side of a guard: registers its methods for the firing clip's events.
class GunHand final : public Component {
public:
    std::vector<std::pair<std::string, double>> calls;  // method, game time
    void awake() override {
        auto* anim = get_component<Animator>();
        anim->on_event("TurnOnGun", [this] { TurnOnGun(); });
        anim->on_event("Shoot", [this] { Shoot(); });
    }
    void TurnOnGun() { calls.emplace_back("TurnOnGun", engine().time().time); }
    void Shoot() { calls.emplace_back("Shoot", engine().time().time); }
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        root = h.engine().create_object("Figure");
        arm = h.engine().create_object("Arm", root);
        arm->transform().set_local_position({0.3f, 1.4f, 0});
        anim = root->add_component<Animator>(arm_controller());
    }
    Harness h;
    GameObject* root;
    GameObject* arm;
    Animator* anim;
};

TEST_F(AnimatorTest, AnimationEventCallsItsMethodAtItsTime) {
    auto* hand = root->add_component<GunHand>();
    h.run_for(0.5);
    ASSERT_TRUE(hand->calls.empty());
    const double fired_at = h.engine().time().time;
    anim->set_trigger("Fire");
    // The trigger is taken at the next update; the clip's time starts there.
    h.run_for(2.0);
    ASSERT_EQ(hand->calls.size(), 2u);
    EXPECT_EQ(hand->calls[0].first, "TurnOnGun");  // shows the gun first...
    EXPECT_EQ(hand->calls[1].first, "Shoot");      // ...then flashes the muzzle
    const double frame = h.frame_time();
    EXPECT_NEAR(hand->calls[0].second - fired_at, 0.25, 2.5 * frame);
    EXPECT_NEAR(hand->calls[1].second - fired_at, 0.70, 2.5 * frame);
    EXPECT_NEAR(hand->calls[1].second - hand->calls[0].second, 0.45, 1.01 * frame);
    // A clip that plays once fires once; it has exited to idle.
    EXPECT_EQ(anim->current_state(), "idle");
    EXPECT_FALSE(anim->is_trigger_set("Fire"));
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventEveryCycle) {
    int steps = 0;
    anim->on_event("Step", [&] { ++steps; });
    anim->set_bool("isRun", true);
    h.run_for(0.05);  // into the run state
    ASSERT_EQ(anim->current_state(), "run");
    h.run_for(2.0);  // four cycles of 0.5 s
    EXPECT_GE(steps, 4);
    EXPECT_LE(steps, 5);
}

TEST_F(AnimatorTest, BoolsDriveTheStateAndClipsPoseTheBones) {
    struct Case {
        bool is_run;
        const char* state;
        float angle;
    } cases[] = {
        {true, "run", 30.0f},
        {false, "idle", 0.0f},
        {true, "run", 30.0f},
    };
    for (const Case& c : cases) {
        anim->set_bool("isRun", c.is_run);
        h.run_frames(3);
        EXPECT_EQ(anim->current_state(), c.state);
        EXPECT_NEAR(arm_angle(*arm), c.angle, 0.01f);
        EXPECT_EQ(arm->transform().local_position(), glm::vec3(0.3f, 1.4f, 0));  // the rest position holds
    }
}

TEST_F(AnimatorTest, TriggersAreConsumedOnlyByTheirTransition) {
    h.run_frames(2);
    anim->set_trigger("Fire");
    EXPECT_TRUE(anim->is_trigger_set("Fire"));
    h.run_frames(1);
    EXPECT_EQ(anim->current_state(), "fire");
    EXPECT_FALSE(anim->is_trigger_set("Fire"));
    // Set again while already firing: the any-state transition does not lead to itself,
    // so the trigger waits, and fires the clip again once it is back in idle.
    anim->set_trigger("Fire");
    h.run_for(1.3);
    EXPECT_EQ(anim->current_state(), "fire");
    EXPECT_LT(anim->state_time(), 0.2f);
    // reset_trigger takes a waiting trigger back.
    h.run_for(0.2);
    anim->set_trigger("Fire");
    anim->reset_trigger("Fire");
    h.run_for(1.5);
    EXPECT_EQ(anim->current_state(), "idle");
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesThePose) {
    anim->set_bool("isRun", true);
    h.run_frames(3);
    const float t = anim->state_time();
    const glm::quat pose = arm->transform().local_rotation();
    anim->set_enabled(false);
    anim->set_bool("isRun", false);
    h.run_for(1.0);
    EXPECT_EQ(anim->state_time(), t);
    EXPECT_EQ(arm->transform().local_rotation(), pose);
    EXPECT_EQ(anim->current_state(), "run");
    // Something else (a ragdoll) may move the bone now; the animator leaves it be.
    arm->transform().set_local_euler_angles({0, 0, 45});
    h.run_frames(5);
    EXPECT_NEAR(arm->transform().local_euler_angles().z, 45.0f, 1e-3f);
}

TEST_F(AnimatorTest, FloatBlendsBetweenTwoClips) {
    struct Case {
        float blend;
        float angle;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 60.0f}, {0.5f, 30.0f}, {2.0f, 60.0f}};
    for (const Case& c : cases) {
        anim->set_float("Blend", c.blend);
        h.run_frames(1);
        EXPECT_NEAR(arm_angle(*arm), c.angle, 0.05f) << c.blend;
    }
}

TEST_F(AnimatorTest, CrossFadeMovesThroughTheInBetween) {
    anim->controller = arm_controller(0.5f);
    anim->set_float("Blend", 1.0f);  // idle shows the aim pose (60)
    h.run_frames(2);
    ASSERT_NEAR(arm_angle(*arm), 60.0f, 0.01f);
    anim->set_bool("isRun", true);  // a half-second fade to run (30)
    h.run_frames(1);
    EXPECT_TRUE(anim->in_transition());
    h.run_for(0.25);
    const float mid = arm_angle(*arm);
    EXPECT_GT(mid, 32.0f);
    EXPECT_LT(mid, 58.0f);
    h.run_for(0.4);
    EXPECT_FALSE(anim->in_transition());
    EXPECT_NEAR(arm_angle(*arm), 30.0f, 0.01f);
}

TEST_F(AnimatorTest, ClipLengthsAreReadable) {
    EXPECT_FLOAT_EQ(anim->clip_length("fire"), 1.2f);
    EXPECT_FLOAT_EQ(anim->clip_length("run"), 0.5f);
    EXPECT_FLOAT_EQ(anim->clip_length("dance"), 0.0f);
    EXPECT_TRUE(h.log().contains("Animator on Figure: no clip 'dance'"));
}

TEST_F(AnimatorTest, MistakesAreLoggedOnceAndIgnored) {
    anim->set_bool("isRunning", true);
    anim->set_bool("isRunning", true);
    anim->set_trigger("isRun");  // a bool, not a trigger
    h.run_frames(2);
    EXPECT_EQ(h.log().count("Animator on Figure: controller 'arm' has no bool parameter 'isRunning'"), 1u);
    EXPECT_EQ(h.log().count("Animator on Figure: controller 'arm' has no trigger parameter 'isRun'"), 1u);
    EXPECT_EQ(anim->current_state(), "idle");
    // A controller with a broken transition says so when an animator first uses it.
    auto broken = arm_controller();
    broken->add_transition({"idle", "dance", {}, false, 1.0f, 0.0f});
    anim->controller = broken;
    h.run_frames(1);
    EXPECT_TRUE(h.log().contains("Animator controller 'arm': a transition goes to a missing state 'dance'"));
}

TEST_F(AnimatorTest, UnhandledEventIsReportedOnce) {
    anim->set_trigger("Fire");
    h.run_for(1.5);
    anim->set_trigger("Fire");
    h.run_for(1.5);
    EXPECT_EQ(h.log().count("Animator on Figure: clip 'fire' fires 'TurnOnGun', which nothing handles"), 1u);
}

TEST_F(AnimatorTest, ACopyPlaysOnItsOwnBones) {
    anim->set_bool("isRun", true);
    h.run_frames(2);
    GameObject* copy = h.engine().clone(*root);
    GameObject* copy_arm = copy->find_child("Arm");
    auto* copy_anim = copy->get_component<Animator>();
    EXPECT_TRUE(copy_anim->get_bool("isRun"));
    copy_anim->set_bool("isRun", false);
    h.run_frames(3);
    EXPECT_NEAR(arm_angle(*arm), 30.0f, 0.01f);
    EXPECT_NEAR(arm_angle(*copy_arm), 0.0f, 0.01f);
}

}  // namespace
}  // namespace nf::test
