#pragma once
// Internal to sdk/ads: the state shared by the AdNetwork and every handle it hands out.
// Handles hold it by shared_ptr, so a handle that outlives the network finds it stopped
// instead of dangling. One mutex guards everything here; it is never held while a handler
// runs or while a line is logged (a log listener may read the overlay).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/full_screen_ads.h"

namespace nf::ads::detail {

class NetworkCore {
public:
    NetworkCore(Clock& clock, Log& log, AdMode mode, std::uint32_t seed);

    void start(Event<AppState>* app_state_event);
    void shutdown();

    // Runs work on the worker at the first pump whose "now" is at or past due. Thread-safe.
    void schedule(double due, std::function<void()> work);
    void pump();

    // Draws a load's outcome for the current mode; called with m_mutex held.
    struct Outcome {
        double latency = 0.0;
        std::optional<AdError> error;
    };
    Outcome draw_load_outcome_locked(const std::string& unit);
    std::int64_t draw_paid_value_locked();
    std::string describe_request_locked(const AdRequest& request) const;

    OverlaySnapshot snapshot() const;

    Clock& clock;
    Log& log;

    // Everything below is guarded by mutex.
    mutable std::mutex mutex;
    bool alive = false;
    AdMode mode;
    RequestConfiguration config;
    bool pause_on_background = false;
    bool initialize_requested = false;
    bool initialized = false;
    AppState app_state = AppState::foreground;
    int next_id = 1;

    struct AdState {
        bool shown = false;  // shown, or a show was tried and failed
        bool destroyed = false;
        std::weak_ptr<FullScreenAd> ad;  // once it is gone, nothing can ask for this state
    };
    // Live full-screen ads only: the state of one whose object is gone is dropped at the
    // next load, so a run of thousands of levels keeps no trail of old ads.
    std::map<int, AdState> ads;

    struct BannerState {
        bool destroyed = false;
        bool loaded = false;
        bool hidden = false;
        std::uint64_t load_generation = 0;  // a newer load supersedes an older one
        std::uint64_t shown_order = 0;      // the latest shown banner is the visible one
        std::string unit;
        AdSize size;
        AdPosition position = AdPosition::bottom;
        std::weak_ptr<BannerView> view;
    };
    // Dropped, like ads, once destroyed and their view is gone.
    std::map<int, BannerState> banners;
    // The banner on screen: the latest shown of the loaded, unhidden, live ones.
    const BannerState* visible_banner_locked() const;
    std::uint64_t next_shown_order = 1;

    struct Overlay {
        OverlayKind kind = OverlayKind::none;
        AdFormat format = AdFormat::interstitial;
        std::string unit;
        std::string title;
        std::shared_ptr<FullScreenAd> ad;
        std::shared_ptr<BannerView> banner;
        std::function<void(const Reward&)> on_reward;
        std::function<void(std::optional<AdError>)> inspector_closed;
        double shown_at = 0.0;
        double duration = 0.0;
        double paused_total = 0.0;
        double paused_since = -1.0;  // >= 0 while the countdown stands still
    };
    std::optional<Overlay> overlay;
    double overlay_elapsed_locked(const Overlay& o, double now) const;

    std::thread::id worker_id;

    // One event of an ad, raised at due unless the ad was destroyed meanwhile; what names
    // the event in the log line written when it is raised.
    void schedule_ad_event(double due, std::shared_ptr<FullScreenAd> ad, std::string what,
                           std::function<void(FullScreenAd&)> raise);
    void schedule_banner_event(double due, std::shared_ptr<BannerView> banner, std::string what,
                               std::function<void(BannerView&)> raise);

private:
    void worker_loop();

    std::mt19937 m_rng;
    Event<AppState>* m_app_state_event = nullptr;

    struct Key {
        double due;
        std::uint64_t order;
        bool operator<(const Key& other) const {
            return due < other.due || (due == other.due && order < other.order);
        }
    };
    std::map<Key, std::function<void()>> m_queue;
    std::uint64_t m_next_order = 0;
    std::condition_variable m_work;
    std::condition_variable m_done;
    bool m_stop = false;
    std::uint64_t m_pump_generation = 0;
    std::uint64_t m_done_generation = 0;
    double m_pump_now = 0.0;
    std::thread m_worker;

    friend class nf::ads::AdNetwork;
};

double uniform(std::mt19937& rng, double lo, double hi);
// "interstitial#3": how the log names one ad.
std::string label(AdFormat format, int id);

}  // namespace nf::ads::detail
