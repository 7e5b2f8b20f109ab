// The remote open-level order: the one fetch of the run, the stage manager's poll, its
// log lines, and a lookup that outlives its scene.

#include "tests/shell/shell_test_support.h"

#include <chrono>
#include <thread>

#include <httplib.h>

#include "sdk/remoteconfig/remote_config.h"
#include "shell/keys.h"
#include "shell/remote_fetch.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using testing::ShellTest;

// An http server on 127.0.0.1 and an ephemeral port; the document can be delayed so the
// fetch ends while a scene is already running.
class LocalServer {
public:
    explicit LocalServer(std::string document, std::chrono::milliseconds delay = 0ms) {
        m_server.Get("/config", [document, delay](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(delay);
            res.set_content(document, "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LocalServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/config"; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

class RemoteLookup : public ShellTest {
protected:
    RemoteLookup() : ShellTest() {}
    void use_remote(const std::string& source) {
        config = std::make_unique<nf::remoteconfig::RemoteConfig>(h.log(), h.engine().dispatcher());
        fetch = std::make_unique<RemoteFetch>(*config, source, 5000ms);
        services_table.remote_config = config.get();
        services_table.remote_fetch = fetch.get();
        set_services(services_table);
    }
    // The fetch runs on its own thread in real time: keep frames going until it ends.
    bool wait_for_fetch() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!fetch->done() && !fetch->failed() && std::chrono::steady_clock::now() < deadline) {
            h.run_frames(1);
            std::this_thread::sleep_for(1ms);
        }
        return fetch->done();
    }
    ~RemoteLookup() override {
        set_services({});
        fetch.reset();
        config.reset();
    }
    std::unique_ptr<nf::remoteconfig::RemoteConfig> config;
    std::unique_ptr<RemoteFetch> fetch;
};

TEST_F(RemoteLookup, WithoutAFetchTimesOutAfterSixMinutes) {
    register_levels();
    enter_level(1);
    const double t0 = h.clock().now();
    const std::string timeout =
        "[QuenralLib]==>Fetch data config_level_open fail, becuz time out! Check your network please!<==";
    h.run_until([&] { return h.clock().now() - t0 >= 359.0; }, 400.0);
    EXPECT_FALSE(h.log().contains(timeout)) << "360 polls of one second";
    h.run_until([&] { return h.log().contains(timeout); }, 5.0);
    EXPECT_EQ(h.log().count(timeout), 1u);
    EXPECT_NEAR(h.clock().now() - t0, 360.0, 1.0);
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{1, 2}));
}

TEST_F(RemoteLookup, RemoteWithoutTheKeySaysSo) {
    LocalServer server(R"({"banner_every": "4"})");
    use_remote(server.url());
    register_levels();
    fetch->start();
    ASSERT_TRUE(wait_for_fetch());
    enter_level(1);
    EXPECT_TRUE(h.log().contains("[QuenralLib]==>Remote dont have key config_level_open !<=="));
    EXPECT_EQ(store().get_string(keys::config_level_open, "absent"), "absent");
}

TEST_F(RemoteLookup, OrderFetchedBeforeTheSceneTakesEffectAtItsStart) {
    LocalServer server(R"({"config_level_open": "1,3,2"})");
    use_remote(server.url());
    register_levels({1, 2, 3});
    fetch->start();
    ASSERT_TRUE(wait_for_fetch());
    enter_level(1);
    EXPECT_TRUE(manager().fetch_done());
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(store().get_string(keys::config_level_open, ""), "1,3,2");
}

TEST_F(RemoteLookup, OrderFetchedDuringTheSceneTakesEffectThereAndInTheNext) {
    LocalServer server(R"({"config_level_open": "1,3,2"})", 150ms);
    use_remote(server.url());
    register_levels({1, 2, 3});
    enter_level(1);
    fetch->start();
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(wait_for_fetch());
    // The lookup notices at its next poll, at most a second later.
    ASSERT_TRUE(h.run_until([&] { return manager().list_lvl_open == std::vector<int>{1, 3, 2}; }, 1.1));
    // Same scene: from 1 the next level is now 3, not 2.
    hud().NextLevel();
    h.run_frames(2);
    EXPECT_EQ(h.engine().scenes().active_index(), 3);
    EXPECT_EQ(store().get_int(keys::level, -7), 3);
    // Next scene: the stored order from its start. From 3, not below the last entry 2,
    // the rule wraps to 1 (with the default order it would have gone on to 4).
    h.run_frames(1);
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{1, 3, 2}));
    hud().NextLevel();
    h.run_frames(2);
    EXPECT_EQ(h.engine().scenes().active_index(), 1);
    EXPECT_EQ(store().get_int(keys::level, -7), 1);
}

TEST_F(RemoteLookup, BadRemoteOrderIsMendedLikeAStoredOne) {
    LocalServer server(R"({"config_level_open": "3,,x,2,"})");
    use_remote(server.url());
    register_levels({1, 2, 3});
    fetch->start();
    ASSERT_TRUE(wait_for_fetch());
    enter_level(1);
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{3, 2}));
    // The fetched text is stored as it came; the next scene mends it again.
    EXPECT_EQ(store().get_string(keys::config_level_open, ""), "3,,x,2,");
    EXPECT_TRUE(h.log().contains("Ignoring \"x\" in the stored list config_level_open: not a number"));
}

TEST_F(RemoteLookup, PendingLookupOutlivesItsSceneAndStillWritesIt) {
    LocalServer server(R"({"config_level_open": "2,1"})", 150ms);
    use_remote(server.url());
    register_levels({1, 2});
    enter_level(1);
    std::weak_ptr<Gamemanager> first = manager().shared_self<Gamemanager>();
    fetch->start();
    // Leave the scene before the fetch ends.
    h.engine().scenes().load(2);
    h.run_frames(2);
    ASSERT_FALSE(Gamemanager::Instance.get() == nullptr);
    EXPECT_FALSE(first.expired()) << "the pending lookup holds its manager";
    EXPECT_EQ(nf::Handle<Gamemanager>(first.lock().get()).get(), nullptr) << "but the engine reports it destroyed";
    ASSERT_TRUE(wait_for_fetch());
    h.run_for(1.1);
    EXPECT_TRUE(first.expired()) << "released once its lookup ended";
    EXPECT_EQ(store().get_string(keys::config_level_open, ""), "2,1");
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{2, 1}));
}

TEST_F(RemoteLookup, FailedFetchLeavesTheLookupsWaiting) {
    use_remote("http://127.0.0.1:1/nothing-listens-here");
    register_levels();
    fetch->start();
    wait_for_fetch();
    EXPECT_TRUE(fetch->failed());
    enter_level(1);
    EXPECT_FALSE(manager().fetch_done());
    EXPECT_EQ(manager().list_lvl_open, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace game
