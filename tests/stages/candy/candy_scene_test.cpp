// The level scene as built: the candies and their pieces, which candy a level plays,
// what shows before and after the start, the player's hair.

#include "tests/stages/candy/candy_test_support.h"

#include <set>

#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "stages/candy/candy_shapes.h"
#include "stages/candy/player_candy.h"

namespace candy::testing {
namespace {

// Each shape is checked through layout() alone, with no scene built. The lower bounds, 24 pieces
// inside and 100 around, leave room to retune a shape, but the ring must still outnumber the
// inside.
TEST(CandyShapes, EachShapeHasDozensOfPiecesInsideAndAround) {
    std::set<std::size_t> sizes;
    for (Shape s : scene_shapes) {
        const PieceLayout l = layout(s);
        EXPECT_GE(l.inside.size(), 24u) << shape_name(s);
        EXPECT_GE(l.outer.size(), 100u) << shape_name(s);
        EXPECT_GT(l.outer.size(), l.inside.size()) << shape_name(s);
        // The set collapses equal counts, so the size check after the loop holds only while each
        // shape has its own number of inside pieces. Two shapes with 30 each would leave three
        // entries and fail.
        sizes.insert(l.inside.size());
        // The shape lies within the candy, clear of its rim: a ring of outer pieces
        // goes all the way round.
        for (glm::vec2 p : l.inside) EXPECT_LT(glm::length(p), 0.8f) << shape_name(s);
    }
    EXPECT_EQ(sizes.size(), scene_shapes.size()) << "four different shapes";
}

// Points are in the candy's own plane with its centre at the origin and y upwards. The off points
// sit close to the outline on purpose: the star holds (0, 0.6) but not (0.25, 0.4), which is
// nearer the centre, so a plain distance test could not pass.
TEST(CandyShapes, PointsOnAndOffEachShape) {
    struct Case {
        Shape shape;
        glm::vec2 p;
        bool on;
    } cases[] = {
        {Shape::circle, {0.0f, 0.0f}, true},
        {Shape::circle, {0.6f, 0.0f}, false},
        {Shape::triangle, {0.0f, 0.5f}, true},     // near the top corner
        {Shape::triangle, {0.45f, 0.4f}, false},   // beside it
        {Shape::star, {0.0f, 0.6f}, true},         // in the top point
        {Shape::star, {0.25f, 0.4f}, false},       // between two points
        {Shape::umbrella, {0.0f, 0.4f}, true},     // the canopy
        {Shape::umbrella, {0.0f, -0.3f}, true},    // the shaft
        {Shape::umbrella, {0.3f, -0.3f}, false},   // beside the shaft
        {Shape::umbrella, {0.3f, -0.6f}, true},    // the hook
    };
    for (const auto& c : cases) EXPECT_EQ(on_shape(c.shape, c.p), c.on) << shape_name(c.shape) << " " << c.p.x << "," << c.p.y;
}

TEST_F(Candy, EveryCandyHoldsItsOuterPiecesUnderChildOne) {
    enter();
    nf::GameObject* candies = find_any(names::candies);
    nf::GameObject* finals = find_any(names::final_candies);
    ASSERT_EQ(candies->child_count(), scene_shapes.size());
    ASSERT_EQ(finals->child_count(), scene_shapes.size());
    // One index runs through the candies, the final candies and scene_shapes, so all three must
    // keep the same order. Reordering one alone would pair a candy with another shape's layout.
    for (std::size_t c = 0; c < candies->child_count(); ++c) {
        nf::GameObject* candy = candies->child(c);
        EXPECT_FALSE(candy->active_self()) << "hidden until the start";
        EXPECT_EQ(finals->child(c)->name(), candy->name()) << "the same order";
        const PieceLayout l = layout(scene_shapes[c]);
        ASSERT_EQ(candy->child(1)->child_count(), l.outer.size());
        ASSERT_EQ(candy->child(0)->child_count(), l.inside.size());
        // Group 0 is the shape's own pieces and group 1 the ring around it, the same child order
        // that the fixture's inside() and outer() rely on.
        for (int group = 0; group < 2; ++group)
            for (auto* p : children(candy->child(static_cast<std::size_t>(group)))) {
                EXPECT_EQ(p->tag(), group == 1 ? texts::tag_extra : texts::tag_inside);
                ASSERT_NE(p->get_component<nf::BoxCollider>(), nullptr);
                auto* rb = p->get_component<nf::RigidBody>();
                // A fatal check, because the next line dereferences the body.
                ASSERT_NE(rb, nullptr);
                EXPECT_TRUE(rb->is_kinematic()) << "still until hit";
                EXPECT_NE(p->get_component<nf::AudioSource>(), nullptr);
            }
    }
}

TEST(CandyChoice, FirstCandyLevelsShowTheShapesInOrderLaterOnesAtRandom) {
    for (int stored : {0, 1, 2, 3}) {
        CandyGame g;
        // Stored before enter(), so the value is in place however early the level reads it. A
        // fresh game for each value keeps one choice from leaking into the next.
        g.store().set_int(game::keys::candy, stored);
        g.enter();
        g.start_level();
        EXPECT_EQ(g.guard().chosen_candy(), stored);
        nf::GameObject* candies = g.find_any(names::candies);
        nf::GameObject* finals = g.find_any(names::final_candies);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(candies->child(static_cast<std::size_t>(c))->active_self(), c == stored) << stored;
            EXPECT_EQ(finals->child(static_cast<std::size_t>(c))->active_self(), c == stored) << stored;
        }
        EXPECT_EQ(g.guard().piece.get(), candies->child(static_cast<std::size_t>(stored))->child(1));
        // Only the ring counts towards the total; the inside pieces are left out of it.
        EXPECT_EQ(g.guard().TotalPiecesCount, static_cast<int>(layout(scene_shapes[static_cast<std::size_t>(stored)]).outer.size()));
    }
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        nf::HarnessOptions o;
        o.seed = seed;
        CandyGame g(stage_entry(), std::move(o));
        // Seeds 1, 2, 3 store 5, 6, 4 and so on round, always past the last shape's index of 3.
        g.store().set_int(game::keys::candy, 4 + static_cast<int>(seed % 3));
        g.enter();
        g.start_level();
        const int c = g.guard().chosen_candy();
        EXPECT_GE(c, 0);
        EXPECT_LT(c, 4);
        seen.insert(c);
    }
    // Two different candies over the twelve seeds are enough to rule out one fixed fallback,
    // without depending on which candy a given seed draws.
    EXPECT_GE(seen.size(), 2u) << "past the last shape the choice is random";
}

