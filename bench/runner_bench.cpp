// Cost of the runner level's track: generating the track string for a level map asking
// for 10 and for 1,000 enemy groups (the group-size draws stop after 100 rounds, so the
// latter yields at most 300), and one frame of level 6 while the runner plays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <string>

#include "engine/engine.h"
#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/ui_names.h"
#include "stages/runner/control_level.h"
#include "stages/runner/runner_level.h"

namespace {

void BM_RunnerTrackGeneration(benchmark::State& state) {
    const int asked = static_cast<int>(state.range(0));
    nf::Harness h;
    auto* level = h.engine().create_object("Level")->add_component<runner::Control_level>();
    level->listEnemy.resize(4);
    level->data_Map.dataMap = {{.enemy = "1_" + std::to_string(asked / 2) + ",2_" + std::to_string(asked - asked / 2)}};
    std::size_t groups = 0;
    for (auto _ : state) {
        const std::string track = level->CreateMapRandom();
        groups = static_cast<std::size_t>(std::count(track.begin(), track.end(), ',')) + 1;
        benchmark::DoNotOptimize(track.data());
    }
    state.counters["cells"] = static_cast<double>(groups);
}
BENCHMARK(BM_RunnerTrackGeneration)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RunnerFrame(benchmark::State& state) {
    nf::Harness h;
    game::register_game_scenes(h.engine(), {runner::level_definition()});
    auto start = [&] {
        h.load(6);
        h.run_frames(80);
        h.tap_button(game::ui_names::StartButton);
        h.run_frames(2);
    };
    start();
    int frames = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        h.run_frames(1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (++frames == 60 * 12) {  // reloaded before the run could end
            state.PauseTiming();
            start();
            frames = 0;
            state.ResumeTiming();
        }
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
