/*
 * Turns a document of key and text pairs, fetched from a file or an http(s) address, into the
 * configuration values the game reads, over a set of defaults. Each fetch runs on a thread of its
 * own: the source is read whole, parsed, and the outcome is posted to the main loop dispatcher,
 * where a good one replaces the active values and a failed one leaves them alone. Threads and
 * queued completions share one reference-counted state, so they do not depend on the service
 * object itself. Lookups try the active values first, then the defaults. The destructor signals
 * running fetches, joins their threads, then logs failures the main loop has not yet reported.
 */
#include "sdk/remoteconfig/remote_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "sdk/remoteconfig/http_get.h"

#ifndef NF_HTTP_LINKED
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>
#endif

namespace nf::remoteconfig {
namespace {

// The compiled-in document: what the game uses until a fetch has activated remote values.
constexpr std::string_view bundled_json = R"json({
  "config_level_open": "1,2,3,4,5,6,7,8,9"
})json";

using FetchResult = FetchOutcome;

// Supplies the article for arrays and objects so the error sentences read well; the remaining
// types use the JSON library's own names.
std::string json_type_name(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return value.type_name();
}

// Puts the source in front of a parse error, so the message says which document was bad. The
// outcome's source field stays unset here; the fetch thread fills it in at the end.
FetchResult parse_result(const std::string& text, const std::string& source) {
    FetchResult result;
    std::string error;
    if (auto values = parse_document(text, &error)) {
        result.ok = true;
        result.values = std::move(*values);
    } else {
        result.error = source + ": " + error;
    }
    return result;
}

// Expects a mode already known not to be a regular file or a folder. The last line catches
// whatever the four tests do not name.
const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Opened without blocking and checked on the open file, so a FIFO (whose open waits for a
// writer) or a device swapped in after a check is refused all the same.
FetchResult read_file(const std::string& path) {
    FetchResult result;
    // A socket cannot even be opened: say what it is rather than that open failed.
    if (struct stat named {}; ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
        result.error = path + " is " + kind_of(named.st_mode) + ", not a regular file: refused (it could block or never end)";
        return result;
    }
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer. O_CLOEXEC
    // keeps the descriptor out of child processes, and O_NOCTTY stops a terminal device from
    // becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = "cannot open " + path + " (" + std::strerror(errno) + ")";
        return result;
    }
    // Closes the descriptor on every return below, and also when a string allocation throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // These checks look at the open descriptor, not the path, so they describe exactly what will
    // be read even if the path was replaced after the first stat. Folders get past that first
    // check on purpose and receive their own message here.
    if (::fstat(fd, &info) != 0) {
        result.error = "cannot read " + path + " (" + std::strerror(errno) + ")";
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = path + " is a folder, not a configuration file";
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = path + " is " + kind_of(info.st_mode) + ", not a regular file: refused (it could block or never end)";
        return result;
    }
    const std::string too_big = path + " is larger than " + std::to_string(max_document_bytes) + " bytes";
    // Refuses a file already over the limit before reading any of it; the loop below repeats the
    // check on the bytes really read.
    if (static_cast<std::uintmax_t>(info.st_size) > max_document_bytes) {
        result.error = too_big;
        return result;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived; this is no failure, so try again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = "cannot read " + path + " (" + std::strerror(errno) + ")";
            return result;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // The text can pass the limit by at most one buffer, 8192 bytes, before it is refused.
        if (text.size() > max_document_bytes) {  // it grew while being read
            result.error = too_big;
            return result;
        }
    }
    return parse_result(text, path);
}

// An http address taken apart for the request. The host keeps the brackets of an IPv6 literal,
// because the client joins host, port and path into an address again; the path carries the query
// with it.
struct HttpTarget {
    bool tls = false;
    std::string host;
    int port = 80;
    std::string path = "/";
};

