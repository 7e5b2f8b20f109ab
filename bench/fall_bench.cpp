// Cost of one frame of level 5 as the win bot plays it: the falling figure's body and
// its stick triggers against the course's sliding blocks, kill zones and pick-ups, the
// two following cameras, transitions and particles. Each frame is timed on its own, so
// the slow frames (a block built, the explosion, the win panel) show in the tail:
// counters p50_ms and p99_ms, against the 16.7 ms of a 60 Hz frame. The six courses
// are played in turn, each from its start to its win panel.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/gamemanager.h"
#include "shell/ui_names.h"
#include "stages/fall/game_manager.h"
#include "stages/fall/fall_bot.h"
#include "stages/fall/fall_stage.h"
#include "stages/fall/fall_texts.h"

namespace {

constexpr double frame_budget_ms = 1000.0 / 60.0;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_FallFrame(benchmark::State& state) {
    nf::Harness h;
    const game::StageEntry stage = fall::stage_entry();
    game::register_game_scenes(h.engine(), {stage.level}, stage.named_scenes);
    std::unique_ptr<game::StageBot> bot;
    int course = 0;
    auto start = [&] {
        h.engine().store().set_int(fall::texts::key_level_fall, course++ % fall::timing::course_count);
        h.load(stage.level.build_index);
        h.run_frames(1);
        h.tap_button(game::ui_names::StartButton);
        bot = fall::make_bot(game::AutoplayGoal::win);
    };
    start();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto* run = fall::GameManager::instance.get();
        if (!run || run->GameEnd || run->GameEndWin) {
            state.PauseTiming();
            h.run_frames(90);  // the ending's effects and panel, then the next course
            start();
            state.ResumeTiming();
        }
        bot->tick(h.engine());
        const auto t0 = std::chrono::steady_clock::now();
        h.run_frames(1);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["budget_ms"] = frame_budget_ms;
}
BENCHMARK(BM_FallFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
