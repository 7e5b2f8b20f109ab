#include "app/window_run.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "app/ad_overlay_state.h"
#include "engine/engine.h"
#include "frontend/window.h"
#include "sdk/ads/ad_network.h"

namespace app {

int run_in_window(WindowRun& run, std::ostream& err) {
    nf::frontend::WindowOptions wo;
    nf::ads::AdNetwork* network = &run.network;
    wo.ad_overlay = [network] { return ad_overlay_state(*network); };
    wo.ad_close = [&run] { run.close_ad(); };
    wo.ad_click = [network] { network->click_current_ad(); };
    wo.banner_click = [network] { network->click_banner(); };
    if (run.options.screenshot) {
        wo.screenshot_path = run.options.screenshot->string();
        wo.screenshot_at = *run.options.screenshot_at;
    }
    wo.bench_frames = run.options.bench_frames;

    if (wo.bench_frames > 0) {
        // The benchmark draws the running game on a fixed step; bots may play meanwhile.
        // The previous frame's after() runs first, so --level loads its level as in an
        // ordinary run.
        wo.on_frame = [&run, started = false](nf::Engine&) mutable {
            double dt = 1.0 / 60.0;
            if (started && !run.after(dt)) return false;
            started = true;
            return run.before(dt);
        };
        return nf::frontend::run_window(run.engine, wo);
    }

    nf::frontend::Window window(run.engine, wo);
    if (!window.open()) {
        err << "ninefold: cannot open the window (see ninefold.log); try --headless\n";
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto deadline = last;
    while (true) {
        const auto t0 = Clock::now();
        double dt = std::chrono::duration<double>(t0 - last).count();
        last = t0;
        if (!run.before(dt)) break;
        if (!window.frame(dt)) break;
        if (window.screenshot_taken()) return window.screenshot_ok() ? 0 : 1;
        if (!run.after(dt)) break;
        // Pace to the frame-rate target; in the background a few frames a second keep
        // the services answering.
        const int target = run.engine.time().target_frame_rate;
        const double period = run.engine.in_background() ? 0.1 : 1.0 / (target > 0 ? target : 60);
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        const auto now = Clock::now();
        if (deadline < now - std::chrono::milliseconds(100)) deadline = now;
        if (deadline > now) std::this_thread::sleep_until(deadline);
    }
    window.log_swap_report();
    if (run.options.screenshot && !window.screenshot_taken()) {
        err << "ninefold: the run ended before the screenshot time\n";
        return 1;
    }
    return 0;
}

}  // namespace app