// "http[s]://host[:port][/path][?query]"; the fragment is never sent.
std::optional<HttpTarget> parse_http_url(std::string_view url, std::string& error) {
    HttpTarget target;
    const std::string shown = redact_source(url);
    if (url.starts_with("https://")) {
        target.tls = true;
        target.port = 443;
        url.remove_prefix(std::string_view("https://").size());
    } else {
        url.remove_prefix(std::string_view("http://").size());
    }
    const auto authority_end = url.find_first_of("/?#");
    std::string_view authority = url.substr(0, authority_end);
    if (authority_end != std::string_view::npos) {
        std::string_view rest = url.substr(authority_end);
        rest = rest.substr(0, rest.find('#'));
        target.path = rest.starts_with('/') ? std::string(rest) : "/" + std::string(rest);
    }
    if (authority.find('@') != std::string_view::npos) {
        // A password on the command line or in a log is a leak waiting to happen; a token
        // in the query is the supported way to authenticate.
        error = shown + ": a login in the address (user:password@host) is not supported; serve the document without one";
        return std::nullopt;
    }
    // An IPv6 literal is bracketed and full of colons: the port's colon is the one after
    // the closing bracket, if there is one.
    std::size_t host_end = 0;
    if (authority.starts_with('[')) {
        host_end = authority.find(']');
        // A position of 1 means "[]", brackets with no address between them.
        if (host_end == std::string_view::npos || host_end == 1) {
            error = "bad host in " + shown + ": an IPv6 address goes in brackets, as in http://[::1]:8080/";
            return std::nullopt;
        }
        // Steps past the bracket, so the search for the port starts after the address. For
        // "[::1]:8080" the bracket is at 4, host_end becomes 5, and the colon found at 5 leaves
        // the host "[::1]" and the port "8080".
        ++host_end;
        if (host_end < authority.size() && authority[host_end] != ':') {
            error = "bad host in " + shown + ": only a port may follow the bracketed address";
            return std::nullopt;
        }
    }
    const auto colon = authority.find(':', host_end);
    // Two colons without brackets, as in "::1", cannot be split into host and port without
    // guessing, so the address is refused.
    if (host_end == 0 && colon != std::string_view::npos && authority.find(':', colon + 1) != std::string_view::npos) {
        error = "bad host in " + shown + ": an IPv6 address goes in brackets, as in http://[::1]:8080/";
        return std::nullopt;
    }
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The number must use up all the text after the colon: "80x" stops early, "99999" is above
        // 65535, and "host:" with nothing after the colon is refused too.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value <= 0 || value > 65535) {
            error = "bad port in " + shown;
            return std::nullopt;
        }
        target.port = value;
        authority = authority.substr(0, colon);
    }
    if (authority.empty()) {
        error = "no host in " + shown;
        return std::nullopt;
    }
    target.host = std::string(authority);
    return target;
}

#ifndef NF_HTTP_LINKED
// The module is looked for next to the executable, then where the build put it, then on
// the loader's own path. Loaded once and kept: the fetch workers may still be using it.
detail::HttpGetFn load_http_get(std::string& error) {
    static std::mutex mutex;
    static detail::HttpGetFn loaded = nullptr;
    static std::string failure;
    // Held through the whole load, so fetches that start together load the module once and the
    // later ones pick up the stored result.
    std::lock_guard lock(mutex);
    if (loaded) return loaded;
    // A failure is remembered for the rest of the run: later fetches get the same text and the
    // disk is not searched again. The text is never empty once set, so it doubles as the flag.
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    std::vector<std::string> candidates;
    std::error_code ec;
    // The link leads to the running executable, whatever the current folder is. If it cannot be
    // read, this candidate is skipped and the other two are still tried.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back((exe.parent_path() / NF_HTTP_MODULE_NAME).string());
    candidates.emplace_back(NF_HTTP_MODULE_PATH);
    candidates.emplace_back(NF_HTTP_MODULE_NAME);
    std::string why;
    for (const std::string& path : candidates) {
        // RTLD_NOW resolves the module's symbols here, so a missing library shows up as a load
        // error and not in the middle of a fetch. RTLD_LOCAL keeps its symbols from being used to
        // resolve others loaded later.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (const char* e = dlerror()) why = e;
            continue;
        }
        // The symbol carries no type, so the cast relies on the module being built with the same
        // HttpRequest and HttpAnswer layout as this code.
        if (auto fn = reinterpret_cast<detail::HttpGetFn>(dlsym(module, "nf_http_get"))) return loaded = fn;
        why = path + " has no nf_http_get";
        dlclose(module);
    }
    // Holds the reason from the last candidate that failed; earlier reasons are overwritten.
    failure = "the HTTP client module " NF_HTTP_MODULE_NAME " cannot be loaded (" + why + ")";
    error = failure;
    return nullptr;
}
#endif

