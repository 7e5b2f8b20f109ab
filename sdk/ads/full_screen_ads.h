#pragma once
// Full-screen formats of the local advertising network: interstitial, rewarded, rewarded
// interstitial and app-open. Each is loaded with a static-style load() that raises its
// callback on the network's worker thread with either the ad or a load error; the ad is a
// shared_ptr handle the caller keeps as long as it wants it.
//
// An ad is shown once. show() puts the card on screen at once (AdNetwork::overlay()) and
// schedules opened, impression and paid for the next pump(); closing it (close_current_ad)
// raises closed, and for the rewarded kinds watched to the end, the reward first. A second
// show of the same ad, a show in fail-show mode, a show of a destroyed ad or a show while
// another card is up raises failed_to_show with a message instead. Every event is raised
// on the worker thread (see ad_network.h); none inside show()'s own stack.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/ad_network.h"

namespace nf::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    AdFormat format() const { return m_format; }
    const std::string& unit() const { return m_unit; }
    int id() const { return m_id; }  // the network's number for this ad (in its log)

    // True while the ad was neither shown (nor tried) nor destroyed.
    bool can_show() const;
    // Stops every further event of this ad and takes its card off screen if it is up.
    void destroy();
    bool is_destroyed() const;

    Event<> opened;
    Event<> closed;
    Event<const AdError&> failed_to_show;
    Event<> impression;
    Event<> click;
    Event<const AdValue&> paid;

    // Made by the load functions only.
    FullScreenAd(std::shared_ptr<detail::NetworkCore> core, AdFormat format, int id, std::string unit);

protected:
    // on_reward: the rewarded kinds' reward callback (raised on the worker), else empty.
    void show_card(std::function<void(const Reward&)> on_reward);

private:
    std::shared_ptr<detail::NetworkCore> m_core;
    AdFormat m_format;
    int m_id;
    std::string m_unit;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadError> error)>;

class InterstitialAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void load(AdNetwork& network, std::string unit, const AdRequest& request,
                     LoadCallback<InterstitialAd> callback);
    void show();
};

class RewardedAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void load(AdNetwork& network, std::string unit, const AdRequest& request,
                     LoadCallback<RewardedAd> callback);
    // on_reward is raised (on the worker) just before closed when the card was watched to
    // the end of its countdown.
    void show(std::function<void(const Reward&)> on_reward);
    static Reward reward_item();  // what this network grants: {"Reward", 1.0}
};

class RewardedInterstitialAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void load(AdNetwork& network, std::string unit, const AdRequest& request,
                     LoadCallback<RewardedInterstitialAd> callback);
    void show(std::function<void(const Reward&)> on_reward);
};

class AppOpenAd final : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
    static void load(AdNetwork& network, std::string unit, const AdRequest& request,
                     ScreenOrientation orientation, LoadCallback<AppOpenAd> callback);
    static void load(AdNetwork& network, std::string unit, const AdRequest& request,
                     LoadCallback<AppOpenAd> callback);  // portrait
    void show();
};

}  // namespace nf::ads
