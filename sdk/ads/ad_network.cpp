/*
 * Simulates an ad network with one worker thread and a queue of closures ordered by due time.
 * Public calls change shared state under the core's mutex, release it, log, and queue whatever has
 * to be raised. pump() then publishes the current time and blocks while the worker runs what is
 * due. Handlers run with the mutex released, so they can call back into the network. At most one
 * overlay (ad card, landing page or inspector) is up at a time, and opening, closing and clicking
 * all go through that single slot.
 */
#include "sdk/ads/ad_network.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "sdk/ads/network_core.h"

namespace nf::ads {
namespace detail {

// Maps one 32-bit draw onto [lo, hi): dividing by 2^32 keeps the fraction below 1. With lo 0.5 and
// hi 1.5, a draw of 2147483648 gives 0.5 + 1.0 * 0.5 = 1.0. Each call uses exactly one draw, which
// seeded runs depend on.
double uniform(std::mt19937& rng, double lo, double hi) {
    // Our own mapping rather than std::uniform_real_distribution, whose output is left to
    // the library: seeded runs must give the same latencies everywhere.
    return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
}

NetworkCore::NetworkCore(Clock& c, Log& l, AdMode m, std::uint32_t seed)
    : clock(c), log(l), mode(m), m_rng(seed) {}

// The lock is held until worker_id is stored. The new thread's first act is to take the same
// mutex, so no callback can run before pump() is able to recognise the worker by its id.
void NetworkCore::start(Event<AppState>* app_state_event) {
    std::lock_guard lock(mutex);
    m_app_state_event = app_state_event;
    alive = true;
    m_worker = std::thread([this] { worker_loop(); });
    worker_id = m_worker.get_id();
}

// Runs its body once: a second call finds alive false and returns. Clearing alive under the lock
// makes later schedule() calls drop their work, so nothing can be queued behind the swap below.
void NetworkCore::shutdown() {
    // Declared outside the locked block so that the closures and the overlay are destroyed on
    // return, with the mutex released, and so that the count is still there for the log line.
    std::map<Key, std::function<void()>> dropped;
    std::optional<Overlay> old_overlay;
    {
        std::lock_guard lock(mutex);
        if (!alive) return;
        alive = false;
        m_stop = true;
        m_app_state_event = nullptr;
        // The queued work and the overlay hold ads, and ads hold this core: dropping them
        // here breaks that cycle.
        dropped.swap(m_queue);
        old_overlay.swap(overlay);
    }
    // Both sides may be asleep: the worker waiting for a batch, and a pump() waiting for its batch
    // to end. Each wait tests m_stop, so each returns.
    m_work.notify_all();
    m_done.notify_all();
    if (m_worker.joinable()) {
        if (std::this_thread::get_id() == m_worker.get_id()) {
            m_worker.detach();  // destroyed from one of its own handlers
        } else {
            m_worker.join();
        }
    }
    log.info("[ads] network stopped; {} pending events dropped", dropped.size());
}

// Takes the mutex itself, so callers release it first. The running order number separates events
// with equal due times: two queued for 3.0 with numbers 4 and 5 run in that order. Once the core
// is stopped the work is discarded without being run.
void NetworkCore::schedule(double due, std::function<void()> work) {
    std::lock_guard lock(mutex);
    if (!alive) return;
    m_queue.emplace(Key{due, m_next_order++}, std::move(work));
}

// Hands one batch to the worker by raising m_pump_generation, then waits until m_done_generation
// catches up. The time is read once here, so the whole batch is judged against the same now.
void NetworkCore::pump() {
    if (std::this_thread::get_id() == worker_id) {
        log.error("[ads] pump() called from a network callback: refused (call it from the main loop)");
        return;
    }
    std::unique_lock lock(mutex);
    if (!alive) return;
    m_pump_now = clock.now();
    const std::uint64_t generation = ++m_pump_generation;
    // Between pumps the worker sits idle, so with nothing due it would only mark this
    // generation done. Marking it here spares a thread hand-off on nearly every frame,
    // which the browser's main thread (it may not block) pays for by spinning.
    if (m_queue.empty() || m_queue.begin()->first.due > m_pump_now) {
        // Making the two generations equal keeps the worker's wait condition false, so it stays
        // asleep until a pump finds something due.
        m_done_generation = generation;
        return;
    }
    m_work.notify_all();
    m_done.wait(lock, [&] { return m_stop || m_done_generation >= generation; });
}

// Holds the mutex except while a callback runs. A batch ends when the earliest entry lies after
// now, and only then is its generation marked done, which releases pump().
void NetworkCore::worker_loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stop || m_pump_generation != m_done_generation; });
        if (m_stop) break;
        const std::uint64_t generation = m_pump_generation;
        const double now = m_pump_now;
        // The head of the queue is looked up afresh on every turn, because the callback just run
        // may have scheduled something earlier than what was next.
        while (!m_stop && !m_queue.empty() && m_queue.begin()->first.due <= now) {
            // The entry leaves the queue before the lock is released: callbacks may add to the map
            // meanwhile, and pending_events() no longer counts this one.
            auto work = std::move(m_queue.begin()->second);
            m_queue.erase(m_queue.begin());
            lock.unlock();
            // An exception leaving the thread function would end the process through
            // std::terminate. Caught here, it costs only the one callback, and the batch goes on
            // so that pump() still returns.
            try {
                work();
            } catch (const std::exception& e) {
                log.error("[ads] a callback threw and was abandoned: {}", e.what());
            } catch (...) {
                log.error("[ads] a callback threw and was abandoned");
            }
            work = nullptr;  // release what it held before taking the lock again
            lock.lock();
        }
        m_done_generation = generation;
        m_done.notify_all();
    }
}

