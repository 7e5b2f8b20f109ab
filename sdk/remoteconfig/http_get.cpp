#include "sdk/remoteconfig/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string_view>

using nf::remoteconfig::detail::HttpAnswer;
using nf::remoteconfig::detail::HttpRequest;

namespace {

using Clock = std::chrono::steady_clock;

// What the callbacks saw, to tell apart why an exchange ended.
struct Exchange {
    const HttpRequest* request = nullptr;
    std::string body;
    std::size_t received = 0;  // header and (decoded) body bytes, against the cap
    bool headers_done = false;
    bool too_big = false;
    bool connected = false;  // filled in when the exchange ends
};

bool over_cap(Exchange& x, std::size_t more) {
    if (x.received + more > x.request->max_bytes) {
        x.too_big = true;
        return true;
    }
    x.received += more;
    return false;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    if (over_cap(x, length)) return 0;  // anything but `length` ends the exchange
    const std::string_view line(data, length);
    // The blank line closes a header block; a 1xx answer's block is followed by another.
    if (line == "\r\n" || line == "\n") x.headers_done = true;
    return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    if (over_cap(x, length)) return 0;
    x.body.append(data, length);
    return length;
}

std::string cap_text(const HttpRequest& request) {
    return "the answer is larger than " + std::to_string(request.max_bytes) + " bytes (headers and body together)";
}

std::string with_detail(std::string why, const char* detail) {
    if (detail && *detail) why += std::string(" (") + detail + ")";
    return why;
}

// Why a finished exchange failed, in words a player's log can use.
std::string failure_text(CURLcode code, const Exchange& x, const char* detail) {
    const HttpRequest& request = *x.request;
    const std::string ms = std::to_string(request.timeout.count()) + " ms";
    const std::string_view said(detail ? detail : "");
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        if (!x.connected) return "timed out after " + ms + " while connecting";
        if (!x.headers_done && x.received == 0) return "timed out after " + ms + " waiting for the answer";
        if (!x.headers_done) return "timed out after " + ms + " while reading the answer's headers";
        return "timed out after " + ms + " while reading the body (" + std::to_string(x.body.size()) + " bytes so far)";
    case CURLE_COULDNT_CONNECT: return with_detail("cannot connect (nothing answers at that address)", detail);
    case CURLE_COULDNT_RESOLVE_HOST: return with_detail("cannot find the host " + request.host, detail);
    case CURLE_FILESIZE_EXCEEDED: return cap_text(request);
    case CURLE_OUT_OF_MEMORY:
        // curl refuses a single header line past its own limit with this code.
        if (said.find("header") != std::string_view::npos) return with_detail(cap_text(request), detail);
        return with_detail("out of memory", detail);
    case CURLE_BAD_CONTENT_ENCODING:
        return with_detail("the body's compression (Content-Encoding) is damaged", detail);
    case CURLE_RECV_ERROR:
        // This curl ends an answer whose headers pass its own limit (300 kB) with this code.
        if (said.find("header") != std::string_view::npos && said.find("arge") != std::string_view::npos)
            return with_detail("the answer's headers are larger than the client takes", detail);
        if (said.find("chunk") != std::string_view::npos)
            return with_detail("the body's chunked encoding is damaged", detail);
        return with_detail("the connection failed while reading the answer", detail);
    case CURLE_PARTIAL_FILE: return with_detail("the server hung up before the whole body arrived", detail);
    case CURLE_GOT_NOTHING: return "the server hung up without answering";
    case CURLE_WEIRD_SERVER_REPLY: return with_detail("the answer is not HTTP", detail);
    case CURLE_UNSUPPORTED_PROTOCOL:
        // An answer with no status line is taken as HTTP/0.9, which is refused.
        if (said.find("HTTP/0.9") != std::string_view::npos) return with_detail("the answer is not HTTP", detail);
        return with_detail("this build cannot fetch that kind of address", detail);
    case CURLE_URL_MALFORMAT: return with_detail("the address is malformed", detail);
    case CURLE_PEER_FAILED_VERIFICATION: return with_detail("the server's certificate is not trusted", detail);
    case CURLE_SSL_CONNECT_ERROR: return with_detail("the TLS handshake failed", detail);
    default: return with_detail("the request failed", said.empty() ? curl_easy_strerror(code) : detail);
    }
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

}  // namespace

extern "C" void nf_http_get(const HttpRequest& request, HttpAnswer& answer) {
    answer = HttpAnswer{};
    const std::string& url = request.shown_url;
    // Not thread-safe in this curl, and needed once per process.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - Clock::now());
    if (left.count() <= 0) {
        answer.error = url + ": timed out after " + std::to_string(request.timeout.count()) + " ms before it started";
        return;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        answer.error = url + ": the HTTP client cannot start";
        return;
    }
    Exchange x;
    x.request = &request;
    char detail[CURL_ERROR_SIZE] = {};
    const std::string target = std::string(request.tls ? "https://" : "http://") + request.host + ":" +
                               std::to_string(request.port) + request.path;
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // a worker thread: no SIGALRM for time-outs
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    // One deadline for everything: connecting, the headers and the body.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left.count()));
    // A Content-Length past the cap is refused before any of the body is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every encoding this curl decodes
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);
    curl_multi_add_handle(multi.get(), c);

    // Driven here rather than by curl_easy_perform, so a cancel is seen within one poll
    // even while curl waits on a silent server.
    constexpr int poll_ms = 20;
    bool cancelled = false;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (running == 0) break;
        if (request.cancel && request.cancel->load()) {
            cancelled = true;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, poll_ms, nullptr);
    }
    CURLcode code = CURLE_OK;
    bool finished = false;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == c) {
            code = message->data.result;
            finished = true;
        }
    }
    long status = 0;
    if (finished && code == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t connect_us = 0;
    x.connected = curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connect_us) == CURLE_OK && connect_us > 0;
    curl_multi_remove_handle(multi.get(), c);

    if (cancelled) {
        answer.error = url + ": stopped: the game is closing";
    } else if (x.too_big) {
        answer.error = url + ": " + cap_text(request);
    } else if (!finished) {
        answer.error = url + ": the HTTP client failed";
    } else if (code != CURLE_OK) {
        answer.error = url + ": " + failure_text(code, x, detail);
    } else if (status != 200) {
        answer.error = url + ": the server answered HTTP " + std::to_string(status);
    } else {
        answer.ok = true;
        answer.body = std::move(x.body);
    }
}
