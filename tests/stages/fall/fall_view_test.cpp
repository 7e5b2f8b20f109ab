// The falling view: a player who lets the figure drop sees the goal coming in time to brake.

#include "tests/stages/fall/fall_test_support.h"

#include "engine/render/render.h"
#include "stages/fall/fall_course.h"

namespace fall::testing {
namespace {

// From the start, hands off: the goal's sign shows on the screen well before the falling
// figure's feet reach the top of the goal, so braking can begin once it is seen.
TEST_F(Fall, TheGoalIsInViewForASecondBeforeAFreeFallReachesIt) {
    constexpr glm::vec2 screen{1080.0f, 1920.0f};
    enter_course(0);
    start_level();
    release();
    nf::GameObject* sign = part("GoalSign");
    nf::GameObject* goal = part(course_names::goal);
    ASSERT_TRUE(sign && goal);
    const float goal_top = goal->transform().position().y + 2.2f;
    std::optional<double> seen;
    const double until = now() + 20.0;
    while (feet() > goal_top && now() < until) {
        h.run_frames(1);
        if (seen) continue;
        const nf::Camera* cam = nf::Camera::main(h.engine());
        ASSERT_NE(cam, nullptr);
        const auto at = cam->world_to_screen(sign->transform().position(), screen);
        if (at && at->x >= 0.0f && at->x <= screen.x && at->y >= 0.0f && at->y <= screen.y) seen = now();
    }
    ASSERT_LE(feet(), goal_top) << "the figure never reached the goal";
    ASSERT_TRUE(seen) << "the goal never showed before the figure reached it";
    EXPECT_GE(now() - *seen, 1.0) << "the goal showed only " << now() - *seen << " s before the figure reached it";
}

}  // namespace
}  // namespace fall::testing