// Runs on the fetch thread and blocks until the exchange ends. Errors from the address parser
// already contain the redacted address, while those from the module loader do not and get it added
// here.
FetchResult fetch_http(const std::string& url, const std::string& shown, std::chrono::milliseconds timeout,
                       std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
    FetchResult result;
    std::string error;
    const auto target = parse_http_url(url, error);
    if (!target) {
        result.error = error;
        return result;
    }
#ifdef NF_HTTP_LINKED
    const detail::HttpGetFn get = &nf_http_get;
#else
    const detail::HttpGetFn get = load_http_get(error);
    if (!get) {
        result.error = shown + ": " + error;
        return result;
    }
#endif
    detail::HttpRequest request;
    request.tls = target->tls;
    request.host = target->host;
    request.port = target->port;
    request.path = target->path;
    // The client builds its error texts from this redacted form, never from the host and path it
    // connects to.
    request.shown_url = shown;
    request.timeout = timeout;
    request.deadline = deadline;
    request.max_bytes = max_document_bytes;
    request.cancel = cancel;
    detail::HttpAnswer answer;
    get(request, answer);
    if (!answer.ok) {
        result.error = std::move(answer.error);
        return result;
    }
    return parse_result(answer.body, shown);
}

FetchResult fetch_source(const std::string& source, const std::string& shown, std::chrono::milliseconds timeout,
                         std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel) {
    if (source.empty()) return {false, {}, "no source given", {}};
    if (source.starts_with("http://") || source.starts_with("https://"))
        return fetch_http(source, shown, timeout, deadline, cancel);
    if (source.starts_with("file://")) return read_file(source.substr(std::string_view("file://").size()));
    return read_file(source);
}

}  // namespace

std::string_view bundled_defaults_json() { return bundled_json; }

std::string redact_source(std::string_view source) {
    const auto scheme_end = source.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) return std::string(source);
    for (char c : source.substr(0, scheme_end))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::string(source);
    const std::string_view scheme = source.substr(0, scheme_end);
    if (scheme.size() == 4 && std::tolower(static_cast<unsigned char>(scheme[0])) == 'f' &&
        std::tolower(static_cast<unsigned char>(scheme[1])) == 'i' &&
        std::tolower(static_cast<unsigned char>(scheme[2])) == 'l' &&
        std::tolower(static_cast<unsigned char>(scheme[3])) == 'e')
        return std::string(source);  // a path, no login and no query
    std::string out(source.substr(0, scheme_end + 3));
    std::string_view rest = source.substr(scheme_end + 3);
    const auto authority_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authority_end);
    // Searches for the last '@', so a password that itself contains one is hidden in full.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        out += "***@";
        authority.remove_prefix(at + 1);
    }
    out += authority;
    if (authority_end == std::string_view::npos) return out;
    rest.remove_prefix(authority_end);
    const auto query = rest.find('?');
    const auto fragment = rest.find('#');
    // A missing mark is npos, the largest value, so min picks whichever mark exists, or the whole
    // rest when neither does. A '?' after the '#' belongs to the fragment and adds no "?***" of
    // its own.
    out += rest.substr(0, std::min(query, fragment));
    if (query < fragment) out += "?***";
    if (fragment != std::string_view::npos) out += "#***";
    return out;
}

// All or nothing: one empty key or one unsupported value refuses the whole document. The error
// pointer may be null.
std::optional<Values> parse_document(std::string_view text, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<Values> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    nlohmann::json document;
    // The out_of_range handler has to come before the general one, because it derives from the
    // same base class and would otherwise never be reached.
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::out_of_range& e) {
        // 1e999 and the like: valid JSON syntax, but no double holds it.
        return fail(std::string("a number is out of range: ") + e.what());
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("malformed JSON: ") + e.what());
    }
    if (!document.is_object()) {
        return fail("the document must be a JSON object of key -> text value, not " + json_type_name(document));
    }
    Values values;
    for (const auto& [key, value] : document.items()) {
        if (key.empty()) return fail("the document holds an empty key");
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number_integer()) {
            // Unsigned numbers have their own branch because values above the signed 64-bit range,
            // such as 18446744073709551615, would not survive the signed one.
            values[key] = value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                                     : std::to_string(value.get<std::int64_t>());
        } else if (value.is_number_float()) {
            // Written by the JSON library, so 1.50 in the document becomes the text "1.5".
            values[key] = value.dump();
        } else if (value.is_boolean()) {
            values[key] = value.get<bool>() ? "true" : "false";
        } else {
            return fail("key '" + key + "': a value must be text, a number or true/false, not " + json_type_name(value));
        }
    }
    return values;
}

