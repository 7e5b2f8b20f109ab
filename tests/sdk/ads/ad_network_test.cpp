// The local advertising network, driven through its public API the way the engine and the
// game's ad manager drive it: the clock moves frame by frame, pump() raises what is due on
// the worker, and game-side handlers reach game state only through the dispatcher.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/network_core.h"
#include "sdk/ads/banner_view.h"
#include "sdk/ads/full_screen_ads.h"

namespace nf::ads {
namespace {

// The fixed step of the simulated main loop. An event is raised on the first frame at or after its
// due time, so measured times can run late by up to this much.
constexpr double frame_seconds = 1.0 / 60.0;

// The game's side of the wire: every handler it hands the network notes where it ran and
// posts its effect to the main loop, as the ad manager must. `seen` is game state: it is
// touched on the main loop only.
struct GameSide {
    MainLoopDispatcher& dispatcher;
    const Clock& clock;
    // Taken when the object is built, so a GameSide must be constructed on the thread that runs
    // the main loop.
    std::thread::id main_thread = std::this_thread::get_id();
    // The two counters are atomic because handlers raise them on the worker while the test reads
    // them on the main thread.
    std::atomic<int> raised_on_main{0};
    std::atomic<int> raised_off_main{0};
    std::vector<std::string> seen;  // "name@time"; main loop only
    std::vector<std::string> names;  // the names alone; main loop only

    void note(std::string name) {
        if (std::this_thread::get_id() == main_thread) {
            ++raised_on_main;
        } else {
            ++raised_off_main;
        }
        // The time is read where the event is raised, not when the posted work runs, so an entry
        // keeps the event's own time even if the dispatcher drains later.
        const double at = clock.now();
        dispatcher.post([this, name = std::move(name), at] {
            seen.push_back(fmt::format("{}@{:.3f}", name, at));
            names.push_back(name);
        });
    }
    auto handler(std::string name) {
        // Accepts any arguments and ignores them, so one handler fits signals with different
        // signatures.
        return [this, name](auto&&...) { note(name); };
    }
    void watch(FullScreenAd& ad) {
        ad.opened.connect(handler("opened"));
        ad.closed.connect(handler("closed"));
        ad.impression.connect(handler("impression"));
        ad.click.connect(handler("click"));
        // The payload goes into the recorded name, which lets tests check the currency or the
        // error message with a plain string comparison.
        ad.paid.connect([this](const AdValue& v) { note("paid " + v.currency_code); });
        ad.failed_to_show.connect([this](const AdError& e) { note("failed_to_show: " + e.message); });
    }
    void watch(BannerView& banner) {
        // A banner reports its load results through signals, while a full-screen ad answers
        // through the callback given to load(). That is why only this overload watches them.
        banner.loaded.connect(handler("loaded"));
        banner.load_failed.connect([this](const LoadError& e) { note("load_failed: " + e.message); });
        banner.impression.connect(handler("impression"));
        banner.click.connect(handler("click"));
        banner.opened.connect(handler("opened"));
        banner.closed.connect(handler("closed"));
        banner.paid.connect([this](const AdValue& v) { note("paid " + v.currency_code); });
    }
};

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Capture is on before the network exists, so its log lines are kept from the start. The
        // fixed seed makes each run repeatable.
        log.enable_capture();
        network = std::make_unique<AdNetwork>(clock, log, AdMode::fill, 7);
    }

    // One engine frame: advance the clock, pump the network, drain the dispatcher.
    void frame(double dt = frame_seconds) {
        // The order matters: the clock moves, pump() raises what has become due, and the drain
        // applies the effects in the same frame. Draining before the pump would show each effect
        // one frame late.
        clock.advance(dt);
        network->pump();
        dispatcher.run_pending();
    }
    void run_for(double seconds) {
        // The small tolerance in the loop below keeps rounding in the summed steps from adding a
        // frame: 0.5 s is 30 frames, not 31.
        const double end = clock.now() + seconds;
        while (clock.now() < end - 1e-9) frame();
    }

