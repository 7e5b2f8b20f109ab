// The candy level's world solves its loose slivers with fewer iterations than the
// world's own, for as long as the level lives, and the heap they make looks the same.

#include "tests/stages/candy/candy_test_support.h"

#include <cmath>

#include "engine/physics/physics_world.h"
#include "stages/candy/fallen_pieces.h"
#include "stages/candy/loose_solver.h"

namespace candy::testing {
namespace {

TEST_F(Candy, TheLevelSolvesWithItsOwnCountWhileItLivesAndGivesTheWorldsBack) {
    auto& world = h.engine().system<nf::PhysicsWorld>();
    const int own = world.solver_iterations();
    const int level = loose_solver{}.iterations;
    ASSERT_NE(own, level);
    enter();
    EXPECT_EQ(world.solver_iterations(), level) << "from the level's build on";
    start_and_open();
    h.run_for(1.0);
    EXPECT_EQ(world.solver_iterations(), level) << "through the play";
    h.load(0);
    EXPECT_EQ(world.solver_iterations(), own) << "the next scene has the world's own count";
}

struct Heap {
    float flat = 0.0f;    // share of the pieces lying flat
    float top = 0.0f;     // highest piece (m)
    float mean_r = 0.0f;  // mean distance from under the candy's centre, across the floor (m)
    float far_r = 0.0f;   // farthest one (m)
};

// Half the ring broken one piece a frame, as a quick finger does, and left to come down;
// solved with the level's count, or with the world's own put back over it.
Heap heap_with(bool worlds_own) {
    CandyGame g;
    auto& world = g.h.engine().system<nf::PhysicsWorld>();
    const int own = world.solver_iterations();
    g.enter();
    if (worlds_own) world.set_solver_iterations(own);
    const int iterations = world.solver_iterations();
    g.start_and_open();
    std::vector<nf::GameObject*> pieces = g.outer();
    pieces.resize(pieces.size() / 2);
    const glm::vec3 centre = g.candy()->transform().position();
    g.press_on(*pieces[0]);
    g.h.run_frames(1);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        g.slide_to(*pieces[i]);
        g.h.run_frames(1);
    }
    g.release();
    g.h.run_for(settle::max_fall + 0.1);
    EXPECT_EQ(world.stats().dynamic_bodies, 0) << iterations << " iterations: the heap came to rest";
    Heap h;
    for (nf::GameObject* p : pieces) {
        const glm::vec3 at = p->transform().position();
        h.flat += std::abs((p->transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f)).y) > settle::flat;
        h.top = std::max(h.top, at.y);
        const float r = glm::length(glm::vec2(at.x - centre.x, at.z - centre.z));
        h.mean_r += r;
        h.far_r = std::max(h.far_r, r);
    }
    h.flat /= static_cast<float>(pieces.size());
    h.mean_r /= static_cast<float>(pieces.size());
    return h;
}

// Piece for piece the two heaps differ (the solver's order decides each bounce); what a
// player sees of them does not: as many flat, as low, spread as wide.
TEST(LooseSolver, AHeapSolvedWithTheLevelsCountLooksLikeOneSolvedWithTheWorlds) {
    const Heap ours = heap_with(false), theirs = heap_with(true);
    EXPECT_NEAR(ours.flat, theirs.flat, 0.08f);
    EXPECT_GT(ours.flat, 0.66f) << "most pieces lie flat";
    EXPECT_LT(ours.top, 0.1f) << "all of them down on the floor, none stacked up";
    EXPECT_LT(theirs.top, 0.1f);
    EXPECT_NEAR(ours.mean_r, theirs.mean_r, 0.1f * theirs.mean_r);
    EXPECT_NEAR(ours.far_r, theirs.far_r, 0.2f * theirs.far_r);
}

}  // namespace
}  // namespace candy::testing
