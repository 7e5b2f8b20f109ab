#pragma once
// Advertisements: the one long-lived ad manager between the game and the advertising
// network. It configures and initialises the network once, keeps at most one loaded ad
// of each of the five formats, reloads a format after it was shown, retries failed banner
// loads with a growing delay (2^min(6, attempt) s of game time), lets an app-open ad
// expire 4 hours after it loaded (on the engine's clock) and shows the app-open ad when
// the application returns to the foreground. Every SDK event is logged with a fixed text
// (ads/ad_texts.h).
//
// Threads. The network raises every callback on its worker thread. Each one is posted
// through a MainLoopMailbox to the engine's dispatcher before it touches anything, so all
// fields here (isInterstitalOpen included) are read and written on the main loop only.
//
// Lifetime. Created once per run by the boot scene through ensure(); its object survives
// every scene load. The network it uses must outlive the engine (see shell/services.h).
//
// Wiring the network to the engine (pump every frame, feed foreground/background): see
// ads/ad_wiring.h; the app does the same in app/game_app.cpp.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/full_screen_ads.h"

namespace nf { class Engine; }

namespace game {

class MainLoopMailbox;
namespace ad_texts { struct FormatTexts; }

class Advertisements final : public nf::Component {
public:
    // The ad manager; reads null before boot and after the engine shut down.
    static nf::Handle<Advertisements> Instance;

    // Creates the ad manager on a root object that survives scene loads, unless a live one
    // exists already (entering the boot scene again must not make a second). network:
    // nullptr takes services().ad_network at its creation. configure runs on a new
    // manager before its creation hook (so it may clear is_test or set the ad units); it
    // is not called when the existing manager is returned.
    static Advertisements* ensure(nf::Engine& engine, nf::ads::AdNetwork* network = nullptr,
                                  const std::function<void(Advertisements&)>& configure = {});

    Advertisements();
    explicit Advertisements(const std::function<void(Advertisements&)>& configure);
    ~Advertisements() override;

private:
    std::chrono::milliseconds APPOPEN_TIMEOUT;                                // 4 hours (constructor)
    std::chrono::sys_time<std::chrono::milliseconds> appOpenExpireTime{};     // load time + timeout, engine clock
    std::shared_ptr<nf::ads::AppOpenAd> appOpenAd;                            // held app-open ad, or none
    std::shared_ptr<nf::ads::BannerView> bannerView;                          // current banner view, or none
    std::shared_ptr<nf::ads::InterstitialAd> interstitialAd;                  // held interstitial, or none
    std::shared_ptr<nf::ads::RewardedAd> rewardedAd;                          // held rewarded ad, or none
    std::shared_ptr<nf::ads::RewardedInterstitialAd> rewardedInterstitialAd;  // held rewarded interstitial
    float deltaTime = 0.0f;                                                   // read by nothing

public:
    // What the shell does when a reward is granted (the shop's CompleteMethod(true)) and
    // when the loading scene may go on after an app-open advertisement (the loading
    // controller's startLoadScene). Set once by the shell (game::link_ad_manager), so the
    // ad manager needs neither the HUD nor the loader; unset, nothing happens.
    std::function<void()> onRewardGranted;
    std::function<void()> onLoadingMayContinue;
    // What the shell does when a rewarded ad it asked for closes without its reward (the
    // player closed it early): the shop says why nothing was unlocked. Unset, nothing.
    std::function<void()> onRewardForfeited;
    // Where a manager created without a network finds one (the shell's service table).
    std::function<nf::ads::AdNetwork*()> networkSource;

    std::string adUnitBanner;   // ad units, set in the scene (overwritten in test mode)
    std::string adUnitInters;
    std::string adUnitReward;
    std::string adUnitAppOpen;
    bool is_test = true;        // test mode: the network's sample units (constructor: true)

private:
    int bannerRetryAttempt = 0;        // failed banner loads over the whole run; never reset
    int interstitialRetryAttempt = 0;  // read by nothing; stays 0
    int rewardedRetryAttempt = 0;      // read by nothing; stays 0
    int appOpenRetryAttempt = 0;       // read by nothing; stays 0
    bool _bannerShowing = false;       // a banner loaded and was not closed or failed since

public:
    bool isInterstitalOpen = false;    // an interstitial is on screen; the result flow waits on it