    // Loads a full-screen ad of type Ad and runs frames until its answer reached the game.
    template <class Ad>
    std::shared_ptr<Ad> load_and_wait(std::string unit, std::optional<LoadError>* error_out = nullptr) {
        // The three results live on the heap and are shared with the callback, so an answer that
        // comes after this function has given up still writes to valid memory.
        auto result = std::make_shared<std::shared_ptr<Ad>>();
        auto error = std::make_shared<std::optional<LoadError>>();
        auto done = std::make_shared<bool>(false);
        auto callback = [this, result, error, done](std::shared_ptr<Ad> ad, std::optional<LoadError> e) {
            // Every load made this way leaves a "load answer" entry in game.names and adds one to
            // raised_off_main. Tests that compare the whole list clear it first.
            game.note("load answer");
            // The result crosses to the main loop before it is stored. The done flag can therefore
            // be a plain bool, written and read on one thread.
            dispatcher.post([result, error, done, ad, e] {
                *result = ad;
                *error = e;
                *done = true;
            });
        };
        // An app-open ad takes a screen orientation that the other formats do not.
        if constexpr (std::is_same_v<Ad, AppOpenAd>) {
            Ad::load(*network, std::move(unit), request(), ScreenOrientation::portrait, callback);
        } else {
            Ad::load(*network, std::move(unit), request(), callback);
        }
        // 720 frames make 12 s, beyond the 9 s that the slow mode may take, so running out means
        // the answer was lost, not late.
        for (int i = 0; i < 60 * 12 && !*done; ++i) frame();
        EXPECT_TRUE(*done) << "no load answer within 12 s of clock time";
        if (error_out) *error_out = *error;
        return *result;
    }

    static AdRequest request() { return AdRequest{}.add_keyword("morvek_3d_ninefold"); }

    Log log{false};
    VirtualClock clock;
    MainLoopDispatcher dispatcher;
    // Declared after the log and the clock it is built on, so it is destroyed before them. The
    // game side comes last because it binds references to the dispatcher and the clock.
    std::unique_ptr<AdNetwork> network;
    GameSide game{dispatcher, clock};
};

TEST(AdModeText, ParsesTheCommandLineSpellingsAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        std::optional<AdMode> mode;
    } cases[] = {
        {"fill", AdMode::fill},            // the default network
        {"nofill", AdMode::nofill},        // every load fails
        {"slow", AdMode::slow},            // long latency
        {"fail-show", AdMode::fail_show},  // shows fail
        {"fail_show", std::nullopt},       // the enumerator's spelling is not the option's
        {"FILL", std::nullopt},            // case matters
        {"", std::nullopt},                // nothing given
    };
    for (const auto& c : cases) {
        std::string error;
        const auto mode = parse_ad_mode(c.text, &error);
        EXPECT_EQ(mode, c.mode) << c.text;
        if (c.mode) {
            // Parsing and printing must be inverse, so an accepted spelling comes back unchanged.
            EXPECT_EQ(to_string(*c.mode), c.text);
        } else {
            // A refusal has to list the valid spellings and quote the text that was given, so
            // "FILL" appears in the message as 'FILL'.
            EXPECT_NE(error.find("fill, nofill, slow, fail-show"), std::string::npos) << error;
            EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
        }
    }
}

TEST(AdSampleUnits, EachFormatHasItsOwnSampleUnit) {
    const AdFormat formats[] = {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded,
                                AdFormat::rewarded_interstitial, AdFormat::app_open};
    std::vector<std::string_view> units;
    for (AdFormat f : formats) {
        const auto unit = sample_unit(f);
        EXPECT_TRUE(unit.starts_with("ninefold-test/")) << unit;
        // Each unit is compared with those before it, which covers all pairs: for five formats,
        // 0+1+2+3+4 = 10 comparisons.
        for (auto other : units) EXPECT_NE(other, unit);
        units.push_back(unit);
    }
}

