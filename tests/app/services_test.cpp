// The one composition root (app/services.h) that the command line's runs and the browser
// page both build with: what it makes, how it wires it, and how it lets go.
#include "app/services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/stage_list.h"
#include "engine/engine.h"
#include "engine/store/sqlite_store.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "shell/game_scenes.h"
#include "shell/services.h"

namespace {

namespace fs = std::filesystem;

class Services : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ninefold-services-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        options.data_dir = dir;
        options.seed = 7;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    app::ServiceOptions options;
};

TEST_F(Services, MakesTheRunsServicesAndSetsThemAsTheGamesTable) {
    options.developer_tools = true;  // --dev
    app::Services s = app::make_services(options);
    const game::Services& table = game::services();
    EXPECT_TRUE(table.developer_tools);
    EXPECT_EQ(table.ad_network, s.ads.get());
    EXPECT_EQ(table.analytics, s.analytics.get());
    EXPECT_EQ(table.remote_config, s.remote.get());
    EXPECT_EQ(table.remote_fetch, s.fetch.get());
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3"));
    EXPECT_TRUE(fs::exists(dir / "ninefold.log"));
    // Every stage's level is registered, and the first frame loads the boot scene.
    for (const game::StageEntry& stage : app::stage_list())
        EXPECT_TRUE(game::is_level(*s.engine, stage.level.build_index)) << stage.level.name;
    s.engine->step(1.0 / 60.0);
    EXPECT_EQ(s.engine->scenes().active_index(), 0);
}

TEST_F(Services, ThePagesOptionsKeepTheLogOffDiskAndWrapTheStore) {
    // The page's store writes each save through to IndexedDB: it wraps the opened store.
    struct Wrapped final : nf::KeyValueStore {
        explicit Wrapped(std::unique_ptr<nf::SqliteStore> s) : inner(std::move(s)) {}
        std::int32_t get_int(std::string_view k, std::int32_t f) const override { return inner->get_int(k, f); }
        std::string get_string(std::string_view k, std::string_view f) const override { return inner->get_string(k, f); }
        bool has_key(std::string_view k) const override { return inner->has_key(k); }
        void set_int(std::string_view k, std::int32_t v) override {
            ++writes;
            inner->set_int(k, v);
        }
        void set_string(std::string_view k, std::string_view v) override {
            ++writes;
            inner->set_string(k, v);
        }
        std::vector<nf::StoreEntry> entries() const override { return inner->entries(); }
        void save() override { inner->save(); }
        std::unique_ptr<nf::SqliteStore> inner;
        int writes = 0;
    };
    Wrapped* wrapped = nullptr;
    options.log_file = false;
    options.wrap_store = [&wrapped](std::unique_ptr<nf::SqliteStore> opened) -> std::unique_ptr<nf::KeyValueStore> {
        auto w = std::make_unique<Wrapped>(std::move(opened));
        wrapped = w.get();
        return w;
    };
    app::Services s = app::make_services(options);
    EXPECT_FALSE(game::services().developer_tools);  // the page has no --dev
    ASSERT_NE(wrapped, nullptr);
    s.engine->store().set_int("cash", 30);
    s.engine->store().save();
    EXPECT_EQ(wrapped->writes, 1);
    EXPECT_EQ(wrapped->inner->get_int("cash", 0), 30);
    EXPECT_FALSE(fs::exists(dir / "ninefold.log"));
}

TEST_F(Services, TheTraceSeesLogLinesStoredKeysAndEvents) {
    std::ostringstream trace;
    options.trace = &trace;
    app::Services s = app::make_services(options);
    s.log->info("hello");
    s.engine->store().set_int("cash", 30);
    s.engine->store().set_string("hair", "bob");
    s.analytics->set_collection_enabled(true);
    s.analytics->log_event("Level_1_Start", {{"level", "1"}});
    const std::string text = trace.str();
    for (const char* line : {"log hello", "store cash = 30", "store hair = \"bob\"", "event Level_1_Start level=1"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(Services, ListenerSeesEveryLineUntilTheServicesAreGone) {
    std::vector<std::string> seen;
    options.log_listener = [&seen](nf::LogLevel, std::string_view text) { seen.emplace_back(text); };
    std::shared_ptr<nf::Log> log;
    {
        app::Services s = app::make_services(options);
        log = s.log;
        log->info("while running");
    }
    // It also heard the services stopping (the ad network's last line).
    EXPECT_NE(std::find(seen.begin(), seen.end(), "while running"), seen.end());
    const std::size_t before = seen.size();
    // Gone: the table is cleared and whatever still shares the log no longer reaches the
    // run's listener.
    EXPECT_EQ(game::services().ad_network, nullptr);
    EXPECT_EQ(game::services().analytics, nullptr);
    log->info("after the run");
    EXPECT_EQ(seen.size(), before);
}

TEST_F(Services, MovedServicesStayTheGamesTable) {
    std::optional<app::Services> held;
    {
        app::Services made = app::make_services(options);
        held.emplace(std::move(made));
    }  // the moved-from one ends here and must leave the run alone
    EXPECT_EQ(game::services().ad_network, held->ads.get());
    held->engine->step(1.0 / 60.0);
    EXPECT_EQ(held->engine->scenes().active_index(), 0);
    held.reset();
    EXPECT_EQ(game::services().ad_network, nullptr);
}

}  // namespace
