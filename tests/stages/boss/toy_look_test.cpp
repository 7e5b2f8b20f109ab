// The boss as a toy: its drawing wobbles when a hit tilts it and spins once the
// knock-out flips it, on a child of its own, so the game's moves of the boss stay its own.

#include "tests/stages/boss/boss_test_support.h"

#include "stages/boss/toy_wobble.h"

namespace boss::testing {
namespace {

TEST_F(Boss, TheToyWobblesWhenHitAndSpinsAwayWhenKnockedOut) {
    enter_and_start();
    nf::GameObject* toy = boss().find_child("Toy");
    ASSERT_NE(toy, nullptr);
    auto* wobble = toy->get_component<toy_wobble>();
    ASSERT_NE(wobble, nullptr);
    h.run_for(1.0);
    EXPECT_FALSE(wobble->wobbling()) << "bobbing about is no hit";
    EXPECT_EQ(toy->transform().local_scale(), glm::vec3(1.0f));

    hit_at(0.0f);
    bool wobbled = false, squashed = false;
    const double t0 = now();
    while (now() < t0 + swing() + 0.4) {
        h.run_frames(1);
        wobbled = wobbled || wobble->wobbling();
        const glm::vec3 s = toy->transform().local_scale();
        squashed = squashed || std::abs(s.y - 1.0f) > 0.02f;
    }
    EXPECT_TRUE(wobbled);
    EXPECT_TRUE(squashed) << "the wobble shows as a squash";
    EXPECT_FALSE(wobble->spinning()) << "one hit is no knock-out";
    h.run_for(1.0);
    EXPECT_FALSE(wobble->wobbling()) << "the wobble settles";

    hit_at(0.0f);
    run_to(now() + swing() + 0.7);
    ASSERT_TRUE(me().isDead);
    EXPECT_TRUE(wobble->spinning());
    const float a = toy->transform().local_euler_angles().y;
    h.run_frames(3);
    EXPECT_NE(toy->transform().local_euler_angles().y, a) << "spinning";
}

}  // namespace
}  // namespace boss::testing
