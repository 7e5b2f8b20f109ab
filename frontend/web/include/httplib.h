#pragma once
// The browser build's stand-in for cpp-httplib, just the client calls the remote
// configuration makes. A page cannot open sockets: the request goes through the
// browser's own HTTP stack, a synchronous XMLHttpRequest, which browsers allow off the
// main thread, and the remote configuration always fetches on a thread of its own.

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <emscripten/emscripten.h>

namespace httplib {

enum class Error { Success = 0, Unknown, Connection, ConnectionTimeout, Read };

inline std::string to_string(Error e) {
    switch (e) {
    case Error::Success: return "Success";
    case Error::Connection: return "Could not establish connection";
    case Error::ConnectionTimeout: return "Connection timed out";
    case Error::Read: return "Failed to read connection";
    default: return "Unknown";
    }
}

struct Response {
    int status = -1;
    std::string body;
};

class Result {
public:
    Result(std::unique_ptr<Response> r, Error e) : m_response(std::move(r)), m_error(e) {}
    explicit operator bool() const { return m_response != nullptr; }
    const Response* operator->() const { return m_response.get(); }
    Error error() const { return m_error; }

private:
    std::unique_ptr<Response> m_response;
    Error m_error;
};

namespace web_detail {
// status >= 0: the answer, its body in a malloc'd buffer (*body, *length); -1: no answer;
// -2: timed out.
EM_JS(int, xhr_get, (const char* url, int timeout_ms, char** body, int* length), {
    try {
        var x = new XMLHttpRequest();
        x.open("GET", UTF8ToString(url), false);
        if (timeout_ms > 0 && typeof WorkerGlobalScope !== "undefined") x.timeout = timeout_ms;
        x.send(null);
        var text = x.responseText || "";
        var n = lengthBytesUTF8(text);
        var p = _malloc(n + 1);
        stringToUTF8(text, p, n + 1);
        HEAP32[body >> 2] = p;
        HEAP32[length >> 2] = n;
        return x.status;
    } catch (e) {
        return (e && e.name === "TimeoutError") ? -2 : -1;
    }
});
}  // namespace web_detail

class Client {
public:
    Client(std::string host, int port) : m_base("http://" + host + ":" + std::to_string(port)) {}
    template <class D> void set_connection_timeout(D d) { m_timeout = std::chrono::duration_cast<std::chrono::milliseconds>(d); }
    template <class D> void set_read_timeout(D) {}
    template <class D> void set_write_timeout(D) {}

    Result Get(const std::string& path, const std::function<bool(const char*, std::size_t)>& receive) {
        char* body = nullptr;
        int length = 0;
        const std::string url = m_base + path;
        const int status = web_detail::xhr_get(url.c_str(), static_cast<int>(m_timeout.count()), &body, &length);
        if (status < 0 || status == 0) {
            std::free(body);
            return Result(nullptr, status == -2 ? Error::ConnectionTimeout : Error::Connection);
        }
        auto r = std::make_unique<Response>();
        r->status = status;
        const bool kept = body == nullptr || receive(body, static_cast<std::size_t>(length));
        std::free(body);
        if (!kept) return Result(nullptr, Error::Read);
        return Result(std::move(r), Error::Success);
    }

private:
    std::string m_base;
    std::chrono::milliseconds m_timeout{0};
};

}  // namespace httplib