// Reads mode and advances m_rng without locking, so the caller must hold the mutex. An empty unit
// is refused before any draw. Every mode uses one draw, so switching modes does not shift the
// random sequence for later requests.
NetworkCore::Outcome NetworkCore::draw_load_outcome_locked(const std::string& unit) {
    Outcome outcome;
    if (unit.empty()) {
        outcome.error = AdError{error_code::invalid_request, "Invalid request: the ad unit is empty."};
        return outcome;
    }
    switch (mode) {
        case AdMode::fill:
        // A fail_show load succeeds just like fill: no error is set here.
        case AdMode::fail_show:
            outcome.latency = uniform(m_rng, AdNetwork::fill_latency_min, AdNetwork::fill_latency_max);
            break;
        case AdMode::nofill:
            outcome.latency = uniform(m_rng, AdNetwork::fill_latency_min, AdNetwork::fill_latency_max);
            outcome.error = AdError{error_code::no_fill, "No fill: the network has no ad to serve for unit " + unit + "."};
            break;
        case AdMode::slow:
            outcome.latency = uniform(m_rng, AdNetwork::slow_latency_min, AdNetwork::slow_latency_max);
            break;
    }
    return outcome;
}

// Shares the generator with the load latencies, so the order of loads and paid values matters in a
// seeded run. A draw of 50000 leaves 1000 after the modulo and gives 2000 micros, or $0.002; the
// largest result is 49999.
std::int64_t NetworkCore::draw_paid_value_locked() {
    // Micros of a dollar: between a tenth of a cent and five cents an impression.
    return 1000 + static_cast<std::int64_t>(m_rng() % 49000);
}

std::string NetworkCore::describe_request_locked(const AdRequest& request) const {
    if (config.child_directed == ChildDirectedTag::child_directed) {
        return "keywords not used (child-directed)";
    }
    return fmt::format("keywords=[{}]", fmt::join(request.keywords, ","));
}

// Time the overlay has been running, without its pauses. A negative paused_since means it is
// running now; otherwise time stops at that moment. Shown at 10, paused earlier for 2 and paused
// again since 16, it has run 16 - 10 - 2 = 4 seconds, whatever now is.
double NetworkCore::overlay_elapsed_locked(const Overlay& o, double now) const {
    const double until = o.paused_since >= 0.0 ? o.paused_since : now;
    return std::max(0.0, until - o.shown_at - o.paused_total);
}

std::string label(AdFormat format, int id) { return fmt::format("{}#{}", to_string(format), id); }

// Picks the loaded, unhidden banner with the highest shown_order, or null if there is none. The
// pointer leads into banners, so use it only while holding the mutex.
const NetworkCore::BannerState* NetworkCore::visible_banner_locked() const {
    const BannerState* best = nullptr;
    for (const auto& [id, banner] : banners) {
        if (banner.destroyed || !banner.loaded || banner.hidden) continue;
        if (!best || banner.shown_order > best->shown_order) best = &banner;
    }
    return best;
}

