// The local analytics service through its public API: the dependency check, the collection
// switch, the SQLite event log (read back through the report command) and a writer killed
// in the middle of its work.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "sdk/analytics/analytics.h"

namespace nf::analytics {
namespace {

namespace fs = std::filesystem;

// A fresh data folder per test, removed afterwards.
class TempDir {
public:
    // mkdtemp overwrites the XXXXXX in place, so the pattern has to be a writable string, and
    // m_path can take it only after the call, once it holds the real folder name.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "nf-analytics-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

struct CommandResult {
    int code;
    std::string out;
    std::string err;
};

// Runs the command inside the test process with both streams caught in strings. args is taken by
// value because argv points into its strings and needs them writable. No program name goes in
// front: the first element is already a real argument, and an empty list means argc is 0.
CommandResult run_command(std::vector<std::string> args, const fs::path& default_dir = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int code = run_analytics_command(static_cast<int>(argv.size()), argv.data(), out, err, default_dir);
    return {code, out.str(), err.str()};
}

// Each test gets a new folder, log and clock. A test that opens Analytics does so as a local, so
// the service is gone before the folder is removed.
class AnalyticsTest : public ::testing::Test {
protected:
    // Capture is on before any service is opened, so lines logged while opening are recorded too;
    // the tests on damaged files read those.
    void SetUp() override { log.enable_capture(); }

    std::unique_ptr<Analytics> open() { return std::make_unique<Analytics>(log, dir.path(), clock); }
    // Reads the file on disk rather than the state of an open service, so the caller has to flush
    // or destroy the service first. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    std::string events_report() {
        const auto result = run_command({"--data-dir", dir.path().string(), "--events"});
        EXPECT_EQ(result.code, 0) << result.err;
        return result.out;
    }

    TempDir dir;
    Log log{false};
    VirtualClock clock;
};

TEST_F(AnalyticsTest, EventsAreWrittenAndReadBackInOrderWithTheirParameters) {
    auto analytics = open();
    analytics->set_collection_enabled(true);
    analytics->log_event("Level_1_Start");
    analytics->log_event("Buy_Item", {{"item", "3"}});
    // The clock moves only when told to: the first two events keep the start time, and the third
    // and fourth are stamped two seconds later.
    clock.advance(2.0);
    analytics->log_event("Buy_Item", {{"item", "3"}, {"status", "Success"}});
    analytics->log_event("Reward_Item", {{"status", "Success"}, {"item", "4"}});  // order is kept as given
    analytics->flush();
    EXPECT_EQ(analytics->written_count(), 4u);
    EXPECT_EQ(events_report(),
              "Level_1_Start\n"
              "Buy_Item item=3\n"
              "Buy_Item item=3 status=Success\n"
              "Reward_Item status=Success item=4\n");
    // Timestamps come from the engine clock.
    const auto events = read_events(analytics->database_path());
    // Stops here if the log could not be read, since the lines below dereference the result.
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 4u);
    EXPECT_EQ((*events)[0].unix_ms, VirtualClock::default_epoch_ms);
    // 2.0 seconds on the clock are 2000 in unix_ms.
    EXPECT_EQ((*events)[2].unix_ms, VirtualClock::default_epoch_ms + 2000);
}

TEST_F(AnalyticsTest, EventsLoggedWhileCollectionIsOffAreDropped) {
    auto analytics = open();
    // A new service starts with collection off, so the first event below is lost, not held back
    // until the switch goes on.
    EXPECT_FALSE(analytics->collection_enabled());  // off until the game switches it on
    analytics->log_event("Level_1_Start");
    analytics->set_collection_enabled(true);
    analytics->log_event("Level_1_Win");
    analytics->set_collection_enabled(false);
    analytics->log_event("Level_1_Retry");
    analytics->flush();
    EXPECT_EQ(analytics->accepted_count(), 1u);
    // The two dropped events are Level_1_Start, logged before the switch went on, and
    // Level_1_Retry, logged after it went off again.
    EXPECT_EQ(analytics->dropped_count(), 2u);
    EXPECT_EQ(events_report(), "Level_1_Win\n");
}

TEST_F(AnalyticsTest, ANormalExitWritesEverythingWithoutAFlush) {
    {
        // The end of this scope is what is being tested: the destructor has to write out whatever
        // is still queued, as flush is never called.
        auto analytics = open();
        analytics->set_collection_enabled(true);
        for (int i = 0; i < 1000; ++i) analytics->log_event("Tick", {{"i", std::to_string(i)}});
    }
    const auto events = read_events(dir.path() / "analytics.sqlite3");
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        // Each event carries its own number, so this catches a lost, repeated or reordered event,
        // where the size alone would not.
        ASSERT_EQ((*events)[static_cast<std::size_t>(i)].params.at(0).second, std::to_string(i));
    }
    // A second run appends to the same log.
    {
        auto analytics = open();
        analytics->set_collection_enabled(true);
        analytics->log_event("Level_2_Start");
    }
    // 1000 events from the first run plus one from the second; a log recreated on opening would
    // hold just 1.
    EXPECT_EQ(read_events(dir.path() / "analytics.sqlite3")->size(), 1001u);
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersLaterOnAnotherThread) {
    struct Case {
        DependencyStatus simulated;
        const char* name;
    } cases[] = {
        {DependencyStatus::Available, "Available"},                                  // the default
        {DependencyStatus::UnavailableMissing, "UnavailableMissing"},                // service not installed
        {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},  // service too old
        {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},              // switched off
    };
    auto analytics = open();
    // One service answers all four cases, so each round also shows that a changed simulated status
    // replaces the previous one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_string(c.simulated), c.name);
        EXPECT_EQ(parse_dependency_status(c.name), c.simulated);
        analytics->set_simulated_dependency_status(c.simulated);
        // The callback holds a reference to this local promise, so the round has to block on the
        // future below before the promise goes out of scope.
        std::promise<std::pair<DependencyStatus, std::thread::id>> answer;
        auto future = answer.get_future();
        analytics->check_and_fix_dependencies(
            [&answer](DependencyStatus s) { answer.set_value({s, std::this_thread::get_id()}); });
        const auto [status, thread] = future.get();
        EXPECT_EQ(status, c.simulated);
        // An answer given directly inside check_and_fix_dependencies would carry this thread's id
        // and fail here.
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    // Parsing is case sensitive, and an unknown name gives an empty result, not a default status.
    EXPECT_FALSE(parse_dependency_status("available"));
}

