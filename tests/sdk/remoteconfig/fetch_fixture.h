#pragma once
// What the remote-configuration tests share: a scratch folder, a fixture that runs a fetch
// to its completion on the main loop, and a raw server on 127.0.0.1 whose every byte the
// test writes (for answers no well-behaved server library would give).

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
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "sdk/remoteconfig/remote_config.h"

namespace nf::remoteconfig::test {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

inline constexpr milliseconds fetch_timeout{300};

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "nf-remoteconfig-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path write(const std::string& name, const std::string& text) const {
        const auto file = m_path / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path path(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

struct Completion {
    bool called = false;
    bool ok = false;
    std::string error;
    bool on_main = false;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { log.enable_capture(); }

    // Starts a fetch and runs the main loop until its completion arrives (a generous cap
    // stops a broken fetch from hanging the suite; it is not a speed check).
    Completion fetch(RemoteConfig& config, const std::string& source, milliseconds timeout = fetch_timeout) {
        Completion c;
        config.fetch_and_activate(source, timeout, [&](bool ok, std::string error) {
            c.called = true;
            c.ok = ok;
            c.error = std::move(error);
            c.on_main = dispatcher.on_main_thread();
        });
        EXPECT_FALSE(c.called);  // never inside the call
        run_until([&] { return c.called; }, std::chrono::seconds(20));
        EXPECT_TRUE(c.called) << "no completion for " << source;
        EXPECT_TRUE(c.on_main);
        return c;
    }

    // Runs the main loop until done() or the time is up; whether done() came.
    bool run_until(const std::function<bool()>& done, std::chrono::steady_clock::duration cap) {
        const auto end = std::chrono::steady_clock::now() + cap;
        while (!done() && std::chrono::steady_clock::now() < end) {
            dispatcher.run_pending();
            std::this_thread::sleep_for(milliseconds(1));
        }
        return done();
    }

    Log log{false};
    MainLoopDispatcher dispatcher;
    TempDir dir;
};

// A server on 127.0.0.1 and an ephemeral port that hands every connection to `serve`, one
// at a time, on its own thread. `serve` gets the socket with the request already read and
// returns when it is done with it; send() tells whether the client still listens and
// counts what reached the socket. stopping() turns true when the test is over.
class RawServer {
public:
    using Serve = std::function<void(RawServer& server, int client)>;

    explicit RawServer(Serve serve) : m_serve(std::move(serve)) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~RawServer() {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string url(const std::string& path = "/config") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int port() const { return m_port; }
    bool stopping() const { return m_stop; }
    std::size_t accepted() const { return m_accepted; }
    std::size_t bytes_sent() const { return m_sent; }
    bool client_gone() const { return m_client_gone; }  // a send found the client had let go
    std::string last_request() const {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

    bool send(int client, std::string_view data) {
        while (!data.empty() && !m_stop) {
            pollfd p{client, POLLOUT, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::send(client, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                m_client_gone = true;
                return false;
            }
            m_sent += static_cast<std::size_t>(n);
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return data.empty();
    }

    // Sends `data`, says it is done writing, and waits for the client to let go.
    void answer_and_linger(int client, std::string_view data) {
        if (!send(client, data)) return;
        shutdown(client, SHUT_WR);
        char buffer[256];
        while (!m_stop) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            if (recv(client, buffer, sizeof buffer, 0) <= 0) return;
        }
    }

private:
    void run() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0) continue;
            ++m_accepted;
            if (read_request(client)) m_serve(*this, client);
            close(client);
        }
    }

    bool read_request(int client) {
        std::string request;
        char buffer[1024];
        while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::lock_guard lock(m_mutex);
        m_request = request;
        return !m_stop;
    }

    Serve m_serve;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_accepted{0};
    std::atomic<std::size_t> m_sent{0};
    std::atomic<bool> m_client_gone{false};
    mutable std::mutex m_mutex;
    std::string m_request;
    std::thread m_thread;
};

}  // namespace nf::remoteconfig::test