// The destroyed check is made when the event comes due, not when it is queued, so an ad destroyed
// in between stays silent. The lock ends before raise, since handlers may call methods that take
// it.
void NetworkCore::schedule_ad_event(double due, std::shared_ptr<FullScreenAd> ad, std::string what,
                                    std::function<void(FullScreenAd&)> raise) {
    schedule(due, [this, ad = std::move(ad), what = std::move(what), raise = std::move(raise)] {
        {
            std::lock_guard lock(mutex);
            if (!alive || ads[ad->id()].destroyed) return;
        }
        log.info("[ads] {} {}", label(ad->format(), ad->id()), what);
        raise(*ad);
    });
}

void NetworkCore::schedule_banner_event(double due, std::shared_ptr<BannerView> banner, std::string what,
                                        std::function<void(BannerView&)> raise) {
    schedule(due, [this, banner = std::move(banner), what = std::move(what), raise = std::move(raise)] {
        {
            std::lock_guard lock(mutex);
            if (!alive || banners[banner->id()].destroyed) return;
        }
        log.info("[ads] {} {}", label(AdFormat::banner, banner->id()), what);
        raise(*banner);
    });
}

OverlaySnapshot NetworkCore::snapshot() const {
    std::lock_guard lock(mutex);
    OverlaySnapshot snap;
    const double now = clock.now();
    if (overlay) {
        snap.kind = overlay->kind;
        snap.format = overlay->format;
        snap.title = overlay->title;
        snap.unit = overlay->unit;
        // Clamped at zero once the countdown has run out. This has to be set before
        // reward_on_close, which tests it; a non-empty on_reward is what marks a rewarded card.
        snap.seconds_remaining = std::max(0.0, overlay->duration - overlay_elapsed_locked(*overlay, now));
        snap.close_available = true;
        snap.reward_on_close = static_cast<bool>(overlay->on_reward) && snap.seconds_remaining <= 0.0;
    }
    // Independent of the overlay, so a banner is still reported as visible while a card covers the
    // game.
    if (const BannerState* best = visible_banner_locked()) {
        snap.banner_visible = true;
        snap.banner_unit = best->unit;
        snap.banner_size = best->size;
        snap.banner_position = best->position;
    }
    return snap;
}

}  // namespace detail

AdNetwork::AdNetwork(Clock& clock, Log& log, AdMode mode, std::uint32_t seed)
    : m_core(std::make_shared<detail::NetworkCore>(clock, log, mode, seed)) {
    // The worker is given the address of a member declared before m_core, so the event is already
    // constructed when the thread starts.
    m_core->start(&app_state_changed);
    log.info("[ads] local ad network created: mode {}, seed {}", to_string(mode), seed);
}

// Ads can still hold the core after the network is gone, so the worker is stopped explicitly here
// instead of waiting for the last reference to go.
AdNetwork::~AdNetwork() { m_core->shutdown(); }

void AdNetwork::set_mode(AdMode mode) {
    {
        std::lock_guard lock(m_core->mutex);
        m_core->mode = mode;
    }
    m_core->log.info("[ads] mode set to {}", to_string(mode));
}

AdMode AdNetwork::mode() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->mode;
}

void AdNetwork::set_request_configuration(RequestConfiguration config) {
    // Built before config is moved into the core, because the move may leave its lists empty.
    const std::string line = fmt::format("[ads] request configuration: child-directed treatment {}, test devices [{}]",
                                         to_string(config.child_directed), fmt::join(config.test_device_ids, ","));
    {
        std::lock_guard lock(m_core->mutex);
        m_core->config = std::move(config);
    }
    m_core->log.info(line);
}

RequestConfiguration AdNetwork::request_configuration() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->config;
}

void AdNetwork::set_pause_on_background(bool on) {
    {
        std::lock_guard lock(m_core->mutex);
        m_core->pause_on_background = on;
    }
    m_core->log.info("[ads] pause on background {}", on ? "on" : "off");
}

