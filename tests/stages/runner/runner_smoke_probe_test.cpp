/*
 * Plays the default seed for eight seconds with no steering after the start tap and prints the
 * track, the runner, the scout and the lost flag each second, as output to read.
 */
#include "tests/stages/runner/runner_test_support.h"

namespace runner::testing {
namespace {

TEST(RunnerProbe, Smoke) {
    RunnerGame g;
    g.enter();
    g.run_to_ready();
    std::cout << g.level().generation_map << "\n";
    g.start_level();
    for (int i = 0; i < 8; ++i) {
        g.run_to(g.now() + 1.0);
        auto p = g.player().transform().position();
        std::cout << "t=" << g.now() << " runner " << p.x << "," << p.y << "," << p.z << " d=" << g.follower().distanceTravelled
                  << " scout z=" << g.scout().transform().position().z << " lost=" << g.events().gameLost().value() << "\n";
    }
}

}  // namespace
}  // namespace runner::testing
