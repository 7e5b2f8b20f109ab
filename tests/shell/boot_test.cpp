// Boot and loading: the splash, the analytics readiness check, the loading bar's
// 10-second path, and the loading controller's one-time load.

#include "tests/shell/shell_test_support.h"

#include <chrono>
#include <thread>

#include "engine/tween/tween.h"
#include "shell/keys.h"
#include "shell/levelloader.h"
#include "shell/ui_names.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using testing::ShellTest;

// Steps the splash, loading, consent and level scenes on the harness clock and checks which scene
// is active, how far the bar has come and which controls can be reached. The fixture's harness,
// store and services table are shared by the steps of a test, and levels are registered before a
// scene is loaded, so that a load has somewhere to go. The analytics test instead builds a game of
// its own for each case and waits in real time, because its answer comes from another thread.
class Boot : public ShellTest {
protected:
    nf::GameObject* loading_bar() { return find_any(ui_names::LoadingBar); }
};

// The two checks bracket the change of scene: still on the splash after one frame plus 0.9 s, gone
// 0.2 s later, so the wait is about one second.
TEST_F(Boot, SplashSetsTheFrameRateAndOpensTheLoadingScene) {
    register_levels();
    h.load(0);
    EXPECT_EQ(h.engine().scenes().active_name(), "Boot");
    h.run_frames(1);
    EXPECT_EQ(h.engine().time().target_frame_rate, 60);
    h.run_for(0.9);
    EXPECT_EQ(h.engine().scenes().active_name(), "Boot");
    h.run_for(0.2);
    EXPECT_EQ(h.engine().scenes().active_name(), "Menu");
}

TEST_F(Boot, LoadingBarRunsTenSecondsThenLoadsTheSavedLevel) {
    register_levels({1, 2});
    // Stored before the loading scene runs, and different from the first level, so arriving at
    // scene index 2 shows that the saved value was used.
    store().set_int(keys::level, 2);
    h.load(std::string_view("Menu"));
    h.run_frames(1);
    const double t0 = h.engine().time().time;
    nf::GameObject* bar = loading_bar();
    ASSERT_NE(bar, nullptr);
    const float x0 = bar->transform().local_position().x;
    h.run_for(5.0);
    // Half of the ten seconds on an out-sine is sin(45°), about 0.71 of the way. The 0.6 bound
    // lies between that and the 0.5 of a straight line, so a linear bar fails.
    const float x_mid = bar->transform().local_position().x;
    // Out-sine: past the straight line's halfway point at half time.
    EXPECT_GT(x_mid, x0 + (264.0f - x0) * 0.6f);
    EXPECT_LT(x_mid, 264.0f);
    EXPECT_EQ(find_any(ui_names::LoadingCaption)->get_component<nf::UiText>()->text, "LOADING...");
    // About five seconds remain; the limit of six makes a bar that never completes fail here
    // instead of running on.
    ASSERT_TRUE(h.run_until([&] { return h.engine().scenes().active_index() == 2; }, 6.0));
    EXPECT_NEAR(h.engine().time().time - t0, 10.0, 0.05);
    EXPECT_EQ(levelloader::Instants.get(), nullptr) << "the old controller went with its scene";
}

