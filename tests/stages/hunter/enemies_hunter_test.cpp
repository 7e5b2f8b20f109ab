// The opponents: whom they lock, how they walk, strike and die, and that they fight on
// among themselves once the player is gone.

#include "tests/stages/hunter/hunter_test_support.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "shell/gamemanager.h"
#include "stages/common/enemy_die.h"
#include "stages/hunter/hunter_texts.h"

namespace hunter::testing {
namespace {

// Nine opponents are expected, so a list holds the player and the eight others: as long as the
// number of opponents, with the figure itself left out.
TEST_F(Hunter, EachOpponentListsThePlayerFirstThenTheOthersInOrder) {
    enter();
    auto all = opponents();
    ASSERT_GE(all.size(), 9u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& list = all[i]->list_target;
        ASSERT_EQ(list.size(), all.size());
        EXPECT_EQ(list[0].get(), &me().game_object());
        // Slot 0 is the player's, so the others fill from 1 and skip the owner. For opponent 3,
        // slot 3 holds opponent 2 and slot 4 holds opponent 4.
        std::size_t k = 1;
        for (std::size_t j = 0; j < all.size(); ++j)
            if (j != i) {
                EXPECT_EQ(list[k++].get(), &all[j]->game_object());
            }
        EXPECT_FLOAT_EQ(all[i]->kc_weapon, 0.65f);
        EXPECT_FLOAT_EQ(all[i]->max_target, 2.5f);
        const int n = std::stoi(all[i]->number->text);
        EXPECT_GE(n, 100);
        EXPECT_LE(n, 899);
        EXPECT_TRUE(all[i]->weapon >= 1 && all[i]->weapon <= 3);
        EXPECT_TRUE(all[i]->ObWeapon->active_self());
    }
}

// Opponent 0 stands 2 units from both the player at the origin and opponent 1. Moving opponent 1
// out to 4.01 makes its distance 2.01, and the lock passes to the player in the next frame.
TEST_F(Hunter, OnEqualDistancesThePlayerLosesTheTie) {
    start_quiet();
    auto all = opponents();
    place(*all[0], {0, 0, 2.0f});
    place(*all[1], {0, 0, 4.0f});  // as far from opponent 0 as the player is
    all[1]->moveSpeed = 0.0f;
    h.run_frames(1);
    EXPECT_EQ(all[0]->TargetKill.get(), &all[1]->game_object());
    EXPECT_TRUE(all[0]->round_red->active_self());
    EXPECT_FALSE(all[0]->round_white->active_self());
    // A hair closer and the player is the one.
    place(*all[1], {0, 0, 4.01f});
    h.run_frames(1);
    EXPECT_EQ(all[0]->TargetKill.get(), &me().game_object());
}

TEST_F(Hunter, AnOpponentWalksStraightAtItsTargetAndStrikesAtStrikingDistance) {
    start_quiet();
    enemies_hunter* o = opponents()[0];
    // Index 0 is the bat, so the animator bool checked at the end is the bat's.
    arm(*o, 0);
    o->moveSpeed = 2.0f;
    // About 2.12 units from the player: beyond the striking distance of 0.65, yet inside
    // max_target, 2.5. The player is at the origin, so a position here is also the offset from the
    // target.
    place(*o, {1.5f, 0, 1.5f});
    const glm::vec3 start = o->transform().position();
    h.run_frames(6);
    const glm::vec3 now_at = o->transform().position();
    // On the line to the player, at 2 units a second.
    EXPECT_NEAR(glm::length(glm::cross(glm::normalize(start), glm::normalize(now_at))), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(start, now_at), 2.0f * 6.0f / 60.0f, 0.01f);
    EXPECT_NEAR(o->transform().forward().x, -0.70711f, 1e-3f) << "it looks where it goes";
    // After the first 0.2 units some 1.27 remain before striking distance, about 0.64 s at this
    // speed, well inside the 2 s limit.
    ASSERT_TRUE(h.run_until([&] { return o->attacking; }, 2.0));
    EXPECT_LE(glm::length(o->transform().position()), 0.65f + 1e-4f);
    // One frame's walk is 0.033 units, so the attack must begin in the first frame within reach,
    // between 0.617 and 0.65.
    EXPECT_GT(glm::length(o->transform().position()), 0.65f - 2.0f / 60.0f);
    EXPECT_TRUE(o->anim->get_bool(texts::bool_bat));
}

TEST_F(Hunter, DuringItsAttackAnOpponentNeitherMovesNorRetargets) {
    start_quiet();
    auto all = opponents();
    enemies_hunter* o = all[0];
    enemies_hunter* victim = all[1];
    arm(*o, 2);  // a gun: the victim is dead at the start of the attack
    o->moveSpeed = 3.0f;
    place(*o, {5.0f, 0, 5.0f});
    // Half a unit apart is already within 0.65, so the attack starts in the very next frame.
    place(*victim, {5.5f, 0, 5.0f});
    h.run_frames(1);
    ASSERT_TRUE(o->attacking);
    EXPECT_TRUE(victim->isDead);
    const double struck = now();
    const glm::vec3 at = o->transform().position();
    // Another figure walks up within reach meanwhile.
    place(*all[2], {6.5f, 0, 5.0f});
    // The two checks, at 1.95 s and 2.1 s after the strike, bracket the moment the attack ends.
    run_to(struck + 1.95);
    EXPECT_EQ(o->transform().position(), at);
    EXPECT_EQ(o->TargetKill.get(), &victim->game_object()) << "still the one it struck";
    EXPECT_FALSE(all[2]->isDead);
    run_to(struck + 2.1);
    // Free again: it locks the newcomer and walks at it (the newcomer stands still).
    EXPECT_EQ(o->TargetKill.get(), &all[2]->game_object());
    EXPECT_NE(o->transform().position(), at);
}

TEST_F(Hunter, AnOpponentsGunKillsThePlayerTheMomentItsAttackStarts) {
    start_quiet();
    enemies_hunter* o = opponents()[0];
    arm(*o, 2);
    o->moveSpeed = 4.0f;
    // A frame at speed 4 covers 0.067 units, which leaves 0.633.
    place(*o, {0, 0, 0.7f});
    h.run_frames(1);
    ASSERT_TRUE(o->attacking) << "0.7 less a frame's walk is within 0.65";
    EXPECT_TRUE(me().isDead) << "at once, before the weapon is live";
    // The weapon's collider is still off, so the death cannot have come from its touch.
    EXPECT_FALSE(weapon_live(o->ObWeapon.get()));
    EXPECT_TRUE(manager().gameOver);
}

TEST_F(Hunter, WanderPointsAreWholeNumbersInsideTheSquareAtTheOpponentsHeight) {
    start_quiet();
    enemies_hunter* o = opponents()[0];
    o->moveSpeed = 40.0f;  // quick, to see many points
    // A far corner, away from the player and the row along the back wall, so it begins with nobody
    // near enough to lock.
    place(*o, {-12.0f, 0.3f, -12.0f});
    o->need_random = true;  // the next point is drawn from here
    int points = 0;
    // A value outside the square, so the first point drawn counts as new.
    glm::vec3 last{1000.0f};
    float first_y = -1.0f;
    for (int i = 0; i < 1200 && points < 12; ++i) {
        h.run_frames(1);
        // Frames with a locked target are skipped; only wandering is measured here.
        if (o->TargetKill) continue;
        const glm::vec3 p = o->save_ran_pos;
        if (p == last) continue;
        last = p;
        if (points++ == 0) first_y = p.y;
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.z, std::floor(p.z));
        EXPECT_GE(p.x, -15.0f);
        EXPECT_LE(p.x, 14.0f);
        EXPECT_GE(p.z, -15.0f);
        EXPECT_LE(p.z, 14.0f);
        EXPECT_FLOAT_EQ(p.y, o->transform().position().y) << "drawn at its own height";
    }
    EXPECT_GE(points, 5) << "it reaches its points and draws new ones";
    EXPECT_FLOAT_EQ(first_y, 0.3f);
}

TEST_F(Hunter, ADeadOpponentLeavesACorpseInItsColors) {
    start_quiet();
    enemies_hunter* o = opponents()[4];
    place(*o, {3.0f, 0, 3.0f});
    h.run_frames(1);
    auto* rig = o->get_component<kit::FigureRig>();
    // Taken before the death, to compare the corpse's parts with the very same material object.
    const auto suit = o->game_object().child(0)->get_component<nf::MeshRenderer>()->shared_material();
    ASSERT_EQ(rig->body_renderers.back()->shared_material(), suit) << "one color head to toe";
    o->Die();
    EXPECT_TRUE(o->isDead);
    EXPECT_FALSE(o->game_object().active_self());
    EXPECT_FALSE(o->get_component<nf::BoxCollider>()->enabled());
    EXPECT_TRUE(o->bloodParticle->active_self());
    const glm::vec3 blood = o->bloodParticle->transform().position();
    EXPECT_NEAR(blood.x, 3.0f, 1e-4f) << "the blood bursts where it fell";
    EXPECT_NEAR(blood.z, 3.0f, 1e-4f);
    EXPECT_TRUE(played(o->audio->clip->name)) << "a cry";
    // Die() hides the figure at once, but the corpse is looked for only after a further frame has
    // run.
    h.run_frames(1);
    auto* corpse = h.engine().find_component<game::enemy_die>();
    ASSERT_NE(corpse, nullptr);
    EXPECT_EQ(corpse->game_object().parent(), o->game_object().parent());
    EXPECT_EQ(corpse->transform().local_position(), glm::vec3(3.0f, 0, 3.0f));
    auto* corpse_rig = corpse->get_component<kit::FigureRig>();
    for (auto& part : corpse_rig->body_renderers) EXPECT_EQ(part->shared_material(), suit);
    EXPECT_FALSE(corpse_rig->bodies.front()->is_kinematic()) << "a ragdoll";
    EXPECT_FALSE(corpse->anim->enabled());
}

TEST_F(Hunter, AnOpponentStruckTwiceFallsOnce) {
    // A gunshot and a live blade can both reach one opponent in the same step.
    start_quiet();
    enemies_hunter* o = opponents()[2];
    place(*o, {3.0f, 0, 3.0f});
    h.run_frames(1);
    o->Die();
    // Counted after the first death, so any sound the second call adds would show.
    const std::size_t sounds = h.engine().audio().records().size();
    o->Die();
    EXPECT_EQ(h.engine().audio().records().size(), sounds) << "no second cry";
    h.run_frames(1);
    EXPECT_EQ(h.engine().find_components<game::enemy_die>().size(), 1u) << "one corpse, not two";
}

TEST_F(Hunter, SurvivorsFightOnAfterThePlayerDies) {
    // The ordinary start, not the quiet one, which would set every opponent's speed to zero.
    enter();
    start_level();
    me().SetDead();
    ASSERT_TRUE(manager().gameOver);
    auto alive = [&] {
        int n = 0;
        // The dead stay in this list: it is read from the parent's children, and Die() only
        // deactivates them. They have to be told apart by isDead.
        for (auto* o : opponents()) n += !o->isDead;
        return n;
    };
    // Counted after the player's death, so a lower number later means opponents fell to one
    // another.
    const int before = alive();
    run_to(now() + 40.0);
    EXPECT_LT(alive(), before) << "they kept wandering and fighting";
}

}  // namespace
}  // namespace hunter::testing
