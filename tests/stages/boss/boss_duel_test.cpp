// The boss duel: the power zones, the damage of a hit on the clock, the defeat and the
// victory, the hit lock and the second tap that replaces the pending damage.

#include "tests/stages/boss/boss_test_support.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "shell/gamemanager.h"
#include "shell/keys.h"

namespace boss::testing {
namespace {

using game::testing::Timeline;

TEST(BossZones, MarkerPlacesGiveTheTabledPower) {
    struct Case {
        float x;
        float power;
    } cases[] = {
        {-300.0f, 1.0f}, {300.0f, 1.0f},   // the ends
        {-235.0f, 1.0f}, {235.0f, 1.0f},   // a band's outer edge counts for the lower power
        {-234.9f, 1.5f}, {234.9f, 1.5f},
        {-132.0f, 1.5f}, {132.0f, 1.5f},
        {-131.9f, 2.0f}, {131.9f, 2.0f},
        {-41.0f, 2.0f}, {41.0f, 2.0f},
        {-40.9f, 3.0f}, {40.9f, 3.0f},
        {0.0f, 3.0f},                      // dead centre
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(auto_move_slider_boss::power_at(c.x), c.power) << "x = " << c.x;
}

TEST_F(Boss, TheHitControlComesWithThePlay) {
    enter();
    EXPECT_FALSE(shown(texts::names::hit_panel));
    const float x0 = marker().transform().local_position().x;
    h.run_frames(10);
    EXPECT_NE(marker().transform().local_position().x, x0) << "the marker sweeps on the menu too";
    start_level();
    EXPECT_TRUE(shown(texts::names::hit_panel));
}

TEST_F(Boss, HitsNeededByWhereTheMarkerStops) {
    // Two centre hits defeat the boss (100 - 60 - 60 = -20, the bar shows 0); five
    // edge hits are needed (the fifth leaves exactly 0, which counts).
    struct Case {
        float x;
        int hits;
        float left;  // health after the last hit
    } cases[] = {{0.0f, 2, -20.0f}, {-150.0f, 4, -20.0f}, {260.0f, 5, 0.0f}, {80.0f, 3, -20.0f}};
    for (const auto& c : cases) {
        BossGame g;
        g.enter_and_start();
        for (int i = 0; i < c.hits; ++i) {
            ASSERT_FALSE(g.me().isDead) << "x " << c.x << ": defeated after " << i << " hits";
            g.hit_at(c.x);
            g.run_to(g.now() + g.swing() + 0.05);
        }
        EXPECT_TRUE(g.me().isDead) << "x " << c.x;
        EXPECT_FLOAT_EQ(g.me().currentHpBoss, c.left) << "x " << c.x;
        g.h.run_frames(1);
        EXPECT_FLOAT_EQ(g.me().HPBoss->value, 0.0f);
        EXPECT_FALSE(g.shown(texts::names::hit_panel)) << "the hit control leaves with the boss";
    }
}

TEST_F(Boss, OneHitOnTheClock) {
    enter_and_start();
    const float x = hit_near(0.0f);
    EXPECT_LT(std::abs(x), 41.0f);
    const double t0 = now();
    const float L = swing();
    EXPECT_GT(L, 1.0f) << "the swing outlasts the hit lock";
    EXPECT_TRUE(me().is_hitting);
    EXPECT_FLOAT_EQ(me().totalDame, 60.0f);
    EXPECT_TRUE(me().anim->get_bool(texts::bool_swing));
    Timeline t;
    bool frozen = true;
    while (now() < t0 + L + 1.0) {
        h.run_frames(1);
        if (now() < t0 + L - 1e-6) frozen = frozen && marker().transform().local_position().x == x;
        if (!t.first("lock off") && !me().is_hitting) t.mark("lock off", now());
        if (!t.first("cry") && me().audio->is_playing()) t.mark("cry", now());
        if (!t.first("damage") && me().currentHpBoss < 100.0f) t.mark("damage", now());
        if (!t.first("sweeping") && marker().transform().local_position().x != x) t.mark("sweeping", now());
    }
    EXPECT_TRUE(frozen) << "the marker stays where it stopped until the damage lands";
    t.expect_due("cry", t0 + L * 0.5);
    t.expect_due("lock off", t0 + 1.0);
    t.expect_due("damage", t0 + L);
    t.expect_due("sweeping", t0 + L, 2);
    EXPECT_FLOAT_EQ(me().currentHpBoss, 40.0f);
    EXPECT_FLOAT_EQ(me().totalDame, 0.0f);
    EXPECT_FALSE(me().anim->get_bool(texts::bool_swing));
    EXPECT_FLOAT_EQ(me().HPBoss->value, 0.4f);
}

TEST_F(Boss, TheMarkerRestartsAtAnEndOfTheBar) {
    enter_and_start();
    for (std::uint64_t hit = 0; hit < 3; ++hit) {
        hit_at(hit % 2 ? 280.0f : -280.0f);  // weak hits: the boss outlives all three
        run_to(now() + swing() - 0.05);
        // The damage lands this frame or the next; catch the marker's first place after.
        ASSERT_TRUE(h.run_until([&] { return me().currentHpBoss < 100.0f - 20.0f * static_cast<float>(hit); }, 0.5));
        const float x = marker().transform().local_position().x;
        EXPECT_GT(std::abs(x), timing::bar_half - 20.0f) << "it starts from an end, not from " << x;
    }
}

TEST_F(Boss, TapsInsideTheLockAreIgnored) {
    enter_and_start();
    hit_at(0.0f);
    run_to(now() + 0.5);
    hit_at(-290.0f);  // a weak hit tapped inside the lock
    EXPECT_FLOAT_EQ(me().totalDame, 60.0f);
    run_to(now() + swing());
    EXPECT_FLOAT_EQ(me().currentHpBoss, 40.0f);
}

TEST_F(Boss, ASecondTapAfterTheLockReplacesThePendingDamage) {
    // The swing runs past the 1 s lock: a tap in between reads the still frozen marker
    // and replaces the pending damage, so the first hit's damage is lost.
    enter_and_start();
    const float x = hit_near(0.0f);
    const double t0 = now();
    run_to(t0 + 1.0 + 0.1);
    ASSERT_LT(now(), t0 + swing()) << "the window between the lock and the swing's end";
    ASSERT_FALSE(me().is_hitting);
    ASSERT_TRUE(h.tap_button(texts::names::hit_button));
    EXPECT_EQ(marker().transform().local_position().x, x) << "still frozen";
    EXPECT_FLOAT_EQ(me().totalDame, 60.0f);
    run_to(now() + swing() + 0.3);
    EXPECT_FLOAT_EQ(me().currentHpBoss, 40.0f) << "one hit's damage, not two";
    EXPECT_FALSE(me().isDead);
}

TEST_F(Boss, TheDefeatKnocksTheBossAwayAndTheVictorTakesOver) {
    enter_and_start();
    hit_at(0.0f);
    run_to(now() + swing() + 0.6);
    hit_at(0.0f);
    const double t0 = now();
    Timeline t;
    while (now() < t0 + swing() + 3.0) {
        h.run_frames(1);
        if (!t.first("dead") && me().isDead) t.mark("dead", now());
        if (!t.first("victor") && shown(texts::names::player_win)) t.mark("victor", now());
        if (!t.first("player gone") && !shown(texts::names::player)) t.mark("player gone", now());
        if (!t.first("win panel") && shown(game::ui_names::WinPanel)) t.mark("win panel", now());
    }
    const double L = swing();
    t.expect_due("dead", t0 + L);
    t.expect_due("victor", t0 + L + 0.5);
    t.expect_due("player gone", t0 + L + 0.5);
    t.expect_due("win panel", t0 + L + 2.5, 2);
    // The knock-out flight ends at (-1, 1.5, 4), turned face up.
    const glm::vec3 p = boss().transform().position();
    EXPECT_NEAR(p.x, -1.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.5f, 1e-3f);
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
    EXPECT_TRUE(manager().gameOver);
    EXPECT_FALSE(h.tap_button(texts::names::hit_button)) << "no more hits";
}

TEST_F(Boss, ATapAfterTheKnockOutBeganDoesNothing) {
    // The defeating hit: the knock-out flight begins at L / 2 + 0.2 s, the lock ends at
    // 1 s, the damage lands at L; a tap in between must not start a second hit.
    enter_and_start();
    hit_at(0.0f);
    run_to(now() + swing() + 0.6);
    hit_at(0.0f);
    const double t0 = now();
    const double L = swing();
    run_to(t0 + 1.05);
    ASSERT_LT(now(), t0 + L) << "the window between the lock and the damage";
    ASSERT_FALSE(me().is_hitting);
    ASSERT_TRUE(h.tap_button(texts::names::hit_button)) << "the hit control still shows";
    EXPECT_FALSE(me().is_hitting) << "the tap was taken";
    // Through the victory: the boss never comes home again, and one win is shown.
    bool came_home = false;
    while (now() < t0 + 1.05 + L + 3.5) {
        h.run_frames(1);
        came_home = came_home || glm::length(boss().transform().position() - timing::home) < 0.05f;
    }
    EXPECT_FALSE(came_home) << "the knocked-out boss snapped home for a second knock-out";
    const glm::vec3 p = boss().transform().position();
    EXPECT_NEAR(glm::length(p - timing::knocked_down), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(me().currentHpBoss, -20.0f);
    EXPECT_EQ(event_count("Level_9_Win"), 1u);
}

TEST_F(Boss, TheBossBobsAboutItsHomeAndNothingEverFails) {
    // Left alone for a minute the boss keeps bobbing within its small box, and no fail
    // is ever asked for: the duel cannot be lost.
    enter_and_start();
    const glm::vec3 home = timing::home;
    float most = 0.0f;
    bool moved = false;
    for (int i = 0; i < 60 * 60; ++i) {
        h.run_frames(1);
        const glm::vec3 p = boss().transform().position();
        most = std::max(most, glm::length(p - home));
        moved = moved || glm::length(p - home) > 0.05f;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(most, 0.2f + 1e-3f);
    EXPECT_FALSE(shown(game::ui_names::FailPanel));
    EXPECT_FALSE(manager().gameOver);
    EXPECT_FALSE(hud().is_invoking()) << "no result is scheduled";
}

TEST_F(Boss, TheBatterWearsTheEquippedHair) {
    store().set_int(game::keys::current_hair, 2);
    enter();
    h.run_frames(1);
    EXPECT_TRUE(find_any(texts::names::player)->find_descendant("Hair2")->active_in_hierarchy());
}

}  // namespace
}  // namespace boss::testing
