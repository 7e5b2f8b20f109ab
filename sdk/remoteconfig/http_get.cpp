/*
 * Performs one blocking GET with cpp-httplib and turns every outcome into either a body or a
 * readable error. The body is collected by a callback that can stop the transfer, and the flags it
 * leaves behind are examined before the library's own result. Expected failures come back in the
 * answer rather than as exceptions.
 */
#include "sdk/remoteconfig/http_get.h"

#include <httplib.h>

using nf::remoteconfig::detail::HttpAnswer;
using nf::remoteconfig::detail::HttpRequest;

extern "C" void nf_http_get(const HttpRequest& request, HttpAnswer& answer) {
    // Clears whatever the caller passed in, so an early return leaves ok false and no stale body.
    answer = HttpAnswer{};
    const std::string& url = request.url;
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    httplib::Client client((request.tls ? "https://" : "http://") + request.host + ":" + std::to_string(request.port));
#else
    if (request.tls) {
        answer.error = url + ": https is not supported by this build; serve the document over http or use a file";
        return;
    }
    httplib::Client client(request.host, request.port);
#endif
    const auto timeout = request.timeout;
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    std::string body;
    bool too_big = false;
    bool late = false;
    auto response = client.Get(request.path, [&](const char* data, std::size_t length) {
        if (std::chrono::steady_clock::now() > request.deadline) {
            late = true;
            return false;
        }
        // Tested before appending, so the body never grows past the limit; one of exactly
        // max_bytes is still accepted.
        if (body.size() + length > request.max_bytes) {
            too_big = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    // Returning false from the callback makes the library report a cancelled request, so both
    // flags must be tested before response, or the real reason would be lost behind "request
    // failed".
    if (too_big) {
        answer.error = url + ": the document is larger than " + std::to_string(request.max_bytes) + " bytes";
    } else if (late) {
        answer.error = url + ": timed out after " + std::to_string(timeout.count()) + " ms";
    } else if (!response) {
        const auto code = response.error();
        const std::string ms = std::to_string(timeout.count()) + " ms";
        std::string why;
        switch (code) {
            case httplib::Error::Connection: why = "cannot connect (nothing answers at that address)"; break;
            case httplib::Error::ConnectionTimeout: why = "timed out after " + ms + " while connecting"; break;
            case httplib::Error::Read: why = "timed out after " + ms + " waiting for the answer, or the server hung up"; break;
            default: why = "request failed"; break;
        }
        answer.error = url + ": " + why + " (" + httplib::to_string(code) + ")";
    } else if (response->status != 200) {
        answer.error = url + ": the server answered HTTP " + std::to_string(response->status);
    } else {
        answer.ok = true;
        answer.body = std::move(body);
    }
}
