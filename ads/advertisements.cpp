/*
 * Runs the game's ads from one component: loads, shows, reloads and logs them, and tells the shell
 * about rewards and the end of app-open ads through callbacks. awake claims Instance and creates
 * the mailbox, start configures and initialises the network, and the initialise answer begins the
 * first loads a frame later. From then on network events pass through on_main, which copies their
 * arguments to the main loop and drops them if the manager is gone. A full-screen load answer
 * stores the ad and attaches its events, and a close or failed show usually leads to the next
 * load.
 */
#include "ads/advertisements.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "ads/ad_texts.h"
#include "ads/main_loop_mailbox.h"
#include "engine/engine.h"

namespace game {

namespace texts = ad_texts;
using nf::ads::AdError;
using nf::ads::AppOpenAd;
using nf::ads::InterstitialAd;
using nf::ads::LoadError;
using nf::ads::RewardedAd;
using nf::ads::RewardedInterstitialAd;

nf::Handle<Advertisements> Advertisements::Instance;

namespace {

// Builds an owned string, because string views have no operator+ and the error messages joined
// here arrive at run time.
std::string join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// ---- creation ----

Advertisements* Advertisements::ensure(nf::Engine& engine, nf::ads::AdNetwork* network,
                                       const std::function<void(Advertisements&)>& configure) {
    // The engine is compared too, so a manager living in another engine is not returned here. When
    // a live one is found, both network and configure are ignored.
    if (auto* live = Instance.get(); live && &live->engine() == &engine) return live;
    nf::GameObject* holder = engine.create_object("Advertisements");
    engine.dont_destroy_on_load(holder);
    // configure travels through the constructor, so what it sets is in place when awake reads
    // is_test and networkSource.
    auto* ads = holder->add_component<Advertisements>(configure);
    // An explicit network wins over one that awake may have taken from networkSource. It has to be
    // set before start, which is the first to use it.
    if (network) ads->m_network = network;
    return ads;
}

// The four hours are stored as 14,400,000 ms. Test mode is the default, so a manager uses its own
// ad units only if something clears is_test before awake.
Advertisements::Advertisements() : APPOPEN_TIMEOUT(std::chrono::hours(4)), is_test(true) {}

// Delegating first means configure sees the defaults and can override them; running it earlier
// would let the defaults win.
Advertisements::Advertisements(const std::function<void(Advertisements&)>& configure) : Advertisements() {
    if (configure) configure(*this);
}

Advertisements::~Advertisements() {
    // The network outlives the engine: nothing it raises from now on may reach this object.
    if (m_mailbox) m_mailbox->close();
    // The connection id stays 0 until start connects, so a duplicate, or a manager that never had
    // a network, has nothing to disconnect.
    if (m_network && m_app_state_connection) m_network->app_state_changed.disconnect(m_app_state_connection);
}

// Decides whether this object becomes the manager. A live Instance in the same engine makes it a
// duplicate; an Instance belonging to another engine is simply replaced.
void Advertisements::awake() {
    if (auto* other = Instance.get(); other && other != this && &other->engine() == &engine()) {
        // A second manager would initialise the network again and answer every event twice.
        m_duplicate = true;
        engine().log().error(
            "Advertisements: a second ad manager was created and removes itself; the first one stays "
            "(create it with Advertisements::ensure)");
        // The early return leaves Instance on the first manager and m_mailbox null. That is why
        // the destructor tests the mailbox, and why start must stop on m_duplicate before it
        // builds a handler.
        engine().destroy(this);
        return;
    }
    Instance = this;
    engine().dont_destroy_on_load(&game_object());
    if (!m_network && networkSource) m_network = networkSource();
    // Must exist before the first on_main or next_frame call: on_main copies this pointer into its
    // handlers, and next_frame posts through it directly.
    m_mailbox = std::make_shared<MainLoopMailbox>(engine().dispatcher());
    // Overwrites any units that configure set, so real units need is_test cleared in configure as
    // well.
    if (is_test) {
        adUnitBanner = std::string(nf::ads::sample_units::banner);
        adUnitInters = std::string(nf::ads::sample_units::interstitial);
        adUnitReward = std::string(nf::ads::sample_units::rewarded);
        adUnitAppOpen = std::string(nf::ads::sample_units::app_open);
    }
}

void Advertisements::start() {
    if (m_duplicate) return;
    // Second try, for a source that had no network yet when awake asked. If this one fails too,
    // the request methods log their line and return without loading.
    if (!m_network && networkSource) m_network = networkSource();
    if (!m_network) {
        engine().log().info("Advertisements: this run has no advertising network; no ad will load");
        return;
    }
    m_network->set_pause_on_background(true);

    // Set before initialize, so the test devices and the child tag are in place before the loads
    // that its answer starts.
    nf::ads::RequestConfiguration config;
    config.child_directed = nf::ads::ChildDirectedTag::unspecified;
    config.test_device_ids = {std::string(texts::test_device_simulator), std::string(texts::test_device_development)};
    m_network->set_request_configuration(std::move(config));

    // Loads the interstitial, rewarded and app-open ads once the network is ready. Banner and
    // rewarded interstitial wait for their own request calls.
    m_network->initialize(on_main<nf::ads::InitializationStatus>([](Advertisements& a, const auto&) {
        a.say(texts::initialization_complete);
        a.next_frame([](Advertisements& b) {
            b.RequestAndLoadInterstitialAd();
            b.RequestAndLoadRewardedAd();
            b.RequestAndLoadAppOpenAd();
        });
    }));

    m_app_state_connection = m_network->app_state_changed.connect(
        on_main<nf::ads::AppState>([](Advertisements& a, const nf::ads::AppState& state) { a.OnAppStateChanged(state); }));
}

// ---- banner ----

void Advertisements::ShowBanner() {
    // Only a view that loaded and has not since closed or failed is shown again. In every other
    // case, also while a first load is still pending, a new view is requested.
    if (_bannerShowing && bannerView) {
        bannerView->show();
        return;
    }
    RequestBannerAd();
}

void Advertisements::RequestBannerAd() {
    say(texts::banner.request);
    // The old view is taken down before the field is overwritten, so two banners are never held at
    // once.
    if (bannerView) bannerView->destroy();
    if (!m_network) return;
    bannerView = nf::ads::BannerView::create(*m_network, adUnitBanner, nf::ads::AdSize::banner(), nf::ads::AdPosition::bottom);
    nf::ads::BannerView& view = *bannerView;

    // An answer of a view replaced in the same frame (already on its way to the main loop)
    // is still logged but no longer decides the banner's state.
    const int id = view.id();
    // Captures the id and not the shared pointer, because a view whose own handlers owned it would
    // never be freed.
    auto current = [id](const Advertisements& a) { return a.bannerView && a.bannerView->id() == id; };

    view.loaded.connect(on_main<>([current](Advertisements& a) {
        a.say(texts::banner.loaded);
        if (current(a)) a._bannerShowing = true;
    }));
    view.load_failed.connect(on_main<LoadError>([current](Advertisements& a, const LoadError& error) {
        a.say(join(texts::banner.load_error, error.message));
        if (!current(a)) return;
        a._bannerShowing = false;
        // Counted before the delay is computed, so the first failure waits 2 s and not 1 s.
        // Failures 2 to 5 wait 4, 8, 16 and 32 s, and from the sixth on each waits 64 s. A success
        // in between does not restart the series.
        a.bannerRetryAttempt += 1;
        const double delay = std::pow(2.0, std::min(6, a.bannerRetryAttempt));
        a.invoke(std::string(texts::call_manually_load_banner), delay, &Advertisements::ManuallyLoadBanner);
    }));
    view.impression.connect(on_main<>([](Advertisements& a) { a.say(texts::banner.impression); }));
    view.click.connect(on_main<>([](Advertisements& a) { a.say(texts::banner.click); }));
    view.opened.connect(on_main<>([](Advertisements& a) { a.say(texts::banner.opened); }));
    view.closed.connect(on_main<>([current](Advertisements& a) {
        a.say(texts::banner.closed);
        // With the flag down, the next ShowBanner requests a new view and does not call show on
        // the closed one.
        if (current(a)) a._bannerShowing = false;
    }));
    view.paid.connect(on_main<nf::ads::AdValue>([](Advertisements& a, const nf::ads::AdValue& value) {
        // With currency USD and value 5000 this logs "Banner ad received a paid event. (currency:
        // USD, value: 5000".
        a.say(fmt::format(texts::paid_format, texts::banner.paid, value.currency_code, value.value));
    }));

    // Comes after all the connections, so no answer can arrive before its handler is attached.
    view.load(make_request());
}

void Advertisements::ManuallyLoadBanner() { RequestBannerAd(); }

void Advertisements::DestroyBannerAd() {
    if (!bannerView) return;
    bannerView->destroy();
    // The field keeps the destroyed view; without this, ShowBanner would keep "showing" a
    // view that can never come back and no new banner would ever be requested.
    _bannerShowing = false;
}

// ---- interstitial ----

void Advertisements::RequestAndLoadInterstitialAd() {
    say(texts::interstitial.request);
    // Also lowers isInterstitalOpen. The field keeps the destroyed ad until a load answer replaces
    // it, so ShowInterstitialAd asks can_show besides testing for null.
    DestroyInterstitialAd();
    if (!m_network) return;
    InterstitialAd::load(*m_network, adUnitInters, make_request(),
                         on_main<std::shared_ptr<InterstitialAd>, std::optional<LoadError>>(
                             [](Advertisements& a, const auto& ad, const auto& error) { a.on_interstitial_loaded(ad, error); }));
}

void Advertisements::on_interstitial_loaded(std::shared_ptr<InterstitialAd> ad, std::optional<LoadError> error) {
    // A failed load ends with its log line; only the banner schedules a retry.
    if (error) return say(join(texts::interstitial.load_error, error->message));
    if (!ad) return say(texts::interstitial.loaded_nothing);
    say(texts::interstitial.loaded);
    interstitialAd = std::move(ad);
    // Serves both closing and failing to show, so a card that never appears still lowers
    // isInterstitalOpen and releases the result flow waiting on it.
    auto reload = [](Advertisements& a) {
        a.RequestAndLoadInterstitialAd();
        a.isInterstitalOpen = false;
    };
    // Uses the member because ad is empty after the move.
    attach_full_screen_events(*interstitialAd, texts::interstitial, reload, reload);
}

void Advertisements::ShowInterstitialAd() {
    if (!interstitialAd || !interstitialAd->can_show()) return say(texts::interstitial_not_ready);
    interstitialAd->show();
    // Raised here and not in the opened handler, so a caller sees it as soon as this method
    // returns. The closed and failed handlers run later from the dispatcher, so they cannot lower
    // it before it is raised.
    isInterstitalOpen = true;
}

void Advertisements::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    // A destroyed ad raises nothing more, so a card taken down here never sends the
    // "closed" the result flow waits for.
    isInterstitalOpen = false;
}

// ---- rewarded ----

void Advertisements::RequestAndLoadRewardedAd() {
    say(texts::rewarded.request);
    if (!m_network) return;
    RewardedAd::load(*m_network, adUnitReward, make_request(),
                     on_main<std::shared_ptr<RewardedAd>, std::optional<LoadError>>(
                         [](Advertisements& a, const auto& ad, const auto& error) { a.on_rewarded_loaded(ad, error); }));
}

void Advertisements::on_rewarded_loaded(std::shared_ptr<RewardedAd> ad, std::optional<LoadError> error) {
    if (error) return say(join(texts::rewarded.load_error, error->message));
    if (!ad) return say(texts::rewarded.loaded_nothing);
    say(texts::rewarded.loaded);
    rewardedAd = std::move(ad);
    attach_full_screen_events(
        *rewardedAd, texts::rewarded, [](Advertisements& a) { a.on_rewarded_closed(); },
        [](Advertisements& a) {
            a.m_rewardGranted.reset();  // never on screen: nothing was forfeited
            a.RequestAndLoadRewardedAd();
        });
}

void Advertisements::on_rewarded_closed() {
    // The network raises a show's reward before its closed, both posted here in order,
    // so a show without its reward by now never had one.
    const bool forfeited = m_rewardGranted && !*m_rewardGranted;
    // Cleared before the callback runs, so a show started from inside it would keep its own new
    // flag.
    m_rewardGranted.reset();
    if (forfeited && onRewardForfeited) onRewardForfeited();
    RequestAndLoadRewardedAd();
}

void Advertisements::ShowRewardedAd() {
    if (!rewardedAd) return say(texts::rewarded_not_ready);
    // A network that repeats its reward callback must not unlock the shop's item twice
    // (the owned list would hold it twice). Read and set on the main loop only.
    auto granted = std::make_shared<bool>(false);
    // Each show gets its own flag, shared by this member and the reward handler. A late reward
    // from an earlier show can therefore mark only that show's flag.
    m_rewardGranted = granted;
    rewardedAd->show(on_main<nf::ads::Reward>([granted](Advertisements& a, const nf::ads::Reward& reward) {
        if (*granted) return;
        *granted = true;
        // An amount of 10 is logged as "Rewarded ad granted a reward: 10".
        a.say(fmt::format("{}{}", texts::rewarded_granted, reward.amount));
        if (a.onRewardGranted) a.onRewardGranted();
    }));
}

// ---- rewarded interstitial ----

void Advertisements::RequestAndLoadRewardedInterstitialAd() {
    say(texts::rewarded_interstitial.request);
    if (!m_network) return;
    RewardedInterstitialAd::load(*m_network, std::string(nf::ads::sample_units::rewarded_interstitial), make_request(),
                                 on_main<std::shared_ptr<RewardedInterstitialAd>, std::optional<LoadError>>(
                                     [](Advertisements& a, const auto& ad, const auto& error) {
                                         a.on_rewarded_interstitial_loaded(ad, error);
                                     }));
}

void Advertisements::on_rewarded_interstitial_loaded(std::shared_ptr<RewardedInterstitialAd> ad,
                                                     std::optional<LoadError> error) {
    if (error) return say(join(texts::rewarded_interstitial.load_error, error->message));
    if (!ad) return say(texts::rewarded_interstitial.loaded_nothing);
    say(texts::rewarded_interstitial.loaded);
    rewardedInterstitialAd = std::move(ad);
    // The two empty reactions mean that closing or failing is only logged; another ad of this
    // format needs a new request call.
    attach_full_screen_events(*rewardedInterstitialAd, texts::rewarded_interstitial, {}, {});
}

void Advertisements::ShowRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) return say(texts::rewarded_interstitial_not_ready);
    // The reward is only logged and unlocks nothing, so there is no guard against a repeated
    // callback as in ShowRewardedAd.
    rewardedInterstitialAd->show(on_main<nf::ads::Reward>([](Advertisements& a, const nf::ads::Reward& reward) {
        a.say(fmt::format("{}{}", texts::rewarded_interstitial_granted, reward.amount));
    }));
}

