#pragma once
// A headless run with the ad manager: harness engine on its virtual clock, the local ad
// network pumped as the engine's before-frame hook, and a small build list:
//   0 "Boot"   Advertisements::ensure (as the real boot scene does)
//   1 "Level"  an empty level (a test may add a canvasmanager through level_builder)
//   2 "Menu"   the loading scene: levelloader and AppOpenManager
// Every log line is recorded with the game time and the thread that wrote it, so tests
// can ask when and where a handler ran. between_pump_and_drain runs inside each frame after
// the network raised its due events on the worker and before the dispatcher hands them to
// the main loop: the moment at which game state must not have changed yet.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ads/ad_texts.h"
#include "ads/advertisements.h"
#include "ads/app_open_manager.h"
#include "engine/testing/harness.h"
#include "sdk/ads/ad_network.h"
#include "shell/ad_link.h"
#include "shell/levelloader.h"
#include "shell/services.h"

namespace game::testing {

struct LoggedLine {
    std::string text;
    double game_time = -1.0;  // game time of the frame that wrote it (main-loop lines only)
    std::thread::id thread;
};

class AdsWorld {
    // Declared first so they outlive the engine (its log may still write while it goes).
    mutable std::mutex m_lines_mutex;
    std::vector<LoggedLine> m_lines;

public:
    explicit AdsWorld(nf::ads::AdMode mode = nf::ads::AdMode::fill, nf::HarnessOptions options = {})
        : main_thread(std::this_thread::get_id()), h(std::move(options)) {
        h.log().add_listener([this](nf::LogLevel, std::string_view text) {
            const bool on_main = std::this_thread::get_id() == main_thread;
            // The worker writes only while the main loop waits inside pump(), so reading
            // the frame time from the main loop's lines alone is enough and race-free.
            std::lock_guard lock(m_lines_mutex);
            m_lines.push_back({std::string(text), on_main ? h.engine().time().time : -1.0, std::this_thread::get_id()});
        });
        network = std::make_unique<nf::ads::AdNetwork>(h.engine().clock(), h.log(), mode, 7);
        nf::ads::AdNetwork* n = network.get();
        h.engine().add_app_state_listener([n](bool background) {
            n->notify_app_state(background ? nf::ads::AppState::background : nf::ads::AppState::foreground);
        });
        h.engine().add_before_frame([this] {
            network->pump();
            if (between_pump_and_drain) between_pump_and_drain();
        });
        Services s;
        s.ad_network = n;
        set_services(s);

        auto& scenes = h.engine().scenes();
        scenes.add_scene("Boot", [this](nf::Engine& e) {
            Advertisements::ensure(e, nullptr, [this](Advertisements& a) {
                link_ad_manager(a);
                if (configure) configure(a);
            });
        });
        scenes.add_scene("Level", [this](nf::Engine& e) {
            if (level_builder) level_builder(e);
        });
        scenes.add_scene("Menu", [](nf::Engine& e) {
            nf::GameObject* root = e.create_object("Loader");
            root->add_component<levelloader>();
            root->add_component<AppOpenManager>();
        });
    }

    ~AdsWorld() {
        // The network outlives the engine's scene, as in the app.
        h.engine().shutdown();
        set_services({});
        network.reset();
    }

    // Builds the boot scene and runs until the network's initialisation was handled and the
    // three full-screen formats were requested (they load later).
    void boot() {
        h.load(0);
        ASSERT_NE(Advertisements::Instance.get(), nullptr);
        ASSERT_TRUE(run_until_logged(ad_texts::initialization_complete, 2.0));
        h.run_frames(1);
    }
    // boot() and then until every requested full-screen format has its ad.
    void boot_and_load() {
        boot();
        ASSERT_TRUE(h.run_until([this] { return ads().interstitial() && ads().rewarded() && ads().app_open(); }, 5.0));
    }

    Advertisements& ads() { return *Advertisements::Instance; }

    std::size_t count(std::string_view text) { return h.log().count(text); }
    bool run_until_logged(std::string_view text, double max_seconds, std::size_t times = 1) {
        return h.run_until([&] { return count(text) >= times; }, max_seconds);
    }

    std::vector<LoggedLine> lines() const {
        std::lock_guard lock(m_lines_mutex);
        return m_lines;
    }
    // Lines exactly equal to text, in order.
    std::vector<LoggedLine> lines_equal(std::string_view text) const {
        std::vector<LoggedLine> out;
        for (auto& l : lines())
            if (l.text == text) out.push_back(l);
        return out;
    }
    std::vector<LoggedLine> lines_starting(std::string_view prefix) const {
        std::vector<LoggedLine> out;
        for (auto& l : lines())
            if (std::string_view(l.text).starts_with(prefix)) out.push_back(l);
        return out;
    }
    // Index of the first line equal to text after position `from`, or nullopt.
    std::optional<std::size_t> index_of(std::string_view text, std::size_t from = 0) const {
        auto all = lines();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].text == text) return i;
        return std::nullopt;
    }

    const std::thread::id main_thread;
    nf::Harness h;
    std::unique_ptr<nf::ads::AdNetwork> network;
    std::function<void(Advertisements&)> configure;  // for the manager the boot scene makes
    std::function<void(nf::Engine&)> level_builder;  // extra content of scene 1
    std::function<void()> between_pump_and_drain;
};

}  // namespace game::testing
