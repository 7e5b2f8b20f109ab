// The player's figure in the arena: targeting, walking, the attack, the count and the
// two ends, on the real level driven through the stick and the hit button.

#include "tests/stages/hunter/hunter_test_support.h"

#include <glm/gtc/epsilon.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/synth.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "stages/common/player_die.h"
#include "stages/hunter/hunter_texts.h"
#include "stages/hunter/victory_pose.h"

namespace hunter::testing {
namespace {

TEST(HunterArena, AnArenaWithoutOpponentsWinsOnTheFirstFrameAfterTheStart) {
    HunterGame g({.opponents = 0});
    g.enter();
    g.start_level();
    // The start fires in the UI dispatch, after this frame's figure update.
    EXPECT_FALSE(g.me().isWin);
    // The win lands one frame after this moment, so with Win(3.5) the panel is due at about
    // started + 3.5 plus a frame. The checks at 3.4 and 3.7 bracket that without depending on the
    // exact frame.
    const double started = g.now();
    g.h.run_frames(1);
    EXPECT_TRUE(g.me().isWin);
    EXPECT_TRUE(g.manager().gameOver) << "the level is decided";
    EXPECT_FALSE(g.me().game_object().active_self()) << "the figure makes way for the victory model";
    EXPECT_NE(g.h.engine().find_component<victory_pose>(), nullptr);
    g.run_to(started + 3.4);
    EXPECT_FALSE(g.shown(game::ui_names::WinPanel));
    g.run_to(started + 3.7);
    EXPECT_TRUE(g.shown(game::ui_names::WinPanel)) << "Win(3.5)";
}

TEST_F(Hunter, TheNearestLivingOpponentWithinReachIsLocked) {
    start_quiet();
    auto all = opponents();
    struct Case {
        const char* what;
        glm::vec3 a, b;  // where opponents 0 and 1 stand (the player at the origin)
        bool b_dead;
        int locked;      // -1 none
    } cases[] = {
        {"equal distances: the later one in the list", {2.0f, 0, 0}, {-2.0f, 0, 0}, false, 1},
        {"the nearer one", {1.0f, 0, 0}, {0, 0, 2.0f}, false, 0},
        {"exactly at the reach counts", {0, 0, 2.5f}, {8.0f, 0, 0}, false, 0},
        {"just beyond the reach does not", {0, 0, 2.51f}, {8.0f, 0, 0}, false, -1},
        {"the dead are passed over", {2.2f, 0, 0}, {1.0f, 0, 0}, true, 0},
    };
    // All cases share one scene, so each places both opponents afresh and runs one frame for the
    // figure to choose again. In the first case both stand 2.0 away and index 1 must win, so a tie
    // goes to the later entry. The reach is inclusive: 2.5 locks and 2.51 does not. In the last
    // case the opponent at 1.0 is dead, so the one at 2.2 is taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        place(*all[0], c.a);
        place(*all[1], c.b);
        // The flag is set directly instead of calling Die(), so the same opponent can be brought
        // back at the end of the case.
        all[1]->isDead = c.b_dead;
        h.run_frames(1);
        enemies_hunter* expected = c.locked < 0 ? nullptr : all[static_cast<std::size_t>(c.locked)];
        EXPECT_EQ(me().TargetKill.get(), expected);
        // The two rings exclude each other: red shows only with a lock, white only without one.
        EXPECT_EQ(me().round_red->active_self(), expected != nullptr);
        EXPECT_EQ(me().round_white->active_self(), expected == nullptr);
        all[1]->isDead = false;
    }
}

TEST_F(Hunter, TheStickWalksTheFigureAndTheSquareHoldsIt) {
    start_quiet();
    struct Case {
        const char* what;
        glm::vec3 from;
        glm::vec2 axes;
        glm::vec3 after_one_second;  // expected, within a frame's walk
    } cases[] = {
        {"straight right at full deflection", {0, 0, 0}, {1, 0}, {7, 0, 0}},
        {"half up", {0, 0, 0}, {0, 0.5f}, {0, 0, 3.5f}},
        {"into the corner: held at both edges", {13.5f, 0, 13.5f}, {1, 1}, {15, 0, 15}},
        {"diagonally into a wall: slides along it", {15.0f, 0, -6.0f}, {1, 1}, {15, 0, -6.0f + 7.0f * 0.70711f}},
    };
    // Full deflection walks 7 units a second and half deflection 3.5. A stick at (1, 1) counts as
    // length 1, so each axis gets 7 * 0.70711, about 4.95. From 13.5 that would reach 18.45, so
    // the corner case is held at 15 on both axes. Along the wall x stays at 15 while z goes from
    // -6 to about -1.05.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        place(me(), c.from);
        hold_stick(c.axes);
        const double t0 = now();
        // The bounds are checked after every frame, because a figure that overshot the edge and
        // was pulled back later would still end in the right place.
        for (int i = 0; i < 60; ++i) {
            h.run_frames(1);
            const glm::vec3 p = me().transform().position();
            ASSERT_LE(std::abs(p.x), 15.0f);
            ASSERT_LE(std::abs(p.z), 15.0f);
        }
        // The tolerance grows with the time really walked. For one second it is 0.15 + 0.15 = 0.3,
        // a little over two frames' walk at 7 units a second and 60 frames a second.
        const float walked = static_cast<float>(now() - t0);
        const glm::vec3 p = me().transform().position();
        EXPECT_NEAR(p.x, c.after_one_second.x, 0.15f * walked + 0.15f);
        EXPECT_NEAR(p.z, c.after_one_second.z, 0.15f * walked + 0.15f);
        EXPECT_TRUE(me().anim->get_bool(texts::bool_run));
        // Releasing here also keeps the old stick direction from moving the figure once the next
        // case has placed it.
        let_go_stick();
        h.run_frames(2);
        EXPECT_FALSE(me().anim->get_bool(texts::bool_run));
        EXPECT_TRUE(me().anim->get_bool(texts::bool_idle));
    }
}