TEST_F(AnalyticsTest, WaitingForAnswersReturnsOnceEveryCallbackHasRun) {
    auto analytics = open();
    // With no question outstanding, even a zero timeout counts as success.
    EXPECT_TRUE(analytics->wait_for_answers(std::chrono::milliseconds(0))) << "nothing was asked";
    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i)
        analytics->check_and_fix_dependencies([&](DependencyStatus) {
            // A slow answer, as on a busy machine: the wait must outlast it.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ++ran;
        });
    // Ten seconds is only the upper limit. A wait that returned once the callbacks had been
    // started, not finished, would leave ran below 3 on the next line.
    ASSERT_TRUE(analytics->wait_for_answers(std::chrono::seconds(10)));
    EXPECT_EQ(ran.load(), 3);
    // From inside an answer the wait cannot wait on itself.
    std::promise<bool> inner;
    // The callback that calls the wait is itself unfinished until it returns, so the wait can
    // never be fulfilled from there and has to answer false.
    analytics->check_and_fix_dependencies(
        [&](DependencyStatus) { inner.set_value(analytics->wait_for_answers(std::chrono::seconds(10))); });
    EXPECT_FALSE(inner.get_future().get());
    // The refused wait inside the callback must not spoil later ones: from the test's own thread
    // the wait succeeds again.
    EXPECT_TRUE(analytics->wait_for_answers(std::chrono::seconds(10)));
}

TEST_F(AnalyticsTest, TheGamesReadinessHandlerMayLogAndFlushFromTheAnswer) {
    auto analytics = open();
    std::promise<void> answered;
    analytics->check_and_fix_dependencies([&](DependencyStatus) {
        // What the game's readiness check does, plus a flush that must not wait on itself.
        analytics->set_collection_enabled(true);
        analytics->log_event("Level_1_Start");
        // If this flush waited for the running callback to end, neither could go on, and the get
        // below would never return.
        analytics->flush();
        answered.set_value();
    });
    answered.get_future().get();
    // A second flush from the test's thread makes sure the event is in the file before the report
    // reads it, whatever the flush inside the callback managed.
    analytics->flush();
    EXPECT_EQ(events_report(), "Level_1_Start\n");
}

