// The local remote-configuration service: defaults, fetches from a file and from servers on
// 127.0.0.1 (answering, failing, malformed and silent), completions on the main loop only,
// and failures that keep the last activated values.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "sdk/remoteconfig/remote_config.h"
#include "tests/sdk/remoteconfig/fetch_fixture.h"

namespace nf::remoteconfig {
namespace {

using namespace test;

// An http server on 127.0.0.1 and an ephemeral port, serving fixed documents, stopped and
// joined when the test ends.
class LocalServer {
public:
    // host: "127.0.0.1", or "::1" for the IPv6 loopback (bound() is false where it has none).
    explicit LocalServer(std::string host = "127.0.0.1") : m_host(std::move(host)) {
        m_server.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"config_level_open": "3,1,2", "banner_every": 4})", "application/json");
        });
        m_server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"config_level_open": )", "application/json");
        });
        m_server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"x": 1e999})", "application/json");
        });
        m_port = m_server.bind_to_any_port(m_host);
        if (m_port <= 0) return;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(milliseconds(1));
    }
    ~LocalServer() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    bool bound() const { return m_port > 0; }
    std::string url(const std::string& path) const {
        const std::string host = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
        return "http://" + host + ":" + std::to_string(m_port) + path;
    }

private:
    std::string m_host;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Accepts connections on 127.0.0.1 and never says a word.
class SilentServer {
public:
    SilentServer() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 8) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_listener, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    const int client = accept(m_listener, nullptr, nullptr);
                    if (client >= 0) m_clients.push_back(client);
                }
            }
        });
    }
    ~SilentServer() {
        m_stop = true;
        m_thread.join();
        for (int c : m_clients) close(c);
        close(m_listener);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/config"; }
    std::size_t accepted() const { return m_clients.size(); }  // after the destructor's join only

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_clients;
    std::thread m_thread;
};

TEST_F(RemoteConfigTest, TheBundledDefaultsAreReadableBeforeAnyFetch) {
    RemoteConfig config(log, dispatcher);
    EXPECT_FALSE(config.has_key("config_level_open"));
    EXPECT_EQ(config.get_value("config_level_open"), "");
    config.set_defaults_from_bundle();
    EXPECT_TRUE(config.has_key("config_level_open"));
    EXPECT_EQ(config.get_value("config_level_open"), "1,2,3,4,5,6,7,8,9");
    EXPECT_TRUE(config.keys().empty());  // the remote holds nothing yet
    EXPECT_FALSE(config.has_activated());
    EXPECT_EQ(config.get_value("absent"), "");
    EXPECT_FALSE(config.has_key("absent"));
}

TEST_F(RemoteConfigTest, AFileFetchActivatesOnTheMainLoop) {
    RemoteConfig config(log, dispatcher);
    config.set_defaults_from_bundle();
    const auto file = dir.write("remote.json", R"({"config_level_open": "9,1,5", "shop_price": 300, "ratio": 2.5,
                                                   "sale": true})");
    config.fetch_and_activate(file.string(), fetch_timeout, nullptr);
    // The values change only when the main loop runs the completion.
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dispatcher.pending() == 0 && std::chrono::steady_clock::now() < cap) std::this_thread::sleep_for(milliseconds(1));
    EXPECT_EQ(config.get_value("config_level_open"), "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(config.fetches_in_flight(), 1);
    dispatcher.run_pending();
    EXPECT_EQ(config.fetches_in_flight(), 0);
    EXPECT_EQ(config.get_value("config_level_open"), "9,1,5");
    // Numbers and booleans are kept as their text.
    EXPECT_EQ(config.get_value("shop_price"), "300");
    EXPECT_EQ(config.get_value("ratio"), "2.5");
    EXPECT_EQ(config.get_value("sale"), "true");
    EXPECT_EQ(config.keys(), (std::vector<std::string>{"config_level_open", "ratio", "sale", "shop_price"}));

    // The file:// form names the same file.
    const auto again = fetch(config, "file://" + file.string());
    EXPECT_TRUE(again.ok) << again.error;
}

