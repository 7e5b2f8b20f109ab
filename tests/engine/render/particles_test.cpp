// Particles: a burst given its own seed is drawn from its own stream, so an effect shown
// for the eye alone leaves the game's seeded generator where it was.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

std::vector<glm::vec3> burst(Engine& e, std::uint64_t seed) {
    auto* p = e.create_object("Burst")->add_component<ParticleSystem>();
    p->burst = 20;
    p->spread = 60.0f;
    p->seed = seed;
    p->play();
    std::vector<glm::vec3> out;
    for (const auto& q : p->particles()) out.push_back(q.velocity);
    return out;
}

TEST(Particles, ASeededBurstLeavesTheGamesGeneratorAlone) {
    Harness a, b, c;
    const auto own = burst(a.engine(), 77);
    // The game's next draw is the one a run without the burst makes.
    EXPECT_EQ(a.engine().random().range(0, 1'000'000), c.engine().random().range(0, 1'000'000));
    // And the same seed spreads the same way on every run.
    EXPECT_EQ(burst(b.engine(), 77), own);
    EXPECT_NE(burst(b.engine(), 78), own);
}

TEST(Particles, AnUnseededBurstDrawsFromTheGame) {
    Harness a, c;
    burst(a.engine(), 0);
    EXPECT_NE(a.engine().random().range(0, 1'000'000), c.engine().random().range(0, 1'000'000));
}

}  // namespace
}  // namespace nf