// The drawn fill on the last frame the loading scene is on screen: the level must never
// appear under a half-full bar.
TEST_F(Boot, LoadingBarIsFullOnTheFrameTheLevelAppears) {
    register_levels({1});
    h.load(std::string_view("Menu"));
    h.run_frames(1);
    nf::GameObject* fill = find_any(ui_names::LoadingFill);
    ASSERT_NE(fill, nullptr);
    // The fill's parent is the full track, so its width is what the fill must reach.
    const float track = fill->parent()->get_component<nf::UiRect>()->size.x;
    const float first = fill->get_component<nf::UiRect>()->size.x;
    EXPECT_LT(first, track * 0.2f) << "the bar starts nearly empty";
    // The level load destroys the fill with its scene. The handle then gives null and ends the
    // loop, where the raw pointer would dangle.
    nf::Handle<nf::GameObject> alive(fill);
    float last = first, half_time = 0.0f;
    // The width is read before each frame is run, so after the loop `last` holds the value from
    // the final frame on which the fill existed. The 12 s bound ends the loop if no level ever
    // loads.
    while (alive.get() && h.engine().time().time < 12.0) {
        last = alive->get_component<nf::UiRect>()->size.x;
        // Overwritten until the clock reaches 5 s, so it ends as the width just before half time.
        if (h.engine().time().time < 5.0) half_time = last;
        h.run_frames(1);
    }
    ASSERT_EQ(h.engine().scenes().active_index(), 1) << "the level loaded";
    EXPECT_GT(half_time, track * 0.55f);
    EXPECT_LT(half_time, track);
    EXPECT_NEAR(last, track, 0.5f);
}

TEST_F(Boot, ControllerLoadsOnlyOnce) {
    register_levels({1, 2});
    h.load(std::string_view("Menu"));
    h.run_frames(1);
    levelloader* loader = levelloader::Instants.get();
    ASSERT_NE(loader, nullptr);
    loader->startLoadScene();
    EXPECT_EQ(loader->lvl, 1);
    EXPECT_FALSE(loader->is_first_open_game);
    // The stored level changes between the two calls, so a second call that did its work again
    // would show up as `lvl` 2.
    store().set_int(keys::level, 2);
    loader->startLoadScene();  // same frame: the flag is already off
    EXPECT_EQ(loader->lvl, 1);
    // The scene changes during this frame, and the controller goes with it; `loader` must not be
    // used from here on.
    h.run_frames(1);
    EXPECT_EQ(h.engine().scenes().active_index(), 1);
    EXPECT_EQ(levelloader::Instants.get(), nullptr);
}

