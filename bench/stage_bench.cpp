// Cost of one frame of every stage in the build, everything the frame does, measured on
// the scene each stage's entry names for benchmarks, started and left to play (no
// input after the start touch). A stage that ends its level quickly is reloaded
// (untimed) every 20 s of game time, so the frames measured stay within a level.
// Against the 16.7 ms of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <string>

#include "app/stage_list.h"
#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/ui_names.h"

namespace {

constexpr double frame_budget_ms = 1000.0 / 60.0;
constexpr int frames_per_level = 60 * 20;

void start_level(nf::Harness& h, int index) {
    h.load(index);
    h.run_frames(1);
    h.tap_button(game::ui_names::StartButton);
    h.run_frames(2);
}

void stage_frame(benchmark::State& state, const game::StageEntry& stage) {
    nf::Harness h;
    game::LevelDefinition level = stage.level;
    if (stage.bench_scene) level.build = stage.bench_scene;
    game::register_game_scenes(h.engine(), {level}, stage.named_scenes);
    start_level(h, level.build_index);
    int frames = 0;
    for (auto _ : state) {
        h.run_frames(1);
        if (++frames == frames_per_level) {
            state.PauseTiming();
            start_level(h, level.build_index);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["budget_ms"] = frame_budget_ms;
}

const bool registered = [] {
    for (const game::StageEntry& stage : app::stage_list())
        benchmark::RegisterBenchmark(("BM_StageFrame/" + stage.level.name).c_str(),
                                     [stage](benchmark::State& s) { stage_frame(s, stage); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
