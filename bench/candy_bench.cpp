// Cost of one frame of level 2 while the candy is being carved: the touch's ray cast
// through the camera, the guard's countdown, the pieces' bodies (every piece of the
// candy on a still body, the broken ones tumbling onto the floor until they lie still
// on the heap), the animators and particles. The stage's own bot sweeps the ring; when
// the level is over it is reloaded (untimed). Reports the median and the 99th
// percentile of the frame times against the 16.7 ms of a 60 Hz frame, and the most
// pieces simulated at once (falling_max).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/gamemanager.h"
#include "shell/ui_names.h"
#include "stages/candy/candy_bot.h"
#include "stages/candy/candy_level.h"

namespace {

constexpr double frame_budget_ms = 1000.0 / 60.0;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

std::unique_ptr<game::StageBot> start_level(nf::Harness& h) {
    h.load(2);
    h.run_frames(1);
    h.tap_button(game::ui_names::StartButton);
    auto bot = candy::make_bot(candy::BotPlan::sweep);
    bot->on_level_start(h.engine());
    return bot;
}

void BM_CandyFrame(benchmark::State& state) {
    nf::Harness h;
    game::register_game_scenes(h.engine(), {candy::level_definition()});
    auto bot = start_level(h);
    std::vector<double> ms;
    int falling_max = 0;
    for (auto _ : state) {
        bot->tick(h.engine());
        const auto t0 = std::chrono::steady_clock::now();
        h.run_frames(1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        falling_max = std::max(falling_max, h.engine().system<nf::PhysicsWorld>().stats().dynamic_bodies);
        const auto* gm = game::Gamemanager::Instance.get();
        if (gm && gm->gameOver) {
            state.PauseTiming();
            h.run_for(2.0);  // the pieces settle; then a fresh candy
            bot = start_level(h);
            state.ResumeTiming();
        }
    }
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["budget_ms"] = frame_budget_ms;
    state.counters["falling_max"] = falling_max;
}
BENCHMARK(BM_CandyFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The floor under that: a frame of the candy in play with no finger on it and nothing
// falling (the countdown, the still pieces, the figures).
void BM_CandyStillFrame(benchmark::State& state) {
    nf::Harness h;
    game::register_game_scenes(h.engine(), {candy::level_definition()});
    start_level(h);
    h.run_for(1.0);
    for (auto _ : state) {
        h.run_frames(1);
        const auto* gm = game::Gamemanager::Instance.get();
        if (gm && gm->gameOver) {  // the countdown ran out: a fresh candy
            state.PauseTiming();
            start_level(h);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CandyStillFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
