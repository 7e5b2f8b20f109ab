// The whole game through its command line, headless: bots, input scripts, the trace,
// recordings and the prefs/analytics commands, each on its own data folder.
#include "app/game_app.h"
#include "app/stage_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"
#include "sdk/analytics/analytics.h"

namespace {

namespace fs = std::filesystem;

class GameApp : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ninefold-app-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(dir.string());
        out.str("");
        err.str("");
        return app::run_command_line(args, out, err);
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    std::int32_t stored_int(const std::string& key, std::int32_t fallback) {
        nf::Log log(false);
        auto store = nf::SqliteStore::open(dir / "prefs.sqlite3", log);
        return store->get_int(key, fallback);
    }
    std::vector<std::string> event_names() {
        std::vector<std::string> names;
        auto events = nf::analytics::read_events(dir / nf::analytics::database_file_name);
        if (!events) ADD_FAILURE() << "no analytics event log in " << dir;
        for (auto& e : events.value_or(std::vector<nf::analytics::EventRecord>{})) names.push_back(e.name);
        return names;
    }

    fs::path dir;
    std::ostringstream out, err;
};

struct TraceLine {
    double time;
    std::string kind;
    std::string text;
};

std::vector<TraceLine> parse_trace(const std::string& s) {
    std::vector<TraceLine> lines;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        TraceLine t;
        std::string frame;
        if (!(l >> t.time >> frame >> t.kind) || frame.empty() || frame[0] != 'f') continue;
        std::getline(l, t.text);
        if (!t.text.empty() && t.text[0] == ' ') t.text.erase(0, 1);
        lines.push_back(t);
    }
    return lines;
}

std::optional<double> first_time(const std::vector<TraceLine>& lines, const std::string& kind, const std::string& text,
                                 double after = -1.0) {
    for (auto& l : lines)
        if (l.kind == kind && l.text == text && l.time > after) return l.time;
    return std::nullopt;
}

TEST_F(GameApp, WinningBotPaysAndMovesOnFromLevelOne) {
    ASSERT_EQ(run({"--headless", "--autoplay=win", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    EXPECT_EQ(stored_int("levelshow", -1), 2);
    EXPECT_EQ(stored_int("cash", -1), 150);
    const auto names = event_names();
    auto start = std::find(names.begin(), names.end(), "Level_1_Start");
    ASSERT_NE(start, names.end());
    EXPECT_NE(std::find(start, names.end(), "Level_1_Win"), names.end());
    EXPECT_NE(out.str().find("level 1 (LEVEL 1): win, cash 150"), std::string::npos) << out.str();
}

TEST_F(GameApp, LosingBotFailsAndKeepsTheCash) {
    ASSERT_EQ(run({"--headless", "--autoplay=lose", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    const auto names = event_names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Level_1_Fail"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Level_1_Win"), names.end());
    EXPECT_EQ(stored_int("cash", 0), 0);
    EXPECT_EQ(stored_int("levelshow", 1), 1);
}

TEST_F(GameApp, WithoutALevelTheRunGoesThroughBootAndLoadingFirst) {
    ASSERT_EQ(run({"--headless", "--autoplay", "--levels", "1", "--seed", "5", "--trace"}), 0) << err.str();
    const auto trace = parse_trace(out.str());
    // The loading scene follows the highest level index in the build.
    int last_level = 0;
    for (const auto& stage : app::stage_list()) last_level = std::max(last_level, stage.level.build_index);
    auto menu = first_time(trace, "log", "Scene loaded: Menu (" + std::to_string(last_level + 1) + ")");
    auto level = first_time(trace, "event", "Level_1_Start");
    ASSERT_TRUE(menu.has_value()) << out.str().substr(0, 4000);
    ASSERT_TRUE(level.has_value());
    EXPECT_LT(*menu, *level);
}

TEST_F(GameApp, TraceTimesTheCatchAndTheFailPanelOfAHeldTouch) {
    // Press the start control and never let go: the first red light catches and shoots.
    const auto script = write("hold.txt", "wait 1\npress 540 1300\n");
    ASSERT_EQ(run({"--headless", "--level", "1", "--seed", "11", "--input", script.string(), "--trace", "--seconds",
                   "20"}),
              0)
        << err.str();
    const auto trace = parse_trace(out.str());
    const double frame = 1.0 / 60.0;
    auto turn = first_time(trace, "log", "TurnHead");
    ASSERT_TRUE(turn.has_value()) << out.str().substr(0, 4000);
    auto caught = first_time(trace, "log", "BooYah!", *turn);
    auto fail = first_time(trace, "event", "Level_1_Fail", *turn);
    ASSERT_TRUE(caught.has_value());
    ASSERT_TRUE(fail.has_value());
    EXPECT_NEAR(*caught - *turn, 0.5, frame + 1e-3);
    // Shot at 1.5 s into the red light, the fail panel 2 s after the shot.
    EXPECT_NEAR(*fail - *turn, 1.5 + 2.0, frame + 1e-3);
}

TEST_F(GameApp, MalformedInputScriptStopsTheRunNamingTheLine) {
    const auto script = write("bad.txt", "wait 1\npress 540\n");
    EXPECT_EQ(run({"--headless", "--level", "1", "--input", script.string()}), 2);
    EXPECT_NE(err.str().find("line 2: expected 'press X Y'"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3"));  // nothing else happened
}

// The analytics readiness check answers on the service's own thread whenever it gets
// there, so the lines it writes have no fixed frame (the trace marks them "~worker");
// everything else must match exactly.
std::string without_worker_lines(const std::string& trace) {
    std::istringstream in(trace);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find("~worker ") == std::string::npos) kept += line + "\n";
    return kept;
}

TEST_F(GameApp, ReplayOfARecordedSessionGivesTheSameTrace) {
    // Record a played session whose frame times vary, then replay it headless.
    const auto rec = dir / "session.rec";
    const auto script = write("play.txt", "wait 1\npress 540 1300\nwait 1.2\nrelease\nwait 3\npress 540 1300\n");
    ASSERT_EQ(run({"--headless", "--level", "1", "--seed", "21", "--input", script.string(), "--record", rec.string(),
                   "--seconds", "12", "--vary-frames", "--trace"}),
              0)
        << err.str();
    const std::string recorded = out.str();
    // A fresh data folder, so the replay starts from the same stored table.
    fs::remove_all(dir / "prefs.sqlite3");
    fs::remove(dir / "analytics.sqlite3");
    for (auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().rfind("prefs.sqlite3", 0) == 0 ||
            f.path().filename().string().rfind("analytics.sqlite3", 0) == 0)
            fs::remove(f.path());
    ASSERT_EQ(run({"--headless", "--replay", rec.string(), "--trace"}), 0) << err.str();
    EXPECT_EQ(without_worker_lines(out.str()), without_worker_lines(recorded));
    EXPECT_NE(recorded.find("log TurnHead"), std::string::npos);
}

TEST_F(GameApp, DamagedRecordingIsRefused) {
    const auto rec = write("bad.rec", "ninefold-recording 1\nseed 1\nf 0.016\n");
    EXPECT_EQ(run({"--headless", "--replay", rec.string()}), 2);
    EXPECT_NE(err.str().find("cut short"), std::string::npos) << err.str();
}

TEST_F(GameApp, PrefsCommandPrintsTheStoredTable) {
    ASSERT_EQ(run({"--headless", "--autoplay", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    ASSERT_EQ(run({"prefs"}), 0) << err.str();
    EXPECT_NE(out.str().find("cash = 150\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("levelshow = 2\n"), std::string::npos) << out.str();
}

}  // namespace
