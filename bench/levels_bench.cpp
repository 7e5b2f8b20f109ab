// Every registered level played headless by its bot, as `ninefold --headless --autoplay
// --level N` plays it: the frame that loads the level, then up to 10 s of game time of
// the level's own frames (start tap, play, the result) until the scene changes. Reports
// per level, as counters (medians over the repetitions with the aggregate rows):
//   load_ms     the frame in which the level was built (clips are synthesised once per
//               process and navigation meshes once per engine, so the first repetition
//               is the cold one: see load_first_ms)
//   p50_ms      median cost of the level's frames
//   p99_ms      99th percentile of the same
//   game_x      game seconds per wall second over those frames (the bots' QA speed)
// Against the 16.7 ms of a 60 Hz frame.
//
//   levels_bench [--benchmark_filter=redlight]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "app/stage_list.h"
#include "engine/testing/harness.h"
#include "shell/autoplay/autoplay_driver.h"
#include "shell/game_scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double play_seconds = 10.0;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void level_play(benchmark::State& state, const game::StageEntry& stage) {
    static std::map<std::string, double> first_load;  // per level, the process's cold load
    const std::vector<game::LevelDefinition> levels = app::game_levels();
    const std::vector<game::NamedScene> named = app::named_scenes();
    const std::map<game::stages, game::StageBotFactory> bots = app::stage_bots();
    double load_ms = 0.0, p50 = 0.0, p99 = 0.0, game_x = 0.0;
    std::size_t frames = 0;
    for (auto _ : state) {
        nf::Harness h;
        nf::Engine& engine = h.engine();
        game::register_game_scenes(engine, levels, named);
        game::AutoplayDriver driver({}, bots, nullptr);
        const int index = stage.level.build_index;

        engine.scenes().load(index);
        driver.before_frame(engine);
        const auto t0 = Clock::now();
        engine.step(h.frame_time());
        load_ms = ms_since(t0);

        std::vector<double> costs;
        double wall_ms = 0.0;
        const double start = engine.time().time;
        while (engine.time().time - start < play_seconds) {
            driver.before_frame(engine);
            const auto t = Clock::now();
            engine.step(h.frame_time());
            const double cost = ms_since(t);
            if (engine.scenes().active_index() != index) break;  // the result left the level
            costs.push_back(cost);
            wall_ms += cost;
        }
        frames = costs.size();
        p50 = percentile(costs, 0.50);
        p99 = percentile(costs, 0.99);
        game_x = wall_ms > 0.0 ? static_cast<double>(costs.size()) * h.frame_time() * 1e3 / wall_ms : 0.0;
        first_load.try_emplace(stage.level.name, load_ms);
    }
    state.counters["load_ms"] = load_ms;
    state.counters["load_first_ms"] = first_load[stage.level.name];
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["game_x"] = game_x;
    state.counters["frames"] = static_cast<double>(frames);
}

const bool registered = [] {
    for (const game::StageEntry& stage : app::stage_list())
        benchmark::RegisterBenchmark(("BM_LevelPlay/" + stage.level.name).c_str(),
                                     [stage](benchmark::State& s) { level_play(s, stage); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