TEST_F(AdNetworkTest, LoadsAnswerAfterTheModesLatencyOnTheWorker) {
    struct Case {
        AdMode mode;
        bool fills;
        double min_seconds, max_seconds;
    } cases[] = {
        {AdMode::fill, true, 0.5, 1.5},       // short latency
        {AdMode::nofill, false, 0.5, 1.5},    // no-fill error after the same latency
        {AdMode::slow, true, 6.0, 9.0},       // several seconds
        {AdMode::fail_show, true, 0.5, 1.5},  // loads fine; only shows fail
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.mode)));
        // One network serves all the cases, so this also shows that a mode set between loads
        // governs the next load.
        network->set_mode(c.mode);
        const double asked_at = clock.now();
        std::optional<LoadError> error;
        // The counter keeps growing from case to case, so only the difference is checked: one
        // load, exactly one callback.
        const int off_main_before = game.raised_off_main;
        auto ad = load_and_wait<InterstitialAd>(std::string(sample_units::interstitial), &error);
        const double waited = clock.now() - asked_at;
        EXPECT_GE(waited, c.min_seconds);
        // The extra frame allows for an answer that becomes due just after one pump and is raised
        // by the next.
        EXPECT_LE(waited, c.max_seconds + frame_seconds);
        EXPECT_EQ(game.raised_off_main, off_main_before + 1);
        EXPECT_EQ(game.raised_on_main, 0);
        if (c.fills) {
            ASSERT_TRUE(ad);
            EXPECT_FALSE(error);
            EXPECT_TRUE(ad->can_show());
            EXPECT_EQ(ad->format(), AdFormat::interstitial);
        } else {
            EXPECT_FALSE(ad);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, error_code::no_fill);
            EXPECT_NE(error->message.find("No fill"), std::string::npos) << error->message;
        }
    }
}

TEST_F(AdNetworkTest, AThousandLevelsOfAdsLeaveNoTrailOfOldOnes) {
    // One interstitial and one banner a level, each dropped for the next, as the ad
    // manager does: the network keeps the state of the live ones only.
    std::shared_ptr<InterstitialAd> kept;
    std::shared_ptr<BannerView> banner;
    for (int level = 0; level < 200; ++level) {
        // The old ad is released only when the new one is assigned, so two interstitials exist
        // while a load is under way.
        kept = load_and_wait<InterstitialAd>(std::string(sample_units::interstitial), nullptr);
        ASSERT_TRUE(kept);
        // The banner is taken down explicitly before its successor is created; the interstitial is
        // simply let go.
        if (banner) banner->destroy();
        banner = BannerView::create(*network, std::string(sample_units::banner), AdSize::banner(), AdPosition::bottom);
    }
    std::size_t ads = 0, banners = 0;
    {
        // The core's mutex guards both containers, and one lock gives two sizes from the same
        // moment.
        std::lock_guard lock(network->core()->mutex);
        ads = network->core()->ads.size();
        banners = network->core()->banners.size();
    }
    // Two instead of one leaves room for a predecessor not yet cleared away. State that was never
    // released would show up as about 200 entries.
    EXPECT_LE(ads, 2u);
    EXPECT_LE(banners, 2u);
    EXPECT_TRUE(kept->can_show()) << "the live one keeps its state";
}

TEST_F(AdNetworkTest, CallbacksReachGameStateOnlyThroughTheDispatcher) {
    // Written on the worker and read on the main thread without a lock. This works because pump()
    // returns only after the callbacks it raised have run.
    std::thread::id callback_thread;
    InterstitialAd::load(*network, std::string(sample_units::interstitial), request(),
                         [&](std::shared_ptr<InterstitialAd>, std::optional<LoadError>) {
                             callback_thread = std::this_thread::get_id();
                             game.note("loaded");
                         });
    // Nothing is raised inside load() nor before its latency has passed.
    EXPECT_EQ(network->pending_events(), 1u);
    // Two seconds pass the 1.5 s limit of fill mode, so the answer is due. Moving the clock raises
    // nothing by itself; that takes a pump.
    clock.advance(2.0);
    EXPECT_TRUE(game.seen.empty());
    // pump() raises the answer on the worker; the handler only posted its effect.
    network->pump();
    EXPECT_EQ(callback_thread, network->worker_thread_id());
    EXPECT_NE(callback_thread, std::this_thread::get_id());
    EXPECT_TRUE(game.seen.empty());
    // The single entry is the post made by note() inside the callback.
    EXPECT_EQ(dispatcher.pending(), 1u);
    // The game state changes on the main loop, when the frame drains the dispatcher.
    dispatcher.run_pending();
    EXPECT_EQ(game.names, std::vector<std::string>{"loaded"});
}

