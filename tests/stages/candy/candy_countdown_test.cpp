// The countdown: its length from the stored candy count, its warning, the time-out, the
// win and the frame in which both come at once.

#include "tests/stages/candy/candy_test_support.h"

#include "engine/audio/audio.h"

namespace candy::testing {
namespace {

using game::testing::Timeline;

// The stored count goes in before enter(), because the timer is checked as soon as the scene has
// started and before start_level(). Only a count of exactly 3 overrides the scene: its 20 becomes
// 60, while a count of 4 leaves 45 alone.
TEST(CandyCountdown, StoredCandyThreeGivesSixtySecondsOtherwiseTheScenesValue) {
    struct Case {
        int candy;       // stored "candy" count
        float scene;     // the countdown the scene stores
        float expected;  // timer once the scene has started
        // Seconds carry no leading zero, so 60 reads "1:0", and one frame of play does not yet
        // take the text below the full starting value.
        const char* first_text;  // the text after the first frame of play
    } cases[] = {
        {0, 30.0f, 30.0f, "0:30"},
        {2, 30.0f, 30.0f, "0:30"},
        {3, 30.0f, 60.0f, "1:0"},   // the fourth candy level: a minute
        {3, 20.0f, 60.0f, "1:0"},
        {4, 45.0f, 45.0f, "0:45"},
        {7, 30.0f, 30.0f, "0:30"},
    };
    for (const auto& c : cases) {
        CandyGame g(entry_with_timer(c.scene));
        g.store().set_int(game::keys::candy, c.candy);
        g.enter();
        EXPECT_FLOAT_EQ(g.guard().timer, c.expected) << c.candy;
        g.start_level();
        g.h.run_frames(1);
        EXPECT_EQ(g.find_any(names::timer_text)->get_component<nf::UiText>()->text, c.first_text) << c.candy;
    }
}

TEST(CandyCountdown, WarnsRedWithASoundOnceUnderTenSeconds) {
    struct Case {
        float scene;
        // The threshold is ten seconds inclusive: a start at 10.0 or 8.0 is already inside it,
        // while 10.5 has to lose half a second first.
        double warn_after;  // seconds of play until the warning
    } cases[] = {
        {10.0f, 0.0},  // at ten or less: on the first frame
        {8.0f, 0.0},
        {10.5f, 0.5},
    };
    for (const auto& c : cases) {
        CandyGame g(entry_with_timer(c.scene));
        g.enter();
        g.start_level();
        const double t0 = g.now();
        auto* text = g.find_any(names::timer_text)->get_component<nf::UiText>();
        Timeline t;
        while (g.now() < t0 + 2.0) {
            // The flag is read before each frame runs, so a warning raised by the first frame of
            // play is marked one frame after t0.
            if (g.guard().timerOn && !t.first("warn")) t.mark("warn", g.now());
            g.h.run_frames(1);
        }
        t.expect_due("warn", t0 + c.warn_after, 2);
        EXPECT_EQ(text->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        // The loop runs for two seconds, well past the warning in each case (1.5 s past it for
        // 10.5), so a sound started again on later frames would push this count above one. Source
        // and clip are both matched to leave other sounds out.
        std::size_t plays = 0;
        for (const auto& r : g.h.engine().audio().records())
            plays += r.kind == nf::AudioRecord::Kind::play && r.source == names::guard && r.clip == "buzzer";
        EXPECT_EQ(plays, 1u) << c.scene;
    }
}

TEST(CandyCountdown, TimeUpFailsAfterOneSecondAndTheGuardHoldsFire) {
    CandyGame g(entry_with_timer(2.0f));
    g.enter();
    g.start_level();
    auto* text = g.find_any(names::timer_text)->get_component<nf::UiText>();
    auto* music = g.find_any(names::music)->get_component<nf::AudioSource>();
    ASSERT_TRUE(g.h.run_until([&] { return g.gm().gameOver; }, 3.0));
    // The clock for the delay starts in the frame where gameOver turned true, not at the start of
    // play, since the fail panel is due relative to the time-out.
    const double t0 = g.now();
    // The label is switched off but still holds its last text, so the two are checked separately.
    EXPECT_EQ(text->text, texts::time_up_text);
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(music->is_playing());
    Timeline t;
    while (g.now() < t0 + 3.0) {
        g.h.run_frames(1);
        if (g.shown(game::ui_names::FailPanel) && !t.first("fail")) t.mark("fail", g.now());
    }
    t.expect_due("fail", t0 + timing::time_fail_delay, 1);
    // These are read three seconds after the time-out, when the fail panel has long been due, so a
    // late shot or a change of camera would show here.
    EXPECT_FALSE(g.guard().gun->active_self()) << "the guard does not fire";
    EXPECT_FALSE(g.shown(names::gun_effect));
    EXPECT_TRUE(g.shown(names::play_camera));
    EXPECT_FALSE(g.shown(game::ui_names::WinPanel));
}

// Breaks every outer piece but `keep`, sliding from one to the next.
void clear_all_but(CandyGame& g, std::size_t keep) {
    // This opens the level itself, so the caller must have called enter() but not started play.
    g.start_and_open();
    std::vector<nf::GameObject*> pieces = g.outer();
    bool pressed = false;
    // Adding keep to i, instead of subtracting it from the size, avoids unsigned wrap-around when
    // keep exceeds the number of pieces; the loop then simply breaks nothing.
    for (std::size_t i = 0; i + keep < pieces.size(); ++i) {
        // Only the first piece needs a new press; the rest are reached by moving the same held
        // touch.
        if (pressed) {
            g.slide_to(*pieces[i]);
        } else {
            g.press_on(*pieces[i]);
            pressed = true;
        }
        // One frame per piece lets each position of the touch be handled before it moves on.
        g.h.run_frames(1);
    }
    // Lifting the finger and running a frame ends this touch, so the caller can begin a fresh one
    // with press_on().
    g.release();
    g.h.run_frames(1);
}

TEST(CandyResult, TheLastOuterPieceWinsAfterTheEffectAndTheWinView) {
    CandyGame g;
    // The hint depends on the stored level number, so it must be in the store before the scene is
    // entered.
    g.store().set_int(game::keys::levelshow, timing::tutorial_levelshow);
    g.enter();
    g.start_and_open();
    EXPECT_TRUE(g.shown(names::tutorial));
    std::vector<nf::GameObject*> pieces = g.outer();
    g.press_on(*pieces[0]);
    g.h.run_frames(1);
    EXPECT_FALSE(g.shown(names::tutorial)) << "the hint goes with the first piece";
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // Checked before each further break, while at least one outer piece is still on, so a win
        // that comes too early is caught with its index.
        EXPECT_FALSE(g.gm().gameOver) << i;
        g.slide_to(*pieces[i]);
        g.h.run_frames(1);
    }
    // Taken right after the frame that broke the last piece; both delays below count from here.
    const double t0 = g.now();
    EXPECT_EQ(g.guard().piecesCount, 0);
    EXPECT_TRUE(g.gm().gameOver);
    EXPECT_TRUE(g.shown(names::pop_effect));
    // The effect object is already shown; the extra frames give its particle systems time to emit.
    g.h.run_frames(2);
    for (auto* p : g.find_any(names::pop_effect)->get_components_in_children<nf::ParticleSystem>())
        EXPECT_FALSE(p->particles().empty()) << p->game_object().name() << ": the win effect flies";
    EXPECT_FALSE(g.find_any(names::timer_text)->get_component<nf::UiText>()->enabled());
    EXPECT_FALSE(g.find_any(names::music)->get_component<nf::AudioSource>()->is_playing());
    EXPECT_EQ(g.log_count(texts::log_fail), 0);
    Timeline t;
    while (g.now() < t0 + 5.0) {
        g.h.run_frames(1);
        if (g.shown(names::final_camera) && !t.first("final")) t.mark("final", g.now());
        if (g.shown(game::ui_names::WinPanel) && !t.first("win")) t.mark("win", g.now());
    }
    t.expect_due("final", t0 + timing::win_call_delay, 1);
    // The two delays add up: the final camera comes after the first, and the panel a further
    // win_delay after that.
    t.expect_due("win", t0 + timing::win_call_delay + timing::win_delay, 1);
    EXPECT_FALSE(g.shown(game::ui_names::FailPanel));
    EXPECT_FALSE(g.guard().gun->active_self());
}

TEST(CandyResult, TheLastPieceInTheFrameTheTimeRunsOutFailsOnly) {
    CandyGame g;
    g.enter();
    clear_all_but(g, 1);
    // The list is fetched again after the clearing, so index 0 is the one piece left on the candy.
    nf::GameObject* last = g.outer().at(0);
    // A whisker of time left: the next frame uses it up, the one after is the time-out.
    g.guard().timer = 0.001f;
    g.h.run_frames(1);
    // Using up the time does not end the level in the same frame, which leaves exactly one frame
    // in which the last piece and the time-out can meet.
    ASSERT_FALSE(g.gm().gameOver);
    g.press_on(*last);
    g.h.run_frames(1);
    // The break itself still goes through and the count reaches zero, so the condition for a win
    // is met; the checks below show that the failure takes the level all the same.
    EXPECT_EQ(last->tag(), texts::tag_untagged) << "the piece came off in the time-out frame";
    EXPECT_EQ(g.guard().piecesCount, 0);
    EXPECT_TRUE(g.gm().gameOver);
    // Long enough for a delayed win to appear if one had been scheduled beside the failure.
    g.h.run_for(5.0);
    EXPECT_TRUE(g.shown(game::ui_names::FailPanel));
    EXPECT_FALSE(g.shown(game::ui_names::WinPanel)) << "one level, one result";
    EXPECT_FALSE(g.shown(names::pop_effect));
    EXPECT_FALSE(g.shown(names::final_camera));
    int fails = 0, wins = 0;
    // Counting the events, not just looking for them, also catches a failure that is reported
    // twice.
    for (const auto& e : g.event_names()) {
        fails += e == "Level_2_Fail";
        wins += e == "Level_2_Win";
    }
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(wins, 0);
}

}  // namespace
}  // namespace candy::testing
