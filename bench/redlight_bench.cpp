// Cost of one frame of level 1, everything the frame does: the watcher, guards, player
// and crowd components, physics (kinematic bones following the animation, ragdolls of
// the runners shot at each red light), the navigation crowd, animators, particles and
// tweens. Measured with the scene's own crowd and with ten times as many runners,
// against the 16.7 ms of a 60 Hz frame.
//
// The level is started and left to play: the crowd runs, stops at every red light and
// loses runners to the guards. Every 30 s of game time the level is reloaded (untimed),
// so the measured frames stay within a running level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/gamemanager.h"
#include "shell/ui_names.h"
#include "stages/redlight/crowd_hooks.h"
#include "stages/redlight/redlight_level.h"

namespace {

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr double frame_budget_ms = 1000.0 / 60.0;
constexpr int frames_per_level = 60 * 30;

void start_level(nf::Harness& h) {
    h.load(1);
    h.run_frames(1);
    h.tap_button(game::ui_names::StartButton);
    h.run_frames(2);
}

void BM_RedLightFrame(benchmark::State& state) {
    const int runners = static_cast<int>(state.range(0));
    nf::Harness h;
    game::LevelDefinition level = redlight::level_definition();
    level.build = [runners](nf::Engine& e) { redlight::build_level(e, {.runners = runners}); };
    game::register_game_scenes(h.engine(), {level});
    start_level(h);

    int frames = 0;
    for (auto _ : state) {
        h.run_frames(1);
        if (++frames == frames_per_level) {
            state.PauseTiming();
            start_level(h);
            frames = 0;
            state.ResumeTiming();
        }
    }
    auto* gm = game::Gamemanager::Instance.get();
    state.counters["runners"] = runners;
    auto* lists = gm ? redlight::crowd_lists(*gm) : nullptr;
    state.counters["still_running"] = lists ? static_cast<double>(lists->enemiesList.size()) : 0.0;
    state.counters["budget_ms"] = frame_budget_ms;
}
BENCHMARK(BM_RedLightFrame)
    ->Arg(24)    // the scene's crowd
    ->Arg(240)   // ten times that
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