// ---- app-open ----

bool Advertisements::IsAppOpenAdAvailable() const {
    // The comparison is strict: an ad loaded at time T is still available at T + 14,399,999 ms and
    // expired at T + 14,400,000 ms. The null test has to come first, since can_show is called
    // through the pointer.
    return appOpenAd && appOpenAd->can_show() && local_now() < appOpenExpireTime;
}

void Advertisements::RequestAndLoadAppOpenAd() {
    say(texts::app_open.request);
    // Unlike the interstitial, this clears the field, so IsAppOpenAdAvailable stays false until
    // the new ad has loaded.
    DestroyAppOpenAd();
    if (!m_network) return;
    AppOpenAd::load(*m_network, adUnitAppOpen, make_request(), nf::ads::ScreenOrientation::portrait,
                    on_main<std::shared_ptr<AppOpenAd>, std::optional<LoadError>>(
                        [](Advertisements& a, const auto& ad, const auto& error) { a.on_app_open_loaded(ad, error); }));
}

void Advertisements::on_app_open_loaded(std::shared_ptr<AppOpenAd> ad, std::optional<LoadError> error) {
    if (error) return say(join(texts::app_open.load_error, error->message));
    if (!ad) return say(texts::app_open.loaded_nothing);
    say(texts::app_open.loaded);
    appOpenAd = std::move(ad);
    attach_full_screen_events(
        *appOpenAd, texts::app_open,
        [](Advertisements& a) {
            // The reload waits a second in its own routine, so the loading scene is told to go on
            // at once and not after the wait.
            a.start_routine(a.reload_app_open_after(1.0), "reload_app_open");
            a.continue_loading_scene();
        },
        [](Advertisements& a) {
            a.start_routine(a.reload_app_open_after(1.0), "reload_app_open");
            // The loading scene stopped its bar for this ad and waits for it to close; a
            // card that never shows must not leave the player on that screen.
            a.continue_loading_scene();
        });
    // Counted from the moment the load answer is handled on the main loop, not from the request.
    // Each new ad gets a fresh four hours.
    appOpenExpireTime = local_now() + APPOPEN_TIMEOUT;
}

