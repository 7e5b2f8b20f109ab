// What a played duel writes, compared with the game's literal names, places and times:
// the hit panel, the boss's health bar and the victor found by their names, the swing's
// animator bool, the boss's home and facing, the victory's wait, the win's timed call and
// delay, and the events.

#include "tests/stages/boss/boss_test_support.h"

#include "tests/support/level_writes.h"

namespace boss::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::Timeline;

// The same orientation as these Euler angles (degrees), whichever way they are written.
bool turned_to(const nf::Transform& t, glm::vec3 degrees) {
    return std::abs(glm::dot(t.rotation(), nf::quat_from_euler(degrees))) > 1.0f - 1e-6f;
}

TEST(BossTexts, ADuelWonByCentreOrEdgeHitsWritesItsTexts) {
    struct Case {
        float x;      // where the marker is stopped
        int hits;     // to defeat the boss (100 health, 20 a hit × the zone's power)
        float after;  // the health bar after the first hit
    } cases[] = {
        {0.0f, 2, 0.4f},    // power 3: 60 a hit
        {280.0f, 5, 0.8f},  // power 1: 20 a hit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hits at x = " + std::to_string(c.x));
        BossGame g;
        LevelWrites w(g);
        g.enter();
        const nf::Transform& boss = g.boss().transform();
        EXPECT_NEAR(glm::distance(boss.position(), glm::vec3(0.0f, 2.11f, 3.0f)), 0.0f, 1e-4f) << "at home";
        EXPECT_TRUE(turned_to(boss, {0.0f, 180.0f, 0.0f})) << "facing the player";
        EXPECT_FALSE(g.shown("ChoseHit"));
        g.start_level();
        g.h.run_frames(1);
        EXPECT_TRUE(g.shown("ChoseHit")) << "the hit panel comes with the play";
        auto* bar = g.find_any("HPBoss");
        ASSERT_NE(bar, nullptr);
        auto* health = bar->get_component<nf::UiSlider>();
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->value, 1.0f);

        double last_hit = 0.0;
        for (int i = 0; i < c.hits; ++i) {
            g.hit_at(c.x);
            last_hit = g.now();
            EXPECT_TRUE(g.me().anim->get_bool("isBongChay")) << "hit " << i << ": the swing";
            if (i + 1 < c.hits) {
                g.run_to(last_hit + g.swing() + 0.05);
                EXPECT_FALSE(g.me().anim->get_bool("isBongChay")) << "hit " << i << ": the swing ended";
                if (i == 0) {
                    EXPECT_NEAR(health->value, c.after, 1e-4f);
                }
                // The damage puts the boss back at home for its recoil.
                EXPECT_NEAR(glm::distance(boss.position(), glm::vec3(0.0f, 2.11f, 3.0f)), 0.0f, 1e-4f) << "hit " << i;
                g.run_to(g.now() + 0.5);
                EXPECT_TRUE(turned_to(boss, {0.0f, 180.0f, 0.0f})) << "hit " << i << ": facing the player again";
            }
        }
        // The last hit: the boss is down at the swing's end, the victor stands half a
        // second on, and the win panel comes 2 s after that by the shell's timed call.
        Timeline t;
        while (g.now() < last_hit + g.swing() + 3.0) {
            g.h.run_frames(1);
            if (g.me().isDead && !t.first("down")) t.mark("down", g.now());
            if (!g.shown("ChoseHit") && !t.first("panel gone")) t.mark("panel gone", g.now());
            if (g.shown("PlayerWin") && !t.first("victor")) t.mark("victor", g.now());
            if (g.hud().is_invoking("Winmethod") && !t.first("win called")) t.mark("win called", g.now());
            if (g.shown(game::ui_names::WinPanel) && !t.first("win panel")) t.mark("win panel", g.now());
        }
        const double down = last_hit + g.swing();
        t.expect_due("down", down);
        t.expect_due("panel gone", down);
        t.expect_due("victor", down + 0.5);
        t.expect_due("win called", down + 0.5);
        t.expect_due("win panel", down + 2.5, 2);
        EXPECT_FLOAT_EQ(health->value, 0.0f);
        EXPECT_EQ(w.events(), (Texts{"Level_9_Start", "Level_9_Win"}));
    }
}

TEST(BossTexts, ATapAfterTheLockStillFindsTheMarkerFrozen) {
    EXPECT_GT(timing::swing_seconds, timing::hit_lock);
}

}  // namespace
}  // namespace boss::testing
