// What becomes of a broken piece: it tumbles down to the floor under the simulation and
// then lies where it landed on a still body, so a heap of pieces costs no solving; the
// camera the touch and the bot look through is always the one that draws; and a ray the
// touch leaves uncast could not have broken anything.

#include "tests/stages/candy/candy_test_support.h"

#include "engine/physics/physics_world.h"
#include "stages/candy/candy_pieces.h"
#include "stages/candy/candy_view.h"
#include "stages/candy/fallen_pieces.h"

namespace candy::testing {
namespace {

TEST_F(Candy, ABrokenPieceTumblesDownThenLiesStillWhereItLanded) {
    enter();
    start_and_open();
    nf::GameObject* piece = outer()[outer().size() / 3];
    auto* rb = piece->get_component<nf::RigidBody>();
    const glm::vec3 from = piece->transform().position();
    const glm::quat turned = piece->transform().rotation();
    press_on(*piece);
    h.run_frames(1);
    release();
    ASSERT_EQ(piece->tag(), texts::tag_untagged);

    h.run_for(settle::min_fall - 0.05);
    EXPECT_FALSE(rb->is_kinematic()) << "in the air it is simulated";
    EXPECT_LT(piece->transform().position().y, from.y - 0.2f) << "falling";
    EXPECT_LT(std::abs(glm::dot(piece->transform().rotation(), turned)), 0.99f) << "and turning as it falls";

    h.run_for(settle::max_fall);
    EXPECT_TRUE(rb->is_kinematic()) << "at rest it no longer takes part in the solving";
    const glm::vec3 lay = piece->transform().position();
    EXPECT_LT(lay.y, 0.1f) << "it rests on the floor under the candy";
    EXPECT_LT(glm::length(glm::vec2(lay.x - from.x, lay.z - from.z)), 0.6f) << "near where it fell";
    const glm::quat pose = piece->transform().rotation();
    h.run_for(1.0);
    EXPECT_EQ(piece->transform().position(), lay) << "and stays there";
    EXPECT_EQ(piece->transform().rotation(), pose);
}

TEST_F(Candy, AHeapOfBrokenPiecesComesToRestLyingFlat) {
    enter();
    start_and_open();
    // One piece a frame, as a quick finger breaks them: the heap grows while pieces land.
    std::vector<nf::GameObject*> pieces = outer();
    press_on(*pieces[0]);
    h.run_frames(1);
    for (std::size_t i = 1; i < pieces.size() / 2; ++i) {
        slide_to(*pieces[i]);
        h.run_frames(1);
    }
    release();
    auto& world = h.engine().system<nf::PhysicsWorld>();
    EXPECT_GT(world.stats().dynamic_bodies, 0) << "the last pieces are still in the air";
    h.run_for(settle::max_fall + 0.1);
    const nf::PhysicsStats s = world.stats();
    EXPECT_EQ(s.dynamic_bodies, 0) << "every piece of the heap lies on a still body";
    EXPECT_EQ(candy()->get_component<fallen_pieces>()->falling(), 0u);
    float top = 0.0f;
    for (std::size_t i = 0; i < pieces.size() / 2; ++i) top = std::max(top, pieces[i]->transform().position().y);
    EXPECT_LT(top, 0.3f) << "every piece came down to the floor";
    // And it looks like a heap that came to rest by itself: most pieces flat. How many
    // exactly moves with the solver's order (about three in four here); pieces frozen
    // while still tumbling leave only about one in three flat.
    int flat = 0;
    for (std::size_t i = 0; i < pieces.size() / 2; ++i)
        flat += std::abs((pieces[i]->transform().rotation() * glm::vec3(0.0f, 1.0f, 0.0f)).y) > 0.99f;
    EXPECT_GT(flat, static_cast<int>(pieces.size() / 2) * 2 / 3);
}

TEST(CandyView, TheCameraFoundIsTheOneThatDrawsInEveryPhase) {
    CandyGame g;
    g.enter();
    LevelCameras cams;
    nf::Engine& e = g.h.engine();
    auto same = [&](const char* phase) {
        EXPECT_EQ(cams.main(e), nf::Camera::main(e)) << phase;
        ASSERT_NE(cams.main(e), nullptr) << phase;
    };
    same("before the start");
    EXPECT_EQ(cams.main(e)->game_object().name(), names::camera);
    g.start_and_open();
    same("in play");
    EXPECT_EQ(cams.main(e)->game_object().name(), names::play_camera);
    // A camera switched off gives way to the next one down, as it does for drawing.
    nf::Camera* play = cams.main(e);
    play->set_enabled(false);
    same("play view switched off");
    play->set_enabled(true);
    same("switched on again");
    g.guard().CandyWin();
    same("the win view");
    EXPECT_EQ(cams.main(e)->game_object().name(), names::final_camera);
    g.find_any(names::final_camera)->set_active(false);
    g.find_any(names::play_camera)->set_active(false);
    same("only the scene camera left");
}

TEST_F(Candy, ARayThatReachesNoPieceCouldNotHaveBrokenOne) {
    enter();
    start_and_open();
    // Half the ring gone, some of it still falling past the candy.
    std::vector<nf::GameObject*> pieces = outer();
    const glm::vec2 gone = screen_of(*pieces[pieces.size() / 4]);
    press_on(*pieces[0]);
    h.run_frames(1);
    for (std::size_t i = 1; i < pieces.size() / 2; ++i) {
        slide_to(*pieces[i]);
        h.run_frames(1);
    }
    release();
    h.run_frames(3);

    PieceReach reach;
    reach.list(candy());
    EXPECT_EQ(reach.candy(), candy());
    nf::Engine& e = h.engine();
    const nf::Camera* cam = nf::Camera::main(e);
    ASSERT_NE(cam, nullptr);
    const glm::vec2 screen = e.input().screen_size();
    int reached = 0, left = 0;
    for (float y = 0.0f; y <= screen.y; y += screen.y / 96.0f)
        for (float x = 0.0f; x <= screen.x; x += screen.x / 54.0f) {
            const nf::Ray ray = cam->screen_point_to_ray({x, y}, screen);
            auto hit = e.system<nf::PhysicsWorld>().raycast(ray);
            const bool breaks = hit && hit->object &&
                                (hit->object->compare_tag(texts::tag_extra) || hit->object->compare_tag(texts::tag_inside));
            if (reach.may_reach(ray)) {
                ++reached;
            } else {
                ++left;
                EXPECT_FALSE(breaks) << "a ray left uncast would have hit " << hit->object->tag() << " at " << x << "," << y;
            }
        }
    EXPECT_GT(left, reached) << "most of the screen is off the candy or over its broken half";
    EXPECT_GT(reached, 0);
    // Straight onto pieces: one still on, one broken off.
    EXPECT_TRUE(reach.may_reach(cam->screen_point_to_ray(screen_of(*pieces.back()), screen)));
    EXPECT_FALSE(reach.may_reach(cam->screen_point_to_ray(gone, screen)));
    EXPECT_TRUE(reach.may_reach(cam->screen_point_to_ray(screen_of(*inside().front()), screen)));
    PieceReach none;
    none.list(nullptr);
    EXPECT_FALSE(none.may_reach(cam->screen_point_to_ray(screen_of(*pieces.back()), screen)));
}

}  // namespace
}  // namespace candy::testing