    // ---- engine hooks ----
    void awake() override;
    void start() override;

    // ---- banner ----
    void ShowBanner();
    void RequestBannerAd();
    void DestroyBannerAd();

    // ---- interstitial ----
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();

    // ---- rewarded and rewarded interstitial ----
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // ---- app-open ----
    bool IsAppOpenAdAvailable() const;  // held, can be shown, and not expired
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void DestroyAppOpenAd();

    // ---- application state, inspector, consent ----
    void OnAppStateChanged(nf::ads::AppState state);  // the network's app-state notifier
    void OnButtonClick();                             // debug button: the inspector, result ignored
    void OpenAdInspector();
    void LoadUmpScene();

    // Read-only views for bots and tests.
    nf::ads::AdNetwork* network() const { return m_network; }
    bool banner_showing() const { return _bannerShowing; }
    int banner_retry_attempt() const { return bannerRetryAttempt; }
    const nf::ads::BannerView* banner_view() const { return bannerView.get(); }
    const nf::ads::InterstitialAd* interstitial() const { return interstitialAd.get(); }
    const nf::ads::RewardedAd* rewarded() const { return rewardedAd.get(); }
    const nf::ads::RewardedInterstitialAd* rewarded_interstitial() const { return rewardedInterstitialAd.get(); }
    const nf::ads::AppOpenAd* app_open() const { return appOpenAd.get(); }
    std::chrono::milliseconds app_open_timeout() const { return APPOPEN_TIMEOUT; }

private:
    friend struct AdvertisementsProbe;  // tests: load answers the network never gives

    void ManuallyLoadBanner();  // target of the banner retry timer "ManuallyLoadBanner"

    // Load answers, on the main loop.
    void on_interstitial_loaded(std::shared_ptr<nf::ads::InterstitialAd> ad, std::optional<nf::ads::LoadError> error);
    void on_rewarded_loaded(std::shared_ptr<nf::ads::RewardedAd> ad, std::optional<nf::ads::LoadError> error);
    void on_rewarded_interstitial_loaded(std::shared_ptr<nf::ads::RewardedInterstitialAd> ad,
                                         std::optional<nf::ads::LoadError> error);
    void on_app_open_loaded(std::shared_ptr<nf::ads::AppOpenAd> ad, std::optional<nf::ads::LoadError> error);
    void on_rewarded_closed();  // on the main loop, after any reward of the same show

    // Attaches the events every full-screen format logs the same way; on_closed and
    // on_failed add the format's own reaction (on the main loop, after the line).
    void attach_full_screen_events(nf::ads::FullScreenAd& ad, const ad_texts::FormatTexts& texts,
                                   std::function<void(Advertisements&)> on_closed,
                                   std::function<void(Advertisements&)> on_failed);

    // A network handler that hands its arguments to `work` on the main loop, if this ad
    // manager still exists by then.
    template <class... Args>
    std::function<void(const Args&...)> on_main(
        std::type_identity_t<std::function<void(Advertisements&, const Args&...)>> work);
    // Runs work on the main loop's next frame.
    void next_frame(std::function<void(Advertisements&)> work);

    nf::ads::AdRequest make_request() const;
    std::chrono::sys_time<std::chrono::milliseconds> local_now() const;
    void say(std::string_view text) const;
    nf::Routine reload_app_open_after(double seconds);
    void continue_loading_scene();

    std::shared_ptr<bool> m_rewardGranted;  // the rewarded show on screen: granted yet? none when none is up
    nf::ads::AdNetwork* m_network = nullptr;
    std::shared_ptr<MainLoopMailbox> m_mailbox;
    int m_app_state_connection = 0;
    bool m_duplicate = false;  // made around ensure() while another lives: removes itself
};

}  // namespace game