void Advertisements::ShowAppOpenAd() {
    // Does nothing, not even log, when no valid ad is held, so callers may try at any time.
    if (IsAppOpenAdAvailable()) appOpenAd->show();
}

void Advertisements::DestroyAppOpenAd() {
    if (!appOpenAd) return;
    appOpenAd->destroy();
    appOpenAd.reset();
}

nf::Routine Advertisements::reload_app_open_after(double seconds) {
    co_await nf::wait_seconds(seconds);
    RequestAndLoadAppOpenAd();
}

void Advertisements::continue_loading_scene() {
    // Runs after an app-open show ends for whatever reason it was started, including a return to
    // the foreground, so a call does not prove that a loading scene is waiting.
    if (onLoadingMayContinue) onLoadingMayContinue();
}

// ---- application state, inspector, consent ----

void Advertisements::OnAppStateChanged(nf::ads::AppState state) {
    say(join(texts::app_state_is, nf::ads::to_string(state)));
    // Availability is checked a frame later, inside ShowAppOpenAd, and not when the notification
    // arrives. Going to the background only writes the log line.
    next_frame([state](Advertisements& a) {
        if (state == nf::ads::AppState::foreground) a.ShowAppOpenAd();
    });
}

void Advertisements::OnButtonClick() {
    // The empty handler touches nothing of this object, so it needs no trip through on_main.
    if (m_network) m_network->open_ad_inspector([](std::optional<AdError>) {});
}