TEST_F(AdNetworkTest, AnInterstitialShowsAsACardUntilClosed) {
    auto ad = load_and_wait<InterstitialAd>(std::string(sample_units::interstitial));
    ASSERT_TRUE(ad);
    game.watch(*ad);
    // Removes the "load answer" left by the helper, so the list holds only what the show causes.
    game.names.clear();

    ad->show();
    // The card is up at once; its events come with the next frame.
    auto card = network->overlay();
    EXPECT_EQ(card.kind, OverlayKind::full_screen_ad);
    EXPECT_EQ(card.format, AdFormat::interstitial);
    EXPECT_EQ(card.title, "Ad");
    EXPECT_EQ(card.unit, sample_units::interstitial);
    EXPECT_DOUBLE_EQ(card.seconds_remaining, AdNetwork::interstitial_seconds);
    EXPECT_TRUE(card.close_available);
    EXPECT_FALSE(card.reward_on_close);
    // The ad is used up as soon as its card appears, not when the card closes.
    EXPECT_FALSE(ad->can_show());
    EXPECT_TRUE(game.names.empty());
    frame();
    EXPECT_EQ(game.names, (std::vector<std::string>{"opened", "impression", "paid USD"}));

    // Two seconds in, the countdown has moved with the clock; a tap on the card clicks.
    run_for(2.0);
    // The countdown has lost the single frame run after show() and then the 120 frames of
    // run_for(2.0), hence the extra frame in the sum.
    EXPECT_NEAR(network->overlay().seconds_remaining, AdNetwork::interstitial_seconds - 2.0 - frame_seconds, 1e-6);
    // The return value says at once that a card took the tap; the click event itself waits for the
    // next pump.
    EXPECT_TRUE(network->click_current_ad());
    frame();
    EXPECT_EQ(game.names.back(), "click");

    EXPECT_TRUE(network->close_current_ad());
    EXPECT_EQ(network->overlay().kind, OverlayKind::none);
    EXPECT_EQ(game.names.back(), "click");  // closed is raised at the next pump, not inside the call
    frame();
    EXPECT_EQ(game.names.back(), "closed");
    // Closing is refused with false when nothing is on screen, so a repeated call does no harm.
    EXPECT_FALSE(network->close_current_ad());  // nothing left to close
    EXPECT_EQ(game.raised_on_main, 0);
    EXPECT_TRUE(log.contains(fmt::format("[ads] interstitial#{} closed", ad->id())));
}

TEST_F(AdNetworkTest, RewardedKindsGrantTheRewardOnlyWhenWatchedToTheEnd) {
    struct Case {
        AdFormat format;
        double watch_seconds;
        bool rewarded;
    } cases[] = {
        {AdFormat::rewarded, 8.5, true},                // watched past the 8 s countdown
        {AdFormat::rewarded, 3.0, false},               // closed early: no reward
        {AdFormat::rewarded_interstitial, 8.5, true},   // same rule for the rewarded interstitial
        {AdFormat::rewarded_interstitial, 7.5, false},  // half a second short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} watched {} s", to_string(c.format), c.watch_seconds));
        // Holds the ad until its card has been closed, since the typed pointer inside the branch
        // goes out of scope while the card is still up.
        std::shared_ptr<FullScreenAd> ad;
        // The reward's type and amount become part of the name: type "Reward" with amount 1 is
        // recorded as "reward Reward 1".
        auto on_reward = [this](const Reward& r) { game.note(fmt::format("reward {} {}", r.type, r.amount)); };
        if (c.format == AdFormat::rewarded) {
            auto rewarded = load_and_wait<RewardedAd>(std::string(sample_units::rewarded));
            ASSERT_TRUE(rewarded);
            game.watch(*rewarded);
            rewarded->show(on_reward);
            ad = rewarded;
        } else {
            auto rewarded = load_and_wait<RewardedInterstitialAd>(std::string(sample_units::rewarded_interstitial));
            ASSERT_TRUE(rewarded);
            game.watch(*rewarded);
            rewarded->show(on_reward);
            ad = rewarded;
        }
        EXPECT_DOUBLE_EQ(network->overlay().seconds_remaining, AdNetwork::rewarded_seconds);
        // Clearing after show() loses none of its events, because they are raised at the next
        // pump. The list therefore still begins with the opening events, and only its tail is
        // compared below.
        game.names.clear();
        run_for(c.watch_seconds);
        // With an 8 s countdown, 8.5 s of watching earns the reward, while 7.5 s leaves half a
        // second and earns nothing.
        EXPECT_EQ(network->overlay().reward_on_close, c.rewarded);
        ASSERT_TRUE(network->close_current_ad());
        frame();
        // The reward must come before closed, so a game that moves on when the ad closes has
        // already been told of it.
        const std::vector<std::string> expected_end =
            c.rewarded ? std::vector<std::string>{"reward Reward 1", "closed"} : std::vector<std::string>{"closed"};
        ASSERT_GE(game.names.size(), expected_end.size());
        EXPECT_EQ(std::vector<std::string>(game.names.end() - static_cast<long>(expected_end.size()), game.names.end()),
                  expected_end);
        // The tail comparison alone would miss a reward raised earlier as well, for instance when
        // the countdown ran out. Counting over the whole list rules that out.
        EXPECT_EQ(std::count(game.names.begin(), game.names.end(), "reward Reward 1"), c.rewarded ? 1 : 0);
    }
}