// Owned jointly by the service, the fetch threads and the completions waiting in the dispatcher.
// The log and the dispatcher are held by reference, so both must outlive all of these.
struct RemoteConfig::State {
    State(Log& l, MainLoopDispatcher& d, Values v) : log(l), dispatcher(d), defaults(std::move(v)) {}

    Log& log;
    MainLoopDispatcher& dispatcher;

    // Guards the fields from defaults down to listener. It is not recursive, so no callback may
    // run while it is held.
    mutable std::mutex mutex;
    Values defaults;
    Values active;
    // Stays true after the first good fetch; a later failure does not reset it.
    bool activated = false;
    int in_flight = 0;
    int next_fetch = 1;
    // Failures posted to the main loop and not yet reported there, by fetch: a run that ends
    // first still says why its fetch failed.
    std::map<int, std::string> unreported;
    std::function<void(const FetchOutcome&)> listener;

    // Set by the destructor: fetches still running let go at once.
    std::atomic<bool> closing{false};

    // The flag is shared with the thread, which sets it as its last step, so a join after seeing
    // it set hardly waits.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex workers_mutex;
    std::list<Worker> workers;

    // Called at the start of a new fetch, so finished threads do not pile up over a long run.
    // Threads still working are left in the list.
    void join_finished() {
        std::lock_guard lock(workers_mutex);
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->finished->load()) {
                it->thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Each call must be matched by one post_completion with the returned id, which lowers the
    // count again.
    int begin_fetch() {
        std::lock_guard lock(mutex);
        ++in_flight;
        return next_fetch++;
    }

    // Hands an outcome to the main loop, where it is activated and reported.
    static void post_completion(const std::shared_ptr<State>& state, int id, FetchOutcome result, Callback done) {
        // Recorded before posting: the main loop may run the completion at once, and it would find
        // nothing to erase and stay silent about the failure.
        if (!result.ok) {
            std::lock_guard lock(state->mutex);
            state->unreported[id] = result.error;
        }
        state->dispatcher.post([state, id, result = std::move(result), done = std::move(done)]() mutable {
            std::size_t count = 0;
            bool report = false;
            std::function<void(const FetchOutcome&)> tell;
            {
                std::lock_guard lock(state->mutex);
                // Lowered before the callbacks run, so a callback that asks for the fetches in
                // flight no longer counts its own.
                --state->in_flight;
                if (result.ok) {
                    // Replaces the whole set instead of merging, so a key absent from the new
                    // document falls back to its default. When fetches overlap, the completion
                    // that runs last decides. This is a copy because the listener still receives
                    // the values in the outcome.
                    state->active = result.values;
                    state->activated = true;
                    count = state->active.size();
                }
                report = state->unreported.erase(id) > 0;  // else said when the service ended
                // Copied so it can be called after the lock is released; a listener that reads a
                // value takes the same mutex and would otherwise deadlock.
                tell = state->listener;
            }
            if (result.ok) {
                state->log.info("[remoteconfig] activated {} keys from {}", count, result.source);
            } else if (report) {
                state->log.error("[remoteconfig] fetch failed: {}; keeping the last activated values", result.error);
            }
            // Both callbacks run after the new values are in place, so they can read them right
            // away. The listener comes first, then the callback of this fetch, with an empty error
            // on success.
            if (tell) tell(result);
            if (done) done(result.ok, result.ok ? std::string() : result.error);
        });
    }
};

RemoteConfig::RemoteConfig(Log& log, MainLoopDispatcher& dispatcher, Values defaults)
    : m_state(std::make_shared<State>(log, dispatcher, std::move(defaults))) {}

RemoteConfig::~RemoteConfig() {
    // Must come before the joins: the http client polls this flag, and without it the destructor
    // could wait out a fetch's whole timeout.
    m_state->closing.store(true);
    {
        // Holding this lock while joining is fine because the fetch threads take the other mutex
        // and never this one.
        std::lock_guard lock(m_state->workers_mutex);
        for (auto& worker : m_state->workers) worker.thread.join();
    }
    std::map<int, std::string> unreported;
    {
        // Taken after the joins, when no thread can add another failure. Completions still queued
        // then find their entry gone and do not log the same failure twice.
        std::lock_guard lock(m_state->mutex);
        unreported.swap(m_state->unreported);
    }
    for (const auto& [id, error] : unreported)
        m_state->log.error("[remoteconfig] fetch failed: {}; keeping the last activated values", error);
}

// Replaces all defaults, unlike the bundled variant, which overwrites the keys it holds and leaves
// the others.
void RemoteConfig::set_defaults(Values defaults) {
    std::lock_guard lock(m_state->mutex);
    m_state->defaults = std::move(defaults);
}

void RemoteConfig::set_defaults_from_bundle() {
    std::string error;
    auto values = parse_document(bundled_json, &error);
    if (!values) {
        m_state->log.error("[remoteconfig] the bundled defaults are broken: {}", error);
        return;
    }
    std::lock_guard lock(m_state->mutex);
    for (auto& [key, value] : *values) m_state->defaults[key] = std::move(value);
}

void RemoteConfig::set_completion_listener(std::function<void(const FetchOutcome&)> listener) {
    std::lock_guard lock(m_state->mutex);
    m_state->listener = std::move(listener);
}

// Feeds a ready outcome through the same completion path as a real fetch, without a thread or any
// reading. It still needs an id, since the completion lowers the count of fetches in flight.
void RemoteConfig::activate_recorded(FetchOutcome outcome, Callback done) {
    const int id = m_state->begin_fetch();
    State::post_completion(m_state, id, std::move(outcome), std::move(done));
}

void RemoteConfig::fetch_and_activate(std::string source, std::chrono::milliseconds timeout, Callback done) {
    // The thread captures this pointer and not the service, so it holds everything it uses.
    auto state = m_state;
    state->join_finished();
    const int id = state->begin_fetch();
    // Computed before the source is moved into the thread. From here on, logs and outcomes carry
    // this redacted form.
    std::string shown = redact_source(source);
    state->log.info("[remoteconfig] fetch from {} started (timeout {} ms)", shown, timeout.count());

    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([state, id, source = std::move(source), shown = std::move(shown), timeout,
                        done = std::move(done), finished]() mutable {
        // Every part of the fetch answers by this deadline (the file reader by its size cap).
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // An exception leaving a thread ends the whole game: every one becomes the fetch's
        // error, and the last activated values stay.
        FetchResult result;
        try {
            result = fetch_source(source, shown, timeout, deadline, &state->closing);
        } catch (const std::exception& e) {
            result = {false, {}, shown + ": " + e.what(), {}};
        } catch (...) {
            result = {false, {}, shown + ": the fetch failed with an unknown exception", {}};
        }
        // Set here for successes and failures alike, since none of the readers fills it in.
        result.source = shown;
        State::post_completion(state, id, std::move(result), std::move(done));
        // Set after the completion is posted, so a thread marked finished has nothing left to do.
        finished->store(true);
    });
    // The thread may already be done by now; that is harmless, because the shared flag keeps the
    // answer until the next clean-up or the destructor joins it.
    std::lock_guard lock(state->workers_mutex);
    state->workers.push_back({std::move(thread), finished});
}

// Returns a copy, because a completion may replace the map as soon as the lock is released. An
// unknown key gives an empty text, the same as a key set to an empty text; has_key tells the two
// apart.
std::string RemoteConfig::get_value(std::string_view key) const {
    std::lock_guard lock(m_state->mutex);
    const std::string k(key);
    if (auto it = m_state->active.find(k); it != m_state->active.end()) return it->second;
    if (auto it = m_state->defaults.find(k); it != m_state->defaults.end()) return it->second;
    return {};
}

bool RemoteConfig::has_key(std::string_view key) const {
    std::lock_guard lock(m_state->mutex);
    const std::string k(key);
    return m_state->active.contains(k) || m_state->defaults.contains(k);
}

// Lists the activated keys alone, so it is empty until a fetch has succeeded, even when defaults
// are set.
std::vector<std::string> RemoteConfig::keys() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> out;
    for (const auto& [key, value] : m_state->active) out.push_back(key);
    return out;
}

bool RemoteConfig::has_activated() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->activated;
}

// A fetch counts until its completion has run on the main loop, so the number can stay above zero
// after the thread itself has ended.
int RemoteConfig::fetches_in_flight() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->in_flight;
}

}  // namespace nf::remoteconfig
