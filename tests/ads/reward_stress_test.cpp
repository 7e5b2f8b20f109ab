// The rewarded ad's road from the network's threads to the shop, under hostile timing: a
// flood of callbacks from many threads at once, "closed" and "reward" in every order, a
// reward delivered twice, and a reward that never comes. Whatever arrives, the shop is
// told at most once per show, only on the main loop, and the level can always go on.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/ads/network_core.h"
#include "shell/canvasmanager.h"
#include "tests/ads/ads_world.h"

namespace {

using game::testing::AdsWorld;
namespace t = game::ad_texts;
using nf::ads::AdNetwork;
using nf::ads::Reward;

// The HUD with its three shop buttons; CompleteMethod(true) hides them.
void shop_hud_level(nf::Engine& e) {
    nf::GameObject* root = e.create_object("Hud");
    auto* hud = root->add_component<game::canvasmanager>();
    hud->btn_Buy_hair = e.create_object("btn_Buy_hair", root);
    hud->btn_Get_hair = e.create_object("btn_Get_hair", root);
    hud->btn_Equip = e.create_object("btn_Equip", root);
}

bool shop_open(game::canvasmanager& hud) {
    return hud.btn_Buy_hair->active_self() && hud.btn_Get_hair->active_self() && hud.btn_Equip->active_self();
}

// A booted ad manager in a level with the HUD, counting what reaches the shop.
struct RewardWorld {
    AdsWorld w;
    int grants = 0;

    RewardWorld() {
        w.level_builder = shop_hud_level;
        w.configure = [this](game::Advertisements& a) {
            a.onRewardGranted = [this, shop = a.onRewardGranted] {
                ++grants;
                if (shop) shop();
            };
        };
        w.boot_and_load();
        w.h.load(1);
        w.h.run_frames(1);
    }

    game::canvasmanager& hud() { return *game::canvasmanager::Instance; }

    // Shows the held rewarded ad and returns the reward callback the ad manager handed the
    // network, so a test can raise it whenever (and from whichever thread) it likes.
    std::function<void(const Reward&)> show_and_take_reward() {
        w.ads().ShowRewardedAd();
        auto& core = *w.network->core();
        std::lock_guard lock(core.mutex);
        EXPECT_TRUE(core.overlay && core.overlay->on_reward);
        return core.overlay ? core.overlay->on_reward : nullptr;
    }

    // Closes the card before its countdown ends: the network raises "closed" and no reward.
    void close_early() { ASSERT_TRUE(w.network->close_current_ad()); }

    // The rewarded ad was reloaded after its close.
    bool reloaded(const nf::ads::RewardedAd* before) {
        return w.h.run_until([&] { return w.ads().rewarded() && w.ads().rewarded() != before; }, 5.0);
    }