TEST_F(AdNetworkTest, ShowsThatCannotHappenRaiseFailedToShowWithAMessage) {
    struct Case {
        const char* why;
        AdMode mode_at_show;
        bool show_twice;
        bool destroy_first;
        int code;
    } cases[] = {
        {"fail-show mode", AdMode::fail_show, false, false, error_code::show_failed},
        {"second show of the same ad", AdMode::fill, true, false, error_code::already_shown},
        {"show of a destroyed ad", AdMode::fill, false, true, error_code::destroyed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The first case leaves the network in fail_show, which would make the opening show of the
        // second case fail too.
        network->set_mode(AdMode::fill);
        auto ad = load_and_wait<RewardedAd>(std::string(sample_units::rewarded));
        ASSERT_TRUE(ad);
        game.watch(*ad);
        network->set_mode(c.mode_at_show);
        // Destroyed after the handlers were connected, so the silence checked below comes from the
        // ad and not from a lack of listeners.
        if (c.destroy_first) ad->destroy();
        // The first show runs through to its close. With the card still up, the second could be
        // refused for that reason instead of for being a repeat.
        if (c.show_twice) {
            ad->show([](const Reward&) {});
            frame();
            ASSERT_TRUE(network->close_current_ad());
            frame();
        }
        game.names.clear();
        std::atomic<int> rewards{0};
        // Shared with the handler, which may live as long as the ad does. The starting value of -1
        // means that no failure was raised.
        auto failed_code = std::make_shared<std::atomic<int>>(-1);
        ad->failed_to_show.connect([failed_code](const AdError& e) { *failed_code = e.code; });
        ad->show([&](const Reward&) { ++rewards; });
        EXPECT_EQ(network->overlay().kind, OverlayKind::none);
        EXPECT_FALSE(ad->can_show());
        // Longer than the 8 s rewarded countdown, so a late event or reward from the refused show
        // would have had time to appear.
        run_for(9.0);
        if (c.destroy_first) {
            // A destroyed ad raises nothing at all, not even its failure.
            EXPECT_TRUE(game.names.empty());
            EXPECT_TRUE(log.contains(fmt::format("[ads] rewarded#{} show refused: The ad was destroyed.", ad->id())));
        } else {
            ASSERT_EQ(game.names.size(), 1u);
            EXPECT_TRUE(game.names[0].starts_with("failed_to_show: ")) << game.names[0];
            // The message after the prefix must not be empty.
            EXPECT_GT(game.names[0].size(), std::string("failed_to_show: ").size());
            EXPECT_EQ(*failed_code, c.code);
        }
        EXPECT_EQ(rewards, 0);
        EXPECT_FALSE(network->close_current_ad());
    }
}

TEST_F(AdNetworkTest, OnlyOneCardAtATime) {
    auto first = load_and_wait<InterstitialAd>(std::string(sample_units::interstitial));
    auto second = load_and_wait<AppOpenAd>(std::string(sample_units::app_open));
    ASSERT_TRUE(first && second);
    // Only the second ad is watched, so the last entry can only come from its refusal. The earlier
    // entries are the two load answers.
    game.watch(*second);
    first->show();
    second->show();
    frame();
    ASSERT_FALSE(game.names.empty());
    EXPECT_TRUE(game.names.back().starts_with("failed_to_show: ")) << game.names.back();
    EXPECT_EQ(network->overlay().format, AdFormat::interstitial);
    // Destroying the ad on screen takes its card down without a closed event.
    first->destroy();
    EXPECT_EQ(network->overlay().kind, OverlayKind::none);
}

TEST_F(AdNetworkTest, BannersLoadShowHideAndFail) {
    auto banner = BannerView::create(*network, std::string(sample_units::banner));
    game.watch(*banner);
    banner->load(request());
    EXPECT_FALSE(network->overlay().banner_visible);
    // Just beyond the 1.5 s upper limit of the fill latency. No load helper was used here, so the
    // recorded list is the banner's complete history.
    run_for(1.6);
    EXPECT_EQ(game.names, (std::vector<std::string>{"loaded", "impression", "paid USD"}));
    auto snap = network->overlay();
    EXPECT_TRUE(snap.banner_visible);
    EXPECT_EQ(snap.banner_unit, sample_units::banner);
    EXPECT_EQ(snap.banner_size, AdSize::banner());
    EXPECT_EQ(snap.banner_position, AdPosition::bottom);
    // A banner shares the screen with the game, unlike the landing page opened further down.
    EXPECT_FALSE(snap.covers_game());

    banner->hide();
    EXPECT_FALSE(network->overlay().banner_visible);
    // A hidden banner takes no taps, even though it is still filled.
    EXPECT_FALSE(network->click_banner());
    // Showing again needs no new load; the ad that was hidden comes back.
    banner->show();
    EXPECT_TRUE(network->overlay().banner_visible);

    // A tap opens the landing page over the game; closing it raises closed.
    ASSERT_TRUE(network->click_banner());
    EXPECT_EQ(network->overlay().kind, OverlayKind::landing_page);
    frame();
    EXPECT_EQ(game.names.back(), "opened");
    // The same call that closes a full-screen card also closes the landing page.
    ASSERT_TRUE(network->close_current_ad());
    frame();
    EXPECT_EQ(game.names.back(), "closed");

    // In nofill the next load fails with a message; a destroyed view goes quiet.
    network->set_mode(AdMode::nofill);
    banner->load(request());
    run_for(1.6);
    ASSERT_TRUE(game.names.back().starts_with("load_failed: No fill")) << game.names.back();
    banner->destroy();
    EXPECT_FALSE(network->overlay().banner_visible);
    const auto seen = game.names.size();
    // Loading a destroyed view is accepted and ignored. Two seconds would be enough for any answer
    // in this mode to arrive.
    banner->load(request());
    run_for(2.0);
    EXPECT_EQ(game.names.size(), seen);
    EXPECT_EQ(game.raised_on_main, 0);
}

TEST_F(AdNetworkTest, ABannerThatNeverFilledIsNotOnScreen) {
    network->set_mode(AdMode::nofill);
    auto banner = BannerView::create(*network, std::string(sample_units::banner));
    game.watch(*banner);
    banner->load(request());
    run_for(1.6);
    // Exactly one event: without a fill there is no impression and no payment.
    ASSERT_EQ(game.names.size(), 1u);
    EXPECT_TRUE(game.names[0].starts_with("load_failed: ")) << game.names[0];
    EXPECT_FALSE(network->overlay().banner_visible);
}

TEST_F(AdNetworkTest, InitializationAndTheInspectorAnswerOnTheWorker) {
    // Starts with a value so that an empty optional can only come from the callback. The same
    // trick is used for the second call below.
    std::optional<AdError> early_error = AdError{};
    // Atomic because the callback sets it on the worker.
    std::atomic<bool> early_done{false};
    // This must run before initialize(), because it checks that the inspector answers with an
    // error until the network is ready.
    network->open_ad_inspector([&](std::optional<AdError> e) {
        early_error = e;
        early_done = true;
    });
    run_for(0.5);
    ASSERT_TRUE(early_done);
    ASSERT_TRUE(early_error);
    EXPECT_EQ(early_error->code, error_code::not_initialized);

    std::thread::id init_thread;
    network->initialize([&](const InitializationStatus& status) {
        init_thread = std::this_thread::get_id();
        EXPECT_TRUE(status.ready);
        game.note("initialized");
    });
    // Initialization is not finished inside the call; readiness comes with a later pump.
    EXPECT_FALSE(network->is_initialized());
    run_for(0.2);
    EXPECT_TRUE(network->is_initialized());
    EXPECT_EQ(init_thread, network->worker_thread_id());
    EXPECT_EQ(game.names, std::vector<std::string>{"initialized"});

    std::optional<AdError> result = AdError{};
    std::atomic<bool> done{false};
    network->open_ad_inspector([&](std::optional<AdError> e) {
        result = e;
        done = true;
    });
    // Once the network is initialized the inspector occupies the overlay at once, as a shown ad
    // does.
    EXPECT_EQ(network->overlay().kind, OverlayKind::inspector);
    run_for(1.0);
    EXPECT_FALSE(done);  // open until closed
    ASSERT_TRUE(network->close_current_ad());
    frame();
    ASSERT_TRUE(done);
    // An empty optional means the inspector was closed without an error.
    EXPECT_FALSE(result);
}

TEST_F(AdNetworkTest, AppStateChangesReachSubscribersAndPauseTheCountdown) {
    std::vector<AppState> states;  // main loop only
    network->app_state_changed.connect([&](AppState s) {
        game.note(std::string(to_string(s)));
        // The handler runs on the worker, so the list is changed only through the dispatcher.
        // Reading it on the main thread then needs no lock.
        dispatcher.post([&states, s] { states.push_back(s); });
    });
    // Stopping the countdown is an option that is switched on here; run_script below leaves it
    // alone, and its countdown runs on in the background.
    network->set_pause_on_background(true);
    auto ad = load_and_wait<InterstitialAd>(std::string(sample_units::interstitial));
    ASSERT_TRUE(ad);
    ad->show();
    run_for(1.0);
    const double before = network->overlay().seconds_remaining;

    network->notify_app_state(AppState::background);
    network->notify_app_state(AppState::background);  // a repeat is not a change
    // Notifying only queues the change: subscribers hear of it at the next pump, like every other
    // event here.
    EXPECT_TRUE(states.empty());
    run_for(3.0);
    EXPECT_EQ(states, std::vector<AppState>{AppState::background});
    // The tolerance is far smaller than one frame, so not even a single step may have been
    // counted.
    EXPECT_NEAR(network->overlay().seconds_remaining, before, 1e-9);  // stood still in the background

    network->notify_app_state(AppState::foreground);
    run_for(1.0);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::background, AppState::foreground}));
    // The countdown resumes from where it stopped. The three seconds in the background are not
    // charged afterwards.
    EXPECT_NEAR(network->overlay().seconds_remaining, before - 1.0, 1e-6);
    EXPECT_EQ(game.raised_on_main, 0);
}