TEST_F(RemoteConfigTest, AnHttpFetchFromALocalServerActivates) {
    for (const char* host : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(host);
        LocalServer server(host);
        if (!server.bound()) {
            ASSERT_STREQ(host, "::1") << "the IPv4 loopback must be there";
            continue;  // a machine without an IPv6 loopback
        }
        RemoteConfig config(log, dispatcher);
        config.set_defaults_from_bundle();
        const auto c = fetch(config, server.url("/config"));
        EXPECT_TRUE(c.ok) << c.error;
        EXPECT_EQ(config.get_value("config_level_open"), "3,1,2");
        EXPECT_EQ(config.get_value("banner_every"), "4");
        EXPECT_EQ(config.keys(), (std::vector<std::string>{"banner_every", "config_level_open"}));
        EXPECT_TRUE(log.contains("[remoteconfig] activated 2 keys from " + server.url("/config")));
    }
}

// Whether the HTTP client module is mapped into this process. Under ctest each test runs
// in a process of its own; a whole-suite run (the thread sanitizer's) has loaded it earlier.
bool http_module_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libnf_http") != std::string::npos) return true;
    return false;
}

TEST_F(RemoteConfigTest, TheHttpClientIsLoadedOnlyByTheFirstHttpFetch) {
    if (http_module_loaded()) GTEST_SKIP() << "an earlier test in this process fetched over http";
    LocalServer server;
    RemoteConfig config(log, dispatcher);
    config.set_defaults_from_bundle();
    const auto file = dir.write("remote.json", R"({"config_level_open": "2,1"})");
    const auto from_file = fetch(config, file.string());
    EXPECT_TRUE(from_file.ok) << from_file.error;
    EXPECT_FALSE(http_module_loaded());
    const auto from_server = fetch(config, server.url("/config"));
    EXPECT_TRUE(from_server.ok) << from_server.error;
    EXPECT_TRUE(http_module_loaded());
    // Once loaded it serves every later fetch.
    const auto again = fetch(config, server.url("/config"));
    EXPECT_TRUE(again.ok) << again.error;
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheLastActivatedValues) {
    LocalServer server;
    SilentServer silent;
    struct Case {
        const char* what;
        std::string source;
        const char* error_part;
    } cases[] = {
        {"malformed JSON", dir.write("bad.json", R"({"config_level_open": "1,2",)").string(), "malformed JSON"},
        {"not an object", dir.write("array.json", "[1, 2, 3]").string(), "must be a JSON object"},
        {"a null value", dir.write("null.json", R"({"a": null})").string(), "key 'a'"},
        {"a nested object", dir.write("nested.json", R"({"a": {"b": "c"}})").string(), "not an object"},
        {"an empty key", dir.write("empty_key.json", R"({"": "x"})").string(), "empty key"},
        {"an empty file", dir.write("empty.json", "").string(), "malformed JSON"},
        {"a missing file", (fs::path("/nonexistent") / "remote.json").string(), "cannot open /nonexistent/remote.json"},
        {"no source", "", "no source"},
        {"https to a closed port", "https://127.0.0.1:1/config", "https://127.0.0.1:1/config: "},
        {"a bad port", "http://127.0.0.1:99999/config", "bad port"},
        {"no host", "http://:80/config", "no host"},
        // An IPv6 literal's colons are not a port: without one the default port is tried.
        {"an IPv6 host, default port", "http://[::1]/config", "http://[::1]/config: "},
        {"an IPv6 host, bad port", "http://[::1]:99999/config", "bad port"},
        {"an IPv6 host unclosed", "http://[::1:8080/config", "bad host"},
        {"an IPv6 host unbracketed", "http://::1:8080/config", "an IPv6 address goes in brackets"},
        {"text after the brackets", "http://[::1]x:8080/config", "only a port may follow"},
        {"empty brackets", "http://[]:8080/config", "bad host"},
        {"a 404", server.url("/missing"), "HTTP 404"},
        {"a malformed answer", server.url("/broken"), "malformed JSON"},
        // Numbers past a double's range make the JSON library throw a range error rather
        // than a parse error; neither may reach the fetch thread.
        {"a number too large", dir.write("huge.json", R"({"x": 1e999})").string(), "out of range"},
        {"a negative number too large", dir.write("neg.json", R"({"x": -1e400})").string(), "out of range"},
        {"a huge number in an array", dir.write("arr.json", "[1e400]").string(), "out of range"},
        {"a huge number over http", server.url("/huge"), "out of range"},
        {"a silent server", silent.url(), "timed out after 300 ms waiting for the answer"},
    };
    RemoteConfig config(log, dispatcher);
    const auto good = fetch(config, dir.write("good.json", R"({"config_level_open": "2,4"})").string());
    ASSERT_TRUE(good.ok) << good.error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = fetch(config, c.source);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error_part), std::string::npos) << result.error;
        EXPECT_EQ(config.get_value("config_level_open"), "2,4");
        EXPECT_EQ(config.keys(), std::vector<std::string>{"config_level_open"});
        EXPECT_TRUE(log.contains("[remoteconfig] fetch failed: " + result.error + "; keeping the last activated values"));
    }
}

