// Cost of one frame of level 8, everything the frame does: the player and opponent
// components (targeting over every figure, straight walking, attacks), physics (the
// figures' kinematic bones following the animation, weapon hit volumes, the corpses'
// ragdolls), animators, particles and the HUD. Measured with the scene's own nine
// opponents and with a hundred, against the 16.7 ms of a 60 Hz frame; the 99th
// percentile of the frames is reported beside the mean.
//
// The level is started and left to play: the opponents wander and kill one another
// (the player stands still). Every 20 s of game time the level is reloaded (untimed), so
// the measured frames stay within a running fight. Every count measures the same two
// whole levels of frames: a fight's start (all alive, no corpse yet) is cheaper than its
// end, so a count timed over fewer frames would look better than it is.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "shell/game_scenes.h"
#include "shell/ui_names.h"
#include "stages/hunter/hunter_level.h"

namespace {

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr double frame_budget_ms = 1000.0 / 60.0;
constexpr int frames_per_level = 60 * 20;

void start_level(nf::Harness& h) {
    h.load(8);
    h.run_frames(1);
    h.tap_button(game::ui_names::StartButton);
    h.run_frames(2);
}

void BM_HunterFrame(benchmark::State& state) {
    const int opponents = static_cast<int>(state.range(0));
    nf::Harness h;
    game::LevelDefinition level = hunter::level_definition();
    level.build = [opponents](nf::Engine& e) { hunter::build_level(e, {.opponents = opponents}); };
    game::register_game_scenes(h.engine(), {level});
    start_level(h);

    std::vector<double> frame_ms;
    int frames = 0;
    double awake_sum = 0.0, dynamic_sum = 0.0, kinematic_sum = 0.0, parked_sum = 0.0, touching_sum = 0.0,
           ragdoll_sum = 0.0, near_sum = 0.0;
    std::uint64_t samples = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        h.run_frames(1);
        frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (frames % 30 == 0) {
            const nf::PhysicsStats p = h.engine().system<nf::PhysicsWorld>().stats();
            awake_sum += p.awake_bodies;
            dynamic_sum += p.dynamic_bodies;
            kinematic_sum += p.kinematic_bodies;
            parked_sum += p.parked_bodies;
            touching_sum += p.touching_pairs;
            ragdoll_sum += p.ragdoll_pairs;
            near_sum += p.near_pairs;
            ++samples;
        }
        if (++frames == frames_per_level) {
            state.PauseTiming();
            start_level(h);
            frames = 0;
            state.ResumeTiming();
        }
    }
    std::sort(frame_ms.begin(), frame_ms.end());
    state.counters["opponents"] = opponents;
    state.counters["p99_ms"] = frame_ms.empty() ? 0.0 : frame_ms[frame_ms.size() * 99 / 100];
    state.counters["budget_ms"] = frame_budget_ms;
    // Corpses still falling are the dynamic bodies (one laid to rest is held, kinematic):
    // how many there are, and how many of them are awake.
    state.counters["dynamic_bodies"] = samples ? dynamic_sum / static_cast<double>(samples) : 0.0;
    state.counters["awake_bodies"] = samples ? awake_sum / static_cast<double>(samples) : 0.0;
    // The living figures' bones and the corpses laid to rest, and of them the ones out of
    // the simulation for now (nothing near that they could meet).
    state.counters["kinematic_bodies"] = samples ? kinematic_sum / static_cast<double>(samples) : 0.0;
    state.counters["parked_bodies"] = samples ? parked_sum / static_cast<double>(samples) : 0.0;
    // Contact pairs with points (the solver's contact rows come from these), and of them
    // the corpse-on-corpse ones: per corpse they grow with the count in the fixed arena.
    state.counters["touching_pairs"] = samples ? touching_sum / static_cast<double>(samples) : 0.0;
    state.counters["near_pairs"] = samples ? near_sum / static_cast<double>(samples) : 0.0;
    state.counters["corpse_pairs"] = samples ? ragdoll_sum / static_cast<double>(samples) : 0.0;
}
BENCHMARK(BM_HunterFrame)
    ->Arg(9)     // the scene's opponents
    ->Arg(50)    // with 100 and 200: how the frame grows with the count (linear is the goal)
    ->Arg(100)   // a hundred
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2 * frames_per_level)
    ->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