void Advertisements::OpenAdInspector() {
    say(texts::inspector_opening);
    if (!m_network) return;
    m_network->open_ad_inspector(
        on_main<std::optional<AdError>>([](Advertisements& a, const std::optional<AdError>& error) {
            // A filled optional is the failure; an empty one means the inspector opened.
            if (error) return a.say(join(texts::inspector_failed, error->message));
            a.say(texts::inspector_opened);
        }));
}

void Advertisements::LoadUmpScene() { engine().scenes().load(texts::scene_consent); }

// ---- shared pieces ----

void Advertisements::attach_full_screen_events(nf::ads::FullScreenAd& ad, const ad_texts::FormatTexts& format_texts,
                                               std::function<void(Advertisements&)> on_closed,
                                               std::function<void(Advertisements&)> on_failed) {
    // The handlers keep this pointer long after the call returns, so format_texts must have static
    // storage; a temporary table would dangle.
    const ad_texts::FormatTexts* t = &format_texts;  // the tables are static
    ad.opened.connect(on_main<>([t](Advertisements& a) { a.say(t->opened); }));
    ad.impression.connect(on_main<>([t](Advertisements& a) { a.say(t->impression); }));
    ad.click.connect(on_main<>([t](Advertisements& a) { a.say(t->click); }));
    ad.paid.connect(on_main<nf::ads::AdValue>([t](Advertisements& a, const nf::ads::AdValue& value) {
        a.say(fmt::format(texts::paid_format, t->paid, value.currency_code, value.value));
    }));
    // The line is logged before the reaction, so "closed" appears ahead of the "Requesting" line
    // of the reload it causes.
    ad.closed.connect(on_main<>([t, on_closed = std::move(on_closed)](Advertisements& a) {
        a.say(t->closed);
        if (on_closed) on_closed(a);
    }));
    ad.failed_to_show.connect(on_main<AdError>([t, on_failed = std::move(on_failed)](Advertisements& a, const AdError& error) {
        a.say(join(t->failed_to_show, error.message));
        if (on_failed) on_failed(a);
    }));
}