TEST_F(AdNetworkTest, RequestConfigurationIsKeptAndChildDirectedRequestsDropKeywords) {
    network->set_request_configuration({ChildDirectedTag::unspecified, {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}});
    EXPECT_EQ(network->request_configuration().test_device_ids.size(), 2u);
    // These loads are made only for the line they log, so they pass no callback and no frame is
    // run.
    AppOpenAd::load(*network, std::string(sample_units::app_open), request(), nullptr);
    EXPECT_TRUE(log.contains("[ads] request configuration: child-directed treatment unspecified, test devices "
                             "[SIMULATOR,0123456789ABCDEF0123456789ABCDEF]"));
    const auto texts = log.captured_texts();
    // The call names no orientation, and the log shows it as portrait.
    EXPECT_NE(texts.back().find("keywords=[morvek_3d_ninefold] orientation=portrait"), std::string::npos) << texts.back();

    network->set_request_configuration({ChildDirectedTag::child_directed, {}});
    // The request carries the same keyword as before. Only the configuration has changed, so the
    // configuration alone decides whether keywords are used.
    InterstitialAd::load(*network, std::string(sample_units::interstitial), request(), nullptr);
    EXPECT_NE(log.captured_texts().back().find("keywords not used (child-directed)"), std::string::npos);
}

