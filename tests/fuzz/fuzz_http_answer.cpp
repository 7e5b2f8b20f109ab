// The remote configuration's HTTP path as a server's answer reaches it: the fuzzer's bytes
// are what a server on 127.0.0.1 sends back (status line, headers, body) before it hangs
// up. Whatever they are, the fetch ends with a document or one reason, never past its cap,
// never as a time-out (the server always hangs up at once), never with a crash.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "sdk/remoteconfig/http_get.h"
#include "sdk/remoteconfig/remote_config.h"

namespace {

using namespace std::chrono_literals;

// Small enough that the fuzzer's inputs reach it.
constexpr std::size_t cap = 2048;

// One connection at a time: reads the request, sends the current answer, hangs up.
class AnswerServer {
public:
    AnswerServer() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 4) != 0) {
            std::perror("fuzz_http_answer: cannot listen on 127.0.0.1");
            std::abort();
        }
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        std::thread([this] { run(); }).detach();  // lives as long as the fuzzing process
    }
    int port() const { return m_port; }
    void set_answer(std::string answer) {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }

private:
    void run() {
        for (;;) {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0) continue;
            serve(client);
            close(client);
        }
    }
    static bool wait_for(int fd, short events) {
        pollfd p{fd, events, 0};
        return poll(&p, 1, 2000) > 0;
    }
    void serve(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!wait_for(client, POLLIN)) return;
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::string answer;
        {
            std::lock_guard lock(m_mutex);
            answer = m_answer;
        }
        std::size_t sent = 0;
        while (sent < answer.size()) {
            if (!wait_for(client, POLLOUT)) return;
            const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
        shutdown(client, SHUT_WR);
        while (wait_for(client, POLLIN) && recv(client, buffer, sizeof buffer, 0) > 0) {
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AnswerServer server;
    server.set_answer(std::string(reinterpret_cast<const char*>(data), size));

    nf::remoteconfig::detail::HttpRequest request;
    request.host = "127.0.0.1";
    request.port = server.port();
    request.path = "/config";
    request.shown_url = "http://127.0.0.1:" + std::to_string(server.port()) + "/config";
    request.timeout = std::chrono::milliseconds(5000);
    request.deadline = std::chrono::steady_clock::now() + request.timeout;
    request.max_bytes = cap;
    nf::remoteconfig::detail::HttpAnswer answer;
    nf_http_get(request, answer);

    if (answer.ok) {
        if (!answer.error.empty() || answer.body.size() > cap) std::abort();
        std::string error;
        const auto values = nf::remoteconfig::parse_document(answer.body, &error);
        if (values.has_value() == !error.empty()) std::abort();
    } else {
        // One reason, naming the address, and never a time-out: the server hung up at once.
        if (answer.error.rfind(request.shown_url + ": ", 0) != 0) std::abort();
        if (answer.error.size() == request.shown_url.size() + 2) std::abort();
        if (answer.error.find("timed out") != std::string::npos) {
            std::fprintf(stderr, "fuzz_http_answer: %s\n", answer.error.c_str());
            std::abort();
        }
        if (!answer.body.empty()) std::abort();
    }
    return 0;
}
