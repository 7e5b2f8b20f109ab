// Cost of one engine frame: frame calls over many components, running tweens, waiting
// routines, and the floor that frame-call dispatch is measured against: a plain loop of
// virtual calls over the same number of heap objects.
//
// Every benchmark times Engine::step (or the baseline loop) only; scenes are built
// before timing starts. The frame-call target: a whole frame of N components with an
// update() costs at most 1.2 times the baseline loop over N component-sized objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/tween/tween.h"

namespace nf_bench {

// This machine is shared: with --benchmark_repetitions the fastest repetition ("_min") is
// the figure least disturbed by other work; compare engine and baseline by it.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define NF_BENCHMARK(fn) BENCHMARK(fn)->ComputeStatistics("min", fastest)

// ---- the baseline: virtual calls over heap objects ----

// External linkage and a call the compiler may not inline: the same indirect call the
// engine makes through Component*, without the engine's bookkeeping around it.
struct Base {
    virtual ~Base() = default;
    virtual void update() = 0;
};

struct Ticker : Base {
    int ticks = 0;
    [[gnu::noinline]] void update() override { ++ticks; }
};

void BM_VirtualCallBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_unique<Ticker>());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_VirtualCallBaseline)->Arg(1000)->Arg(10000);

// ---- engine frames ----

struct Counter final : nf::Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

// The same loop over objects as large as an engine component (state before the counter
// the call touches), held by shared_ptr like components: what memory alone costs.
struct ComponentSizedTicker : Base {
    unsigned char state[sizeof(Counter) - sizeof(void*) - sizeof(int)] = {};
    int ticks = 0;
    [[gnu::noinline]] void update() override { ++ticks; }
};

void BM_VirtualCallBaselineComponentSized(benchmark::State& state) {
    std::vector<std::shared_ptr<Base>> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(std::make_shared<ComponentSizedTicker>());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_VirtualCallBaselineComponentSized)->Arg(1000)->Arg(10000);

constexpr double frame = 1.0 / 60.0;

// N components with an update(), one per object (the usual shape of a scene).
void BM_FrameWithUpdates(benchmark::State& state) {
    nf::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.create_object("c")->add_component<Counter>();
    e.step(frame);  // starts them
    for (auto _ : state) e.step(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_FrameWithUpdates)->Arg(1000)->Arg(10000);

// The same components spread ten to an object, to show the per-object part.
void BM_FrameWithUpdatesTenPerObject(benchmark::State& state) {
    nf::Engine e;
    for (int i = 0; i < state.range(0) / 10; ++i) {
        nf::GameObject* g = e.create_object("c");
        for (int k = 0; k < 10; ++k) g->add_component<Counter>();
    }
    e.step(frame);
    for (auto _ : state) e.step(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_FrameWithUpdatesTenPerObject)->Arg(1000)->Arg(10000);

// Components without any frame call (renderer-like data holders) still cost their
// bookkeeping; this is what a scene of them costs per frame.
struct Inert final : nf::Component {
    int data = 0;
};

void BM_FrameWithInertComponents(benchmark::State& state) {
    nf::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.create_object("c")->add_component<Inert>();
    e.step(frame);
    for (auto _ : state) e.step(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_FrameWithInertComponents)->Arg(1000)->Arg(10000);

void BM_EmptyFrame(benchmark::State& state) {
    nf::Engine e;
    for (auto _ : state) e.step(frame);
}
NF_BENCHMARK(BM_EmptyFrame);

// N transforms each moved by an endless tween.
void BM_FrameWithRunningTweens(benchmark::State& state) {
    nf::Engine e;
    for (int i = 0; i < state.range(0); ++i) {
        nf::GameObject* g = e.create_object("t");
        nf::tween::move(e, g->transform(), {10.0f, 0.0f, 5.0f}, 2.0).ease(nf::Ease::out_sine).loops(-1);
    }
    e.step(frame);
    for (auto _ : state) e.step(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_FrameWithRunningTweens)->Arg(1000);

nf::Routine wait_long() {
    while (true) co_await nf::wait_seconds(1e9);
}

nf::Routine tick_every_frame(int& n) {
    while (true) {
        co_await nf::next_frame();
        ++n;
    }
}

// N routines parked on a long wait: what waiting costs per frame.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    nf::Engine e;
    for (int i = 0; i < state.range(0); ++i) e.create_object("r")->add_component<Counter>()->start_routine(wait_long());
    e.step(frame);
    for (auto _ : state) e.step(frame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

// N routines that resume every frame.
void BM_FrameWithResumingRoutines(benchmark::State& state) {
    nf::Engine e;
    int n = 0;
    for (int i = 0; i < state.range(0); ++i)
        e.create_object("r")->add_component<Counter>()->start_routine(tick_every_frame(n));
    e.step(frame);
    for (auto _ : state) e.step(frame);
    benchmark::DoNotOptimize(n);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
NF_BENCHMARK(BM_FrameWithResumingRoutines)->Arg(1000);

}  // namespace nf_bench

BENCHMARK_MAIN();
