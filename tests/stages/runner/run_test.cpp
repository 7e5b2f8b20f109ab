// The run on the real level: the per-frame observers of the run state, the steering map
// and the lean, hazards and the finish (one level, one result, one step to the next), a
// restart after a loss, and the camera rig.

#include "tests/stages/runner/runner_test_support.h"

#include "engine/physics/collider.h"
#include "engine/reactive/observe.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "stages/runner/camera_controller.h"
#include "stages/runner/player_collisions.h"
#include "stages/runner/runner_texts.h"
#include "stages/runner/start_game.h"

namespace runner::testing {
namespace {

namespace texts = runner::texts;

// Records every report a per-frame observer of the run state gets.
class Watch final : public nf::Component {
public:
    std::vector<bool> lost, started;
    void start() override {
        auto& ev = *runner::GameEvents::instance;
        m_subs += nf::observe_every_value_changed(engine(), *this, ev.gameLost(), [this](const bool& v) { lost.push_back(v); });
        m_subs += nf::observe_every_value_changed(engine(), *this, ev.gameStarted(), [this](const bool& v) { started.push_back(v); });
    }

private:
    nf::SubscriptionGroup m_subs;
};

class RunnerRun : public ::testing::Test, public RunnerGame {
public:
    nf::GameObject& figure() { return game::player_lvl1::Instance->game_object(); }
    runner::PlayerCollisions& collisions() { return *figure().get_component<runner::PlayerCollisions>(); }
    runner::StartGame& start_buttons() { return *find_any(names::start_ui)->get_component<runner::StartGame>(); }
    // A collider with this tag, as a hazard or the finish would present it.
    nf::Collider& touching(std::string_view tag) {
        nf::GameObject* o = h.engine().create_object(std::string("Probe") + std::string(tag));
        o->set_tag(std::string(tag));
        auto* c = o->add_component<nf::BoxCollider>(glm::vec3(0.1f));
        c->set_trigger(true);
        o->transform().set_position({50.0f, -50.0f, 0.0f});  // far from everything real
        return *c;
    }
    Watch& watch() { return *h.engine().create_object("Watch")->add_component<Watch>(); }
    glm::vec3 lean() { return find_any(names::lean)->transform().local_euler_angles(); }
};

TEST_F(RunnerRun, ASecondHazardAndAStartUndoneWithinAFrameAreNotReported) {
    enter();
    run_to_ready();
    Watch& w = watch();
    h.run_frames(1);
    EXPECT_EQ(w.started, std::vector<bool>{false});
    // Start and restart between two checks: the observers never see the run start.
    start_buttons().GameStart();
    start_buttons().RestartGame();
    run_to(now() + 1.0);
    EXPECT_EQ(w.started, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(follower().distanceTravelled, 0.0f);

    start_level();
    h.run_frames(2);
    collisions().on_trigger_enter(touching(texts::tag_saw));
    h.run_frames(2);
    collisions().on_trigger_enter(touching(texts::tag_thorn));  // written again, unchanged
    h.run_frames(2);
    EXPECT_EQ(w.lost, (std::vector<bool>{false, true}));
    EXPECT_EQ(w.started, (std::vector<bool>{false, true}));
    EXPECT_TRUE(game::player_lvl1::Instance->isDead);
    run_to(now() + 2.5);
    EXPECT_TRUE(shown(game::ui_names::FailPanel));
}

TEST_F(RunnerRun, TagsThatLoseAndTagsThatDoNothing) {
    struct Case {
        std::string_view tag;
        bool loses;
    } cases[] = {{texts::tag_obstacle, true}, {texts::tag_thorn, true}, {texts::tag_saw, true}, {"Untagged", false}, {"Player", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        RunnerGame g;
        g.enter();
        g.run_to_ready();
        g.start_level();
        auto& fig = game::player_lvl1::Instance->game_object();
        nf::GameObject* o = g.h.engine().create_object("Probe");
        o->set_tag(std::string(c.tag));
        auto* col = o->add_component<nf::BoxCollider>(glm::vec3(0.1f));
        fig.get_component<runner::PlayerCollisions>()->on_trigger_enter(*col);
        g.h.run_frames(1);
        EXPECT_EQ(g.events().gameLost().value(), c.loses);
        EXPECT_EQ(fig.find_descendant("Blood")->active_self(), c.loses);
        g.run_to(g.now() + 2.2);  // the fail panel: 2.0 s after the frame that follows the contact
        EXPECT_EQ(g.shown(game::ui_names::FailPanel), c.loses);
    }
}

TEST_F(RunnerRun, OneLevelOneResult) {
    // The finish, then a hazard: the run stays won.
    enter();
    run_to_ready();
    start_level();
    collisions().on_trigger_enter(touching(texts::tag_finish));
    h.run_frames(2);
    collisions().on_trigger_enter(touching(texts::tag_obstacle));
    run_to(now() + 4.0);
    EXPECT_TRUE(shown(game::ui_names::WinPanel));
    EXPECT_FALSE(shown(game::ui_names::FailPanel));
    EXPECT_FALSE(events().gameLost().value());
    EXPECT_GT(follower().distanceTravelled, 10.0f) << "the runner keeps going while the panel comes up";

    // A hazard, then the finish: the run stays lost.
    RunnerGame g;
    g.enter();
    g.run_to_ready();
    g.start_level();
    auto* c = game::player_lvl1::Instance->game_object().get_component<runner::PlayerCollisions>();
    nf::GameObject* hz = g.h.engine().create_object("Hazard");
    hz->set_tag(std::string(texts::tag_obstacle));
    nf::GameObject* fin = g.h.engine().create_object("Line");
    fin->set_tag(std::string(texts::tag_finish));
    c->on_trigger_enter(*hz->add_component<nf::BoxCollider>(glm::vec3(0.1f)));
    g.h.run_frames(2);
    c->on_trigger_enter(*fin->add_component<nf::BoxCollider>(glm::vec3(0.1f)));
    g.run_to(g.now() + 4.0);
    EXPECT_TRUE(g.shown(game::ui_names::FailPanel));
    EXPECT_FALSE(g.shown(game::ui_names::WinPanel));
}

TEST_F(RunnerRun, NextAfterAWinStepsToTheNextLevelOnce) {
    enter();
    run_to_ready();
    start_level();
    collisions().on_trigger_enter(touching(texts::tag_finish));
    run_to(now() + 4.0);
    ASSERT_TRUE(shown(game::ui_names::WinPanel));
    // The start panel's next-level operation stands in for the shell's own listener, not
    // beside it.
    EXPECT_EQ(find_any(game::ui_names::NextButton)->get_component<nf::UiButton>()->listener_count(), 1u);
    ASSERT_TRUE(h.tap_button(game::ui_names::NextButton));
    run_to(now() + 1.0);
    // Only this level is built: the next one is this one again, one number on, paid once.
    EXPECT_EQ(store().get_int(game::keys::levelshow, -1), 2);
    EXPECT_EQ(store().get_int(game::keys::level, -1), stage.level.build_index);
    EXPECT_EQ(store().get_int(game::keys::cash, -1), 150);
    EXPECT_EQ(event_count("Level_6_Win"), 1u);
    EXPECT_EQ(event_count("Level_6_Start"), 2u) << "the level loaded again, once";
}

TEST_F(RunnerRun, SteeringFollowsTheFingersPlaceAcrossTheWholeScreen) {
    enter();
    run_to_ready();
    start_level();
    const float limit = steering().limitX;
    struct Case {
        float fraction;  // of the screen's width
        float target;    // in limits
    } cases[] = {
        {0.5f, 0.0f},     // the centre
        {0.75f, 0.5f},    // three quarters: half the offset
        {0.25f, -0.5f},   // one quarter
        {1.0f, 1.0f},     // the right edge: the full offset
        {0.0f, -1.0f},    // the left edge
        {0.95f, 0.9f},    // near the edge: nearly all of it
    };
    const float w = 1080.0f, y = 1250.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        h.press({w * 0.4f, y});
        h.run_frames(1);
        h.move({w * c.fraction, y});
        h.run_frames(1);
        EXPECT_NEAR(steering()._finalPos, c.target * limit, 1e-3f);
        h.release();
        h.run_frames(1);
    }
    // A touch that begins and lifts without moving keeps the target, but each frame it
    // is down the offset closes in on it.
    const float target = steering()._finalPos;
    steering()._currentPos = 0.0f;
    h.press({w * 0.9f, y});
    h.run_frames(5);
    h.release();
    h.run_frames(1);
    EXPECT_FLOAT_EQ(steering()._finalPos, target);
    EXPECT_GT(steering()._currentPos, 0.1f * target);
    EXPECT_LT(steering()._currentPos, target);
    // Lifted: the model stays where it is.
    const float resting = steering()._currentPos;
    h.run_frames(10);
    EXPECT_FLOAT_EQ(steering()._currentPos, resting);
    EXPECT_FLOAT_EQ(find_any(names::model)->transform().local_position().y, resting);
}

TEST_F(RunnerRun, TheBodyLeansPastHalfAUnitEitherWay) {
    enter();
    run_to_ready();
    start_level();
    struct Case {
        float offset;
        float lean_y;  // degrees, as the Euler angles read back ([0, 360))
    } cases[] = {{0.5f, 0.0f}, {0.51f, 330.0f}, {-0.5f, 0.0f}, {-0.51f, 30.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        steering()._finalPos = steering()._currentPos = c.offset;
        h.press({540.0f, 1250.0f});
        run_to(now() + 0.3);
        h.release();
        h.run_frames(1);
        const float y = lean().y;
        EXPECT_NEAR(std::fmod(y + 360.0f, 360.0f) > 359.5f ? 0.0f : y, c.lean_y, 0.5f);
    }
}

TEST_F(RunnerRun, ARestartAfterALossGoesBackButDoesNotRunAgain) {
    enter();
    run_to_ready();
    start_level();
    run_to(now() + 0.5);
    collisions().on_trigger_enter(touching(texts::tag_obstacle));
    h.run_frames(2);
    const auto* old_figure = &figure();
    ASSERT_TRUE(h.tap_button(names::restart));
    h.run_frames(2);
    EXPECT_FLOAT_EQ(follower().distanceTravelled, 0.0f);
    EXPECT_NE(&figure(), old_figure) << "a fresh model";
    EXPECT_TRUE(shown(names::start_ui));
    tap();  // the start panel's tap, as a player gives it
    h.run_frames(1);
    EXPECT_FALSE(shown(names::start_ui));
    const glm::vec3 at = player().transform().position();
    const nf::VertexPath& path = level().cs_road->path();
    EXPECT_NEAR(glm::length(at - path.point_at_distance(0.0f)), 0.0f, 1e-4f) << "back at the start";
    run_to(now() + 1.5);
    EXPECT_FLOAT_EQ(follower().distanceTravelled, 0.0f) << "the lost run stays lost";
    EXPECT_NEAR(glm::length(player().transform().position() - at), 0.0f, 1e-4f);
}

TEST_F(RunnerRun, ARestartMidRunWaitsForATapThenRunsToTheFinishInTheEquippedHair) {
    store().set_int(game::keys::current_hair, 3);
    enter();
    run_to_ready();
    start_level();
    run_to(now() + 1.0);
    ASSERT_GT(follower().distanceTravelled, 3.0f);
    ASSERT_TRUE(h.tap_button(names::restart));
    h.run_frames(2);
    EXPECT_FLOAT_EQ(follower().distanceTravelled, 0.0f);
    EXPECT_TRUE(shown(names::start_ui));
    // The fresh runner wears the style the shop equipped, though the level has started.
    nf::GameObject* hair = figure().find_descendant("Hair3");
    ASSERT_NE(hair, nullptr);
    EXPECT_TRUE(hair->active_in_hierarchy()) << "the fresh runner is bald";
    run_to(now() + 1.0);
    EXPECT_FLOAT_EQ(follower().distanceTravelled, 0.0f) << "it waits for the tap";

    // A tap anywhere on the field, as on the first start: the panel goes, the run is on.
    tap();
    h.run_frames(1);
    EXPECT_FALSE(shown(names::start_ui));
    EXPECT_TRUE(events().gameStarted().value());
    run_to(now() + 1.0);
    EXPECT_GT(follower().distanceTravelled, 4.0f) << "the restarted run never got going";
    // The finish still wins the level.
    collisions().on_trigger_enter(touching(texts::tag_finish));
    run_to(now() + 4.0);
    EXPECT_TRUE(shown(game::ui_names::WinPanel));
    EXPECT_EQ(event_count("Level_6_Win"), 1u);
}

TEST_F(RunnerRun, TheCameraSitsAtItsSizePlaceAndTheRigNeverRolls) {
    enter();
    run_to_ready();
    auto* cam = find_any(names::camera);
    auto* controller = cam->get_component<runner::CameraController>();
    run_to(now() + 1.2);
    // Size 3: 5 % of the way from near to far.
    const glm::vec3 want = controller->minPosition + (controller->maxPosition - controller->minPosition) * 0.05f;
    EXPECT_NEAR(glm::length(cam->transform().local_position() - want), 0.0f, 1e-3f);
    struct Size {
        int s;
        float t;
    } sizes[] = {{1, 0.0f}, {-4, 0.0f}, {21, 0.5f}, {41, 1.0f}, {90, 1.0f}};
    for (const auto& sz : sizes)
        EXPECT_EQ(controller->size_position(sz.s), controller->minPosition + (controller->maxPosition - controller->minPosition) * sz.t);

    start_level();
    auto* rig = find_any(names::rig);
    for (int i = 0; i < 120; ++i) {
        h.run_frames(1);
        const float roll = rig->transform().euler_angles().z;
        ASSERT_NEAR(std::min(roll, 360.0f - roll), 0.0f, 0.01f) << "frame " << i;
        const float heading = player().transform().euler_angles().y;
        ASSERT_NEAR(std::fmod(rig->transform().euler_angles().y - heading + 720.0f, 360.0f), 0.0f, 0.05f);
    }
}

}  // namespace
}  // namespace runner::testing

namespace runner::testing {
namespace {

TEST_F(RunnerRun, WithoutItsPathTheRunnerWaitsAndAPathChangeFindsItsPlace) {
    enter();
    start_level();  // before the road is handed over: tapped as soon as the menu shows
    const glm::quat turn = player().transform().rotation();
    h.run_frames(20);
    EXPECT_FALSE(follower().roadPath);
    EXPECT_FLOAT_EQ(follower().distanceTravelled, 0.0f);
    EXPECT_EQ(player().transform().rotation(), turn);
    EXPECT_EQ(player().transform().position(), glm::vec3(0.0f));
    run_to_ready();
    EXPECT_FALSE(shown(names::start_ui)) << "no start panel over a run already under way";
    run_to(now() + 1.0);
    EXPECT_GT(follower().distanceTravelled, 4.0f);

    // Moved by hand beside the path: a change of the path finds the nearest distance.
    const nf::VertexPath& path = level().cs_road->path();
    player().transform().set_local_position(path.point_at_distance(12.0f) + path.normal_at_distance(12.0f) * 0.4f);
    follower().OnPathChanged();
    EXPECT_NEAR(follower().distanceTravelled, 12.0f, 0.05f);
}

}  // namespace
}  // namespace runner::testing