TEST_F(RemoteConfigTest, ANewerDocumentReplacesTheWholeRemoteSet) {
    RemoteConfig config(log, dispatcher, {{"config_level_open", "1,2,3"}});
    ASSERT_TRUE(fetch(config, dir.write("a.json", R"({"x": "1", "y": "2"})").string()).ok);
    ASSERT_TRUE(fetch(config, dir.write("b.json", R"({"y": "3"})").string()).ok);
    EXPECT_EQ(config.keys(), std::vector<std::string>{"y"});
    EXPECT_EQ(config.get_value("y"), "3");
    EXPECT_EQ(config.get_value("x"), "");                         // gone from the remote
    EXPECT_EQ(config.get_value("config_level_open"), "1,2,3");    // the default shows through
}

TEST_F(RemoteConfigTest, ACompletionPostedAfterTheServiceIsGoneStillRunsSafely) {
    SilentServer silent;
    Completion c;
    {
        RemoteConfig config(log, dispatcher);
        config.fetch_and_activate(silent.url(), fetch_timeout, [&](bool ok, std::string error) {
            c.called = true;
            c.ok = ok;
            c.error = std::move(error);
        });
        // Leaving the scope stops the fetch and waits for it; its completion is then queued.
    }
    // A run that ends before the main loop gets there must still say why the fetch failed.
    std::size_t said = 0;
    for (const auto& text : log.captured_texts())
        said += text.starts_with("[remoteconfig] fetch failed: " + silent.url() + ": stopped: the game is closing");
    EXPECT_EQ(said, 1u);
    EXPECT_FALSE(c.called);
    EXPECT_EQ(dispatcher.run_pending(), 1u);
    EXPECT_TRUE(c.called);
    EXPECT_FALSE(c.ok);
    for (const auto& text : log.captured_texts())
        said += text.starts_with("[remoteconfig] fetch failed: ");
    EXPECT_EQ(said, 2u);  // the one line above, and no second one from the late completion
}

TEST(RemoteConfigDocument, ParsesTextNumbersAndBooleans) {
    struct Case {
        const char* text;
        bool ok;
        Values values;
    } cases[] = {
        {R"({"k": "v"})", true, {{"k", "v"}}},                       // plain text
        {R"({"k": -12})", true, {{"k", "-12"}}},                     // a negative integer
        {R"({"k": 18446744073709551615})", true, {{"k", "18446744073709551615"}}},  // the largest unsigned
        {R"({"k": 0.1})", true, {{"k", "0.1"}}},                     // shortest round-trip text
        {R"({"k": false})", true, {{"k", "false"}}},                 // a boolean
        {R"({})", true, {}},                                         // an empty remote
        {R"({"k": [1]})", false, {}},                                // an array value
        {R"("text")", false, {}},                                    // not an object
        {R"({"k": "v"} trailing)", false, {}},                       // junk after the document
        {R"({"k": 1e999})", false, {}},                              // past a double's range
        {R"({"k": -1e400})", false, {}},                             // past it on the negative side
        {R"({"k": 1e308})", true, {{"k", "1e+308"}}},                // still inside it
    };
    for (const auto& c : cases) {
        std::string error;
        const auto values = parse_document(c.text, &error);
        EXPECT_EQ(values.has_value(), c.ok) << c.text << ": " << error;
        if (c.ok && values) {
            EXPECT_EQ(*values, c.values) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    EXPECT_TRUE(parse_document(bundled_defaults_json()));
}

}  // namespace
}  // namespace nf::remoteconfig
