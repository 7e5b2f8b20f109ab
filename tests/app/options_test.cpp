#include "app/options.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(Options, ReadsARunAndKeepsTheOptionsThatShapeIt) {
    const auto o = app::parse_options({"--headless", "--autoplay=lose", "--level", "1", "--levels", "2", "--seed", "9",
                                       "--ads", "nofill", "--data-dir", "/tmp/x", "--trace", "--dev", "--remote-config",
                                       "http://example.test/doc?token=t"});
    EXPECT_TRUE(o.headless);
    ASSERT_TRUE(o.autoplay.has_value());
    EXPECT_EQ(*o.autoplay, game::AutoplayGoal::lose);
    EXPECT_EQ(o.level, 1);
    EXPECT_EQ(o.levels, 2);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.ads_mode, "nofill");
    EXPECT_EQ(o.data_dir, std::filesystem::path("/tmp/x"));
    EXPECT_TRUE(o.trace);
    EXPECT_TRUE(o.dev);
    EXPECT_EQ(o.remote_config, "http://example.test/doc?token=t");
    // A replay needs what decides the game, not how it was watched or driven; the
    // developer's buttons are on screen to be tapped, so --dev decides it too. The remote
    // source is not kept: a recording carries the values the run received.
    EXPECT_EQ(o.shaping_args, (Args{"--level", "1", "--seed", "9", "--ads", "nofill", "--dev"}));
    EXPECT_FALSE(app::parse_options({"--headless", "--level", "1"}).dev) << "a player's run has no developer buttons";
}

TEST(Options, TheHelpListsTheDeveloperOption) {
    const std::string help = app::usage();
    EXPECT_NE(help.find("[--dev]"), std::string::npos);
    EXPECT_NE(help.find("  --dev  "), std::string::npos) << help;
}

TEST(Options, CommandsTakeTheirOwnArguments) {
    const auto p = app::parse_options({"prefs", "--data-dir", "d"});
    EXPECT_EQ(p.command, app::Command::prefs);
    EXPECT_EQ(p.data_dir, std::filesystem::path("d"));
    const auto a = app::parse_options({"analytics", "--events", "--data-dir", "d"});
    EXPECT_EQ(a.command, app::Command::analytics);
    // The parser takes --data-dir itself and passes the command's own argument on in `rest`.
    EXPECT_EQ(a.rest, (Args{"--events"}));
}

TEST(Options, RefusesBadCommandLinesWithAReason) {
    struct Case {
        Args args;
        const char* expected;
    } cases[] = {
        {{"--level"}, "--level expects a value"},
        {{"--level", "one"}, "expects a number"},
        {{"--levels", "0"}, "at least 1"},
        {{"--seconds", "-3"}, "positive"},
        {{"--autoplay=draw"}, "win or lose"},
        {{"--ads", "sometimes"}, "fill, nofill, slow or fail-show"},
        {{"--screenshot", "a.png"}, "go together"},
        {{"--record", "a", "--replay", "b"}, "cannot be used together"},
        {{"--replay", "a", "--autoplay"}, "drop --input and --autoplay"},
        {{"--replay", "a", "--remote-config", "b.json"}, "drop --remote-config"},  // the values are recorded
        {{"--fly"}, "unknown option '--fly'"},
        {{"prefs", "--events"}, "prefs takes only --data-dir"},
        {{"--seconds", "inf"}, "finite"},                       // a run that never ends by time
        {{"--seconds", "nan"}, "finite"},
        {{"--at", "-1", "--screenshot", "a.png"}, "--at expects"},  // before the run starts
        {{"--at", "inf", "--screenshot", "a.png"}, "--at expects"},
        {{"--headless", "--screenshot", "a.png", "--at", "2"}, "needs the window"},  // no frame is drawn
        {{"--data-dir", ""}, "--data-dir expects a folder"},   // would mean the current folder
        {{"prefs", "--data-dir", ""}, "--data-dir expects a folder"},
    };
    for (const Case& c : cases) {
        try {
            app::parse_options(c.args);
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const app::OptionsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