    // The result flow's next step: the interstitial goes up, is closed, the next level loads.
    void next_level_goes_on() {
        const int shown = hud().level_number();
        hud().NextLevel();
        w.h.run_frames(2);
        if (w.network->overlay().covers_game()) {
            ASSERT_TRUE(w.network->close_current_ad());
        }
        ASSERT_TRUE(w.h.run_until([&] { return w.h.engine().store().get_int("levelshow", -1) == shown + 1; }, 5.0));
    }
};

void raise_from_another_thread(const std::function<void(const Reward&)>& reward) {
    std::thread([&] { reward(nf::ads::RewardedAd::reward_item()); }).join();
}

enum class Step { reward, close, frame, reload };

TEST(RewardStress, EveryOrderOfClosedAndRewardGrantsOnceAndLeavesTheFlowUsable) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int grants;
    } cases[] = {
        {"reward, then closed, same frame", {Step::reward, Step::close, Step::frame}, 1},
        {"reward, then closed a frame later", {Step::reward, Step::frame, Step::close, Step::frame}, 1},
        {"closed, then reward a frame later", {Step::close, Step::frame, Step::reward, Step::frame}, 1},
        {"closed, then reward after the ad was reloaded", {Step::close, Step::reload, Step::reward, Step::frame}, 1},
        {"reward twice around closed", {Step::reward, Step::close, Step::frame, Step::reward, Step::frame}, 1},
        {"reward twice after the reload", {Step::close, Step::reload, Step::reward, Step::reward, Step::frame}, 1},
        {"closed and no reward ever", {Step::close, Step::frame, Step::frame}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RewardWorld r;
        ASSERT_TRUE(shop_open(r.hud()));
        const nf::ads::RewardedAd* first = r.w.ads().rewarded();
        auto reward = r.show_and_take_reward();
        ASSERT_TRUE(reward);
        for (Step s : c.steps) {
            switch (s) {
                case Step::reward: raise_from_another_thread(reward); break;
                case Step::close: r.close_early(); break;
                case Step::frame: r.w.h.run_frames(1); break;
                case Step::reload: ASSERT_TRUE(r.reloaded(first)); break;
            }
        }
        r.w.h.run_frames(2);
        EXPECT_EQ(r.grants, c.grants);
        EXPECT_EQ(r.w.count(fmt::format("{}1", t::rewarded_granted)), static_cast<std::size_t>(c.grants));
        EXPECT_EQ(shop_open(r.hud()), c.grants == 0);

        // The shop stays usable: the get button brings up the reloaded ad.
        ASSERT_TRUE(r.reloaded(first));
        if (c.grants == 0) {
            r.hud().RewardGetNewHair();
            EXPECT_EQ(r.w.network->overlay().format, nf::ads::AdFormat::rewarded);
            ASSERT_TRUE(r.w.network->close_current_ad());
            r.w.h.run_frames(2);
        }
        r.next_level_goes_on();
        EXPECT_EQ(r.grants, c.grants);
    }
}

// Two threads raise "closed" and "reward" at the same moment, many times over, so both
// arrival orders (and the same drain) occur; the second thread repeats the reward after
// its "closed". Each show is still rewarded exactly once.
TEST(RewardStress, ClosedAndRewardRacingFromTwoThreadsGrantOncePerShow) {
    constexpr int shows = 40;
    RewardWorld r;
    for (int show = 0; show < shows; ++show) {
        SCOPED_TRACE(show);
        const nf::ads::RewardedAd* ad = r.w.ads().rewarded();
        ASSERT_NE(ad, nullptr);
        auto keep = ad->shared_from_this();  // its events are raised after the reload replaces it
        auto reward = r.show_and_take_reward();
        ASSERT_TRUE(reward);
        // Off screen without a word from the network: the two threads below are the only
        // ones to raise this show's "closed" and reward.
        std::const_pointer_cast<nf::ads::FullScreenAd>(keep)->destroy();
        std::atomic<bool> go{false};
        std::thread a([&] {
            while (!go) std::this_thread::yield();
            reward(nf::ads::RewardedAd::reward_item());
        });
        std::thread b([&] {
            while (!go) std::this_thread::yield();
            keep->closed.raise();
            reward(nf::ads::RewardedAd::reward_item());
        });
        go = true;
        a.join();
        b.join();
        r.w.h.run_frames(1);
        ASSERT_TRUE(r.reloaded(ad));
        EXPECT_EQ(r.grants, show + 1);
    }
}

