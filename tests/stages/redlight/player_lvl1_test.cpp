// The player's figure in level 1: the touch rule, the catch rule and its timing against
// the watcher's sequence, the shot, the finish, and the runner-stage operations.

#include "tests/stages/redlight/redlight_test_support.h"

#include <algorithm>
#include <optional>

#include "stages/redlight/redlight_texts.h"

namespace redlight::testing {
namespace {

namespace texts = redlight::texts;
constexpr double frame = 1.0 / 60.0;

int count_of(const std::vector<std::string>& names, std::string_view name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

TEST_F(RedLight, TheShirtNumberIsBetween100And899) {
    enter();
    const int n = std::stoi(me().number->text);
    EXPECT_GE(n, 100);
    EXPECT_LE(n, 899);
    for (auto* r : runners()) {
        const int m = std::stoi(r->number->text);
        EXPECT_GE(m, 100) << r->game_object().name();
        EXPECT_LE(m, 899) << r->game_object().name();
    }
}

TEST_F(RedLight, HoldingRunsReleasingStands) {
    enter();
    start_level();
    watcher().buzztimer = -1.0f;  // no red light in this test
    const float z0 = me().transform().position().z;
    press();
    h.run_frames(1);
    EXPECT_TRUE(h.log().contains(texts::log_run));
    EXPECT_TRUE(me().anim->get_bool(texts::bool_run));
    EXPECT_FALSE(me().anim->get_bool(texts::bool_idle));
    EXPECT_TRUE(me().audio->is_playing()) << "running steps while held";
    h.run_for(1.0);
    // Straight ahead at the scene's speed (units a second).
    const float z1 = me().transform().position().z;
    EXPECT_GT(me().speed, 0.0f);
    EXPECT_NEAR(z1 - z0, me().speed * (1.0f + static_cast<float>(frame)), 0.05f);
    release();
    h.run_frames(1);
    EXPECT_TRUE(h.log().contains(texts::log_idle));
    EXPECT_FALSE(me().anim->get_bool(texts::bool_run));
    EXPECT_TRUE(me().anim->get_bool(texts::bool_idle));
    EXPECT_FALSE(me().audio->is_playing());
    const float z2 = me().transform().position().z;
    h.run_for(1.0);
    EXPECT_FLOAT_EQ(me().transform().position().z, z2) << "standing still once released";
}

TEST_F(RedLight, TheStartTouchMovesWithoutTheRunningPose) {
    enter();
    // The start control fires on press: the finger that starts the level is held as play
    // begins, but its touch-down came before the start.
    auto p = h.button_screen_point(game::ui_names::StartButton);
    ASSERT_TRUE(p);
    h.press(*p);
    h.run_frames(1);
    ASSERT_TRUE(gm().startLevel);
    watcher().buzztimer = -1.0f;
    const float z0 = me().transform().position().z;
    h.run_for(0.5);
    EXPECT_NEAR(me().transform().position().z, z0 + 0.5f * me().speed, 0.1f);
    EXPECT_FALSE(h.log().contains(texts::log_run));
    EXPECT_FALSE(me().anim->get_bool(texts::bool_run));
    EXPECT_FALSE(me().audio->is_playing());
}

TEST_F(RedLight, HeldThroughARedLightIsCaughtShotAndFailsTwoSecondsLater) {
    enter();
    start_level();
    press();
    const double t0 = run_to_red_light();
    // Still held. Caught in the first frame after the flag rises at 0.5 s.
    std::optional<double> caught, shot;
    while (now() < t0 + 1.7) {
        h.run_frames(1);
        if (!caught && me().isDead) caught = now();
        if (!shot && gm().gameOver) shot = now();
    }
    ASSERT_TRUE(caught && shot);
    EXPECT_GE(*caught, t0 + 0.5 - 1e-6);
    EXPECT_LE(*caught, t0 + 0.5 + 2 * frame + 1e-6);
    EXPECT_EQ(h.log().count(texts::log_caught), 1u) << "caught once, though held for many frames";
    EXPECT_GE(*shot, t0 + 1.5 - 1e-6);
    EXPECT_LE(*shot, t0 + 1.5 + 3 * frame + 1e-6);
    // Shot: a ragdoll pushed back, the marker gone, the music stopped.
    EXPECT_FLOAT_EQ(me().speed, 0.0f);
    EXPECT_FALSE(me().anim->enabled());
    for (auto& b : me().rbs) EXPECT_FALSE(b->is_kinematic());
    EXPECT_FALSE(me().alert->active_self());
    EXPECT_FALSE(me().indicator->active_self());
    EXPECT_FALSE(me().bgAudio->is_playing());
    // The figure ignores the touch from now on.
    const float z = me().transform().position().z;
    h.run_frames(5);
    EXPECT_NEAR(me().transform().position().z, z, 1e-4f);
    // Fail(2): the panel two seconds after the shot.
    run_to(*shot + 1.95);
    EXPECT_FALSE(panel_shown(game::ui_names::FailPanel));
    run_to(*shot + 2.0 + frame);
    EXPECT_TRUE(panel_shown(game::ui_names::FailPanel));
    EXPECT_EQ(count_of(event_names(), "Level_1_Fail"), 1);
}

TEST_F(RedLight, PressingMuteDuringARedLightNeitherRunsNorCatches) {
    enter();
    start_level();
    release();  // the start touch
    const double t0 = run_to_red_light();
    run_to(t0 + 0.6);  // the watcher is looking
    ASSERT_TRUE(gm().stopmovement);
    const glm::vec3 before = me().transform().position();
    const auto mute = h.button_screen_point(game::ui_names::MuteButton);
    ASSERT_TRUE(mute.has_value()) << "no mute button on screen";
    h.press(*mute);
    h.run_frames(20);  // held on the button for a third of a second
    h.release();
    h.run_frames(1);
    EXPECT_FALSE(me().isDead) << "a press on the mute button counted as running";
    EXPECT_FALSE(h.log().contains(texts::log_run));
    EXPECT_NEAR(glm::distance(me().transform().position(), before), 0.0f, 1e-4f);
    run_to(t0 + 3.0);  // past the shooting moment
    EXPECT_FALSE(gm().gameOver);
}

TEST_F(RedLight, OneFramePressLateInARedLightIsShotAtTheNextOne) {
    enter();
    start_level();
    const double t0 = run_to_red_light();
    run_to(t0 + 2.0);
    // A press held for a single frame, 2.0 s into the red light.
    press();
    h.run_frames(1);
    release();
    h.run_frames(1);
    EXPECT_TRUE(me().isDead) << "caught";
    EXPECT_TRUE(me().alert->active_self());
    EXPECT_FALSE(me().indicator->active_self());
    // The shooting moment of this red light has passed: the figure lives on, marked.
    run_to(t0 + 3.0);
    EXPECT_FALSE(gm().stopmovement);
    EXPECT_FALSE(gm().gameOver);
    EXPECT_TRUE(me().anim->enabled());
    EXPECT_TRUE(me().alert->active_self()) << "keeps its marker";
    // The next red light shoots it.
    const double t1 = run_to_red_light();
    run_to(t1 + 1.4);
    EXPECT_FALSE(gm().gameOver);
    run_to(t1 + 1.5 + 3 * frame);
    EXPECT_TRUE(gm().gameOver);
    EXPECT_FALSE(me().anim->enabled());
    run_to(t1 + 3.5 + 4 * frame);
    EXPECT_TRUE(panel_shown(game::ui_names::FailPanel));
}

TEST_F(RedLight, ReachingTheFinishWinsAfterThreeSeconds) {
    enter();
    start_level();
    watcher().buzztimer = -1.0f;  // a clear run: no red light before the line
    press();
    std::optional<double> won;
    ASSERT_TRUE(h.run_until([&] {
        if (!won && h.log().contains(texts::log_win)) won = now();
        return won.has_value();
    }, 15.0));
    EXPECT_NEAR(me().transform().position().z, field::finish_z, 1.0f) << "at the line";
    EXPECT_TRUE(gm().gameOver);
    EXPECT_TRUE(me().popEffect->active_self());
    EXPECT_FALSE(me().bgAudio->is_playing());
    EXPECT_FALSE(me().audio->is_playing());
    EXPECT_FALSE(me().anim->get_bool(texts::bool_run));
    EXPECT_TRUE(me().anim->get_bool(texts::bool_jump_goal));
    EXPECT_EQ(h.log().count(texts::log_win), 1u) << "one win for all the figure's contacts";
    // Win(3).
    run_to(*won + 2.95);
    EXPECT_FALSE(panel_shown(game::ui_names::WinPanel));
    run_to(*won + 3.0 + frame);
    EXPECT_TRUE(panel_shown(game::ui_names::WinPanel));
    const auto sent = event_names();
    EXPECT_EQ(count_of(sent, "Level_1_Win"), 1);
    EXPECT_EQ(count_of(sent, "Level_1_Fail"), 0);
    // After the jump clip the figure stands again.
    EXPECT_FALSE(me().anim->get_bool(texts::bool_jump_goal));
    EXPECT_TRUE(me().anim->get_bool(texts::bool_idle));
    // Still held, but a decided level ignores the touch.
    const float z = me().transform().position().z;
    h.run_for(1.0);
    EXPECT_FLOAT_EQ(me().transform().position().z, z);
}

TEST_F(RedLight, CaughtLateThenFinishingWinsWithTheMarkerShown) {
    enter();
    start_level();
    const double t0 = run_to_red_light();
    run_to(t0 + 2.0);
    press();  // caught after this red light's shooting moment, and keeps running
    h.run_frames(2);
    ASSERT_TRUE(me().isDead);
    run_to(t0 + 2.5 + 5 * frame);  // the red light ends (and draws the next one)
    ASSERT_FALSE(watcher().turnhead);
    watcher().buzztimer = -1.0f;  // no further red light before the line
    ASSERT_TRUE(h.run_until([&] { return h.log().contains(texts::log_win); }, 15.0));
    EXPECT_TRUE(me().alert->active_self());
    h.run_for(3.5);
    EXPECT_TRUE(panel_shown(game::ui_names::WinPanel));
    EXPECT_FALSE(panel_shown(game::ui_names::FailPanel));
}

TEST_F(RedLight, CaughtThenFinishingBeforeTheShotStaysAWin) {
    // Caught at 0.5 s and across the line before 1.5 s: the level is already won when the
    // shooting moment comes, and a second, contrary result is not requested.
    enter();
    start_level();
    const double t0 = run_to_red_light();
    run_to(t0 + 0.6);
    me().transform().set_position({0.0f, 0.0f, field::finish_z - 2.0f});
    press();
    ASSERT_TRUE(h.run_until([&] { return h.log().contains(texts::log_win); }, 0.8));
    EXPECT_TRUE(me().isDead) << "caught on the way";
    run_to(t0 + 6.0);
    EXPECT_TRUE(panel_shown(game::ui_names::WinPanel));
    EXPECT_FALSE(panel_shown(game::ui_names::FailPanel));
    EXPECT_TRUE(me().anim->enabled()) << "not shot after winning";
    const auto sent = event_names();
    EXPECT_EQ(count_of(sent, "Level_1_Win"), 1);
    EXPECT_EQ(count_of(sent, "Level_1_Fail"), 0);
}

TEST_F(RedLight, TimeOutWhileCaughtAsksForOneFailureAndTheShotStillLands) {
    // A red light that begins with under 2.5 s left: the time runs out before its shooting
    // moment. The caught player is not shot into a second failure, but the shot lands all
    // the same: the figure falls, its marker goes and the music stops.
    enter();
    start_level();
    watcher().timer = 1.0f;
    watcher().buzztimer = 0.9f;
    press();
    h.run_for(6.0);
    EXPECT_TRUE(me().isDead);
    EXPECT_TRUE(panel_shown(game::ui_names::FailPanel));
    EXPECT_EQ(count_of(event_names(), "Level_1_Fail"), 1);
    EXPECT_FALSE(me().anim->enabled()) << "the figure was not shot down";
    for (auto& b : me().rbs) EXPECT_FALSE(b->is_kinematic());
    EXPECT_FALSE(me().alert->active_self()) << "the caught marker stays over a shot figure";
    EXPECT_FALSE(me().bgAudio->is_playing()) << "the music plays on";
}

// The runner stage drives the same figure through four operations; table of the bools
// each leaves behind.
TEST_F(RedLight, AnimationOperationsSetTheirBools) {
    enter();
    struct Case {
        const char* name;
        void (game::player_lvl1::*op)();
        bool run, idle, jump;
    } cases[] = {
        {"setAnimationRun", &game::player_lvl1::setAnimationRun, true, false, false},
        {"setAnimationIdle", &game::player_lvl1::setAnimationIdle, false, true, false},
        {"setAnimationWin", &game::player_lvl1::setAnimationWin, false, false, true},
    };
    for (const auto& c : cases) {
        me().anim->set_bool(texts::bool_run, !c.run);
        me().anim->set_bool(texts::bool_jump_goal, false);
        me().anim->set_bool(texts::bool_idle, false);
        (me().*c.op)();
        EXPECT_EQ(me().anim->get_bool(texts::bool_run), c.run) << c.name;
        EXPECT_EQ(me().anim->get_bool(texts::bool_jump_goal), c.jump) << c.name;
        if (c.idle) {
            EXPECT_TRUE(me().anim->get_bool(texts::bool_idle)) << c.name;
        }
    }
}

TEST_F(RedLight, SetAnimationWinAsksForTheWinAfterTheNextFrame) {
    enter();
    me().setAnimationWin();
    const double t = now();
    h.run_frames(1);  // ShowGameManagerWin(0): its zero wait lasts one frame
    // Win(3.5) from then on.
    run_to(t + frame + 3.45);
    EXPECT_FALSE(panel_shown(game::ui_names::WinPanel));
    run_to(t + frame + 3.5 + frame);
    EXPECT_TRUE(panel_shown(game::ui_names::WinPanel));
}

TEST_F(RedLight, SetDeadDecidesWithoutAPanel) {
    enter();
    me().SetDead();
    EXPECT_TRUE(me().isDead);
    EXPECT_TRUE(gm().gameOver);
    EXPECT_FLOAT_EQ(me().speed, 0.0f);
    EXPECT_FALSE(me().anim->enabled());
    h.run_for(4.0);
    EXPECT_FALSE(panel_shown(game::ui_names::FailPanel));
    EXPECT_FALSE(panel_shown(game::ui_names::WinPanel));
}

TEST_F(RedLight, InTheRunnerStageTheFigureIgnoresTouchAndFinish) {
    enter();
    gm().levels = game::stages::running;
    start_level();
    press();
    const float z0 = me().transform().position().z;
    h.run_for(1.0);
    EXPECT_FLOAT_EQ(me().transform().position().z, z0);
    EXPECT_FALSE(h.log().contains(texts::log_run));
    // Carried over the line by the runner stage's own movement: no win of its own.
    me().transform().set_position({0.0f, 0.0f, field::finish_z + 0.5f});
    h.run_for(0.5);
    EXPECT_FALSE(h.log().contains(texts::log_win));
    EXPECT_FALSE(gm().gameOver);
}

}  // namespace
}  // namespace redlight::testing