TEST_F(AnalyticsTest, BadNamesAreRefusedAndLogged) {
    // Each row differs from a valid event in one respect. The pair of 40 and 41 letters pins the
    // length limit from both sides, and the two bad parameter rows show that one bad parameter
    // name refuses the whole event.
    struct Case {
        std::string name;
        Parameters params;
        bool accepted;
    } cases[] = {
        {"Level_12_Start", {}, true},                          // the game's own shape
        {"", {}, false},                                       // empty
        {"1_Level", {}, false},                                // starts with a digit
        {"Buy Item", {}, false},                               // a space
        {std::string(40, 'a'), {}, true},                      // the longest allowed
        {std::string(41, 'a'), {}, false},                     // one too long
        {"Buy_Item", {{"item", "3"}, {"", "x"}}, false},       // an empty parameter name
        {"Buy_Item", {{"it-em", "3"}}, false},                 // a dash in a parameter name
        {"Buy_Item", {{"item", "any text, even 'quotes'"}}, true},  // values are free text
    };
    auto analytics = open();
    analytics->set_collection_enabled(true);
    std::size_t expected = 0;
    for (const auto& c : cases) {
        // Despite its name this counts captured lines of every level, which is why the check below
        // also looks at the level of the newest line.
        const auto errors_before = log.captured().size();
        analytics->log_event(c.name, c.params);
        if (c.accepted) ++expected;
        EXPECT_EQ(analytics->accepted_count(), expected) << c.name;
        // Both directions are checked: a refused event must add a line whose level is error, and
        // an accepted one must not end in a new error line.
        EXPECT_EQ(log.captured().size() > errors_before && log.captured().back().level == LogLevel::error, !c.accepted)
            << c.name;
    }
    analytics->flush();
    // Three rows are accepted, so three events must be in the file; a refused one must not reach
    // it even though the call returned normally.
    EXPECT_EQ(read_events(analytics->database_path())->size(), expected);
}

TEST_F(AnalyticsTest, ListenersSeeAcceptedEventsOnTheCallersThread) {
    auto analytics = open();
    // These vectors need no lock: the listener runs on the thread that logs, and the second thread
    // is joined before this one logs again.
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    const int id = analytics->add_listener([&](const EventRecord& e) {
        seen.push_back(e.name);
        threads.push_back(std::this_thread::get_id());
    });
    analytics->log_event("Level_1_Start");  // collection off: not accepted, not heard
    analytics->set_collection_enabled(true);
    analytics->log_event("Level_1_Win");
    std::thread other([&] { analytics->log_event("Level_1_Fail"); });
    // The id has to be taken before join, because a joined std::thread reports the empty id.
    const auto other_id = other.get_id();
    other.join();
    analytics->remove_listener(id);
    // Collection is still on, so this event is accepted; it is missing from seen only because the
    // listener was removed.
    analytics->log_event("Level_1_Retry");
    EXPECT_EQ(seen, (std::vector<std::string>{"Level_1_Win", "Level_1_Fail"}));
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], other_id);
}