TEST_F(Hunter, TheBodyFacesTheStickThenPlusZOnceReleased) {
    start_quiet();
    nf::GameObject* body = me().body.get();
    hold_stick({1, 0});
    h.run_frames(3);
    EXPECT_NEAR(body->transform().forward().x, 1.0f, 1e-3f) << "turned to the stick at once";
    EXPECT_NEAR(me().transform().forward().z, 1.0f, 1e-5f) << "the root never turns";
    let_go_stick();
    h.run_frames(3);
    EXPECT_NEAR(body->transform().forward().z, 1.0f, 1e-4f) << "released with no target: world +Z";
    // With a target locked the body looks at it instead.
    enemies_hunter* target = opponents()[0];
    // The offset is taken from where the figure stands now, since it walked during the earlier
    // frames. Two units behind is inside the 2.5 reach, and -Z is opposite to the resting
    // direction, so the body has to turn to pass.
    place(*target, me().transform().position() + glm::vec3(0, 0, -2.0f));
    h.run_frames(3);
    ASSERT_EQ(me().TargetKill.get(), target);
    EXPECT_NEAR(body->transform().forward().z, -1.0f, 1e-3f);
}

TEST_F(Hunter, TheLivingCountIncludesThePlayer) {
    start_quiet();
    auto all = opponents();
    h.run_frames(1);
    // Nine opponents and the player make ten. Deaths lower only the first number: two of them give
    // 8/10.
    EXPECT_EQ(me().lb_total_player->text, "Living: 10/10");
    all[2]->Die();
    all[5]->Die();
    h.run_frames(1);
    EXPECT_EQ(me().lb_total_player->text, "Living: 8/10");
}

TEST_F(Hunter, AGunKillsTheLockedOpponentAtTheTap) {
    start_quiet();
    arm(me(), 2);
    enemies_hunter* target = opponents()[3];
    place(*target, {0, 0, 2.4f});
    h.run_frames(1);
    ASSERT_EQ(me().TargetKill.get(), target);
    tap_hit();
    EXPECT_TRUE(target->isDead) << "dead at the tap, before any swing";
    EXPECT_FALSE(target->game_object().active_self());
    EXPECT_TRUE(me().is_hitting);
    EXPECT_TRUE(weapon_live(me().Ob_weapon.get()));
    EXPECT_TRUE(played(nf::synth::shot()->name)) << "the gunshot";
}

