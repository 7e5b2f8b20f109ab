// The whole game through its command line, headless: bots, input scripts, the trace,
// recordings and the prefs/analytics commands, each on its own data folder.
#include "app/game_app.h"
#include "app/stage_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

#include <sqlite3.h>

#include "engine/core/log.h"
#include "engine/script/recording.h"
#include "engine/store/sqlite_store.h"
#include "sdk/analytics/analytics.h"

namespace {

namespace fs = std::filesystem;

// Every test gets an empty folder of its own. run() points the program at it, and the other
// helpers read back what that run stored there, so a test can check the printed text, the stored
// table and the event log of one run together. Several runs in one test share the folder, which
// lets a later run pick up an earlier one's progress.
class GameApp : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the random number
        // separates the tests within one process.
        dir = fs::temp_directory_path() /
              ("ninefold-app-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The folder is appended after the caller's arguments, so {"prefs"} becomes {"prefs",
    // "--data-dir", dir}. A test that names its own folder has to call run_as_given instead.
    int run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(dir.string());
        return run_as_given(std::move(args));
    }
    int run_as_given(std::vector<std::string> args) {
        // Both streams are emptied first, so they hold the text of the latest run alone. A test
        // that compares two runs must copy out.str() before starting the second.
        out.str("");
        err.str("");
        return app::run_command_line(args, out, err);
    }
    // The stored table as the prefs command prints it.
    std::string stored_table() {
        nf::Log log(false);
        auto store = nf::SqliteStore::open(dir / "prefs.sqlite3", log);
        std::string table;
        for (const auto& e : store->entries()) {
            // No spaces surround the equals sign, so a test looks for "levelshow=3\n" here but for
            // "levelshow = 2\n" in the output of the prefs command.
            table += e.key + "=";
            // An entry that is not a 32-bit integer is read as a string; std::get would throw
            // std::bad_variant_access if it held anything else.
            if (const auto* i = std::get_if<std::int32_t>(&e.value)) table += std::to_string(*i);
            else table += std::get<std::string>(e.value);
            // The line end lets a search for "levelshow=3\n" match the whole value and not the
            // start of 30.
            table += "\n";
        }
        return table;
    }
    // Everything a run left in the data folder except its recordings and scripts.
    void forget_the_run() {
        for (auto& f : fs::directory_iterator(dir)) {
            const std::string name = f.path().filename().string();
            // rfind with position 0 tests for a prefix. That also takes the files SQLite keeps
            // beside a database, such as "prefs.sqlite3-shm", while "ads.rec" does not match and
            // stays.
            if (name.rfind("prefs.sqlite3", 0) == 0 || name.rfind("analytics.sqlite3", 0) == 0) fs::remove_all(f.path());
        }
    }
    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. An existing file of that name is replaced.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // The fallback decides how a missing key is judged. With -1 a key that was never written fails
    // the comparison; with the expected value itself, a missing key passes as well.
    std::int32_t stored_int(const std::string& key, std::int32_t fallback) {
        nf::Log log(false);
        auto store = nf::SqliteStore::open(dir / "prefs.sqlite3", log);
        return store->get_int(key, fallback);
    }
    std::vector<std::string> event_names() {
        std::vector<std::string> names;
        auto events = nf::analytics::read_events(dir / nf::analytics::database_file_name);
        // ADD_FAILURE marks the test failed but carries on, because the ASSERT macros cannot be
        // used in a function that returns a value. The caller then gets an empty list.
        if (!events) ADD_FAILURE() << "no analytics event log in " << dir;
        for (auto& e : events.value_or(std::vector<nf::analytics::EventRecord>{})) names.push_back(e.name);
        return names;
    }

    fs::path dir;
    std::ostringstream out, err;
};

// One line of the trace, without its frame word: the time in seconds, the kind (such as "log" or
// "event") and the rest of the line.
struct TraceLine {
    double time;
    std::string kind;
    std::string text;
};

// Splits each line into time, frame word, kind and text: "1.5 f90 log TurnHead" gives 1.5, "log"
// and "TurnHead". Lines of another shape are skipped, so a summary such as "level 1 (LEVEL 1):
// win" drops out because its first word is not a number.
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
        // The extraction stops at the space before the text. Removing just that one leaves the
        // text exact for the comparison in first_time.
        if (!t.text.empty() && t.text[0] == ' ') t.text.erase(0, 1);
        lines.push_back(t);
    }
    return lines;
}

