// The touch on the candy: when touches begin to count, what a held finger and a sliding
// finger break, and what touching the shape does, on the real level scene.

#include "tests/stages/candy/candy_test_support.h"

#include "engine/audio/audio.h"

namespace candy::testing {
namespace {

using game::testing::Timeline;

// The finger goes down while touches are still closed and is never lifted or pressed again, so the
// throw seen later must come from the held finger itself. Both marks are therefore expected at the
// same moment, the end of the opening delay.
TEST_F(Candy, TouchesCountHalfASecondAfterTheStart) {
    enter();
    start_level();  // the start tap lands mid-screen, on the candy
    const double t0 = now();
    EXPECT_EQ(log_count(texts::log_throw), 0) << "the start tap breaks nothing";
    EXPECT_FALSE(gm().touch_candy_open());

    // A finger is put on an outer piece at once and held there.
    nf::GameObject* piece = outer().front();
    press_on(*piece);
    Timeline t;
    // The window runs past the opening, so the finger stays on the same spot for a while after its
    // piece has gone.
    while (now() < t0 + 1.0) {
        h.run_frames(1);
        // The check for an earlier mark keeps the first frame on which the state held; without it
        // each later frame would mark the event again.
        if (gm().touch_candy_open() && !t.first("open")) t.mark("open", now());
        if (log_count(texts::log_throw) > 0 && !t.first("throw")) t.mark("throw", now());
    }
    t.expect_due("open", t0 + timing::touch_open_delay, 1);
    t.expect_due("throw", t0 + timing::touch_open_delay, 2);
    // One piece less, not more: holding on after the break must not take a second one.
    EXPECT_EQ(guard().piecesCount, guard().TotalPiecesCount - 1);
}

TEST_F(Candy, AHeldFingerBreaksOnePieceOnceAndItFalls) {
    enter();
    start_and_open();
    nf::GameObject* piece = outer()[outer().size() / 2];
    // The group has to be remembered now, because the piece has no parent once it is broken.
    nf::GameObject* group = piece->parent();
    const float y0 = piece->transform().position().y;
    press_on(*piece);
    h.run_frames(1);
    EXPECT_EQ(log_count(texts::log_throw), 1);
    EXPECT_EQ(piece->tag(), texts::tag_untagged) << "it can be hit only once";
    EXPECT_EQ(piece->parent(), nullptr) << "detached, so the count drops";
    auto* rb = piece->get_component<nf::RigidBody>();
    EXPECT_FALSE(rb->is_kinematic());
    EXPECT_TRUE(rb->use_gravity());
    EXPECT_TRUE(piece->get_component<nf::AudioSource>()->is_playing()) << "its breaking sound";

    h.run_for(1.0);  // still held where the piece was
    EXPECT_EQ(log_count(texts::log_throw), 1) << "nothing else lies under the finger";
    // The group's real child count and the guard's own count are checked apart, so a guard count
    // that fell out of step with the scene would show up here.
    EXPECT_EQ(static_cast<int>(group->child_count()), guard().TotalPiecesCount - 1);
    EXPECT_EQ(guard().piecesCount, guard().TotalPiecesCount - 1);
    EXPECT_LT(piece->transform().position().y, y0 - 0.3f) << "the piece dropped from the candy";
}

TEST_F(Candy, ASlideBreaksEveryOuterPieceUnderItAtMostOneAFrame) {
    enter();
    start_and_open();
    // The rim, piece after piece along one row of the grid.
    std::vector<nf::GameObject*> row;
    // The first outer piece sets the row: pieces whose z is within a thousandth of its z belong to
    // it, in the order the group holds them.
    const float z = outer().front()->transform().position().z;
    for (auto* p : outer())
        if (std::abs(p->transform().position().z - z) < 1e-3f) row.push_back(p);
    ASSERT_GE(row.size(), 3u);
    // The press breaks the first piece, so the count stands at 1 before the slide. Each step then
    // adds one: at i = 2 the finger has touched three pieces and the log must hold three throws.
    press_on(*row[0]);
    h.run_frames(1);
    for (std::size_t i = 1; i < row.size(); ++i) {
        slide_to(*row[i]);
        h.run_frames(1);
        EXPECT_EQ(log_count(texts::log_throw), static_cast<int>(i + 1)) << "piece " << i;
    }
    for (auto* p : row) EXPECT_EQ(p->tag(), texts::tag_untagged);

    // Two moves within one frame: only where the finger is at the frame counts.
    std::vector<nf::GameObject*> rest = outer();
    // The list is read again after the slide, so it holds only pieces still attached to the candy.
    slide_to(*rest[0]);
    // No frame runs between the two moves, so the second position replaces the first before the
    // touch is looked at.
    slide_to(*rest[rest.size() - 1]);
    const int before = log_count(texts::log_throw);
    h.run_frames(1);
    EXPECT_EQ(log_count(texts::log_throw), before + 1);
    // The piece passed over keeps its tag and can still be broken later.
    EXPECT_EQ(rest[0]->tag(), texts::tag_extra);
    EXPECT_EQ(rest.back()->tag(), texts::tag_untagged);
}

TEST_F(Candy, SlidingOntoTheShapeFailsAndTheGuardFiresASecondLater) {
    enter();
    start_and_open();
    // The pair is the closest outer and shape piece, so the finger steps from the rim straight
    // onto its neighbour.
    auto [edge, shape] = edge_pair();
    ASSERT_TRUE(edge && shape);
    nf::GameObject* shape_group = shape->parent();
    press_on(*edge);
    h.run_frames(1);
    // An ordinary break comes first, which shows that the finger already counts before it reaches
    // the shape.
    ASSERT_EQ(log_count(texts::log_throw), 1);
    slide_to(*shape);
    h.run_frames(1);
    const double t0 = now();
    EXPECT_EQ(log_count(texts::log_fail), 1);
    EXPECT_TRUE(gm().gameOver);
    EXPECT_EQ(shape->tag(), texts::tag_untagged);
    EXPECT_EQ(shape->parent(), shape_group) << "a touched shape piece stays in the candy";
    EXPECT_FALSE(shape->get_component<nf::RigidBody>()->is_kinematic());
    EXPECT_TRUE(shape->get_component<nf::AudioSource>()->is_playing());

    Timeline t;
    auto* music = find_any(names::music)->get_component<nf::AudioSource>();
    auto* timer = find_any(names::timer_text)->get_component<nf::UiText>();
    // The count is taken after the failure, so the comparison at the end sees only throws made by
    // the later slides.
    const int thrown = log_count(texts::log_throw);
    nf::GameObject* other = outer().back();
    while (now() < t0 + 4.0) {
        // The finger was never lifted, so this is the same kind of slide that broke a piece before
        // the failure. It is repeated on every frame up to the end of the window.
        if (now() > t0 + 0.2) slide_to(*other);  // later touches do nothing
        h.run_frames(1);
        if (!shown(names::play_camera) && !t.first("die")) t.mark("die", now());
        if (shown(game::ui_names::FailPanel) && !t.first("fail")) t.mark("fail", now());
        // The guard's gun pointer is tested before use, as it may be null.
        if (guard().gun && guard().gun->active_self() && !t.first("gun")) t.mark("gun", now());
        if (shown(names::gun_effect) && !t.first("shot")) t.mark("shot", now());
        for (auto* p : find_any(names::gun_effect)->get_components_in_children<nf::ParticleSystem>())
            if (!p->particles().empty() && !t.first("tracer")) t.mark("tracer", now());
    }
    t.expect_due("die", t0 + timing::die_delay, 1);
    t.expect_due("fail", t0 + timing::shape_fail_delay, 1);
    ASSERT_TRUE(t.first("gun") && t.first("shot")) << "the firing clip showed the gun and the muzzle";
    // The gun and the shot come out of the firing clip, so only their order is checked, not their
    // exact times.
    EXPECT_GT(*t.first("gun"), *t.first("die"));
    EXPECT_GT(*t.first("shot"), *t.first("gun"));
    EXPECT_TRUE(t.first("tracer")) << "the shot flies from the muzzle";
    EXPECT_FALSE(music->is_playing());
    EXPECT_FALSE(timer->enabled());
    EXPECT_EQ(log_count(texts::log_throw), thrown);
    EXPECT_EQ(other->tag(), texts::tag_extra);
    EXPECT_FALSE(shown(game::ui_names::WinPanel));
}

}  // namespace
}  // namespace candy::testing