TEST_F(Hunter, TheHitButtonDoesNothingWithoutATargetAndIgnoresASecondTap) {
    start_quiet();
    arm(me(), 2);
    // Nobody is within reach yet, so the armed gun alone must not start an attack or make the
    // weapon live.
    tap_hit();
    EXPECT_FALSE(me().is_hitting);
    EXPECT_FALSE(weapon_live(me().Ob_weapon.get()));

    auto all = opponents();
    // Both stand within reach, at 2.0 and 2.2, so the first tap has to take index 0 and leaves
    // index 1 as a valid target for the second.
    place(*all[0], {0, 0, 2.0f});
    place(*all[1], {0, 0, -2.2f});
    h.run_frames(1);
    tap_hit();
    EXPECT_TRUE(all[0]->isDead);
    // A second tap during the attack: the other opponent, now the nearest, is not shot.
    tap_hit();
    EXPECT_FALSE(all[1]->isDead);
}

TEST_F(Hunter, AnAttackHoldsTheFigureForItsClipAndTheWeaponForOneAndAHalfSeconds) {
    start_quiet();
    arm(me(), 0);
    enemies_hunter* target = opponents()[0];
    place(*target, {0, 0, 2.4f});
    h.run_frames(1);
    // The stick stays held through the whole attack. Without it, an unchanged position would prove
    // nothing, and the walking at the end would not resume by itself.
    hold_stick({1, 0});
    tap_hit();
    const double tapped = now();
    // The length is read from the clip, so the checks follow it if the animation changes. They run
    // in time order, which needs the clip to stay shorter than about 1.4 s, before the weapon
    // checks at 1.45 and 1.55.
    const float attack = me().anim->clip_length(me().clip_jump);
    ASSERT_GT(attack, 0.0f);
    EXPECT_TRUE(me().anim->get_bool(texts::bool_bat));
    const glm::vec3 held_at = me().transform().position();
    run_to(tapped + attack - 0.05);
    EXPECT_EQ(me().transform().position(), held_at) << "no walking during the attack";
    EXPECT_TRUE(weapon_live(me().Ob_weapon.get()));
    run_to(tapped + attack + 0.05);
    EXPECT_FALSE(me().is_hitting);
    EXPECT_FALSE(me().anim->get_bool(texts::bool_bat));
    run_to(tapped + 1.45);
    EXPECT_TRUE(weapon_live(me().Ob_weapon.get()));
    run_to(tapped + 1.55);
    EXPECT_FALSE(weapon_live(me().Ob_weapon.get()));
    EXPECT_NE(me().transform().position(), held_at) << "walking again after the attack";
}

TEST_F(Hunter, TheSwingKillsEveryOpponentItTouchesNotOnlyTheLockedOne) {
    start_quiet();
    arm(me(), 0);
    auto all = opponents();
    // The locked one just in front, another close at the side where the bat sweeps, both
    // beyond each other's striking distance so only the player's bat is live.
    place(*all[0], {0, 0, 1.0f});
    place(*all[1], {0.75f, 0, 0.75f});
    place(*all[2], {0, 0, -6.0f});  // out of the swing
    // This wait is the control: the same 1.5 s passes before the tap and after it, so the deaths
    // can only be put down to the swing.
    run_to(now() + 1.5);
    ASSERT_FALSE(all[0]->isDead || all[1]->isDead) << "nobody dies without the swing";
    ASSERT_EQ(me().TargetKill.get(), all[0]);
    tap_hit();
    run_to(now() + 1.5);
    EXPECT_FALSE(all[0]->attacking || all[1]->attacking);
    EXPECT_TRUE(all[0]->isDead) << "the locked one";
    EXPECT_TRUE(all[1]->isDead) << "the one beside it";
    EXPECT_FALSE(all[2]->isDead);
}

TEST_F(Hunter, TheWinComesOnTheFirstFrameAfterTheAttackThatKilledTheLast) {
    start_quiet();
    arm(me(), 2);
    auto all = opponents();
    // The loop starts at 1 to leave one opponent alive; with none left the level would be won
    // before the tap.
    for (std::size_t i = 1; i < all.size(); ++i) all[i]->Die();
    place(*all[0], {0, 0, 2.0f});
    h.run_frames(1);
    tap_hit();
    const double tapped = now();
    ASSERT_TRUE(all[0]->isDead);
    const double attack = me().anim->clip_length(me().clip_jump);
    // This stops on the first frame where the attack is over. The 0.02 allowed below is just over
    // one frame at 60 a second. isWin must still be false on this very frame and turn true on the
    // next.
    h.run_until([&] { return !me().is_hitting; }, 3.0);
    EXPECT_NEAR(now() - tapped, attack, 0.02);
    EXPECT_FALSE(me().isWin) << "no win check during the attack";
    h.run_frames(1);
    EXPECT_TRUE(me().isWin);
}

