#pragma once
// The shared fixture of every stage's tests: the real level scene, headless, inside the
// shell's build list (boot, the stage at its build index, Menu, consent), with analytics
// recorded in order (ShellGame), the few moves a player makes, and a whole play of the
// level by the stage's bot.
//
//     class Candy : public ::testing::Test, public game::testing::StageGame {
//     public:
//         Candy() : StageGame(candy::stage_entry()) {}
//     };
//     TEST_F(Candy, ...) { enter(); start_level(); press({540, 1200}); run_to(now() + 2); }

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "shell/autoplay/autoplay_driver.h"
#include "shell/stage_entry.h"
#include "shell/ui_names.h"
#include "tests/shell/shell_test_support.h"

namespace game::testing {

// A point of the canvas away from every HUD control (1080 × 1920 reference).
inline constexpr glm::vec2 field_point{540.0f, 1250.0f};

// How a bot's play of the level is run (StageGame::play_with_bot).
struct BotPlay {
    AutoplayGoal goal = AutoplayGoal::win;
    double seconds = 60.0;                                   // game time it may take at the most
    double think_seconds = AutoplayOptions{}.think_seconds;  // the driver's look at each screen
    StageBotFactory bot;                                     // empty: the stage entry's own bot
    std::function<void()> watch;                             // after each frame that brought no result
};

class StageGame : public ShellGame {
public:
    explicit StageGame(StageEntry entry, nf::HarnessOptions options = {})
        : ShellGame(std::move(options)), stage(std::move(entry)) {
        register_game_scenes(h.engine(), {stage.level}, stage.named_scenes);
    }

    // Loads the stage's level and runs the frame in which its components start.
    void enter() { enter_level(stage.level.build_index); }
    // Taps the start control; the frame in which it fires has run.
    void start_level() { ASSERT_TRUE(h.tap_button(ui_names::StartButton)) << "no start control on screen"; }

    // A finger on the canvas: down (held), up, or down and up within one frame.
    void press(glm::vec2 canvas = field_point) { h.press_canvas(canvas); }
    void release() { h.release(); }
    void tap(glm::vec2 canvas = field_point) { h.tap_canvas(canvas); }

    // How many times the analytics event went out so far.
    std::size_t event_count(std::string_view name) const {
        const auto sent = event_names();
        return static_cast<std::size_t>(std::count(sent.begin(), sent.end(), std::string(name)));
    }

    double now() { return h.engine().time().time; }
    // Runs whole frames until the game time reaches t.
    void run_to(double t) {
        while (now() + 1e-9 < t) h.run_frames(1);
    }

    // Lets the bot play the level through the shell's autoplay driver, as the app does:
    // loads the level, then runs whole frames, the driver's step before each, until the
    // driver holds a result (its panel has been left) or the time is up. The level's
    // result, or nothing if none came in time.
    std::optional<LevelResult> play_with_bot(const BotPlay& play) {
        AutoplayDriver driver({.goal = play.goal, .think_seconds = play.think_seconds},
                              {{stage.level.kind, play.bot ? play.bot : stage.bot}}, nullptr);
        enter();
        const long frames = std::lround(play.seconds / h.frame_time());
        for (long i = 0; i < frames; ++i) {
            driver.before_frame(h.engine());
            h.run_frames(1);
            if (!driver.results().empty()) return driver.results().front();
            if (play.watch) play.watch();
        }
        return std::nullopt;
    }

    StageEntry stage;
};

}  // namespace game::testing
