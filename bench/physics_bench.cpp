// Cost of the physics step with released ragdolls, of held (animated) figures, and of
// one navigation crowd update, against a frame of 16.7 ms.
//
//   ragdoll_step/falling   40 figures just released (pushed 2 back): the first second,
//                          while they collapse onto the ground, per fixed step; with
//                          the world's 20 solver iterations and with Bullet's default 10
//   ragdoll_step/resting   the same 40 once they lie still (asleep)
//   held_figures           60 running figures whose 660 bone bodies follow the
//                          animation: one fixed step, then the animators' update
//   crowd_update/60, /600  one Detour crowd update with that many runners heading for
//                          points across a 30 x 120 field

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/testing/harness.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/ground.h"
#include "scenes/kit/kit_names.h"

namespace {

// Seconds of simulated time per physics step, so 50 steps make one second.
constexpr double fixed_dt = 0.02;

// A grid of figures on flat ground in an engine of its own. The figure pointers belong to that
// engine, so they dangle once h is reset, and world(), release_all() and step() must not be called
// after that.
struct RagdollScene {
    std::unique_ptr<nf::Harness> h = std::make_unique<nf::Harness>();
    std::vector<kit::FigureRig*> figures;

    explicit RagdollScene(int count, kit::FigureKind kind = kit::FigureKind::runner_triggers) {
        nf::Engine& e = h->engine();
        kit::build_ground(e, nullptr, {.size = {60, 60}});
        const nf::Template t = kit::figure_template({.kind = kind});
        for (int i = 0; i < count; ++i) {
            // Eight to a row, 3.5 apart in x and 4 in z: figure 10 is column 2 of row 1, at x =
            // -7, z = -6. Each also turns 37 further than the one before, so that the push in
            // release_all() sends them in different directions.
            const glm::vec3 at{-14.0f + 3.5f * static_cast<float>(i % 8), 0.0f, -10.0f + 4.0f * static_cast<float>(i / 8)};
            nf::GameObject* g = e.instantiate(t, at, nf::quat_from_euler({0, 37.0f * static_cast<float>(i), 0}));
            figures.push_back(g->get_component<kit::FigureRig>());
        }
        h->run_frames(3);
    }
    nf::PhysicsWorld& world() { return h->engine().system<nf::PhysicsWorld>(); }
    // The push is relative to each figure's own facing: 2 against its forward vector.
    void release_all() {
        for (kit::FigureRig* f : figures) kit::release(*f, -2.0f * f->transform().forward());
    }
    // Drives the physics world directly, both halves of a step in order, so no engine frame and
    // none of its other work enters the timing.
    void step() {
        world().fixed_step(fixed_dt);
        world().after_fixed_step();
    }
};

// One iteration is 50 steps, which is what the reported time covers. ms_per_step divides the
// separately clocked total by all steps: 8 iterations give 400.
void ragdoll_falling(benchmark::State& state) {
    constexpr int steps = 50;
    double total = 0.0;
    int measured = 0;
    for (auto _ : state) {
        // A released heap cannot be reused, so each iteration builds a new scene, untimed.
        state.PauseTiming();
        RagdollScene scene(40);
        scene.world().set_solver_iterations(static_cast<int>(state.range(0)));
        scene.release_all();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) scene.step();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        measured += steps;
        state.PauseTiming();
        scene.h.reset();  // teardown is not part of a step
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = total / measured;
    // 40 figures of 11 bodies each; a fixed number, to be changed together with the figure count
    // above.
    state.counters["bodies"] = 440;
}
BENCHMARK(ragdoll_falling)
    ->Name("ragdoll_step/falling")
    ->ArgName("solver_iterations")
    ->Arg(20)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

void ragdoll_resting(benchmark::State& state) {
    RagdollScene scene(40);
    scene.release_all();
    // Eight simulated seconds, untimed, for the heap to settle. The awake_bodies counter shows how
    // far it did.
    for (int i = 0; i < 400; ++i) scene.step();
    for (auto _ : state) scene.step();
    state.counters["awake_bodies"] = scene.world().stats().awake_bodies;
}
BENCHMARK(ragdoll_resting)->Name("ragdoll_step/resting")->Unit(benchmark::kMicrosecond);

void held_figures(benchmark::State& state) {
    RagdollScene scene(60);
    for (kit::FigureRig* f : scene.figures) f->animator->set_trigger(kit::params::run);
    std::vector<nf::Animator*> animators;
    for (kit::FigureRig* f : scene.figures) animators.push_back(f->animator.get());
    // Physics runs first, so each step sees the pose left by the previous iteration's advance. The
    // step covers 0.02 s and the advance 1/60 s: this measures the work of one of each, not equal
    // spans of game time.
    for (auto _ : state) {
        scene.step();
        for (nf::Animator* a : animators) a->advance(1.0f / 60.0f);
    }
    state.counters["kinematic_bodies"] = scene.world().stats().kinematic_bodies;
}
BENCHMARK(held_figures)->Unit(benchmark::kMicrosecond);

void crowd_update(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    nf::Harness h;
    nf::Engine& e = h.engine();
    // Centred at z = 50, the field runs from z = -10 to 110 and x = -15 to 15. The start rows and
    // the goals must stay inside it; 600 runners fill 24 rows, from z = -8 to 15.
    kit::build_ground(e, nullptr, {.size = {30, 120}, .top_centre = {0, 0, 50}});
    std::vector<nf::NavMeshAgent*> agents;
    nf::Random& rng = e.random();
    for (int i = 0; i < count; ++i) {
        nf::GameObject* g = e.create_object("Runner");
        const int per_row = 25;
        g->transform().set_position({-12.0f + 1.0f * static_cast<float>(i % per_row), 0.0f,
                                     -8.0f + 1.0f * static_cast<float>(i / per_row)});
        auto* a = g->add_component<nf::NavMeshAgent>();
        a->radius = 0.35f;
        a->speed = rng.range(2.0f, 3.1f);
        agents.push_back(a);
    }
    h.run_frames(1);
    auto goal = [&] { return glm::vec3(rng.range(-13.0f, 13.0f), 0.0f, rng.range(90.0f, 108.0f)); };
    for (auto* a : agents) a->set_destination(goal());
    auto& nav = e.system<nf::NavigationSystem>();
    // Half a second of untimed updates, so that measuring begins with the runners under way.
    for (int i = 0; i < 30; ++i) nav.frame_update(1.0 / 60.0);
    int frame = 0;
    for (auto _ : state) {
        nav.frame_update(1.0 / 60.0);
        // Every 600 updates, 10 s of game time, runners within 1 of their goal get a new one in
        // the same far strip, so the crowd does not end up standing still. The scan is untimed.
        if (++frame % 600 == 0) {
            state.PauseTiming();
            for (auto* a : agents)
                if (a->remaining_distance() < 1.0f) a->set_destination(goal());
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = count;
}
BENCHMARK(crowd_update)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