TEST(CandyStart, TheBoxGivesWayToTheCandyAndTheHintShowsOnLevelTwoOnly) {
    struct Case {
        int levelshow;
        bool hint;
    } cases[] = {{1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        CandyGame g;
        g.store().set_int(game::keys::levelshow, c.levelshow);
        g.enter();
        EXPECT_TRUE(g.shown(names::box));
        EXPECT_FALSE(g.shown(names::play_camera));
        EXPECT_FLOAT_EQ(g.guard().anim->get_float(texts::param_blend), timing::blend_ready);
        g.start_level();
        EXPECT_FALSE(g.shown(names::box));
        EXPECT_TRUE(g.shown(names::play_camera));
        // Being switched on is not enough: the play camera must also be the main one, since the
        // fixture's screen_of() projects pieces through that camera.
        EXPECT_EQ(nf::Camera::main(g.h.engine())->game_object().name(), names::play_camera);
        EXPECT_TRUE(g.guard().startGame);
        EXPECT_EQ(g.shown(names::tutorial), c.hint) << c.levelshow;
    }
}

TEST_F(Candy, ThePlayerWearsTheEquippedHairUntilTheStart) {
    store().set_int(game::keys::current_hair, 3);
    enter();
    // One frame lets the per-frame updates run on the stored hair before it is checked.
    h.run_frames(1);
    auto* me = h.engine().find_component<player_candy>();
    ASSERT_NE(me, nullptr);
    nf::GameObject* set = me->hair.List_Hair.get();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->is_descendant_of(*me->hair.HeadTop_End.get()));
    EXPECT_TRUE(set->child(3)->active_self());
    EXPECT_FALSE(me->rbs.empty()) << "the figure's bodies are collected";
    start_level();
    // The stored hair changes only after the start, and two frames then pass, so a figure still
    // following the store would have switched from child 3 to child 5.
    store().set_int(game::keys::current_hair, 5);
    h.run_frames(2);
    EXPECT_TRUE(set->child(3)->active_self()) << "after the start the hair stays";
    EXPECT_FALSE(set->child(5)->active_self());
}

}  // namespace
}  // namespace candy::testing
