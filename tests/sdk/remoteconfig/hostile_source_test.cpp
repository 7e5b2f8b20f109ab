// Sources that try to hold or flood the remote configuration: servers that never end their
// headers or trickle them, files that are not files, a shutdown during a silent fetch,
// damaged bodies named for what they are, logins refused, and secrets kept out of the log.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <string>
#include <thread>

#include "sdk/remoteconfig/remote_config.h"
#include "tests/sdk/remoteconfig/fetch_fixture.h"

namespace nf::remoteconfig {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

std::size_t elapsed_ms(Clock::time_point since) {
    return static_cast<std::size_t>(std::chrono::duration_cast<milliseconds>(Clock::now() - since).count());
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST_F(RemoteConfigTest, EndlessAnswersEndAtTheSizeCap) {
    struct Case {
        const char* what;
        const char* head;
        std::string repeated;
        const char* error_part;
    } cases[] = {
        // The client's own limit on headers (smaller than the cap) or the cap ends it.
        {"endless headers", "HTTP/1.1 200 OK\r\n", "X-Padding: " + std::string(1000, 'a') + "\r\n", "larger than"},
        {"an endless chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         "3e8\r\n" + std::string(1000, ' ') + "\r\n",
         "the answer is larger than 1048576 bytes (headers and body together)"},
        {"an endless body of no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", std::string(1000, ' '),
         "the answer is larger than 1048576 bytes (headers and body together)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        RawServer server([&](RawServer& s, int client) {
            if (!s.send(client, k.head)) return;
            // 256 MB would be far past any cap: a client that keeps reading shows here.
            while (!s.stopping() && s.bytes_sent() < (256u << 20))
                if (!s.send(client, k.repeated)) return;
        });
        auto config = std::make_unique<RemoteConfig>(log, dispatcher);
        const auto c = fetch(*config, server.url(), milliseconds(10000));
        EXPECT_FALSE(c.ok);
        EXPECT_TRUE(contains(c.error, k.error_part)) << c.error;
        EXPECT_FALSE(contains(c.error, "timed out")) << c.error;
        config.reset();
        // The client let go near the cap; the slack is what the sockets' buffers hold.
        EXPECT_TRUE(run_until([&] { return server.client_gone(); }, std::chrono::seconds(5)));
        EXPECT_LT(server.bytes_sent(), max_document_bytes + (16u << 20));
    }
}

TEST_F(RemoteConfigTest, TrickledHeadersFailAtTheDeadlineAndLetGo) {
    RawServer server([](RawServer& s, int client) {
        if (!s.send(client, "HTTP/1.1 200 OK\r\nX-Slow: ")) return;
        // One byte each half second for up to a minute: each read succeeds, none finishes.
        for (int i = 0; i < 120 && !s.stopping(); ++i) {
            if (!s.send(client, "a")) return;
            for (int k = 0; k < 50 && !s.stopping(); ++k) std::this_thread::sleep_for(milliseconds(10));
        }
    });
    const milliseconds timeout(1500);
    const auto began = Clock::now();
    {
        RemoteConfig config(log, dispatcher);
        const auto c = fetch(config, server.url(), timeout);
        EXPECT_FALSE(c.ok);
        EXPECT_TRUE(contains(c.error, "timed out after 1500 ms while reading the answer's headers")) << c.error;
    }
    // The answer and the end of the service both come by the deadline; a second is slack for
    // a loaded machine, far below the minute the server would go on for.
    EXPECT_LT(elapsed_ms(began), 1500u + 1000u);
}

TEST_F(RemoteConfigTest, ShuttingDownLetsGoOfAHangingFetchAtOnce) {
    RawServer server([](RawServer& s, int) {
        while (!s.stopping()) std::this_thread::sleep_for(milliseconds(10));  // reads, never answers
    });
    Completion c;
    auto config = std::make_unique<RemoteConfig>(log, dispatcher);
    config->fetch_and_activate(server.url(), milliseconds(60000), [&](bool ok, std::string error) {
        c.called = true;
        c.ok = ok;
        c.error = std::move(error);
    });
    ASSERT_TRUE(run_until([&] { return server.accepted() > 0; }, std::chrono::seconds(5)));
    std::this_thread::sleep_for(milliseconds(100));  // the request is out, the answer awaited
    const auto began = Clock::now();
    config.reset();
    EXPECT_LT(elapsed_ms(began), 1000u);
    EXPECT_TRUE(log.contains("[remoteconfig] fetch failed: " + server.url() +
                             ": stopped: the game is closing; keeping the last activated values"));
    dispatcher.run_pending();
    EXPECT_TRUE(c.called);
    EXPECT_FALSE(c.ok);
}

TEST_F(RemoteConfigTest, ASourceThatIsNotARegularFileIsRefusedAtOnce) {
    const fs::path fifo = dir.path("remote.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir.path("remote.d");
    fs::create_directory(folder);
    const fs::path socket_file = dir.path("remote.sock");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_file.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string source;
        const char* error_part;
    } cases[] = {
        {fifo.string(), "is a named pipe (FIFO), not a regular file"},
        {"file://" + fifo.string(), "is a named pipe (FIFO), not a regular file"},
        {"/dev/zero", "is a character device, not a regular file"},
        {folder.string(), "is a folder, not a configuration file"},
        {socket_file.string(), "is a socket, not a regular file"},
    };
    RemoteConfig config(log, dispatcher);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.source);
        Completion c;
        config.fetch_and_activate(k.source, milliseconds(60000), [&](bool ok, std::string error) {
            c.called = true;
            c.ok = ok;
            c.error = std::move(error);
        });
        // A reader blocked on the FIFO would wait here for ever: the cap only keeps the
        // suite going, and a writer that comes and goes lets such a reader finish.
        const bool answered = run_until([&] { return c.called; }, std::chrono::seconds(3));
        EXPECT_TRUE(answered) << "the fetch is still waiting on " << k.source;
        if (!answered) {
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
            run_until([&] { return c.called; }, std::chrono::seconds(20));
        }
        EXPECT_FALSE(c.ok);
        EXPECT_TRUE(contains(c.error, k.error_part)) << c.error;
    }
    close(listener);
}