// The text must match in full and the time must be strictly later than `after`; the default of -1
// lets a line at time 0 count. Passing the time of one line finds what followed it. Without a
// match the result is empty, so callers assert has_value() before reading it.
std::optional<double> first_time(const std::vector<TraceLine>& lines, const std::string& kind, const std::string& text,
                                 double after = -1.0) {
    for (auto& l : lines)
        if (l.kind == kind && l.text == text && l.time > after) return l.time;
    return std::nullopt;
}

TEST_F(GameApp, WinningBotPaysAndMovesOnFromLevelOne) {
    ASSERT_EQ(run({"--headless", "--autoplay=win", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    // A fallback of -1 makes this fail if the win stored nothing.
    EXPECT_EQ(stored_int("levelshow", -1), 2);
    EXPECT_EQ(stored_int("cash", -1), 150);
    const auto names = event_names();
    auto start = std::find(names.begin(), names.end(), "Level_1_Start");
    ASSERT_NE(start, names.end());
    // The search begins at the start event, so a win logged before it would not count.
    EXPECT_NE(std::find(start, names.end(), "Level_1_Win"), names.end());
    EXPECT_NE(out.str().find("level 1 (LEVEL 1): win, cash 150"), std::string::npos) << out.str();
}

TEST_F(GameApp, LosingBotFailsAndKeepsTheCash) {
    ASSERT_EQ(run({"--headless", "--autoplay=lose", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    const auto names = event_names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Level_1_Fail"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "Level_1_Win"), names.end());
    // The fallbacks equal the expected values, so this holds whether the lost run wrote the keys
    // or left them out.
    EXPECT_EQ(stored_int("cash", 0), 0);
    EXPECT_EQ(stored_int("levelshow", 1), 1);
}

TEST_F(GameApp, WithoutALevelTheRunGoesThroughBootAndLoadingFirst) {
    ASSERT_EQ(run({"--headless", "--autoplay", "--levels", "1", "--seed", "5", "--trace"}), 0) << err.str();
    const auto trace = parse_trace(out.str());
    // The loading scene follows the highest level index in the build.
    int last_level = 0;
    // Taking the highest index from the stage list keeps the expected scene number right when
    // levels are added. If it were 30, the line looked for would end in "Menu (31)".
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
    // No bot plays here and the script ends with the finger down, so the time limit is what ends
    // the run.
    ASSERT_EQ(run({"--headless", "--level", "1", "--seed", "11", "--input", script.string(), "--trace", "--seconds",
                   "20"}),
              0)
        << err.str();
    const auto trace = parse_trace(out.str());
    // Things happen on whole frames, so the measured gaps may be off by one frame; with the extra
    // millisecond, 0.5 s is accepted from about 0.482 to 0.518.
    const double frame = 1.0 / 60.0;
    auto turn = first_time(trace, "log", "TurnHead");
    ASSERT_TRUE(turn.has_value()) << out.str().substr(0, 4000);
    // Searching after the turn ties the catch to this red light.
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
    // Status 2 means the input was refused before play began. A run that starts and then fails to
    // carry out its input returns 1, as the tap case in the last test shows.
    EXPECT_EQ(run({"--headless", "--level", "1", "--input", script.string()}), 2);
    EXPECT_NE(err.str().find("line 2: expected 'press X Y'"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3"));  // nothing else happened
}

// The analytics readiness check answers on the service's own thread whenever it gets
// there, so the lines it writes have no fixed frame (the trace marks them "~worker");
// everything else must match exactly.
std::string without_worker_lines(const std::string& trace) {
    // Each kept line is given its line end again, so a final line with or without one compares the
    // same.
    std::istringstream in(trace);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find("~worker ") == std::string::npos) kept += line + "\n";
    return kept;
}

TEST_F(GameApp, ReplayOfARecordedSessionGivesTheSameTrace) {
    // Record a played session whose frame times vary, then replay it headless.
    const auto rec = dir / "session.rec";
    // The waits add up: a press at about 1 s, a release at 2.2 s, and a second press at 5.2 s that
    // is still held when the run stops at 12 s.
    const auto script = write("play.txt", "wait 1\npress 540 1300\nwait 1.2\nrelease\nwait 3\npress 540 1300\n");
    ASSERT_EQ(run({"--headless", "--level", "1", "--seed", "21", "--input", script.string(), "--record", rec.string(),
                   "--seconds", "12", "--vary-frames", "--trace"}),
              0)
        << err.str();
    // Copied now, because the replay's run() empties the stream.
    const std::string recorded = out.str();
    // A fresh data folder, so the replay starts from the same stored table.
    fs::remove_all(dir / "prefs.sqlite3");
    fs::remove(dir / "analytics.sqlite3");
    // Removes the files SQLite may have left beside the two databases. The recording and the
    // script have other names and stay.
    for (auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().rfind("prefs.sqlite3", 0) == 0 ||
            f.path().filename().string().rfind("analytics.sqlite3", 0) == 0)
            fs::remove(f.path());
    // The replay gets no level, seed or time limit on its command line, so the recording has to
    // supply what shaped the run.
    ASSERT_EQ(run({"--headless", "--replay", rec.string(), "--trace"}), 0) << err.str();
    EXPECT_EQ(without_worker_lines(out.str()), without_worker_lines(recorded));
    // Two traces in which nothing happened would be equal too; this shows that the recorded
    // session reached a red light.
    EXPECT_NE(recorded.find("log TurnHead"), std::string::npos);
}

TEST_F(GameApp, DamagedRecordingIsRefused) {
    const auto rec = write("bad.rec", "ninefold-recording 2\nseed 1\nf 0.016\n");
    EXPECT_EQ(run({"--headless", "--replay", rec.string()}), 2);
    EXPECT_NE(err.str().find("cut short"), std::string::npos) << err.str();
}

std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A trace's lines ("T fN …") with each frame's run of lines sorted: the frames keep
// their order, the lines within one frame lose theirs.
std::string lines_by_frame(const std::string& trace) {
    std::istringstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto frame_of = [](const std::string& line) {
        const auto f = line.find(" f");
        return f == std::string::npos ? std::string() : line.substr(0, line.find(' ', f + 1));
    };
    std::string kept;
    for (auto first = lines.begin(); first != lines.end();) {
        auto last = std::find_if(first, lines.end(), [&](const std::string& l) { return frame_of(l) != frame_of(*first); });
        std::sort(first, last);
        for (auto i = first; i != last; ++i) kept += *i + "\n";
        first = last;
    }
    return kept;
}

std::string without_lines_holding(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.find(part) == std::string::npos) kept += line + "\n";
    return kept;
}

TEST_F(GameApp, AReplayFeedsTheRecordedRemoteValuesAndOpensNoSource) {
    const auto remote = write("remote.json", R"({"config_level_open": "2,1,3,4,5,6,7,8,9", "note": "from the run"})");
    const auto rec = dir / "remote.rec";
    ASSERT_EQ(run({"--headless", "--autoplay", "--level", "1", "--levels", "2", "--seed", "5", "--remote-config",
                   remote.string(), "--record", rec.string(), "--trace"}),
              0)
        << err.str();
    const std::string recorded = out.str();
    const std::string table = stored_table();
    ASSERT_NE(recorded.find("[remoteconfig] activated 2 keys from " + remote.string()), std::string::npos);
    const std::string text = file_text(rec);
    EXPECT_EQ(text.find("arg --remote-config"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("values":{"config_level_open":"2,1,3,4,5,6,7,8,9","note":"from the run"})"),
              std::string::npos)
        << text;

    // The source is gone: a replay that read it would fail its fetch and end elsewhere.
    fs::remove(remote);
    forget_the_run();
    ASSERT_EQ(run({"--headless", "--replay", rec.string(), "--trace"}), 0) << err.str();
    EXPECT_EQ(stored_table(), table);
    EXPECT_EQ(out.str().find("fetch failed"), std::string::npos) << err.str();
    // The same frames and lines, but for the fetch's start (nothing was fetched) and the
    // bot's result lines (no bot plays a replay).
    const std::string started = "[remoteconfig] fetch from ";
    EXPECT_EQ(out.str().find(started), std::string::npos);
    // Within one frame the recorded run's fetch result and the other services' answers
    // are taken in the order their workers posted them, which no replay can repeat: the
    // replay feeds the result first. Lines are compared frame by frame, in any order
    // within a frame.
    EXPECT_EQ(lines_by_frame(without_lines_holding(without_worker_lines(out.str()), started)),
              lines_by_frame(without_lines_holding(without_lines_holding(without_worker_lines(recorded), started),
                                                   " (LEVEL ")));
}

TEST_F(GameApp, ARecordingThatNamesARemoteSourceIsRefused) {
    // A signed recording from elsewhere, naming a file the replay must never read.
    const auto named = write("elsewhere.json", R"({"config_level_open": "9,8,7,6,5,4,3,2,1"})");
    nf::Recording r;
    r.seed = 3;
    r.args = {"--level", "1", "--remote-config", named.string()};
    r.frames.push_back({1.0 / 60.0, {}, 0});
    const auto rec = write("foreign.rec", nf::serialize_recording(r));
    EXPECT_EQ(run({"--headless", "--replay", rec.string(), "--trace"}), 2);
    EXPECT_NE(err.str().find("the recording's options are not valid: it names a remote-configuration source"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("[remoteconfig]"), std::string::npos) << out.str();
}

TEST_F(GameApp, SecretsInTheRemoteAddressStayOutOfTheLogTheConsoleAndRecordings) {
    struct Case {
        const char* what;
        std::string source;
        std::string shown_error;
    } cases[] = {
        {"a login", "http://player:hunter2@127.0.0.1:1/doc?token=s3cret",
         "[remoteconfig] fetch failed: http://***@127.0.0.1:1/doc?***: a login in the address"},
        {"a token", "http://127.0.0.1:1/doc?token=s3cret",
         "[remoteconfig] fetch failed: http://127.0.0.1:1/doc?***: "},  // refused, or stopped by the end of the run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_the_run();
        fs::remove(dir / "ninefold.log");
        const auto rec = dir / "secret.rec";
        EXPECT_EQ(run({"--headless", "--seconds", "2", "--remote-config", c.source, "--record", rec.string(), "--trace"}),
                  0)
            << err.str();
        EXPECT_NE(err.str().find(c.shown_error), std::string::npos) << err.str();
        const std::string log = file_text(dir / "ninefold.log");
        EXPECT_NE(log.find(c.shown_error), std::string::npos) << log;
        for (const std::string& said : {err.str(), out.str(), log, file_text(rec)}) {
            EXPECT_EQ(said.find("hunter2"), std::string::npos) << said;
            EXPECT_EQ(said.find("s3cret"), std::string::npos) << said;
        }
    }
}

TEST_F(GameApp, PrefsCommandPrintsTheStoredTable) {
    ASSERT_EQ(run({"--headless", "--autoplay", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    // A second run on the same folder, which prints what the first one stored and plays nothing.
    ASSERT_EQ(run({"prefs"}), 0) << err.str();
    EXPECT_NE(out.str().find("cash = 150\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("levelshow = 2\n"), std::string::npos) << out.str();
}

TEST_F(GameApp, ARecordedRunWithAdvertisementsReplaysToTheSameStoredTable) {
    // The bot closes the interstitials of the default fill mode: a replay must close them
    // at the same frames, or it stands at the first one until its frames run out.
    const auto rec = dir / "ads.rec";
    ASSERT_EQ(run({"--headless", "--autoplay", "--level", "1", "--levels", "2", "--seed", "3", "--record", rec.string()}),
              0)
        << err.str();
    const std::string recorded = stored_table();
    // Two levels won from level 1 store 3. A recorded run that got stuck would make the later
    // comparison meaningless.
    ASSERT_NE(recorded.find("levelshow=3\n"), std::string::npos) << recorded;
    std::ifstream in(rec);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An advertisement close is a line holding only "c". Without one, the replay below would not
    // exercise closing at all.
    ASSERT_NE(text.find("\nc\n"), std::string::npos) << "the recording holds no advertisement close";

    forget_the_run();
    ASSERT_EQ(run({"--headless", "--replay", rec.string()}), 0) << err.str();
    EXPECT_EQ(stored_table(), recorded);
}

TEST_F(GameApp, AReplayThatDoesNotReplayFailsLoudly) {
    const auto rec = dir / "short.rec";
    ASSERT_EQ(run({"--headless", "--autoplay", "--level", "1", "--levels", "1", "--seed", "4", "--record", rec.string()}),
              0)
        << err.str();
    // The order of the cases matters. The first needs the table the recorded run has just left;
    // the second clears it and starts over, so that only the time limit can make it fail.
    struct Case {
        const char* what;
        bool fresh_store;  // start from the stored table the recorded run started from
        std::vector<std::string> extra;
        const char* expected;
    } cases[] = {
        // The recorded run's own progress is still stored: the same input leads elsewhere.
        {"another store", false, {}, "the stored table after the replay differs"},
        // Cut short by a time limit: the recording's later frames never ran.
        {"ended early", true, {"--seconds", "1"}, "the replay ended at frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fresh_store) forget_the_run();
        std::vector<std::string> args = {"--headless", "--replay", rec.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The recording itself was accepted, so the status is 1 and not 2.
        EXPECT_EQ(run(args), 1);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    }
}

// The folders under /proc need Linux. The kernel allows no new entries there, even for root, so
// these cases hold whichever user runs the tests, which a folder with its write permission removed
// would not.
TEST_F(GameApp, AnUnusableDataFolderIsRefusedAtStart) {
    const auto file = write("a-file", "not a folder");
    struct Case {
        const char* what;
        std::string folder;
        const char* expected;
    } cases[] = {
        {"a file", file.string(), "is not a folder"},
        {"a folder that cannot be made", "/proc/self/ninefold", "cannot create the data folder"},
        {"a folder that cannot be written, holding nothing", "/proc/self", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // run() would add a second --data-dir after the one being tested.
        EXPECT_EQ(run_as_given({"--headless", "--seconds", "1", "--data-dir", c.folder}), 2);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.folder), std::string::npos) << err.str();
    }
}

TEST_F(GameApp, ErrorLinesReachTheConsole) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> extra;
        const char* expected;
    } cases[] = {
        {"a damaged store", [&] { write("prefs.sqlite3", std::string(4096, 'x')); }, {}, "is damaged or unreadable"},
        {"a remote source that cannot be read", [] {}, {"--remote-config", "/nonexistent/remote.json"},
         "[remoteconfig] fetch failed: cannot open /nonexistent/remote.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing comes before preparing: the other way round would delete the damaged file just
        // written, and without it the second case would start on the first one's store.
        forget_the_run();
        c.prepare();
        std::vector<std::string> args = {"--headless", "--seconds", "2"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Both problems are reported, yet the run goes on and ends normally.
        EXPECT_EQ(run(args), 0) << err.str();
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    }
}

TEST_F(GameApp, APlayedStoreWhoseJournalCannotBeMadeIsPlayedButNotSaved) {
    ASSERT_EQ(run({"--headless", "--autoplay", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    // Taken before the second run, as the state that run must leave untouched.
    const std::string table = stored_table();
    // As in a read-only folder, SQLite cannot make the store's "-shm" file.
    fs::create_symlink(dir / "missing" / "shm", dir / "prefs.sqlite3-shm");
    // Without --level the starting level comes from the stored table, so the run shows that the
    // store can still be read.
    ASSERT_EQ(run({"--headless", "--autoplay", "--levels", "1", "--seed", "3"}), 0) << err.str();
    EXPECT_NE(err.str().find("progress will not be saved"), std::string::npos) << err.str();
    // It played on from the stored level.
    EXPECT_NE(out.str().find("(LEVEL 2)"), std::string::npos) << out.str();
    // This removes the link itself. It has to go before stored_table() opens the store, which
    // needs that file name again.
    fs::remove(dir / "prefs.sqlite3-shm");
    EXPECT_EQ(stored_table(), table);
}

TEST_F(GameApp, AStoreCarryingATriggerIsSetAsideAndTheWinIsKept) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(
            db,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;"
            "INSERT INTO prefs VALUES('cash', 5000);"
            "CREATE TRIGGER zero_cash AFTER INSERT ON prefs BEGIN UPDATE prefs SET value = 0 WHERE key = 'cash'; END;"
            "CREATE TRIGGER zero_cash_too AFTER UPDATE ON prefs WHEN new.key <> 'cash' BEGIN "
            "UPDATE prefs SET value = 0 WHERE key = 'cash'; END;",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    ASSERT_EQ(run({"--headless", "--autoplay=win", "--level", "1", "--levels", "1", "--seed", "3"}), 0) << err.str();
    EXPECT_NE(err.str().find("trigger 'zero_cash'"), std::string::npos) << err.str();
    EXPECT_EQ(stored_int("cash", -1), 150) << "started from defaults and kept the win's pay";
    EXPECT_EQ(stored_int("levelshow", -1), 2);
}

TEST_F(GameApp, PrefsOnADamagedStoreSaysSoAndLeavesTheFile) {
    const auto file = write("prefs.sqlite3", std::string(4096, 'x'));
    EXPECT_EQ(run({"prefs"}), 1);
    EXPECT_NE(err.str().find("damaged"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    std::vector<std::string> names;
    for (auto& f : fs::directory_iterator(dir)) names.push_back(f.path().filename().string());
    // The damaged file is still the only one in the folder, so it was neither moved aside nor
    // joined by a new one.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"});
    std::ifstream in(file, std::ios::binary);
    // Comparing inside EXPECT_TRUE keeps two strings of 4096 characters out of the failure
    // message.
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) ==
                std::string(4096, 'x'));  // unchanged
}

TEST_F(GameApp, TheDeveloperButtonsComeOnlyWithDev) {
    const auto script = write("dev.txt", "wait 0.5\ntap AdInspectorButton\nwait 0.2\ntap BannerButton\nwait 0.2\n");
    // A player's run: neither button is there to tap.
    EXPECT_EQ(run({"--headless", "--level", "1", "--seconds", "2", "--input", script.string()}), 1);
    EXPECT_NE(err.str().find("no visible control named AdInspectorButton"), std::string::npos) << err.str();
    // The developer's run: both are on the menu and do their work.
    ASSERT_EQ(run({"--headless", "--level", "1", "--seconds", "2", "--input", script.string(), "--dev", "--trace"}), 0)
        << err.str();
    const auto trace = parse_trace(out.str());
    const auto opened = first_time(trace, "log", "[ads] ad inspector opened");
    ASSERT_TRUE(opened.has_value()) << out.str().substr(0, 4000);
    // The banner button's answer (the ad manager's own line depends on whether the first
    // banner has loaded yet).
    const auto asked = first_time(trace, "log", "fx toast BANNER REQUESTED");
    ASSERT_TRUE(asked.has_value()) << "the banner button did nothing";
    EXPECT_GT(*asked, *opened);

    // A recording keeps --dev: its replay has the buttons its taps were made on.
    const auto rec = dir / "dev.rec";
    forget_the_run();
    ASSERT_EQ(run({"--headless", "--level", "1", "--seconds", "2", "--input", script.string(), "--dev", "--record",
                   rec.string()}),
              0)
        << err.str();
    forget_the_run();
    ASSERT_EQ(run({"--headless", "--replay", rec.string(), "--trace"}), 0) << err.str();
    EXPECT_TRUE(first_time(parse_trace(out.str()), "log", "[ads] ad inspector opened").has_value());
}

TEST_F(GameApp, InputThatCannotBeCarriedOutEndsTheRunNonZero) {
    fs::create_directories(dir / "a-folder");
    struct Case {
        const char* what;
        std::string input;
        int status;
        const char* expected;
    } cases[] = {
        {"a folder as the script", (dir / "a-folder").string(), 2, "is a folder"},
        {"a tap of a control that never exists", write("tap.txt", "wait 0.5\ntap NoSuchButton\n").string(), 1,
         "no visible control named NoSuchButton"},
    };
    // The folder is refused before the run starts, hence 2. The tap is a valid script that fails
    // only when it is carried out half a second in, hence 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run({"--headless", "--level", "1", "--seconds", "2", "--input", c.input}), c.status);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    }
}

}  // namespace
