/*
 * Loads and shows the full-screen ad formats through one shared path. Each format's load() goes
 * through a typed wrapper into a common loader, which draws the outcome at once, registers the ad
 * with the network core and schedules the callback. Each show() ends in show_card(), which either
 * installs the card as the core's single overlay or reports a refusal through failed_to_show. The
 * shown and destroyed flags live in the core's record for the ad's id, guarded by the core's
 * mutex, and an ad can be put on screen once.
 */
#include "sdk/ads/full_screen_ads.h"

#include <fmt/format.h>

#include "sdk/ads/network_core.h"

namespace nf::ads {
namespace {

using Make = std::function<std::shared_ptr<FullScreenAd>(std::shared_ptr<detail::NetworkCore>, int)>;
using Deliver = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadError>)>;

// The two rewarded formats get 8 s, interstitial and app-open 5 s.
double card_seconds(AdFormat format) {
    return format == AdFormat::rewarded || format == AdFormat::rewarded_interstitial
               ? AdNetwork::rewarded_seconds
               : AdNetwork::interstitial_seconds;
}

// The load shared by every full-screen format: the outcome is drawn now, for the mode of
// now, and delivered on the worker after the drawn latency.
void load_full_screen(AdNetwork& network, AdFormat format, std::string unit, const AdRequest& request,
                      std::optional<ScreenOrientation> orientation, const Make& make, Deliver deliver) {
    // The shared handle keeps the core alive for the scheduled answer, even if the AdNetwork goes
    // first.
    auto core = network.core();
    detail::NetworkCore::Outcome outcome;
    std::shared_ptr<FullScreenAd> ad;
    std::string request_text;
    AdMode mode = AdMode::fill;
    double due = 0.0;
    int id = 0;
    {
        std::lock_guard lock(core->mutex);
        id = core->next_id++;
        mode = core->mode;
        outcome = core->draw_load_outcome_locked(unit);
        request_text = core->describe_request_locked(request);
        due = core->clock.now() + outcome.latency;
    }
    // An ad object exists only for a load that will succeed; otherwise ad stays null and the
    // callback receives null with the error. The ad is made with the mutex free, then registered
    // before the answer is scheduled, so its record is there when the callback calls show().
    if (!outcome.error) {
        ad = make(core, id);
        std::lock_guard lock(core->mutex);
        // Records of ads that nobody holds any more are cleared on each successful draw, which
        // keeps the map from growing with every load.
        std::erase_if(core->ads, [](const auto& entry) { return entry.second.ad.expired(); });
        core->ads[id] = {.ad = ad};
    }
    const std::string name = detail::label(format, id);
    core->log.info("[ads] {} load requested: unit={} {}{}; answer in {:.2f} s ({})", name, unit, request_text,
                   orientation ? (*orientation == ScreenOrientation::portrait ? " orientation=portrait"
                                                                              : " orientation=landscape")
                               : "",
                   outcome.latency, to_string(mode));
    // The lambda owns the ad until delivery. The core's record does not keep it alive, so after
    // the callback the ad lives only as long as someone stores the handle.
    core->schedule(due, [core, name, ad, error = outcome.error, deliver = std::move(deliver)] {
        {
            std::lock_guard lock(core->mutex);
            if (!core->alive) return;
        }
        if (error) {
            core->log.info("[ads] {} failed to load: {}", name, error->message);
        } else {
            core->log.info("[ads] {} loaded", name);
        }
        // Called without the mutex, so the callback may show the ad or start another load
        // directly.
        if (deliver) deliver(ad, error);
    });
}

// Bridges the typed callback of one format to the untyped loader. Make and Deliver use the same Ad
// type, which is what makes the static downcast valid; a null ad from a failed load stays null
// through it.
template <class Ad>
void load_as(AdNetwork& network, AdFormat format, std::string unit, const AdRequest& request,
             std::optional<ScreenOrientation> orientation, LoadCallback<Ad> callback) {
    // Takes its own copy of unit, because the original is moved into the loader below.
    Make make = [format, unit](std::shared_ptr<detail::NetworkCore> core, int id) -> std::shared_ptr<FullScreenAd> {
        return std::make_shared<Ad>(std::move(core), format, id, unit);
    };
    Deliver deliver;
    // An empty callback leaves deliver empty, so the loader can skip it; wrapping it regardless
    // would throw std::bad_function_call when the answer arrives.
    if (callback) {
        deliver = [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad, std::optional<LoadError> error) {
            callback(std::static_pointer_cast<Ad>(std::move(ad)), std::move(error));
        };
    }
    load_full_screen(network, format, std::move(unit), request, orientation, make, std::move(deliver));
}

}  // namespace

