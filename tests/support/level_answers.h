#pragma once
// Every level answers its result: a loss is felt (the thud, a jolt or a flash), a win is
// celebrated (confetti and the success haptic). Played by the stage's own bot through
// the shared fixture, and read from the log between the level's start event and its
// result event, so the answers the result panel gives afterwards do not count.
//
//     TEST(CandyAnswers, ALossIsFeltAndAWinCelebrated) { expect_results_answered<CandyGame>(); }

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "stages/common/feedback_texts.h"
#include "tests/support/stage_fixture.h"

namespace game::testing {

struct PlayedLevel {
    std::optional<LevelResult> result;
    bool started = false;             // the start event went out
    bool decided = false;             // and then its result event
    std::vector<std::string> lines;   // logged from the start's frame to the result's
    bool has(std::string_view text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
};

inline PlayedLevel play_and_read(StageGame& g, AutoplayGoal goal, double seconds) {
    PlayedLevel out;
    std::size_t events_seen = 0, first = 0, last = 0, before = 0;
    auto ends_with = [](const std::string& s, std::string_view tail) { return s.ends_with(tail); };
    auto look = [&] {
        const auto events = g.event_names();
        for (; events_seen < events.size(); ++events_seen) {
            const std::string& name = events[events_seen];
            if (!name.starts_with("Level_")) continue;
            if (!out.started && ends_with(name, "_Start")) {
                out.started = true;
                first = before;  // the whole frame the level started in
            } else if (out.started && !out.decided && (ends_with(name, "_Win") || ends_with(name, "_Fail"))) {
                out.decided = true;
                last = g.h.log().captured_texts().size();
            }
        }
        before = g.h.log().captured_texts().size();
    };
    out.result = g.play_with_bot({.goal = goal, .seconds = seconds, .watch = look});
    look();
    if (out.decided) {
        const auto all = g.h.log().captured_texts();
        out.lines.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(last));
    }
    return out;
}

// The bot plays the level once to win and once to lose (`losable`: false where the level
// cannot be lost, whose lose bot still wins: that run must then be celebrated too).
template <class Game>
void expect_results_answered(bool losable = true, double seconds = 90.0) {
    namespace t = game::fx::texts;
    for (AutoplayGoal goal : {AutoplayGoal::win, AutoplayGoal::lose}) {
        const bool win = goal == AutoplayGoal::win || !losable;
        SCOPED_TRACE(goal == AutoplayGoal::win ? "the win bot" : "the lose bot");
        Game g;
        const PlayedLevel run = play_and_read(g, goal, seconds);
        ASSERT_TRUE(run.result) << "no result within " << seconds << " s";
        ASSERT_TRUE(run.decided) << "no start and result events";
        EXPECT_EQ(run.result->win, win);
        if (win) {
            EXPECT_TRUE(run.has(t::haptic_success)) << "a win is felt";
            EXPECT_TRUE(run.has(t::confetti)) << "and seen";
        } else {
            EXPECT_TRUE(run.has(t::haptic_thud)) << "a loss is felt";
            EXPECT_TRUE(run.has(t::shake) || run.has(t::flash)) << "and seen";
            EXPECT_FALSE(run.has(t::haptic_success)) << "a loss is not celebrated";
        }
    }
}

}  // namespace game::testing
