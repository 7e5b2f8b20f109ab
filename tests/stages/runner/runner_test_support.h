#pragma once
// The real level 6 scene, headless, with a level map of the test's own choosing, and
// short ways to reach the track builder, the run state, the runner and the scout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "stages/common/player_lvl1.h"
#include "stages/runner/control_level.h"
#include "stages/runner/game_events.h"
#include "stages/runner/path_follower.h"
#include "stages/runner/path_follower_check.h"
#include "stages/runner/player_movement.h"
#include "stages/runner/runner_level.h"
#include "stages/runner/runner_stage.h"
#include "tests/support/stage_fixture.h"

namespace runner::testing {

// A level map file holding `text`, in a folder of its own that goes with the test.
class MapFile {
public:
    explicit MapFile(std::string_view text, std::string_view name = "map") {
        static int serial = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("runner_map_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / (std::string(name) + ".json")).string();
        std::ofstream(m_path) << text;
    }
    ~MapFile() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
};

// A map whose first record asks for `enemy`.
inline std::string map_with(std::string_view enemy) {
    return std::string(R"({"dataMap":[{"id":1,"tutorial":0,"type_bullet":"","enemy":")") + std::string(enemy) +
           R"(","num_coin":0,"BossId":0,"HpBoss":0}]})";
}

inline game::StageEntry entry_with(LevelOptions options) {
    game::StageEntry e = stage_entry();
    e.level.build = [options](nf::Engine& engine) { build_level(engine, options); };
    return e;
}

class RunnerGame : public game::testing::StageGame {
public:
    explicit RunnerGame(LevelOptions options = {}, std::uint64_t seed = 1)
        : StageGame(entry_with(options), with_seed(seed)) {}

    runner::Control_level& level() { return *runner::Control_level::Instance; }
    runner::GameEvents& events() { return *runner::GameEvents::instance; }
    nf::GameObject& player() { return *h.engine().find(names::player); }
    runner::PathFollower& follower() { return *player().get_component<runner::PathFollower>(); }
    runner::PlayerMovement& steering() { return *player().get_component<runner::PlayerMovement>(); }
    runner::PathFollowerCheck& scout() {
        return *h.engine().find_components<runner::PathFollowerCheck>(true).front();
    }
    // Until the track is ready: the road built, the groups placed and the runner handed
    // its path (a second and two frames after the scene starts).
    void run_to_ready() {
        ASSERT_TRUE(h.run_until([&] { return static_cast<bool>(follower().roadPath); }, 3.0)) << "the track never got ready";
    }

private:
    static nf::HarnessOptions with_seed(std::uint64_t seed) {
        nf::HarnessOptions o;
        o.seed = seed;
        return o;
    }
};

}  // namespace runner::testing

namespace runner::testing {

// Captured lines beginning with `prefix` (error lines that carry a reason at the end).
inline std::size_t lines_starting(nf::Harness& h, std::string_view prefix) {
    std::size_t n = 0;
    for (const auto& line : h.log().captured_texts()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// The z of every inner anchor of the road's path (the bends), in order.
inline std::vector<float> bend_z(runner::Control_level& level) {
    const auto& path = level.cs_road->bezier_path();
    std::vector<float> z;
    for (std::size_t k = 1; k + 1 < path.num_anchors(); ++k) z.push_back(path.point(k * 3).z);
    return z;
}

inline std::vector<int> group_cells(runner::Control_level& level);

}  // namespace runner::testing

#include "stages/runner/oder_id_enemy.h"

inline std::vector<int> runner::testing::group_cells(runner::Control_level& level) {
    std::vector<int> cells;
    for (const auto& g : level.managerEnemy)
        if (g) cells.push_back(g->get_component<runner::OderIdEnemy>()->idx);
    return cells;
}
