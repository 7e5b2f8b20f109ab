// The browser build's GET: a page cannot open sockets, so the request goes through the
// browser's own HTTP stack, a synchronous XMLHttpRequest, which browsers allow off the main
// thread (the remote configuration always fetches on a thread of its own). The browser
// owns the connection, its headers and its decoding; the deadline is the request's own
// time-out and the cap is checked before the body is copied into the game's memory. A
// synchronous request cannot be cancelled: the page never shuts its service down.
#include "sdk/remoteconfig/http_get.h"

#include <cstdlib>

#include <emscripten/emscripten.h>

using nf::remoteconfig::detail::HttpAnswer;
using nf::remoteconfig::detail::HttpRequest;

namespace {

// status >= 0: the answer, its body in a malloc'd buffer (*body, *length); -1: no answer;
// -2: timed out; -3: the body is longer than max_bytes.
EM_JS(int, nf_xhr_get, (const char* url, int timeout_ms, int max_bytes, char** body, int* length), {
    try {
        var x = new XMLHttpRequest();
        x.open("GET", UTF8ToString(url), false);
        if (timeout_ms > 0 && typeof WorkerGlobalScope !== "undefined") x.timeout = timeout_ms;
        x.send(null);
        var text = x.responseText || "";
        var n = lengthBytesUTF8(text);
        if (n > max_bytes) return -3;
        var p = _malloc(n + 1);
        stringToUTF8(text, p, n + 1);
        HEAP32[body >> 2] = p;
        HEAP32[length >> 2] = n;
        return x.status;
    } catch (e) {
        return (e && e.name === "TimeoutError") ? -2 : -1;
    }
});

}  // namespace

extern "C" void nf_http_get(const HttpRequest& request, HttpAnswer& answer) {
    answer = HttpAnswer{};
    const std::string& url = request.shown_url;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - std::chrono::steady_clock::now());
    const std::string ms = std::to_string(request.timeout.count()) + " ms";
    if (left.count() <= 0) {
        answer.error = url + ": timed out after " + ms + " before it started";
        return;
    }
    const std::string target = std::string(request.tls ? "https://" : "http://") + request.host + ":" +
                               std::to_string(request.port) + request.path;
    char* body = nullptr;
    int length = 0;
    const int status = nf_xhr_get(target.c_str(), static_cast<int>(left.count()), static_cast<int>(request.max_bytes),
                                  &body, &length);
    if (status == -3) {
        answer.error = url + ": the answer is larger than " + std::to_string(request.max_bytes) + " bytes";
    } else if (status == -2) {
        answer.error = url + ": timed out after " + ms;
    } else if (status <= 0) {
        answer.error = url + ": cannot connect (nothing answers at that address, or the page may not read it)";
    } else if (status != 200) {
        answer.error = url + ": the server answered HTTP " + std::to_string(status);
    } else {
        answer.ok = true;
        if (body) answer.body.assign(body, static_cast<std::size_t>(length));
    }
    std::free(body);
}