// type_identity_t keeps work out of template deduction. Callers therefore spell out the argument
// types, and a plain lambda converts to the std::function.
template <class... Args>
std::function<void(const Args&...)> Advertisements::on_main(
    std::type_identity_t<std::function<void(Advertisements&, const Args&...)>> work) {
    // Runs on the network's worker: copy the arguments, touch nothing, post.
    return [mailbox = m_mailbox, self = nf::Handle<Advertisements>(this), work = std::move(work)](const Args&... args) {
        // The arguments are copied because the network's references need not outlive its callback.
        // work is copied too, since the same handler can fire many times.
        mailbox->post([self, work, args...] {
            // The handle is resolved here, on the main loop, because the manager may be destroyed
            // between the post and the drain.
            if (auto* a = self.get()) work(*a, args...);
        });
    };
}

void Advertisements::next_frame(std::function<void(Advertisements&)> work) {
    // Posted from the main loop during the dispatcher's drain, this waits for the next one.
    m_mailbox->post([self = nf::Handle<Advertisements>(this), work = std::move(work)] {
        if (auto* a = self.get()) work(*a);
    });
}

nf::ads::AdRequest Advertisements::make_request() const {
    nf::ads::AdRequest request;
    // With the present texts the keyword is "morvek_3d_localads".
    request.add_keyword(join(texts::keyword_prefix, lower(texts::ad_service_name)));
    return request;
}

std::chrono::sys_time<std::chrono::milliseconds> Advertisements::local_now() const {
    // Despite the name, this is Unix time in milliseconds with no time zone shift. It reads the
    // engine's clock, so ad expiry follows that clock and not the system's.
    return std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(engine().clock().unix_ms()));
}

void Advertisements::say(std::string_view text) const { engine().log().info(text); }

}  // namespace game
