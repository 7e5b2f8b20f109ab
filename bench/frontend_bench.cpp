// Frame cost of the window frontend: the demo scene grown to 300 primitives with its
// full HUD, drawn at 540 × 960 (Mesa's software renderer on CI machines).
//
//   frontend_bench                          Google Benchmark run (per-frame time)
//   frontend_bench --bench-frames N         the window's own bench mode: prints the median
//   frontend_bench --screenshot F [--at S]  saves the demo scene at game time S (default 3)
//   frontend_bench --play [--seconds S]     opens the demo for a person to try
// Add --primitives P to change the scene size (default 300), --no-hud to leave the HUD out,
// --ad-card to cover it with a full-screen advertisement card and a banner.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#if defined(NINEFOLD_HAS_WINDOW)
#include "engine/engine.h"
#include "frontend/demo_scene.h"
#include "frontend/window.h"

namespace {

int g_primitives = 300;
bool g_hud = true;

struct DemoRun {
    std::unique_ptr<nf::Engine> engine;
    nf::frontend::DemoScene scene;
    explicit DemoRun(bool console_log) {
        nf::EngineOptions eo;
        eo.log = std::make_shared<nf::Log>(console_log);
        engine = std::make_unique<nf::Engine>(std::move(eo));
        nf::frontend::DemoSceneOptions so;
        so.props = nf::frontend::demo_props_for(g_primitives, so.runners);
        so.hud = g_hud;
        nf::frontend::build_demo_scene(*engine, so, scene);
    }
};

void BM_frame_demo_full_hud(benchmark::State& state) {
    DemoRun run(false);
    nf::frontend::WindowOptions wo;
    wo.paced = false;
    wo.audio = false;
    wo.finish_frames = true;
    nf::frontend::Window window(*run.engine, wo);
    if (!window.open()) {
        state.SkipWithError("no window / GL context");
        return;
    }
    for (int i = 0; i < 10; ++i) window.frame(1.0 / 60.0);  // meshes uploaded, caches warm
    for (auto _ : state) window.frame(1.0 / 60.0);
    state.counters["primitives"] = run.scene.primitives;
    state.counters["mesh_draws"] = window.scene_stats().mesh_draw_calls;
    state.counters["ui_quads"] = window.ui_stats().quads;
    state.counters["ui_draws"] = window.ui_stats().draw_calls;
    state.SetLabel(window.gl_renderer());
}
BENCHMARK(BM_frame_demo_full_hud)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

// The same scene under a full-screen advertisement card and its close control: what the
// card hides should cost nothing.
void BM_frame_ad_card_over_demo(benchmark::State& state) {
    DemoRun run(false);
    nf::frontend::WindowOptions wo;
    wo.paced = false;
    wo.audio = false;
    wo.finish_frames = true;
    wo.ad_overlay = [] {
        return nf::frontend::AdOverlayState{.fullscreen = true, .title = "Ad", .format = "Interstitial",
                                            .seconds_left = 3.0, .closable = true};
    };
    nf::frontend::Window window(*run.engine, wo);
    if (!window.open()) {
        state.SkipWithError("no window / GL context");
        return;
    }
    for (int i = 0; i < 10; ++i) window.frame(1.0 / 60.0);
    for (auto _ : state) window.frame(1.0 / 60.0);
    state.counters["mesh_draws"] = window.scene_stats().mesh_draw_calls;
    state.counters["ui_quads"] = window.ui_stats().quads;
    state.counters["hidden_quads"] = window.ui_stats().hidden_quads;
    state.counters["ui_draws"] = window.ui_stats().draw_calls;
    state.SetLabel(window.gl_renderer());
}
BENCHMARK(BM_frame_ad_card_over_demo)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

int run_window_mode(int argc, char** argv) {
    nf::frontend::WindowOptions wo;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--bench-frames") wo.bench_frames = std::atoi(next());
        else if (a == "--screenshot") wo.screenshot_path = next();
        else if (a == "--at") wo.screenshot_at = std::atof(next());
        else if (a == "--seconds") wo.max_seconds = std::atof(next());
        else if (a == "--primitives") g_primitives = std::atoi(next());
        else if (a == "--play") play = true;
        else if (a == "--no-hud") g_hud = false;
        else if (a == "--ad-card")
            wo.ad_overlay = [] {
                return nf::frontend::AdOverlayState{.fullscreen = true, .title = "Ad", .format = "Interstitial",
                                                    .seconds_left = 3.0, .closable = true, .banner = true};
            };
    }
    if (!wo.screenshot_path.empty() && wo.screenshot_at <= 0.0) wo.screenshot_at = 3.0;
    if (!play) {
        // Screenshots step a fixed 1/60 s as fast as the machine draws.
        wo.paced = false;
        wo.fixed_dt = 1.0 / 60.0;
        wo.audio = false;
    }
    DemoRun run(true);
    return nf::frontend::run_window(*run.engine, wo);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--bench-frames") || !std::strcmp(a, "--screenshot") || !std::strcmp(a, "--play"))
            return run_window_mode(argc, argv);
        if (!std::strcmp(a, "--primitives") && i + 1 < argc) g_primitives = std::atoi(argv[i + 1]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else

int main() {
    std::puts("frontend_bench: this build has no window frontend (NINEFOLD_WINDOW=OFF)");
    return 0;
}

#endif
