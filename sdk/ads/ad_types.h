#pragma once
// Plain types of the local advertising network: formats, modes, requests, errors, rewards,
// paid values, the network's own sample ad units, and the event slot every ad object and
// the network itself expose.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nf::ads {

enum class AdFormat { banner, interstitial, rewarded, rewarded_interstitial, app_open };
std::string_view to_string(AdFormat format);  // "banner", "interstitial", "rewarded", ...

// How the local network answers. Chosen by `--ads MODE` and switchable at run time.
enum class AdMode {
    fill,       // loads succeed after 0.5-1.5 s of clock time
    nofill,     // loads fail after the same latency with a no-fill error
    slow,       // loads succeed after 6-9 s of clock time
    fail_show,  // loads succeed as in fill; every show fails with an error
};
std::string_view to_string(AdMode mode);  // the command-line spelling: "fill", "fail-show", ...
// Parses the command-line spelling ("fill", "nofill", "slow", "fail-show"). Unknown text
// gives nullopt and, when error is given, a message that lists the valid modes.
std::optional<AdMode> parse_ad_mode(std::string_view text, std::string* error = nullptr);

enum class AppState { foreground, background };
std::string_view to_string(AppState state);  // "Foreground", "Background"

// Child-directed treatment tag of the request configuration.
enum class ChildDirectedTag { unspecified, child_directed, not_child_directed };
std::string_view to_string(ChildDirectedTag tag);

enum class ScreenOrientation { portrait, landscape };

// The standard banner size, in density-independent points.
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize banner() { return AdSize{320, 50}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { bottom, top };

// Set once before initialize(); applies to every later request.
struct RequestConfiguration {
    ChildDirectedTag child_directed = ChildDirectedTag::unspecified;
    std::vector<std::string> test_device_ids;  // "SIMULATOR" and device ids
};

// One ad request. Keywords are passed through to the network (and to its log).
struct AdRequest {
    std::vector<std::string> keywords;
    AdRequest& add_keyword(std::string keyword) {
        keywords.push_back(std::move(keyword));
        return *this;
    }
};

// A load or show failure. The message is for logs; the code is stable for programs.
struct AdError {
    int code = 0;
    std::string message;
};
using LoadError = AdError;

// Error codes the local network uses.
namespace error_code {
inline constexpr int internal = 0;
inline constexpr int invalid_request = 1;  // empty ad unit
inline constexpr int no_fill = 3;
inline constexpr int already_shown = 10;   // show of an ad that was shown (or failed) before
inline constexpr int show_failed = 11;     // fail-show mode
inline constexpr int another_ad_showing = 12;
inline constexpr int destroyed = 13;       // show of a destroyed ad
inline constexpr int not_initialized = 20; // ad inspector before initialize completed
}  // namespace error_code

// The reward a rewarded format grants when it was watched to the end.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// Revenue of one impression: an integer value in micros of the currency.
struct AdValue {
    std::string currency_code;
    std::int64_t value = 0;
};

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// The network's own published sample ad units, one per format. Any non-empty unit fills
// in this network; these are the ones a test build uses.
namespace sample_units {
inline constexpr std::string_view banner = "ninefold-test/banner";
inline constexpr std::string_view interstitial = "ninefold-test/interstitial";
inline constexpr std::string_view rewarded = "ninefold-test/rewarded";
inline constexpr std::string_view rewarded_interstitial = "ninefold-test/rewarded-interstitial";
inline constexpr std::string_view app_open = "ninefold-test/app-open";
}  // namespace sample_units
std::string_view sample_unit(AdFormat format);

// A list of handlers raised by the network on its worker thread. connect() and disconnect()
// are safe from any thread, including from inside a handler; a handler connected while the
// event is being raised is called from the next raise on. Handlers run outside the slot's
// lock, in the order they were connected.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int connect(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers.emplace_back(m_next_id, std::move(handler));
        return m_next_id++;
    }
    void disconnect(int id) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
    }
    void disconnect_all() {
        std::lock_guard lock(m_mutex);
        m_handlers.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

    // Raised by the network only (on its worker thread).
    void raise(const Args&... args) const {
        std::vector<std::pair<int, Handler>> copy;
        {
            std::lock_guard lock(m_mutex);
            copy = m_handlers;
        }
        for (auto& entry : copy) entry.second(args...);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, Handler>> m_handlers;
    int m_next_id = 1;
};

}  // namespace nf::ads
