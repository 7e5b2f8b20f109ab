#pragma once
// The local remote-configuration service: defaults, then fetch-and-activate from a JSON
// document of key -> text value, read from a file or served over plain http.
//
// Threads. fetch_and_activate() returns at once; the fetch runs on its own thread, with a
// deadline. Its completion (success or failure) is posted to the main-loop dispatcher, and
// the activation of the new values happens there, inside that posted work, just before the
// callback. Values therefore change only on the main loop, between frames. Reads take a
// small lock, so they are safe from any thread too.
//
// Failure keeps the last activated values. A malformed document is a failure with a message
// that says what is wrong; it never throws out of the service.
//
// Document. A JSON object; each value must be a string, a number (stored as its decimal
// text: 7 -> "7", 2.5 -> "2.5") or true/false ("true"/"false"). null, arrays and nested
// objects are refused, and so is the whole document with them.
//
// Lifetime. The dispatcher and log must outlive the service. The destructor stops fetches
// still running (an http fetch lets go within a few tens of milliseconds) and waits for
// them; their completions, once posted, still run safely and still call their callbacks.
//
// Limits. Every fetch has one deadline (connecting, the headers and the body together) and
// one size cap (max_document_bytes, headers and body together). A file source must be a
// regular file: a FIFO, a device or a folder could block or never end, and is refused.
//
// Secrets. Logs, errors and recordings show a source through redact_source(): an address's
// login and query never reach them.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"

namespace nf::remoteconfig {

using Values = std::map<std::string, std::string>;

// The compiled-in default document: the default open-level order.
std::string_view bundled_defaults_json();  // {"config_level_open": "1,2,3,4,5,6,7,8,9"}

// Parses a document as described above. nullopt with a message on error.
std::optional<Values> parse_document(std::string_view text, std::string* error = nullptr);

// Largest document accepted from a file or a server.
inline constexpr std::size_t max_document_bytes = 1 << 20;

// A source as logs and errors show it: in an address ("scheme://...", not "file://") the
// login and the query (and fragment) become "***": "http://***@host/doc?***". A file path
// is shown as it is.
std::string redact_source(std::string_view source);

// How a fetch ended: what the completion activated, or why it failed. `source` is the
// redacted source. A replay feeds these back instead of fetching.
struct FetchOutcome {
    bool ok = false;
    Values values;
    std::string error;
    std::string source;
};

class RemoteConfig {
public:
    using Callback = std::function<void(bool ok, std::string error)>;

    RemoteConfig(Log& log, MainLoopDispatcher& dispatcher, Values defaults = {});
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    void set_defaults(Values defaults);
    void set_defaults_from_bundle();  // adds the bundled document's values to the defaults

    // source: "http://host[:port]/path[?query]" (or "https://"; fetched with libcurl on the
    // desktop; timeout is the whole fetch's deadline; an address with a login is refused),
    // "file://path", or a plain file path. done runs on the main loop (through the
    // dispatcher) with ok and, on failure, the reason. done may be empty. Fetches may
    // overlap; each activates in the order its completion runs.
    void fetch_and_activate(std::string source, std::chrono::milliseconds timeout, Callback done);

    // An outcome an earlier run's fetch had (a replay), activated on the main loop exactly
    // as that fetch's completion was, with the same log line. Opens no source.
    void activate_recorded(FetchOutcome outcome, Callback done);

    // Told every completion, on the main loop, after its activation and before its done:
    // how a recording learns what the run received.
    void set_completion_listener(std::function<void(const FetchOutcome&)> listener);

    // The activated value, else the default, else "".
    std::string get_value(std::string_view key) const;
    bool has_key(std::string_view key) const;  // activated or default
    // The keys the remote holds: those of the last activated document, sorted. Empty before
    // the first successful fetch.
    std::vector<std::string> keys() const;
    bool has_activated() const;
    int fetches_in_flight() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace nf::remoteconfig
