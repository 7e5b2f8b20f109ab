// The roll and the result: the egg's throw on the clock, the shell dropping, the check
// by button index, the result panels' delays and the guard's shot.

#include "tests/stages/dice/dice_test_support.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"
#include "tests/support/timeline.h"

namespace dice::testing {
namespace {

using game::testing::Timeline;

// Runs until `until` game time, marking what happens in the roll's story as it happens.
void watch_roll(DiceGame& g, Timeline& t, double until) {
    diceSoilder& d = g.guard();
    // Child 0 is the egg's body and child 1 holds the shell pieces; the body being switched off is
    // what counts as the egg opening.
    nf::GameObject* body = d.ob_play->child(0);
    // Only the first time is kept, so a state that goes on for many frames, or comes back later,
    // does not move its mark.
    auto mark_once = [&](const char* what, bool now_true) {
        if (now_true && !t.first(what)) t.mark(what, g.now());
    };
    while (g.now() < until) {
        // The frame runs before the checks, so a mark carries the time at the end of the frame in
        // which the change was first visible.
        g.h.run_frames(1);
        mark_once("opened", !body->active_self());
        mark_once("reveal shown", d.FinalOb->active_self());
        mark_once("gameOver", g.manager().gameOver);
        mark_once("final cam", d.finalCam->active_self());
        mark_once("play cam off", !d.playCam->active_self());
        mark_once("gun", d.gun->active_self());
        mark_once("muzzle", d.gunEffect->active_self());
        mark_once("win panel", g.shown(game::ui_names::WinPanel));
        mark_once("fail panel", g.shown(game::ui_names::FailPanel));
    }
}

TEST_F(Dice, TheRightCardWinsOnTheClock) {
    start_and_wait_for_choice();
    // The card is looked up after the draw, because its name depends on which side the true
    // picture landed.
    const std::string_view right = card(true);
    ASSERT_TRUE(h.tap_button(right));
    // The tap's own frame already advances the roll's tweens by one frame time.
    const double tap = now() - h.frame_time();
    EXPECT_FALSE(shown(texts::names::choice_panel)) << "the panel leaves with the tap";
    Timeline t;
    watch_roll(*this, t, tap + 8.0);
    t.expect_due("opened", tap + timing::rise_seconds);
    // The body goes and the reveal appears at the same moment, so the player never sees a gap
    // between the two.
    t.expect_due("reveal shown", tap + timing::rise_seconds);
    t.expect_due("gameOver", tap + timing::check_at, 2);
    t.expect_due("final cam", tap + timing::check_at + timing::win_view_delay, 2);
    // The win panel 4.0 s after the check.
    t.expect_due("win panel", tap + timing::check_at + 4.0, 3);
    // An event that never happened has no mark, so this covers the whole watched time and not just
    // its end.
    EXPECT_FALSE(t.first("fail panel"));
    EXPECT_FALSE(t.first("gun")) << "the guard never draws on a right guess";
    EXPECT_TRUE(shown("PopEffect"));
    // These are the resting heights of the two tweens; the tight tolerance shows that they ran to
    // their end.
    EXPECT_NEAR(guard().FinalOb->transform().local_position().y, timing::reveal_y, 1e-4);
    EXPECT_NEAR(guard().ob_play->transform().local_position().y, timing::settle_y, 1e-4);
}

TEST_F(Dice, TheWrongCardMakesTheGuardFire) {
    start_and_wait_for_choice();
    ASSERT_TRUE(h.tap_button(card(false)));
    const double tap = now() - h.frame_time();  // the tap's frame plays the first tween step
    Timeline t;
    watch_roll(*this, t, tap + 8.0);
    // On a wrong guess the play camera goes off at the check itself, while the right guess brings
    // in the final camera only after a further delay.
    t.expect_due("play cam off", tap + timing::check_at, 2);
    t.expect_due("gameOver", tap + timing::check_at, 2);
    // The firing clip draws the gun, then flashes the muzzle.
    ASSERT_TRUE(t.first("gun") && t.first("muzzle"));
    // Both moments come from the animation clip, so their order is checked rather than a fixed
    // time.
    EXPECT_LT(*t.first("gun"), *t.first("muzzle"));
    EXPECT_GT(*t.first("gun"), tap + timing::check_at);
    // The fail panel 3.5 s after the check.
    t.expect_due("fail panel", tap + timing::check_at + 3.5, 3);
    EXPECT_FALSE(t.first("win panel"));
    EXPECT_FALSE(t.first("final cam"));
    EXPECT_FALSE(guard().bgAudio->is_playing()) << "the music stops when the guard fires";
    // The shot drops the player.
    auto* hips = find_any(texts::names::player)->find_descendant("Hips");
    ASSERT_NE(hips, nullptr);
    // The body is asserted before it is used, so a missing one ends the test instead of crashing
    // it.
    ASSERT_NE(hips->get_component<nf::RigidBody>(), nullptr);
    EXPECT_FALSE(hips->get_component<nf::RigidBody>()->is_kinematic());
}

TEST_F(Dice, TheCheckReadsOnlyButtonIndexes) {
    // Whichever side the true picture is on, its card wins; seeds put it on both sides.
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        // Each seed builds a game of its own; the fixture's game is not entered here.
        nf::HarnessOptions o;
        o.seed = seed;
        DiceGame g(std::move(o));
        g.start_and_wait_for_choice();
        // The side is read before the tap and compared with the guard's stored choice, which shows
        // that the choice is a button index and not an outcome number.
        const int side = g.guard().win;
        ASSERT_TRUE(g.h.tap_button(g.card(true)));
        EXPECT_EQ(g.guard().player_chose, side);
        // The state is read just after the check. A wrong guess would have switched the play
        // camera off by now, so finding it on means that the guard did not turn to fire.
        g.run_to(g.now() + timing::check_at + 0.1);
        EXPECT_TRUE(g.guard().popEffect->active_self()) << "seed " << seed << " side " << side;
        EXPECT_TRUE(g.guard().playCam->active_self()) << "the guard holds fire";
    }
}

TEST_F(Dice, ASecondTapDuringTheRollFindsNoCard) {
    start_and_wait_for_choice();
    // The screen point has to be taken while the panel is up, since the button cannot be found
    // once it has gone.
    const auto other = h.button_screen_point(card(false));
    ASSERT_TRUE(other.has_value());
    ASSERT_TRUE(h.tap_button(card(true)));
    h.run_frames(10);
    EXPECT_FALSE(h.tap_button(card(false))) << "the panel is gone";
    // This tap goes to a bare screen point, without the button lookup that has just failed, so it
    // tests the input path itself.
    h.tap(*other);  // where the other card was
    h.run_frames(1);
    run_to(now() + timing::check_at + 0.2);
    EXPECT_EQ(guard().player_chose, guard().win);
    EXPECT_TRUE(guard().popEffect->active_self()) << "the first card's guess stands";
}

TEST_F(Dice, TheShellIsHeldUntilTheEggOpensThenFalls) {
    start_and_wait_for_choice();
    nf::GameObject* shell = guard().ob_play->child(1);
    // The loops below would pass without checking anything if the shell had no pieces.
    ASSERT_GT(shell->child_count(), 3u);
    for (std::size_t i = 0; i < shell->child_count(); ++i) {
        // Kinematic bodies are not moved by gravity and triggers do not push other bodies, so the
        // closed shell can ride along with the egg.
        EXPECT_TRUE(shell->child(i)->get_component<nf::RigidBody>()->is_kinematic());
        EXPECT_TRUE(shell->child(i)->get_component<nf::MeshCollider>()->is_trigger());
    }
    ASSERT_TRUE(h.tap_button(card(true)));
    const double tap = now();
    run_to(tap + timing::rise_seconds + 0.05);
    // The height of the first piece just after the opening serves as the mark for all of them;
    // each must end more than 2 below it.
    const float top = shell->child(0)->transform().position().y;
    EXPECT_GT(top, place::table_top + 3.0f) << "the shell opens high in the air";
    run_to(tap + 5.0);
    for (std::size_t i = 0; i < shell->child_count(); ++i) {
        nf::GameObject* p = shell->child(i);
        EXPECT_FALSE(p->get_component<nf::RigidBody>()->is_kinematic());
        EXPECT_TRUE(p->get_component<nf::RigidBody>()->use_gravity());
        // A piece left as a trigger would fall through the table and the floor, so it has to
        // become solid when it is let go.
        EXPECT_FALSE(p->get_component<nf::MeshCollider>()->is_trigger());
        const float y = p->transform().position().y;
        EXPECT_LT(y, top - 2.0f) << p->name() << " fell";
        EXPECT_GT(y, -0.3f) << p->name() << " landed on the floor or the table, not through it";
    }
}

TEST_F(Dice, ThePlayerWearsTheEquippedHair) {
    // The choice is stored before the scene is entered, so it is already there when the player is
    // set up. The value 4 goes with the child named Hair4.
    store().set_int(game::keys::current_hair, 4);
    enter();
    nf::GameObject* set = find_any(texts::names::player)->find_descendant("Hair4");
    ASSERT_NE(set, nullptr);
    h.run_frames(1);
    EXPECT_TRUE(set->active_in_hierarchy());
}

}  // namespace
}  // namespace dice::testing
