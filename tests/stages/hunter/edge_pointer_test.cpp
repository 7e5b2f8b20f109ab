// The edge pointer: the way to the nearest opponent out of the camera's view, at the edge
// of the screen, gone once every living opponent is in view.

#include "tests/stages/hunter/hunter_test_support.h"

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "stages/hunter/edge_pointer.h"

namespace hunter::testing {
namespace {

TEST(EdgePoint, InsideTheViewNeedsNoPointerAndOutsideLandsOnTheEdgeTowardIt) {
    const glm::vec2 canvas{1080.0f, 1920.0f};
    glm::vec2 at;
    EXPECT_FALSE(edge_pointer::edge_point({540.0f, 1000.0f}, false, canvas, 90.0f, 400.0f, 300.0f, at));
    struct Case {
        glm::vec2 screen;
        bool behind;
        glm::vec2 expected;
    } cases[] = {
        {{3000.0f, 1010.0f}, false, {990.0f, 1010.0f}},  // far right, level with the inner box's centre
        {{540.0f, -900.0f}, false, {540.0f, 400.0f}},    // above the view: the top margin
        {{540.0f, 5000.0f}, false, {540.0f, 1620.0f}},   // below: clear of the banner
        {{540.0f, -900.0f}, true, {540.0f, 1620.0f}},    // behind the camera: mirrored, so below
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(edge_pointer::edge_point(c.screen, c.behind, canvas, 90.0f, 400.0f, 300.0f, at));
        EXPECT_NEAR(at.x, c.expected.x, 0.5f) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(at.y, c.expected.y, 0.5f) << c.screen.x << "," << c.screen.y;
    }
}

TEST_F(Hunter, ThePointerShowsTheWayToAnOpponentOutOfViewAndGoesWhenAllAreInView) {
    start_quiet();
    auto* edge = h.engine().find_component<edge_pointer>();
    ASSERT_NE(edge, nullptr);
    nf::GameObject* mark = edge->marker.get();
    ASSERT_NE(mark, nullptr);
    // Everyone but one off to the far right of the player, out of view; then everyone in view.
    auto all = opponents();
    for (std::size_t i = 0; i < all.size(); ++i) place(*all[i], {14.0f, 0.0f, -4.0f + 0.5f * static_cast<float>(i)});
    h.run_frames(3);
    ASSERT_TRUE(mark->active_in_hierarchy()) << "opponents out of view: a pointer";
    const nf::Rect r = mark->get_component<nf::UiRect>()->rect();
    const glm::vec2 centre = (r.min + r.max) * 0.5f;
    const glm::vec2 canvas_size{1080.0f, 1920.0f};
    EXPECT_GT(centre.x, canvas_size.x * 0.8f) << "on the right edge, the side they are on";

    for (std::size_t i = 0; i < all.size(); ++i) place(*all[i], {-1.5f + 0.4f * static_cast<float>(i), 0.0f, 2.0f});
    h.run_frames(3);
    EXPECT_FALSE(mark->active_self()) << "everyone in view";
    for (auto* o : all) o->isDead = true;
    for (std::size_t i = 0; i < all.size(); ++i) place(*all[i], {14.0f, 0.0f, 0.0f});
    h.run_frames(3);
    EXPECT_FALSE(mark->active_self()) << "the dead need no pointer";
}

}  // namespace
}  // namespace hunter::testing