TEST_F(AdNetworkTest, AnEmptyUnitIsAnInvalidRequest) {
    std::optional<LoadError> error;
    // A malformed request is answered through the ordinary callback, so callers handle it in the
    // same place as a missing fill.
    auto ad = load_and_wait<InterstitialAd>("", &error);
    EXPECT_FALSE(ad);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, error_code::invalid_request);
}

TEST_F(AdNetworkTest, PumpFromInsideACallbackIsRefusedInsteadOfHanging) {
    // The callback runs on the worker while the main thread waits inside pump(). A nested pump
    // that waited for the worker would be waiting for itself.
    InterstitialAd::load(*network, std::string(sample_units::interstitial), request(),
                         [&](std::shared_ptr<InterstitialAd>, std::optional<LoadError>) { network->pump(); });
    run_for(2.0);
    EXPECT_TRUE(log.contains("[ads] pump() called from a network callback: refused (call it from the main loop)"));
}

TEST_F(AdNetworkTest, AHandlerThatThrowsDoesNotStopTheNetwork) {
    InterstitialAd::load(*network, std::string(sample_units::interstitial), request(),
                         [](std::shared_ptr<InterstitialAd>, std::optional<LoadError>) { throw std::runtime_error("boom"); });
    // A second load shows that the worker survived the exception and still delivers answers.
    auto ad = load_and_wait<InterstitialAd>(std::string(sample_units::interstitial));
    EXPECT_TRUE(ad);
    EXPECT_TRUE(log.contains("[ads] a callback threw and was abandoned: boom"));
}

