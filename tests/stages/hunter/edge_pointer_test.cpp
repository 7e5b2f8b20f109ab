// The edge pointers of the arena: a disc at the screen's edge for each living opponent out
// of view, on the side it stands, gone while it shows or once it is dead.

#include "tests/stages/hunter/hunter_test_support.h"

#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "stages/common/edge_pointer.h"

namespace hunter::testing {
namespace {

game::edge_pointer& pointers(nf::Engine& e) {
    auto p = e.find_components<game::edge_pointer>();
    EXPECT_EQ(p.size(), 1u);
    return *p.front();
}

const game::edge_pointer::Pointer& pointer_of(game::edge_pointer& p, const enemies_hunter& o) {
    for (const auto& ptr : p.pointers)
        if (ptr.target.get() == &o.game_object()) return ptr;
    ADD_FAILURE() << "no pointer for " << o.game_object().name();
    return p.pointers.front();
}

TEST_F(Hunter, AnOpponentOutOfViewHasAPointerOnItsSideAndNoneOnceItShowsOrDies) {
    start_quiet();
    auto all = opponents();
    ASSERT_GE(all.size(), 3u);
    game::edge_pointer& p = pointers(h.engine());
    const glm::vec2 canvas = h.engine().ui().canvas_size();
    enemies_hunter& right = *all[0];
    enemies_hunter& behind = *all[1];
    enemies_hunter& near = *all[2];
    place(right, {14.0f, 0.0f, 2.0f});   // far off the right side of a portrait view
    place(behind, {0.0f, 0.0f, -14.0f}); // behind the camera
    place(near, {0.0f, 0.0f, 4.0f});     // just ahead of the player, on the screen
    h.run_frames(2);

    const auto& r = pointer_of(p, right);
    ASSERT_TRUE(r.disc->active_in_hierarchy());
    const glm::vec2 at_r{r.disc->transform().local_position()};
    EXPECT_NEAR(at_r.x, canvas.x - p.inset, 1.0f) << "the disc sits on the right edge";
    EXPECT_GT(r.pip->transform().local_position().x, 0.0f) << "the pip faces right, toward the opponent";

    const auto& b = pointer_of(p, behind);
    ASSERT_TRUE(b.disc->active_in_hierarchy());
    EXPECT_NEAR(b.disc->transform().local_position().y, canvas.y - p.bottom_inset, 1.0f)
        << "an opponent behind the camera is pointed at from the bottom edge";

    EXPECT_FALSE(pointer_of(p, near).disc->active_in_hierarchy()) << "an opponent on the screen needs no pointer";

    right.isDead = true;
    h.run_frames(1);
    EXPECT_FALSE(r.disc->active_in_hierarchy()) << "a dead opponent is no longer pointed at";
}

// Where a disc goes for a point's normalised device coordinates, on a 1080 × 1920 canvas.
TEST(EdgePointerPlace, OnTheBoxEdgeAlongTheLineFromTheMiddle) {
    game::edge_pointer p;
    const glm::vec2 canvas{1080.0f, 1920.0f};
    EXPECT_FALSE(p.place({0.5f, -0.9f}, false, canvas)) << "on the screen: no disc";
    const struct { glm::vec2 ndc; bool behind; glm::vec2 at; } cases[] = {
        {{3.0f, 0.0f}, false, {canvas.x - p.inset, 960.0f}},       // right of the screen
        {{-3.0f, 0.0f}, false, {p.inset, 960.0f}},                  // left
        {{0.0f, 2.0f}, false, {540.0f, p.top_inset}},               // above: below the HUD's pills
        {{0.0f, -2.0f}, false, {540.0f, canvas.y - p.bottom_inset}},// below: above the banner
        {{0.0f, 0.5f}, true, {540.0f, canvas.y - p.bottom_inset}},  // behind, mirrored to the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ndc.x << "," << c.ndc.y << (c.behind ? " behind" : ""));
        const auto got = p.place(c.ndc, c.behind, canvas);
        ASSERT_TRUE(got);
        EXPECT_NEAR(got->at.x, c.at.x, 0.5f);
        EXPECT_NEAR(got->at.y, c.at.y, 0.5f);
    }
}

}  // namespace
}  // namespace hunter::testing