FullScreenAd::FullScreenAd(std::shared_ptr<detail::NetworkCore> core, AdFormat format, int id, std::string unit)
    : m_core(std::move(core)), m_format(format), m_id(id), m_unit(std::move(unit)) {}

// Looks only at this ad's own state. True does not promise a successful show: another overlay or
// fail-show mode can still refuse it.
bool FullScreenAd::can_show() const {
    std::lock_guard lock(m_core->mutex);
    if (!m_core->alive) return false;
    const auto it = m_core->ads.find(m_id);
    return it != m_core->ads.end() && !it->second.shown && !it->second.destroyed;
}

bool FullScreenAd::is_destroyed() const {
    std::lock_guard lock(m_core->mutex);
    const auto it = m_core->ads.find(m_id);
    return it == m_core->ads.end() || it->second.destroyed;
}

void FullScreenAd::destroy() {
    std::optional<detail::NetworkCore::Overlay> removed;
    {
        std::lock_guard lock(m_core->mutex);
        auto& state = m_core->ads[m_id];
        if (state.destroyed) return;
        state.destroyed = true;
        // Only a card belonging to this ad is taken down. It moves into removed, so its ad handle
        // and reward callback are released after the lock, and the log line can tell whether a
        // card was up.
        if (m_core->overlay && m_core->overlay->ad.get() == this) removed.swap(m_core->overlay);
    }
    m_core->log.info("[ads] {} destroyed{}", detail::label(m_format, m_id),
                     removed ? " while on screen: card removed" : "");
}

// Decides under the lock, then logs and schedules events after it. The checks run in order and the
// first match wins: an ad both destroyed and shown reports destroyed. Nothing is returned to the
// caller; the result arrives as events on the worker.
void FullScreenAd::show_card(std::function<void(const Reward&)> on_reward) {
    auto core = m_core;
    auto self = shared_from_this();
    const std::string name = detail::label(m_format, m_id);
    std::optional<AdError> error;
    AdValue value{"USD", 0};
    double now = 0.0;
    bool stopped = false;
    {
        std::lock_guard lock(core->mutex);
        // The clock is read only while the network is alive, since it need not outlive it.
        if (!core->alive) {
            stopped = true;
        } else {
            now = core->clock.now();
            auto& state = core->ads[m_id];
            if (state.destroyed) {
                error = AdError{error_code::destroyed, "The ad was destroyed."};
            } else if (state.shown) {
                error = AdError{error_code::already_shown, "The ad has already been shown; load a new one."};
            } else if (core->overlay) {
                // Leaves shown unset, so the same ad can be tried again once the other overlay has
                // closed.
                error = AdError{error_code::another_ad_showing, "Another ad is already on screen."};
            } else if (core->mode == AdMode::fail_show) {
                // A failed presentation uses the ad up: the next show() reports already_shown.
                state.shown = true;
                error = AdError{error_code::show_failed, "The ad could not be presented (fail-show mode)."};
            } else {
                state.shown = true;
                value.value = core->draw_paid_value_locked();
                detail::NetworkCore::Overlay o;
                o.kind = OverlayKind::full_screen_ad;
                o.format = m_format;
                o.unit = m_unit;
                o.title = "Ad";
                // The overlay shares ownership, so the card stays valid if the game drops its
                // handle while it is up.
                o.ad = self;
                o.on_reward = std::move(on_reward);
                o.shown_at = now;
                o.duration = card_seconds(m_format);
                // A card opened in the background starts out paused, so no countdown time passes
                // before the application returns.
                if (core->pause_on_background && core->app_state == AppState::background) o.paused_since = now;
                core->overlay = std::move(o);
            }
        }
    }
    if (stopped) {
        core->log.info("[ads] {} show ignored: the network has stopped", name);
        return;
    }
    if (error) {
        core->log.info("[ads] {} show refused: {}", name, error->message);
        // Scheduled for the present moment, so the handler runs on the worker at a later pump()
        // and not inside show().
        core->schedule_ad_event(now, self, "failed to show: " + error->message,
                                [err = *error](FullScreenAd& ad) { ad.failed_to_show.raise(err); });
        return;
    }
    core->log.info("[ads] {} shown: card \"Ad\" with a {:.0f} s countdown", name, card_seconds(m_format));
    // All three share one due time and are raised in the order scheduled: opened, impression,
    // paid.
    core->schedule_ad_event(now, self, "opened", [](FullScreenAd& ad) { ad.opened.raise(); });
    core->schedule_ad_event(now, self, "impression", [](FullScreenAd& ad) { ad.impression.raise(); });
    core->schedule_ad_event(now, self, fmt::format("paid {} {}", value.currency_code, value.value),
                            [value](FullScreenAd& ad) { ad.paid.raise(value); });
}