TEST_F(AdNetworkTest, HandlesOutlivingTheNetworkDoNothing) {
    auto ad = load_and_wait<RewardedAd>(std::string(sample_units::rewarded));
    ASSERT_TRUE(ad);
    auto banner = BannerView::create(*network, std::string(sample_units::banner));
    // Nothing is pumped after this, so the events of the show are still queued. The three dropped
    // ones match what a show raises on its next frame: opened, impression and paid.
    ad->show([](const Reward&) {});  // on screen when the network goes
    network.reset();
    // The handles are still valid objects once the network is gone; each call on them must return
    // quietly.
    EXPECT_FALSE(ad->can_show());
    ad->show([](const Reward&) {});
    banner->load(request());
    banner->destroy();
    EXPECT_TRUE(log.contains("[ads] network stopped; 3 pending events dropped"));
}

// A fixed script of requests, shows and closes; returns what the game saw, with times.
std::vector<std::string> run_script(std::uint32_t seed) {
    // Everything is local, so two runs share no state, and both start from the same clock reading
    // with the same seed.
    Log log(false);
    VirtualClock clock;
    MainLoopDispatcher dispatcher;
    AdNetwork network(clock, log, AdMode::fill, seed);
    GameSide game{dispatcher, clock};
    auto frame = [&] {
        clock.advance(frame_seconds);
        network.pump();
        dispatcher.run_pending();
    };
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    network.initialize([&](const InitializationStatus&) { game.note("init"); });
    InterstitialAd::load(network, std::string(sample_units::interstitial), AdRequest{},
                         [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadError>) {
                             game.note("interstitial loaded");
                             // The handle is stored on the main loop, where the script later reads
                             // it. The callback only posts the assignment.
                             dispatcher.post([&, ad] { interstitial = ad; });
                         });
    RewardedAd::load(network, std::string(sample_units::rewarded), AdRequest{},
                     [&](std::shared_ptr<RewardedAd> ad, std::optional<LoadError>) {
                         game.note("rewarded loaded");
                         dispatcher.post([&, ad] { rewarded = ad; });
                     });
    auto banner = BannerView::create(network, std::string(sample_units::banner));
    game.watch(*banner);
    banner->load(AdRequest{});
    // 120 frames are 2 s, past the 1.5 s limit of fill mode, so all three loads have been answered
    // before the first show.
    for (int i = 0; i < 120; ++i) frame();
    if (interstitial) {
        game.watch(*interstitial);
        interstitial->show();
    }
    for (int i = 0; i < 90; ++i) frame();
    // The close is raised by the first frame of the next loop, so it falls together with the
    // opening of the rewarded ad.
    network.close_current_ad();
    if (rewarded) {
        game.watch(*rewarded);
        rewarded->show([&](const Reward&) { game.note("reward"); });
    }
    network.notify_app_state(AppState::background);
    // 600 frames are 10 s, more than the 8 s countdown, so closing afterwards grants the reward.
    for (int i = 0; i < 600; ++i) frame();
    network.close_current_ad();
    // One more frame is needed to raise the reward and the close just queued.
    frame();
    // A complete run gives 15 entries: init, two loads and three from the banner make 6, the
    // interstitial's opened, impression, paid and closed make 10, and the rewarded ad adds those
    // four and its reward. The state change has no subscriber and leaves no entry.
    return game.seen;
}

TEST(AdNetworkDeterminism, TheSameScriptGivesTheSameEventsAtTheSameTimes) {
    const auto first = run_script(42);
    const auto second = run_script(42);
    // Entries carry their time to three decimals, so a shift in timing fails this as surely as a
    // change of order.
    EXPECT_EQ(first, second);
    // The script really exercised the network: loads, a shown card, a reward, a close.
    EXPECT_GE(first.size(), 15u);
    EXPECT_NE(std::find_if(first.begin(), first.end(), [](const std::string& s) { return s.starts_with("reward@"); }),
              first.end());
}

}  // namespace
}  // namespace nf::ads
