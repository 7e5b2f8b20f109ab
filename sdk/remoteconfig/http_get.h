#pragma once
// One plain GET for remote configuration, behind a C entry point. On the desktop it lives
// in its own module (nf_http), loaded the first time a document is fetched over http: the
// HTTP client and the TLS and compression libraries under it cost a few megabytes of
// memory in every process, and most runs read their document from a file or not at all.
// The browser build links it in directly (its client is the browser's own).

#include <chrono>
#include <cstddef>
#include <string>

namespace nf::remoteconfig::detail {

struct HttpRequest {
    bool tls = false;
    std::string host;
    int port = 80;
    std::string path = "/";
    std::string url;  // the whole address, for the error messages
    std::chrono::milliseconds timeout{0};
    std::chrono::steady_clock::time_point deadline;
    std::size_t max_bytes = 0;
};

struct HttpAnswer {
    bool ok = false;  // a 200 answer of at most max_bytes, read by the deadline
    std::string body;
    std::string error;  // why not, when !ok
};

using HttpGetFn = void (*)(const HttpRequest&, HttpAnswer&);

}  // namespace nf::remoteconfig::detail

extern "C" void nf_http_get(const nf::remoteconfig::detail::HttpRequest& request,
                            nf::remoteconfig::detail::HttpAnswer& answer);