TEST_F(Hunter, AnOpponentsWeaponKillsThePlayer) {
    start_quiet();
    enemies_hunter* killer = opponents()[0];
    arm(*killer, 1);  // a knife
    place(*killer, {0, 0, 1.5f});
    killer->moveSpeed = 2.6f;
    const double t0 = now();
    ASSERT_TRUE(h.run_until([&] { return me().isDead; }, 4.0)) << "the knife never reached the player";
    // The time includes the killer's approach as well as its attack, so 0.2 s is only a lower
    // bound; a knife that was live from the start could still pass if the walk took longer.
    EXPECT_GT(now() - t0, 0.2) << "a knife is live only from 0.2 s into the attack";
    EXPECT_TRUE(weapon_live(killer->ObWeapon.get()));
    EXPECT_FALSE(killer->isDead) << "its own knife never touches its holder";
    EXPECT_TRUE(manager().gameOver);
    EXPECT_FALSE(me().game_object().active_self());
    EXPECT_NE(h.engine().find_component<game::player_die>(), nullptr) << "the dead figure in its place";
    // The expected name is read from the player's own audio source, so the test does not depend on
    // which cry was used.
    EXPECT_TRUE(played(me().audio->clip->name)) << "a cry";
    EXPECT_FALSE(me().round_white->active_self() || me().round_red->active_self());
    const double died = now();
    run_to(died + 1.9);
    EXPECT_FALSE(shown(game::ui_names::FailPanel));
    run_to(died + 2.1);
    EXPECT_TRUE(shown(game::ui_names::FailPanel)) << "Fail(2)";
}

TEST_F(Hunter, OnceThePlayerIsDeadTheHitButtonDoesNothing) {
    // Struck down with a gun in hand and an opponent still locked; the hit button shows
    // until the fail panel covers it, and a tap on it must change nothing.
    start_quiet();
    // A gun kills at the tap itself, so if the dead figure still reacted, the target would be dead
    // by the checks below.
    arm(me(), 2);
    enemies_hunter* target = opponents()[1];
    place(*target, {0, 0, 2.0f});
    h.run_frames(1);
    ASSERT_EQ(me().TargetKill.get(), target);
    // The death is called directly, which keeps the target where it is and leaves it alive for the
    // tap.
    me().SetDead();
    h.run_frames(1);
    // Capture starts only after the death, so the lines searched below come from the tap and the
    // frames after it. The message looked for would mean the tap had tried to start a routine that
    // could not run.
    h.log().enable_capture();
    tap_hit();
    h.run_frames(2);
    EXPECT_FALSE(target->isDead) << "no shot from the grave";
    EXPECT_FALSE(me().is_hitting);
    EXPECT_FALSE(played(nf::synth::shot()->name)) << "no gunshot";
    for (const std::string& line : h.log().captured_texts())
        EXPECT_EQ(line.find("Cannot start routine"), std::string::npos) << line;
    EXPECT_FALSE(me().isWin);
}

TEST_F(Hunter, TheFigureWearsTheEquippedHairUntilTheLevelStarts) {
    // The choice is stored before the level is entered, so the figure finds it when it first
    // dresses. The stored number is the child's index in the hair set: 3 shows child(3).
    store().set_int(game::keys::current_hair, 3);
    enter();
    h.run_frames(1);
    nf::GameObject* set = me().hair.List_Hair.get();
    ASSERT_NE(set, nullptr) << "the hair set hangs under the head";
    EXPECT_TRUE(set->is_descendant_of(*me().hair.HeadTop_End.get()));
    EXPECT_TRUE(set->child(3)->active_self());
    start_level();
    // Changing the stored choice after the start tells a figure that keeps its hair from one that
    // reads the store again each frame; the latter would switch to child(5) within these two
    // frames.
    store().set_int(game::keys::current_hair, 5);
    h.run_frames(2);
    EXPECT_TRUE(set->child(3)->active_self()) << "once started, the figure keeps its hair";
    EXPECT_FALSE(set->child(5)->active_self());
}

}  // namespace
}  // namespace hunter::testing