void InterstitialAd::load(AdNetwork& network, std::string unit, const AdRequest& request,
                          LoadCallback<InterstitialAd> callback) {
    load_as<InterstitialAd>(network, AdFormat::interstitial, std::move(unit), request, std::nullopt, std::move(callback));
}

// No reward callback: this format grants nothing on close.
void InterstitialAd::show() { show_card({}); }

void RewardedAd::load(AdNetwork& network, std::string unit, const AdRequest& request,
                      LoadCallback<RewardedAd> callback) {
    load_as<RewardedAd>(network, AdFormat::rewarded, std::move(unit), request, std::nullopt, std::move(callback));
}

void RewardedAd::show(std::function<void(const Reward&)> on_reward) {
    // An empty reward callback would make the card look unrewarded: keep it a rewarded card.
    if (!on_reward) on_reward = [](const Reward&) {};
    show_card(std::move(on_reward));
}

// The same fixed reward for every ad: type "Reward", amount 1.
Reward RewardedAd::reward_item() { return Reward{"Reward", 1.0}; }

void RewardedInterstitialAd::load(AdNetwork& network, std::string unit, const AdRequest& request,
                                  LoadCallback<RewardedInterstitialAd> callback) {
    load_as<RewardedInterstitialAd>(network, AdFormat::rewarded_interstitial, std::move(unit), request, std::nullopt,
                                    std::move(callback));
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> on_reward) {
    // As for RewardedAd, an empty callback is replaced so that the card still counts as rewarded.
    if (!on_reward) on_reward = [](const Reward&) {};
    show_card(std::move(on_reward));
}

// The orientation only appears in the request's log line; it changes neither the outcome nor the
// card.
void AppOpenAd::load(AdNetwork& network, std::string unit, const AdRequest& request, ScreenOrientation orientation,
                     LoadCallback<AppOpenAd> callback) {
    load_as<AppOpenAd>(network, AdFormat::app_open, std::move(unit), request, orientation, std::move(callback));
}

// Without an orientation, portrait is assumed.
void AppOpenAd::load(AdNetwork& network, std::string unit, const AdRequest& request, LoadCallback<AppOpenAd> callback) {
    load(network, std::move(unit), request, ScreenOrientation::portrait, std::move(callback));
}

void AppOpenAd::show() { show_card({}); }

}  // namespace nf::ads
