// The match on the real level: taps, the drift, the held finger, the result at the gap
// and what each side does then.

#include "tests/stages/tugofwar/tugofwar_test_support.h"

#include "engine/audio/audio.h"
#include "shell/ui_names.h"
#include "stages/tugofwar/tugofwar_texts.h"
#include "tests/support/timeline.h"

namespace tugofwar::testing {
namespace {

namespace ui_names = game::ui_names;

TEST_F(Tug, NothingMovesBeforeTheStart) {
    enter();
    const glm::vec3 at = assembly().position();
    // Three seconds of drift at 0.5 units a second would move the rope 1.5 units, so any drift on
    // the menu would show in the exact comparison below.
    h.run_for(3.0);
    EXPECT_FALSE(zone().startGame);
    EXPECT_EQ(assembly().position(), at) << "on the menu nothing drifts";
}

TEST_F(Tug, NeverTouchingDriftsIntoTheGapAndLoses) {
    enter();
    start_level();  // the start control's tap is lifted in its own frame
    const glm::vec3 from = assembly().position();
    const double t0 = now();
    game::testing::Timeline t;
    while (!zone().gameEnd && now() < t0 + 20.0) h.run_frames(1);
    ASSERT_TRUE(zone().gameEnd) << "the drift never reached the gap";
    t.mark("lost", now());
    // 0.5 units a second: the front figure reaches the gap after its distance / 0.5.
    EXPECT_NEAR(-gained(from), result_distance(), 0.06f);
    // The due time is set 0.12 s early, which is how long the drift takes to cover the 0.06 units
    // of slack allowed above: 0.06 / 0.5.
    t.expect_due("lost", t0 + result_distance() / tuning::drift_speed - 0.12, 16);
    EXPECT_TRUE(h.log().contains(texts::log_loose));
    EXPECT_FALSE(h.log().contains(texts::log_win));

    EXPECT_TRUE(manager().gameOver);

    // The result stops the rope where it is; Fail(2): the panel two seconds after.
    const double lost = now();
    const glm::vec3 stopped = assembly().position();
    // The stops at 1.95 and 2.05 s bracket the two-second delay, so a panel that comes early fails
    // as surely as one that comes late.
    run_to(lost + 1.95);
    EXPECT_EQ(assembly().position(), stopped);
    EXPECT_FALSE(shown(ui_names::FailPanel));
    run_to(lost + 2.05);
    EXPECT_TRUE(shown(ui_names::FailPanel));
    EXPECT_FALSE(shown(ui_names::WinPanel));
    EXPECT_EQ(event_count("Level_3_Fail"), 1u);
}

TEST_F(Tug, TheLosingSideIsFlungIntoTheGapAndTheWinnersCheer) {
    struct Case {
        bool tap;          // tap to win, or let the drift lose
        const char* note;
    } cases[] = {
        {false, "the player's team is pulled in"},
        {true, "the opponents are pulled in"},
    };
    for (const auto& c : cases) {
        // A level is decided only once and its bodies stay flung, so each row needs a fresh game.
        // Every call must go through g, since a bare enter() or zone() would reach the fixture's
        // own game instead.
        TugGame g;
        g.enter();
        g.start_level();
        if (c.tap) g.tap_until_decided(5, 30.0);
        else g.h.run_until([&] { return g.zone().gameEnd; }, 20.0);
        ASSERT_TRUE(g.zone().gameEnd) << c.note;
        pullControl& z = g.zone();
        const auto& losers = c.tap ? z.enemyRb : z.playerRb;
        const auto& winners = c.tap ? z.playerRb : z.enemyRb;
        // forward points to the player's side, the way gained() counts up. Losing opponents are
        // pulled along it and a losing player's team against it; the sign makes the expected speed
        // positive in both rows.
        const float toward_gap = c.tap ? 1.0f : -1.0f;  // × forward: where the losers go
        const glm::vec3 forward = z.transform().forward();
        for (const auto& rb : losers) {
            EXPECT_FALSE(rb->is_kinematic()) << c.note;
            EXPECT_TRUE(rb->use_gravity()) << c.note;
            EXPECT_FALSE(rb->get_component<nf::Animator>()->enabled()) << c.note;
            EXPECT_TRUE(rb->get_component<nf::AudioSource>()->is_playing()) << c.note << ": its cry";
        }
        for (const auto& rb : z.rope) EXPECT_FALSE(rb->is_kinematic()) << c.note;
        // The impulse shows as speed only after a physics step. Speed is impulse over mass, so a
        // body of mass 10 would leave at 200 / 10 = 20 units a second.
        g.h.run_frames(1);
        for (const auto& rb : losers)
            EXPECT_NEAR(glm::dot(rb->velocity(), forward) * toward_gap, tuning::result_push / rb->mass(), 0.2f)
                << c.note << ": an impulse of 200 towards the gap";
        EXPECT_TRUE(z.Leveranim->enabled()) << c.note;
        EXPECT_FALSE(z.yellingAudio->is_playing()) << c.note;

        // Three seconds cover both the fall into the gap and the two-second wait for the panel,
        // which the last two checks of the loop rely on.
        g.h.run_for(3.0);
        for (const auto& rb : losers)
            EXPECT_LT(rb->transform().position().y, -3.0f) << c.note << ": down in the gap " << rb->game_object().name();
        for (const auto& rb : winners) {
            EXPECT_TRUE(rb->is_kinematic()) << c.note;
            EXPECT_EQ(rb->get_component<nf::Animator>()->current_state(), "victory") << c.note;
        }
        for (const auto& rb : z.rope) EXPECT_LT(rb->transform().position().y, 0.9f) << c.note << ": the rope dropped";
        EXPECT_EQ(g.shown(ui_names::WinPanel), c.tap) << c.note;
        EXPECT_EQ(g.shown(ui_names::FailPanel), !c.tap) << c.note;
    }
}

TEST_F(Tug, AFingerHeldFromTheStartMovesNothingUntilItLifts) {
    enter();
    start_holding();
    const glm::vec3 at = assembly().position();
    h.run_for(12.0);  // longer than the drift takes to lose
    EXPECT_EQ(assembly().position(), at);
    EXPECT_FALSE(zone().gameEnd);
    release();
    h.run_frames(1);
    // One frame is enough to see the drift: at 60 frames a second it is 0.5 / 60, about 0.0083
    // units, far more than the slack of 1e-5.
    EXPECT_NEAR(gained(at), -tuning::drift_speed * dt(), 1e-5f) << "lifted: the drift resumes";
}

TEST_F(Tug, ATapPullsOnceOnItsFirstFrameWhateverTheFrameRate) {
    struct Case {
        double frame_time;
        const char* note;
    } cases[] = {
        {1.0 / 60.0, "60 frames a second"},
        {1.0 / 30.0, "30 frames a second: each tap pulls twice as far"},
    };
    for (const auto& c : cases) {
        nf::HarnessOptions o;
        o.frame_time = c.frame_time;
        TugGame g(std::move(o));
        g.enter();
        g.start_level();
        const glm::vec3 before = g.assembly().position();
        g.press();
        g.h.run_frames(1);
        const float step = g.gained(before);
        // The whole pull is speed times one frame: 5 / 60 = 0.083 units at 60 frames a second, 5 /
        // 30 = 0.167 at 30. No drift may mix into that frame, as even 0.5 / 60 would break the
        // tolerance.
        EXPECT_NEAR(step, tuning::pull_speed * static_cast<float>(c.frame_time), 1e-5f) << c.note;
        const glm::vec3 held = g.assembly().position();
        g.h.run_frames(20);
        EXPECT_EQ(g.assembly().position(), held) << c.note << ": the frames it stays down add nothing";
        // The drift per second is the same at any frame rate.
        g.release();
        const glm::vec3 lifted = g.assembly().position();
        g.h.run_for(1.0);
        // The slack of 0.02 leaves room for one frame more or less, which at 30 frames a second is
        // 0.5 / 30 = 0.017 units of drift.
        EXPECT_NEAR(g.gained(lifted), -tuning::drift_speed, 0.02f) << c.note;
    }
}

TEST_F(Tug, OnlyTheFirstContactWithTheZoneCounts) {
    enter();
    start_level();
    // At 60 frames a second each tap gains 5 / 60 = 0.083 units, and the three frames between taps
    // lose at most 3 * 0.5 / 60 = 0.025, so the rope steadily nears a win.
    tap_until_decided(4, 30.0);
    ASSERT_TRUE(zone().gameEnd);
    ASSERT_TRUE(h.log().contains(texts::log_win));
    // The winners' own front figure is then carried into the zone too: no second result.
    nf::RigidBody* near_front = zone().playerRb.front().get();
    // How far the figure must go back along forward to stand half a unit inside the gap's edge on
    // the player's side. The dot product measures from the world origin, so this counts on the gap
    // being centred there.
    const float to_zone = glm::dot(near_front->transform().position(), zone().transform().forward()) - (field::gap_half - 0.5f);
    assembly().translate(-zone().transform().forward() * to_zone);
    // Longer than the two-second panel delay, so a second result would have had time to show its
    // panel and send its event.
    h.run_for(3.0);
    EXPECT_FALSE(h.log().contains(texts::log_loose));
    EXPECT_TRUE(shown(game::ui_names::WinPanel));
    EXPECT_FALSE(shown(game::ui_names::FailPanel));
    EXPECT_EQ(event_count("Level_3_Win"), 1u);
    EXPECT_EQ(event_count("Level_3_Fail"), 0u);
}

TEST_F(Tug, TheStartSetsBothTeamsPullingAndTheYelling) {
    enter();
    EXPECT_FALSE(zone().yellingAudio->is_playing());
    start_level();
    EXPECT_TRUE(zone().startGame);
    EXPECT_TRUE(zone().yellingAudio->is_playing());
    // The animators need some frames to get from the start trigger to their pull state, so the
    // states are read only after 30.
    h.run_frames(30);
    for (const auto* team : {&zone().playerRb, &zone().enemyRb})
        for (const auto& rb : *team) EXPECT_EQ(rb->get_component<nf::Animator>()->current_state(), "pull");
    EXPECT_FALSE(zone().Leveranim->enabled()) << "the lever waits for the result";
}

}  // namespace
}  // namespace tugofwar::testing
