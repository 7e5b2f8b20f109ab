#pragma once
// The local advertising network: one AdNetwork per run, shaped like an advertising SDK on a
// phone, so the game's ad manager is written against the real kind of interface.
//
// Threads. Every callback and event (initialisation complete, load results, banner and
// full-screen events, rewards, app-state changes, the inspector result) is raised on the
// network's own worker thread, never on the caller's thread and never inside the stack of
// the call that caused it (load(), show(), close_current_ad()...). Game handlers must hand
// their work to the main loop (nf::MainLoopDispatcher::post) before they touch game state.
//
// Time. Latencies are measured on the engine's Clock. Nothing is raised on its own: the
// engine calls pump() at the start of every frame, after advancing the clock and before
// draining the dispatcher. pump() hands "now" to the worker, which raises every event due
// at or before now, in due-time order and, for equal times, in scheduling order; pump()
// returns only when that batch is finished. A seeded headless run on the virtual clock is
// therefore reproducible frame for frame. Events scheduled by a handler during a batch and
// already due run in the same batch.
//
// Ownership. Ads and banners are shared_ptr handles. A scheduled event keeps its ad alive
// until it has been raised, so dropping a handle never loses a pending callback; destroy()
// stops every further event of that ad. Handles may outlive the AdNetwork: once it is gone
// their calls do nothing (and are logged).
//
// Log. Every request, result, show, close and event goes to the log as one information line
// starting with "[ads] ". The game's own fixed texts are the game's to write.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "sdk/ads/ad_types.h"

namespace nf::ads {

namespace detail { class NetworkCore; }

// What the frontend draws over the game, read as one consistent copy from any thread.
enum class OverlayKind {
    none,
    full_screen_ad,  // a shown interstitial, rewarded, rewarded interstitial or app-open ad
    landing_page,    // the page a banner click opened
    inspector,       // the ad inspector
};

struct OverlaySnapshot {
    OverlayKind kind = OverlayKind::none;
    AdFormat format = AdFormat::interstitial;  // the ad's format (banner for a landing page)
    std::string title;                         // "Ad", or "Ad inspector"
    std::string unit;                          // the ad unit shown
    // Countdown of the card: 5 s for interstitial and app-open, 8 s for the rewarded kinds,
    // measured on the clock (it stands still in the background when pause-on-background is on).
    double seconds_remaining = 0.0;
    // The close control. Always available on this network: interstitial and app-open cards
    // may be skipped at once; a rewarded card closed before its countdown ends forfeits the
    // reward.
    bool close_available = false;
    // Rewarded kinds: the countdown has ended, so closing now grants the reward.
    bool reward_on_close = false;

    // The bottom banner: visible once loaded and shown, until hidden or destroyed.
    bool banner_visible = false;
    std::string banner_unit;
    AdSize banner_size;
    AdPosition banner_position = AdPosition::bottom;

    bool covers_game() const { return kind != OverlayKind::none; }
};

class AdNetwork {
public:
    // Load latencies, in seconds of clock time, drawn uniformly from a seeded generator.
    static constexpr double fill_latency_min = 0.5;
    static constexpr double fill_latency_max = 1.5;
    static constexpr double slow_latency_min = 6.0;
    static constexpr double slow_latency_max = 9.0;
    static constexpr double initialize_latency = 0.1;
    static constexpr double inspector_latency = 0.2;  // until the inspector is on screen
    // Countdown lengths of the full-screen card.
    static constexpr double interstitial_seconds = 5.0;  // also app-open
    static constexpr double rewarded_seconds = 8.0;      // also rewarded interstitial

    // clock and log must outlive the network. seed fixes latencies and paid values.
    AdNetwork(Clock& clock, Log& log, AdMode mode = AdMode::fill, std::uint32_t seed = 1);
    ~AdNetwork();  // stops the worker; events still pending are dropped (and logged)
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The mode decides each load when load() is called, and each show when show() is called.
    void set_mode(AdMode mode);
    AdMode mode() const;

    // Applies to requests made after the call. The child-directed tag asks for
    // non-personalised ads: the request's keywords are then not used (and the log says so).
    void set_request_configuration(RequestConfiguration config);
    RequestConfiguration request_configuration() const;

    // When on, the countdown of a full-screen card stands still while the application is in
    // the background. Default off.
    void set_pause_on_background(bool on);
    bool pause_on_background() const;

    // Starts the network. on_complete is raised on the worker initialize_latency seconds
    // later. Loads work before that too (as on real networks, the first request would
    // initialise implicitly); only the inspector needs a completed initialisation.
    void initialize(std::function<void(const InitializationStatus&)> on_complete);
    bool is_initialized() const;

    // Fed by the frontend's focus events and by tests. A change of state is raised to
    // app_state_changed subscribers on the worker at the next pump(); a repeat of the
    // current state is logged and not raised. The network starts in the foreground.
    void notify_app_state(AppState state);
    AppState app_state() const;
    Event<AppState> app_state_changed;

    // Opens the ad inspector as the current overlay. on_closed is raised when it is closed
    // with close_current_ad() (nullopt = opened and closed fine), or at once with an error
    // when the network is not initialised or another overlay is up.
    void open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed);

    // Main loop, once per frame (see the top of this file). Calling it from inside a handler
    // on the worker would wait on itself: that call is refused and logged.
    void pump();
    std::size_t pending_events() const;  // scheduled and not yet raised

    // The thread every callback runs on; tests compare it with their own.
    std::thread::id worker_thread_id() const;
    bool on_worker_thread() const;

    // Presentation, for the frontend and headless drivers; safe from any thread.
    OverlaySnapshot overlay() const;
    // The player's tap on the close control, or a bot's: closes the current overlay. A
    // rewarded card whose countdown has ended raises its reward, then closed; before that
    // only closed. Returns false when nothing is up.
    bool close_current_ad();
    // A tap on the card itself: raises click (and nothing else). False when nothing is up.
    bool click_current_ad();
    // A tap on the visible banner: raises its click and opened, and opens its landing page
    // as the current overlay; closing that raises the banner's closed. False when no banner
    // is visible or another overlay is up.
    bool click_banner();

    // For the ad classes' load functions.
    const std::shared_ptr<detail::NetworkCore>& core() const { return m_core; }

private:
    std::shared_ptr<detail::NetworkCore> m_core;
};

}  // namespace nf::ads
