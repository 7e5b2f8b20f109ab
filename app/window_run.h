#pragma once
// The window half of a run: the same frame drivers as headless, in a real window.

#include <functional>
#include <iosfwd>

#include "app/options.h"

namespace nf { class Engine; }
namespace nf::ads { class AdNetwork; }

namespace app {

struct WindowRun {
    nf::Engine& engine;
    const Options& options;
    nf::ads::AdNetwork& network;
    std::function<bool(double&)> before;  // may replace the frame time (replay)
    std::function<bool(double)> after;
    std::function<bool()> close_ad;       // the run's one recorded way to close an advertisement
};

int run_in_window(WindowRun& run, std::ostream& err);

}  // namespace app