TEST_F(RemoteConfigTest, DamagedAnswersAreNamedForWhatIsWrong) {
    const std::string gzip_document(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\x4a\xce\xcf\x4b\xcb\x4c\x8f\xcf\x49\x2d\x4b\xcd\x89\xcf\x2f"
        "\x48\xcd\x53\xb2\x52\x50\x32\xd1\x31\xd5\x31\x53\xaa\x05\x00\x9b\xef\xde\x10\x1e\x00\x00\x00",
        50);  // {"config_level_open": "4,5,6"}
    struct Case {
        const char* what;
        std::string answer;
        const char* error_part;  // nullptr: the answer is good
    } cases[] = {
        {"a damaged gzip body",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 24\r\n\r\nthis is not gzip at all!",
         "the body's compression (Content-Encoding) is damaged"},
        {"a damaged chunked body",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{\"a\": \"b\"}\r\n0\r\n\r\n",
         "the body's chunked encoding is damaged"},
        {"a body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\": ",
         "the server hung up before the whole body arrived"},
        {"a body past the cap by its length",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(max_document_bytes + 1) + "\r\n\r\n{}",
         "larger than 1048576 bytes"},
        {"no answer at all", "", "the server hung up without answering"},
        {"not HTTP", "hello there\r\n\r\n", "the answer is not HTTP"},
        {"a good gzip body",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 50\r\n\r\n" + gzip_document, nullptr},
        {"a good chunked body",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n{\"config_level_op\r\nd\r\nen\": \"7,8,9\"}\r\n0\r\n\r\n",
         nullptr},
    };
    RemoteConfig config(log, dispatcher);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        RawServer server([&](RawServer& s, int client) { s.answer_and_linger(client, k.answer); });
        const auto c = fetch(config, server.url(), milliseconds(5000));
        if (!k.error_part) {
            EXPECT_TRUE(c.ok) << c.error;
            EXPECT_EQ(config.keys(), std::vector<std::string>{"config_level_open"});
            continue;
        }
        EXPECT_FALSE(c.ok);
        EXPECT_TRUE(contains(c.error, k.error_part)) << c.error;
        EXPECT_FALSE(contains(c.error, "timed out")) << c.error;
    }
}

TEST_F(RemoteConfigTest, AnAddressWithALoginIsRefusedAndItsPasswordNeverShown) {
    RawServer server([](RawServer& s, int client) { s.answer_and_linger(client, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"); });
    RemoteConfig config(log, dispatcher);
    const std::string source = "http://player:hunter2@127.0.0.1:" + std::to_string(server.port()) + "/config";
    const auto c = fetch(config, source);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(contains(c.error, "a login in the address (user:password@host) is not supported")) << c.error;
    EXPECT_FALSE(contains(c.error, "cannot connect")) << c.error;
    EXPECT_EQ(server.accepted(), 0u);  // refused before any connection
    for (const auto& text : log.captured_texts()) EXPECT_FALSE(contains(text, "hunter2")) << text;
    EXPECT_TRUE(log.contains("[remoteconfig] fetch from http://***@127.0.0.1:" + std::to_string(server.port()) +
                             "/config started (timeout 300 ms)"));
}

TEST_F(RemoteConfigTest, ATokenInTheQueryIsSentButNeverShown) {
    RawServer server([](RawServer& s, int client) {
        s.answer_and_linger(client, "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n{\"shop_price\": 9}");
    });
    RemoteConfig config(log, dispatcher);
    const auto good = fetch(config, server.url("/config?token=s3cret"));
    EXPECT_TRUE(good.ok) << good.error;
    EXPECT_EQ(config.get_value("shop_price"), "9");
    EXPECT_TRUE(server.last_request().starts_with("GET /config?token=s3cret HTTP/1.1\r\n")) << server.last_request();
    RawServer refusing([](RawServer& s, int client) { s.answer_and_linger(client, "HTTP/1.1 403 Forbidden\r\n\r\n"); });
    const auto bad = fetch(config, refusing.url("/config?token=s3cret#also-s3cret"));
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error, refusing.url("/config?***#***") + ": the server answered HTTP 403");
    for (const auto& text : log.captured_texts()) EXPECT_FALSE(contains(text, "s3cret")) << text;
    EXPECT_TRUE(log.contains("[remoteconfig] activated 1 keys from " + server.url("/config?***")));
}

TEST(RemoteConfigRedaction, HidesLoginsAndQueriesOfAddressesOnly) {
    struct Case {
        const char* source;
        const char* shown;
    } cases[] = {
        {"http://user:pass@example.test:8080/doc?token=abc", "http://***@example.test:8080/doc?***"},
        {"https://example.test/doc?k=v#frag", "https://example.test/doc?***#***"},
        {"http://example.test/doc#frag", "http://example.test/doc#***"},
        {"http://example.test?token=x", "http://example.test?***"},
        {"http://a@b@example.test/", "http://***@example.test/"},
        {"HTTP://u:p@example.test/", "HTTP://***@example.test/"},
        {"ftp://u:p@example.test/x", "ftp://***@example.test/x"},
        {"http://example.test/doc", "http://example.test/doc"},       // nothing to hide
        {"http://example.test/a@b", "http://example.test/a@b"},       // an @ in the path is no login
        {"/tmp/remote?.json", "/tmp/remote?.json"},                   // a file's name stays whole
        {"file:///tmp/a?b@c", "file:///tmp/a?b@c"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(redact_source(c.source), c.shown) << c.source;
}

}  // namespace
}  // namespace nf::remoteconfig