// 100,000 callbacks from 8 threads: every format's events, with rewards of one show
// scattered among them. Each is handled exactly once and only on the main loop, the show
// grants once, and the result flow goes on afterwards.
TEST(RewardStress, HundredThousandCallbacksFromEightThreads) {
    constexpr int threads = 8;
    constexpr int each = 12'500;
    constexpr int reward_every = 997;  // a prime: rewards fall on every thread
    RewardWorld r;
    r.w.ads().ShowBanner();
    ASSERT_TRUE(r.w.h.run_until([&] { return r.w.ads().banner_showing(); }, 5.0));

    auto inters = r.w.ads().interstitial()->shared_from_this();
    const nf::ads::RewardedAd* shown = r.w.ads().rewarded();
    auto rewarded = shown->shared_from_this();
    auto app_open = r.w.ads().app_open()->shared_from_this();
    auto banner = r.w.ads().banner_view()->shared_from_this();
    const nf::ads::AdValue value{"USD", 42};
    auto reward = r.show_and_take_reward();
    ASSERT_TRUE(reward);
    r.w.h.run_frames(2);  // the network's own opened, impression and paid of the card

    struct Kind {
        std::function<void()> raise;
        std::string line;  // what the ad manager writes for it
    };
    const std::string paid_tail = fmt::format(" (currency: {}, value: {}", value.currency_code, value.value);
    std::vector<Kind> kinds;
    auto full_screen = [&](const std::shared_ptr<const nf::ads::FullScreenAd>& ad, const t::FormatTexts& tx) {
        kinds.push_back({[ad] { ad->opened.raise(); }, std::string(tx.opened)});
        kinds.push_back({[ad] { ad->impression.raise(); }, std::string(tx.impression)});
        kinds.push_back({[ad] { ad->click.raise(); }, std::string(tx.click)});
        kinds.push_back({[ad, value] { ad->paid.raise(value); }, std::string(tx.paid) + paid_tail});
    };
    full_screen(inters, t::interstitial);
    full_screen(rewarded, t::rewarded);
    full_screen(app_open, t::app_open);
    kinds.push_back({[banner] { banner->impression.raise(); }, std::string(t::banner.impression)});
    kinds.push_back({[banner] { banner->click.raise(); }, std::string(t::banner.click)});
    kinds.push_back({[banner] { banner->loaded.raise(); }, std::string(t::banner.loaded)});
    kinds.push_back({[banner, value] { banner->paid.raise(value); }, std::string(t::banner.paid) + paid_tail});

    std::vector<std::size_t> raised(kinds.size(), 0);  // per kind, filled before the threads start
    int rewards = 0;
    for (int th = 0; th < threads; ++th)
        for (int i = 0; i < each; ++i) {
            const int n = th * each + i;
            if (n % reward_every == 0) ++rewards;
            else ++raised[static_cast<std::size_t>(n) % kinds.size()];
        }

    const std::size_t mark = r.w.lines().size();
    std::atomic<int> ready{0}, finished{0};
    std::vector<std::thread> pool;
    for (int th = 0; th < threads; ++th) {
        pool.emplace_back([&, th] {
            ++ready;
            while (ready < threads) std::this_thread::yield();
            for (int i = 0; i < each; ++i) {
                const int n = th * each + i;
                if (n % reward_every == 0) reward(nf::ads::RewardedAd::reward_item());
                else kinds[static_cast<std::size_t>(n) % kinds.size()].raise();
            }
            ++finished;
        });
    }
    // The main loop keeps draining while they raise, as frames would (without moving the
    // clock, so the card's countdown does not end meanwhile).
    auto& dispatcher = r.w.h.engine().dispatcher();
    while (finished < threads) dispatcher.run_pending();
    for (auto& th : pool) th.join();
    dispatcher.run_pending();

    const auto all = r.w.lines();
    const std::vector<game::testing::LoggedLine> lines(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    std::size_t off_main = 0;
    std::vector<std::size_t> seen(kinds.size(), 0);
    std::size_t granted = 0;
    const std::string granted_line = fmt::format("{}1", t::rewarded_granted);
    for (const auto& l : lines) {
        if (l.text == granted_line) ++granted;
        for (std::size_t k = 0; k < kinds.size(); ++k)
            if (l.text == kinds[k].line) {
                ++seen[k];
                if (l.thread != r.w.main_thread) ++off_main;
            }
    }
    EXPECT_EQ(off_main, 0u);
    for (std::size_t k = 0; k < kinds.size(); ++k) EXPECT_EQ(seen[k], raised[k]) << kinds[k].line;
    EXPECT_GT(rewards, threads);
    EXPECT_EQ(granted, 1u);
    EXPECT_EQ(r.grants, 1);
    EXPECT_FALSE(shop_open(r.hud()));

    r.close_early();
    ASSERT_TRUE(r.reloaded(shown));
    r.next_level_goes_on();
    EXPECT_EQ(r.grants, 1);
}

}  // namespace