TEST_F(AnalyticsTest, TheReportShowsTheLevelFunnelAndTheShop) {
    {
        // The scope closes the service, so all sixteen events are on disk before the command reads
        // the file.
        auto analytics = open();
        analytics->set_collection_enabled(true);
        // Level 1: two attempts, one fail then a retry and a win.
        for (const char* e : {"Level_1_Start", "Level_1_Fail", "Level_1_Retry", "Level_1_Start", "Level_1_Win"}) {
            analytics->log_event(e);
        }
        // Level 10 sorts after level 2 (by number); level 2 was started and never decided.
        for (const char* e : {"Level_10_Start", "Level_10_Win", "Level_2_Start"}) analytics->log_event(e);
        // Shop: item 3 bought after one refusal; item 12 unlocked by an advertisement.
        analytics->log_event("Buy_Item", {{"item", "3"}});
        // An event without a status counts as a press of the button; the ones with a status count
        // as the outcome. Item 3 therefore shows 2 pressed, 1 bought and 1 refused from four
        // events.
        analytics->log_event("Buy_Item", {{"item", "3"}, {"status", "Fail"}});
        analytics->log_event("Buy_Item", {{"item", "3"}});
        analytics->log_event("Buy_Item", {{"item", "3"}, {"status", "Success"}});
        analytics->log_event("Reward_Item", {{"item", "12"}});
        analytics->log_event("Reward_Item", {{"item", "12"}, {"status", "Success"}});
        // Not level events: other names and a level without a number.
        analytics->log_event("Level_x_Start");
        // This name has a number but no known ending. It counts towards the total of 16, yet a row
        // for level 3 would stand between levels 2 and 10 and break the table match below.
        analytics->log_event("Level_3_Pause");
    }
    // With no arguments at all, the folder comes from default_dir.
    const auto result = run_command({}, dir.path());  // the app's default folder
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string& out = result.out;
    EXPECT_NE(out.find("Analytics: 16 events in "), std::string::npos) << out;
    // The rate fits wins out of wins plus fails: level 1 has 1 of 2, or 50.0%, and level 10 has 1
    // of 1. Level 2 has neither, so it shows a dash; wins over starts would have given 0.0% there.
    EXPECT_NE(out.find(" level  starts   wins  fails  retries  win rate\n"
                       "     1       2      1      1        1     50.0%\n"
                       "     2       1      0      0        0         -\n"
                       "    10       1      1      0        0    100.0%\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  item buy pressed  bought  refused reward pressed  rewarded\n"
                       "     3           2       1        1              0         0\n"
                       "    12           0       0        0              1         1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Level_x"), std::string::npos);
}

TEST_F(AnalyticsTest, TheCommandReportsAMissingLogAndBadArguments) {
    // Exit code 1 means the arguments were fine but there was no log to read; 2 means the
    // arguments themselves were wrong.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err_part;
    } cases[] = {
        {{"--data-dir", "/nonexistent/nf"}, 1, "no analytics event log at /nonexistent/nf/analytics.sqlite3"},
        {{"--data-dir=/nonexistent/nf", "--events"}, 1, "no analytics event log"},  // the = form
        {{"--data-dir"}, 2, "--data-dir needs a folder"},
        {{"--frobnicate"}, 2, "unknown argument '--frobnicate'"},
        {{}, 2, "pass --data-dir D"},  // no default folder given either
    };
    for (const auto& c : cases) {
        const auto result = run_command(c.args);
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_NE(result.err.find(c.err_part), std::string::npos) << result.err;
        // Error text belongs on the error stream alone, so a script reading the output never takes
        // it for a report.
        EXPECT_TRUE(result.out.empty());
    }
    const auto help = run_command({"--help"});
    // Asking for help is not an error: code 0, with the text on the normal output.
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: ninefold analytics"), std::string::npos);
}