TEST_F(Boot, AnalyticsCheckSwitchesCollectionOnAndLogsAnUnresolvedStatus) {
    struct Case {
        nf::analytics::DependencyStatus status;
        bool error;  // an error line is expected
    } cases[] = {
        {nf::analytics::DependencyStatus::Available, false},          // fine: no line
        {nf::analytics::DependencyStatus::UnavailableMissing, true},  // not resolved: named
        {nf::analytics::DependencyStatus::UnavailableUpdating, true},
    };
    for (const Case& c : cases) {
        // A fresh game for each case keeps the log line and the switch of one case from satisfying
        // the next.
        testing::ShellGame g;
        // Switched off first, so that finding it on later proves the check did it.
        g.analytics->set_collection_enabled(false);
        g.analytics->set_simulated_dependency_status(c.status);
        g.register_levels();
        g.h.load(0);
        // The answer arrives on the analytics thread.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // One five-second deadline covers both this wait and the one for the log line.
        while (!g.analytics->collection_enabled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        // Collection is expected on for the unresolved statuses too; they differ only in the
        // logged line.
        EXPECT_TRUE(g.analytics->collection_enabled());
        const std::string line =
            "Could not resolve all analytics dependencies: " + std::string(nf::analytics::to_string(c.status));
        // The line is written just after the switch; give the thread a moment.
        while (c.error && !g.h.log().contains(line) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(g.h.log().contains(line), c.error) << line;
    }
}

TEST_F(Boot, EveryScenePlacesTheControlsBotsTap) {
    register_levels();
    struct Case {
        std::string_view scene;
        std::vector<std::string_view> visible;
    } cases[] = {
        {"Menu", {ui_names::LoadingSlider, ui_names::LoadingBar, ui_names::LoadingCaption, ui_names::MuteButton}},
        {"TestLevel1",
         {ui_names::StartButton, ui_names::ShopButton, ui_names::LevelText, ui_names::CashText, ui_names::MuteButton}},
        {"GoogleUmpScene", {ui_names::ConsentAccept}},
    };
    for (const Case& c : cases) {
        h.load(c.scene);
        h.run_frames(1);
        for (auto name : c.visible) {
            // Asked for captions and texts as well as buttons; an empty result means the control
            // cannot be found on screen.
            auto p = h.button_screen_point(name);
            EXPECT_TRUE(p.has_value()) << c.scene << ": " << name;
        }
    }
}

TEST_F(Boot, TheDeveloperButtonsShowOnlyInADevelopersRunClearOfThePills) {
    register_levels();
    enter_level(1);
    EXPECT_EQ(find_any(ui_names::BannerButton), nullptr) << "a player's menu";
    EXPECT_EQ(find_any(ui_names::AdInspectorButton), nullptr);

    // The services are handed over again and the level is entered anew, so the scene is built with
    // the flag on.
    services_table.developer_tools = true;
    set_services(services_table);
    enter_level(1);
    auto rect_of = [&](std::string_view name) { return find_any(name)->get_component<nf::UiRect>()->rect(); };
    // The comparisons are strict, so rectangles that only touch do not overlap: spans 0 to 120 and
    // 120 to 240 fail on 120 < 120.
    auto overlap = [](const nf::Rect& a, const nf::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (std::string_view name : {ui_names::BannerButton, ui_names::AdInspectorButton}) {
        SCOPED_TRACE(name);
        // Stops the test before `rect_of`, which uses the found object without a null check.
        ASSERT_TRUE(h.button_screen_point(name).has_value()) << "on the menu";
        const nf::Rect r = rect_of(name);
        EXPECT_GE(r.size().x, 120.0f);
        EXPECT_GE(r.size().y, 120.0f);
        // With a height of at least 120, these bounds let the upper edge lie anywhere from 40 to
        // 280.
        EXPECT_GE(r.min.y, 40.0f) << "clear of the screen's edge";
        EXPECT_LE(r.max.y, 400.0f) << "in the row under the top one (the gear, the level and the cash hold that)";
        for (std::string_view pill : {std::string_view("CashTextPill"), std::string_view("LevelPill"), ui_names::MuteButton, ui_names::ShopButton, ui_names::SettingsButton})
            EXPECT_FALSE(overlap(r, rect_of(pill))) << pill;
    }
    EXPECT_FALSE(overlap(rect_of(ui_names::BannerButton), rect_of(ui_names::AdInspectorButton)));
    // They go with the menu when play begins.
    ASSERT_TRUE(h.tap_button(ui_names::StartButton));
    EXPECT_FALSE(h.button_screen_point(ui_names::AdInspectorButton).has_value());
}

TEST_F(Boot, TouchTargetsAreLargeEnough) {
    register_levels();
    enter_level(1);
    // The shop is opened first, so its controls are measured along with those of the level.
    ASSERT_TRUE(h.tap_button(ui_names::ShopButton));
    // Every control of the level HUD and the shop, at least 140 canvas units both ways
    // (the developer's two, which only a --dev run has, are checked on their own).
    for (auto* b : h.engine().find_components<nf::UiButton>(true)) {
        const auto& name = b->game_object().name();
        if (name == ui_names::StartButton) continue;  // full screen
        const nf::Rect r = b->get_component<nf::UiRect>()->rect();
        EXPECT_GE(r.size().x, 140.0f) << name;
        EXPECT_GE(r.size().y, 140.0f) << name;
    }
}

TEST_F(Boot, ConsentSceneContinuesToTheLoadingScene) {
    register_levels();
    h.load(std::string_view("GoogleUmpScene"));
    h.run_frames(1);
    ASSERT_TRUE(h.tap_button(ui_names::ConsentAccept));
    // The tap only asks for the next scene; a frame has to run before the active name is checked.
    h.run_frames(1);
    EXPECT_EQ(h.engine().scenes().active_name(), "Menu");
}

}  // namespace
}  // namespace game