bool AdNetwork::pause_on_background() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->pause_on_background;
}

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    auto core = m_core;
    double due = 0.0;
    bool repeat = false;
    {
        std::lock_guard lock(core->mutex);
        repeat = core->initialize_requested;
        core->initialize_requested = true;
        // A request at 2.0 is due at 2.1. A repeat at 2.05, before completion, waits its own full
        // latency until 2.15; once initialised, a repeat is due at once. Either way on_complete
        // comes from the queue, never from inside this call.
        due = core->clock.now() + (core->initialized ? 0.0 : initialize_latency);
    }
    core->log.info(repeat ? "[ads] initialize requested again" : "[ads] initialize requested");
    core->schedule(due, [core, on_complete = std::move(on_complete)] {
        AdMode mode;
        {
            std::lock_guard lock(core->mutex);
            // Set before on_complete runs, so that callback can already open the inspector.
            core->initialized = true;
            mode = core->mode;
        }
        InitializationStatus status{true, fmt::format("local ad network ready (mode {})", to_string(mode))};
        core->log.info("[ads] initialization complete: {}", status.description);
        if (on_complete) on_complete(status);
    });
}

bool AdNetwork::is_initialized() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->initialized;
}

// The overlay's countdown is adjusted at once, while the event waits for the next pump. A now of
// -1 marks a repeated state, for which nothing is queued.
void AdNetwork::notify_app_state(AppState state) {
    auto core = m_core;
    double now = 0.0;
    {
        std::lock_guard lock(core->mutex);
        if (core->app_state == state) {
            // Logged outside the lock below.
            now = -1.0;
        } else {
            core->app_state = state;
            now = core->clock.now();
            if (core->overlay && core->pause_on_background) {
                auto& o = *core->overlay;
                if (state == AppState::background && o.paused_since < 0.0) {
                    o.paused_since = now;
                } else if (state == AppState::foreground && o.paused_since >= 0.0) {
                    // Going to the background at 12 and returning at 15 adds 3 seconds to
                    // paused_total, and the countdown resumes where it stopped.
                    o.paused_total += now - o.paused_since;
                    o.paused_since = -1.0;
                }
            }
        }
    }
    if (now < 0.0) {
        core->log.info("[ads] app state already {}: nothing raised", to_string(state));
        return;
    }
    core->log.info("[ads] app state notified: {}", to_string(state));
    Event<AppState>* event = &app_state_changed;
    core->schedule(now, [core, event, state] {
        {
            std::lock_guard lock(core->mutex);
            if (!core->alive) return;
        }
        core->log.info("[ads] app state changed raised: {}", to_string(state));
        event->raise(state);
    });
}

AppState AdNetwork::app_state() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->app_state;
}

// on_closed moves into the overlay only when the inspector opens, so a refusal still has it to
// queue. A refusal at 4.0 is due at 4.2.
void AdNetwork::open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) {
    auto core = m_core;
    std::optional<AdError> error;
    double now = 0.0;
    {
        std::lock_guard lock(core->mutex);
        now = core->clock.now();
        if (!core->initialized) {
            error = AdError{error_code::not_initialized, "The ad inspector needs an initialised network: call initialize first."};
        } else if (core->overlay) {
            error = AdError{error_code::another_ad_showing, "Another ad or page is on screen."};
        } else {
            detail::NetworkCore::Overlay o;
            o.kind = OverlayKind::inspector;
            o.title = "Ad inspector";
            o.shown_at = now;
            o.inspector_closed = std::move(on_closed);
            // An overlay opened while already in the background starts paused, since no later
            // change to background would come to pause it.
            if (core->pause_on_background && core->app_state == AppState::background) o.paused_since = now;
            core->overlay = std::move(o);
        }
    }
    if (!error) {
        core->log.info("[ads] ad inspector opened");
        return;
    }
    core->log.info("[ads] ad inspector refused: {}", error->message);
    core->schedule(now + inspector_latency, [core, on_closed = std::move(on_closed), err = *error] {
        core->log.info("[ads] ad inspector result raised: error {}", err.code);
        if (on_closed) on_closed(err);
    });
}

void AdNetwork::pump() { m_core->pump(); }

std::size_t AdNetwork::pending_events() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->m_queue.size();
}

std::thread::id AdNetwork::worker_thread_id() const { return m_core->worker_id; }

bool AdNetwork::on_worker_thread() const { return std::this_thread::get_id() == m_core->worker_id; }

OverlaySnapshot AdNetwork::overlay() const { return m_core->snapshot(); }