TEST_F(AnalyticsTest, ADamagedFileIsKeptAsideAndANewLogStarted) {
    {
        std::ofstream junk(dir.path() / "analytics.sqlite3", std::ios::binary);
        // 4096 bytes of 'x' lack the header that every non-empty SQLite database begins with, so
        // the file cannot be opened as one.
        junk << std::string(4096, 'x');
    }
    auto analytics = open();
    // Damage must not cost the service its storage: the bad file is moved away and a new log takes
    // its place.
    EXPECT_TRUE(analytics->has_storage());
    analytics->set_collection_enabled(true);
    analytics->log_event("Level_1_Start");
    analytics->flush();
    EXPECT_EQ(events_report(), "Level_1_Start\n");
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // The rest of the new name is left open; the prefix is enough to find the copy.
        if (entry.path().filename().string().starts_with("analytics.sqlite3.damaged-")) ++kept;
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(AnalyticsTest, ALogWhoseSchemaRunsCodeOfItsOwnIsKeptAside) {
    {
        // Writes a genuine log first, so the file below is a valid database whose only oddity is
        // the added trigger.
        auto first = open();
        first->set_collection_enabled(true);
        first->log_event("Level_1_Start");
    }
    // Someone adds a trigger that wipes the log at every write.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "analytics.sqlite3").c_str(), &db), SQLITE_OK);
        // The result is kept and checked only after the close, since a failing ASSERT leaves the
        // test at once and would leave the database open.
        const int rc = sqlite3_exec(db,
                                    "CREATE TRIGGER wipe AFTER INSERT ON events BEGIN "
                                    "DELETE FROM event_params; DELETE FROM events; END",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    auto analytics = open();
    EXPECT_TRUE(analytics->has_storage());
    analytics->set_collection_enabled(true);
    analytics->log_event("Level_2_Start");
    analytics->log_event("Level_2_Win");
    analytics->flush();
    // Had the trigger stayed in use, each insert would have emptied both tables and this report
    // would be blank.
    EXPECT_EQ(events_report(), "Level_2_Start\nLevel_2_Win\n");
    bool named = false;
    for (const std::string& line : log.captured_texts())
        named |= line.find("trigger 'wipe'") != std::string::npos && line.find("kept aside") != std::string::npos;
    EXPECT_TRUE(named) << "the error line names what was found";
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // SQLite may keep -wal and -shm files beside a database; they share its prefix and would
        // be counted as further copies.
        if (name.starts_with("analytics.sqlite3.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            ++kept;
            const auto old = read_events(entry.path());
            ASSERT_TRUE(old);
            ASSERT_EQ(old->size(), 1u);
            // This event was written before the trigger existed, so its presence shows that
            // setting the file aside did not fire the trigger.
            EXPECT_EQ((*old)[0].name, "Level_1_Start") << "the copy kept aside still holds its events";
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(AnalyticsTest, EveryDamagedCopyIsKeptUnderItsOwnName) {
    // The clock stands still between the two damages, as a virtual clock does at start.
    for (int round = 0; round < 2; ++round) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before open() looks. Round 0 writes 'a' and round 1 writes 'b', which overwrites the
        // good log that round 0 left behind.
        std::ofstream(dir.path() / "analytics.sqlite3", std::ios::binary) << std::string(4096, 'a' + round);
        auto analytics = open();
        EXPECT_TRUE(analytics->has_storage());
    }
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("analytics.sqlite3.damaged-") || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The first byte is enough to tell which round a copy came from.
        contents.push_back(std::string(1, static_cast<char>(in.get())));
    }
    // A directory is listed in no particular order, so the bytes are sorted before comparing. If
    // the second copy had replaced the first, only "b" would be left.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnalyticsTest, WhatStandsWhereTheLogGoesIsSetAside) {
    // Three things that hold the name without being a regular file. The folder is not empty, so a
    // plain rmdir could not clear it, and the link points to nothing, so a check that follows
    // links would report the name as free.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to nowhere", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a folder of its own; in the shared one, copies from earlier cases would
        // add to the count.
        TempDir folder;
        c.make(folder.path() / "analytics.sqlite3");
        log.clear_capture();
        {
            Analytics analytics(log, folder.path(), clock);
            EXPECT_TRUE(analytics.has_storage());
            analytics.set_collection_enabled(true);
            analytics.log_event("Level_1_Start");
            analytics.flush();
            // Storage that merely claims to exist is not enough: the event must really have been
            // written.
            EXPECT_EQ(analytics.written_count(), 1u);
        }
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("analytics.sqlite3.damaged-")) ++kept;
        EXPECT_EQ(kept, 1);
    }
}

TEST_F(AnalyticsTest, ADamagedFileThatCannotBeMovedIsReportedSo) {
    const fs::path file = dir.path() / "analytics.sqlite3";
    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    // An immutable file cannot be renamed, even by root; not every machine lets a test set it.
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The present flags are read first and the immutable bit is added to them, so the other flags
    // survive. If either call fails the result is false and the test is skipped.
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                           (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!immutable) {
        ::close(fd);
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    }
    {
        Analytics analytics(log, dir.path(), clock);
        // With the bad file stuck in place there is no room for a new log, so the service has to
        // run without storage.
        EXPECT_FALSE(analytics.has_storage());
    }
    // The bit must come off again, or TempDir could not delete the file and the folder would be
    // left behind.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    bool said_kept = false, said_not_moved = false;
    for (const auto& line : log.captured_texts()) {
        said_kept |= line.find("kept aside") != std::string::npos;
        said_not_moved |= line.find("could not be set aside") != std::string::npos;
    }
    // The log must not claim a copy was kept when the move failed; a user would look for a file
    // that is not there.
    EXPECT_FALSE(said_kept);
    EXPECT_TRUE(said_not_moved);
}

TEST_F(AnalyticsTest, AThrowingReadinessHandlerDoesNotEndTheService) {
    auto analytics = open();
    // An exception that leaves a thread's function ends the process, so the service has to catch
    // it around the callback.
    analytics->check_and_fix_dependencies([](DependencyStatus) { throw std::runtime_error("boom"); });
    std::promise<DependencyStatus> answer;
    analytics->check_and_fix_dependencies([&](DependencyStatus s) { answer.set_value(s); });
    // The second answer proves that the service outlived the first callback.
    EXPECT_EQ(answer.get_future().get(), DependencyStatus::Available);
    EXPECT_TRUE(log.contains("[analytics] a callback threw and was abandoned: boom"));
}

TEST_F(AnalyticsTest, WithoutAWritableFolderItRunsOnAndSaysSo) {
    // A regular file stands where a parent folder is needed, so the data folder cannot be created
    // even by root, whom plain permissions would not stop.
    const fs::path blocker = dir.path() / "file";
    std::ofstream(blocker) << "not a folder";
    Analytics analytics(log, blocker / "data", clock);
    EXPECT_FALSE(analytics.has_storage());
    analytics.set_collection_enabled(true);
    analytics.log_event("Level_1_Start");
    analytics.flush();  // returns: nothing waits for a file that cannot exist
    // Accepted means it passed the switch and the name rules; it does not promise that the event
    // reached a file.
    EXPECT_EQ(analytics.accepted_count(), 1u);
    std::promise<DependencyStatus> answer;
    analytics.check_and_fix_dependencies([&](DependencyStatus s) { answer.set_value(s); });
    // No status was simulated here, so this answer comes from the missing storage; with storage
    // the default is Available.
    EXPECT_EQ(answer.get_future().get(), DependencyStatus::UnavailableOther);
}

// A child process logs numbered events as fast as it can and is killed mid-stream. The file
// it leaves must open, and its events must be a gap-free prefix of what was logged.
TEST_F(AnalyticsTest, AKilledWriterLeavesAReadableFileHoldingAPrefixInOrder) {
    // The pipe carries a single byte from child to parent, meaning that the first 2001 events are
    // flushed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // fork copies only the calling thread, so the child opens its own service afterwards; one
    // opened earlier would arrive there without its threads.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        Log child_log(false);
        SystemClock child_clock;
        Analytics analytics(child_log, dir.path(), child_clock);
        analytics.set_collection_enabled(true);
        // The loop has no end: the child leaves through the kill or the _exit below, so its
        // Analytics destructor never gets to tidy up the file.
        for (long i = 0;; ++i) {
            analytics.log_event("Tick", {{"i", std::to_string(i)}, {"pad", "x"}});
            if (i == 2000) {
                analytics.flush();
                const char byte = 1;
                // _exit skips destructors, so the child's copy of the fixture does not delete the
                // folder that the parent is about to read.
                if (write(ready[1], &byte, 1) != 1) _exit(3);
            }
        }
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // instead of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // at least 2001 events are committed
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it write more, mid-batch
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the child was still writing when the signal ended it; a child that left
    // through _exit(3) would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string error;
    const auto events = read_events(dir.path() / "analytics.sqlite3", &error);
    ASSERT_TRUE(events) << error;
    // Events 0 to 2000 were flushed before the byte was sent, so at least 2001 must survive; how
    // many more is up to timing.
    ASSERT_GE(events->size(), 2001u);
    for (std::size_t i = 0; i < events->size(); ++i) {
        const auto& e = (*events)[i];
        ASSERT_EQ(e.name, "Tick");
        // The second parameter is there for this check: an event saved apart from its parameters
        // could turn up with only one of them.
        ASSERT_EQ(e.params.size(), 2u) << "event " << i << " lost a parameter";
        // Event i must carry the number i. If event 5 were lost, position 5 would hold "6" and
        // fail, so only a loss at the very end can pass.
        ASSERT_EQ(e.params[0].second, std::to_string(i)) << "events are not a prefix in order";
    }
    // The report reads the same file.
    EXPECT_EQ(run_command({"--data-dir", dir.path().string()}).code, 0);
}

}  // namespace
}  // namespace nf::analytics
