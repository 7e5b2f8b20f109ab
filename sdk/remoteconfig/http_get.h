#pragma once
// One plain GET for remote configuration, behind a C entry point. On the desktop it lives
// in its own module (nf_http, over libcurl), loaded the first time a document is fetched
// over http: the HTTP client and the TLS and compression libraries under it cost a few
// megabytes of memory in every process, and most runs read their document from a file or
// not at all. The browser build links in http_get_web.cpp instead (its client is the
// browser's own).
//
// The request carries one deadline for the whole exchange (connecting, the headers and the
// body) and one cap on the bytes of the answer (headers and body together, the body as
// decoded), so a server can neither hold the fetch past its deadline nor grow it past the
// cap. `cancel`, when set, ends the exchange within a few tens of milliseconds.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace nf::remoteconfig::detail {

struct HttpRequest {
    bool tls = false;
    std::string host;
    int port = 80;
    std::string path = "/";
    std::string shown_url;  // the address as the error messages show it (no secrets)
    std::chrono::milliseconds timeout{0};
    std::chrono::steady_clock::time_point deadline;
    std::size_t max_bytes = 0;
    const std::atomic<bool>* cancel = nullptr;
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