// Takes the overlay out under the lock, so of two competing calls only one closes it, and the slot
// is free by the time the closed handlers run and want to show something else.
bool AdNetwork::close_current_ad() {
    auto core = m_core;
    std::optional<detail::NetworkCore::Overlay> closing;
    double now = 0.0;
    double watched = 0.0;
    {
        std::lock_guard lock(core->mutex);
        if (!core->overlay) return false;
        now = core->clock.now();
        closing.swap(core->overlay);
        watched = core->overlay_elapsed_locked(*closing, now);
    }
    auto& o = *closing;
    switch (o.kind) {
        case OverlayKind::full_screen_ad: {
            const bool rewarded = static_cast<bool>(o.on_reward);
            // With a duration of 8, watching 8.2 seconds earns the reward and 7.9 does not.
            const bool earned = rewarded && watched >= o.duration;
            core->log.info("[ads] {} closed by the close control after {:.1f} s of {:.1f} s{}",
                           detail::label(o.format, o.ad->id()), std::min(watched, o.duration), o.duration,
                           rewarded ? (earned ? ": reward earned" : ": closed early, no reward") : "");
            if (earned) {
                // Queued before closed with the same due time, so the scheduling order delivers
                // the reward first.
                core->schedule_ad_event(now, o.ad, "reward granted",
                                        [on_reward = std::move(o.on_reward)](FullScreenAd&) {
                                            on_reward(RewardedAd::reward_item());
                                        });
            }
            core->schedule_ad_event(now, o.ad, "closed", [](FullScreenAd& ad) { ad.closed.raise(); });
            break;
        }
        case OverlayKind::landing_page:
            core->log.info("[ads] {} landing page closed", detail::label(AdFormat::banner, o.banner->id()));
            core->schedule_banner_event(now, o.banner, "closed", [](BannerView& b) { b.closed.raise(); });
            break;
        case OverlayKind::inspector:
            core->log.info("[ads] ad inspector closed");
            core->schedule(now, [core, done = std::move(o.inspector_closed)] {
                core->log.info("[ads] ad inspector result raised: closed fine");
                if (done) done(std::nullopt);
            });
            break;
        case OverlayKind::none:
            break;
    }
    return true;
}

// Leaves the card up with its countdown running. The ad pointer is copied under the lock, so it
// stays valid even if the card is closed before the event is queued.
bool AdNetwork::click_current_ad() {
    auto core = m_core;
    std::shared_ptr<FullScreenAd> ad;
    double now = 0.0;
    {
        std::lock_guard lock(core->mutex);
        if (!core->overlay || core->overlay->kind != OverlayKind::full_screen_ad) return false;
        ad = core->overlay->ad;
        now = core->clock.now();
    }
    core->log.info("[ads] {} card tapped", detail::label(ad->format(), ad->id()));
    core->schedule_ad_event(now, ad, "click", [](FullScreenAd& a) { a.click.raise(); });
    return true;
}

bool AdNetwork::click_banner() {
    auto core = m_core;
    std::shared_ptr<BannerView> banner;
    double now = 0.0;
    {
        std::lock_guard lock(core->mutex);
        if (core->overlay) return false;
        const auto* state = core->visible_banner_locked();
        if (!state) return false;
        // The banner state does not keep its view alive. If the last handle has gone, lock() gives
        // null and the tap is refused.
        banner = state->view.lock();
        if (!banner) return false;
        now = core->clock.now();
        detail::NetworkCore::Overlay o;
        o.kind = OverlayKind::landing_page;
        o.format = AdFormat::banner;
        o.unit = banner->unit();
        o.title = "Ad";
        o.banner = banner;
        o.shown_at = now;
        if (core->pause_on_background && core->app_state == AppState::background) o.paused_since = now;
        // Filling the slot before the lock is released makes a second tap return false, so one
        // landing page raises one click and one opened, in that order.
        core->overlay = std::move(o);
    }
    core->log.info("[ads] {} tapped: landing page opened", detail::label(AdFormat::banner, banner->id()));
    core->schedule_banner_event(now, banner, "click", [](BannerView& b) { b.click.raise(); });
    core->schedule_banner_event(now, banner, "opened", [](BannerView& b) { b.opened.raise(); });
    return true;
}

}  // namespace nf::ads
