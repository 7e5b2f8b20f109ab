// The falling view: a player who lets the figure drop sees the goal coming in time to brake.

#include "tests/stages/fall/fall_test_support.h"

#include "engine/render/render.h"
#include "stages/fall/course_track.h"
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

// The course pill's marker rides from this course's number toward the next one's as the
// figure falls, and stands at the next one's once the goal is reached.
TEST_F(Fall, TheCourseMarkerRidesTheTrackAsTheFigureFalls) {
    enter_course(0);
    auto* track = h.engine().find_component<course_track>();
    ASSERT_NE(track, nullptr);
    nf::GameObject* marker = track->marker.get();
    ASSERT_NE(marker, nullptr);
    h.run_frames(2);
    EXPECT_NEAR(marker->transform().local_position().x, track->from_x, 0.5f) << "waiting at the spawn: at this course's end";
    start_level();
    release();
    h.run_for(1.0);
    const float falling = marker->transform().local_position().x;
    EXPECT_GT(falling, track->from_x + 1.0f) << "a second into the fall the marker has moved on";
    EXPECT_LT(falling, track->to_x) << "and is not at the goal yet";
}

TEST(CourseTrack, ShareOfTheWayFromTheStartToTheGoal) {
    const struct { float y, share; } cases[] = {
        {10.0f, 0.0f},  // at the start
        {5.0f, 0.5f},   // half-way down
        {0.0f, 1.0f},   // at the goal
        {-3.0f, 1.0f},  // below it: stays at the end
        {12.0f, 0.0f},  // above the start: stays at the start
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(course_track::share(10.0f, 0.0f, c.y), c.share) << c.y;
    EXPECT_FLOAT_EQ(course_track::share(3.0f, 3.0f, 1.0f), 0.0f) << "no span: the start";
}

}  // namespace
}  // namespace fall::testing
