#pragma once
// A headless game: harness engine, the shell's build list (boot, test levels, Menu,
// consent), an analytics service writing to a temporary folder whose accepted events are
// recorded in order, and the service table pointing at it.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "ads/ad_wiring.h"
#include "engine/testing/harness.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "shell/canvasmanager.h"
#include "shell/game_scenes.h"
#include "shell/gamemanager.h"
#include "shell/services.h"
#include "tests/support/test_level.h"

namespace game::testing {

inline std::filesystem::path fresh_temp_dir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("ninefold_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct RecordedEvent {
    std::string name;
    nf::analytics::Parameters params;
    bool load_pending = false;  // a scene load was requested when the event went out
    friend bool operator==(const RecordedEvent& a, const RecordedEvent& b) {
        return a.name == b.name && a.params == b.params;
    }
};

class ShellGame {
public:
    explicit ShellGame(nf::HarnessOptions options = {}) : h(std::move(options)) {
        dir = fresh_temp_dir("shell");
        analytics = std::make_unique<nf::analytics::Analytics>(h.log(), dir, h.clock());
        analytics->set_collection_enabled(true);
        analytics->add_listener([this](const nf::analytics::EventRecord& r) {
            events.push_back({r.name, r.params, h.engine().scenes().load_pending()});
        });
        services_table.analytics = analytics.get();
        set_services(services_table);
    }
    virtual ~ShellGame() {
        // The ad network outlives the engine's scene, as in the app.
        h.engine().shutdown();
        set_services({});
        network.reset();
        analytics.reset();
        std::filesystem::remove_all(dir);
    }

    // The local ad network in this mode, pumped every frame; the boot scene's ad manager
    // takes it from the service table.
    void use_ads(nf::ads::AdMode mode) {
        network = std::make_unique<nf::ads::AdNetwork>(h.engine().clock(), h.log(), mode, 7);
        attach_ad_network(h.engine(), *network);
        services_table.ad_network = network.get();
        set_services(services_table);
    }

    // Boot scene, test levels at the given build indices, Menu, consent.
    void register_levels(std::vector<int> indices = {1, 2}) {
        std::vector<LevelDefinition> defs;
        for (int i : indices) defs.push_back(test_level_definition(i));
        register_game_scenes(h.engine(), defs);
    }
    // Loads a level scene and runs the frame in which its components start.
    void enter_level(int index) {
        h.load(index);
        h.run_frames(1);
    }
    std::vector<std::string> event_names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.name);
        return out;
    }
    // Any object of the scene by name, hidden ones included.
    nf::GameObject* find_any(std::string_view name) {
        for (auto& root : h.engine().roots()) {
            if (root->name() == name) return root.get();
            if (auto* g = root->find_descendant(name)) return g;
        }
        return nullptr;
    }
    bool shown(std::string_view name) {
        auto* g = find_any(name);
        return g && g->active_in_hierarchy();
    }
    canvasmanager& hud() { return *canvasmanager::Instance; }
    Gamemanager& manager() { return *Gamemanager::Instance; }
    nf::KeyValueStore& store() { return h.store(); }

    nf::Harness h;
    std::filesystem::path dir;
    std::unique_ptr<nf::analytics::Analytics> analytics;
    Services services_table;
    std::vector<RecordedEvent> events;
    std::unique_ptr<nf::ads::AdNetwork> network;
};

class ShellTest : public ::testing::Test, public ShellGame {};

}  // namespace game::testing
