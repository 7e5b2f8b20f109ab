// What a played arena writes, compared with the game's literal texts and times: the
// living count's label, the figures' animator bools as the bot walks and strikes, the
// weapons' tag, the stick found by its name, the opponents' timed run, the result panels'
// delays and the events; and the weapons table both figures share.

#include "tests/stages/hunter/hunter_test_support.h"

#include <cstdio>
#include <set>

#include "engine/ui/ui.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "tests/support/level_writes.h"
#include "tests/support/timeline.h"

namespace hunter::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;

// The attack bool of each weapon kind (1 bat, 2 knife, 3 gun).
std::string_view attack_bool(int weapon) {
    switch (weapon) {
        case 1: return "isBongChay";
        case 2: return "isKnife";
        default: return "isShoot";
    }
}

TEST(HunterTexts, AWonAndALostArenaWriteTheirTexts) {
    struct Case {
        game::AutoplayGoal goal;
        Texts events;
        const char* call;  // the shell's timed result call
        double delay;      // to its panel
    } cases[] = {
        {game::AutoplayGoal::win, {"Level_8_Start", "Level_8_Win", "Level_8_Start"}, "Winmethod", 3.5},
        {game::AutoplayGoal::lose, {"Level_8_Start", "Level_8_Fail", "Level_8_Retry", "Level_8_Start"}, "Failmethod", 2.0},
    };
    for (const auto& c : cases) {
        const bool win = c.goal == game::AutoplayGoal::win;
        SCOPED_TRACE(win ? "won" : "lost");
        HunterGame g;
        LevelWrites w(g);
        g.store().set_string(game::keys::config_level_open, "8");  // after the win, this level again

        std::vector<std::string> labels;
        std::set<std::pair<bool, bool>> walking;  // (isRun, isIdle) seen on the player
        bool striking_bool = false, opponent_ran = false, checked_scene = false;
        game::testing::Timeline t;
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 120, .watch = [&] {
            player_hunter* me = player_hunter::Instance.get();
            if (!me) return;
            if (!checked_scene) {
                checked_scene = true;
                for (auto& weapon : me->list_weapon) EXPECT_TRUE(weapon->compare_tag("Weapon")) << weapon->name();
                for (enemies_hunter* o : g.opponents()) EXPECT_TRUE(o->ObWeapon->compare_tag("Weapon"));
                nf::GameObject* stick = g.find_any("Movement");
                ASSERT_NE(stick, nullptr);
                EXPECT_NE(stick->get_component<nf::Joystick>(), nullptr) << "the stick is read by its name";
                EXPECT_TRUE(game::testing::has_parameter(*me->anim, "isJumpGoal", nf::ParamType::boolean));
            }
            if (auto* label = me->lb_total_player.get(); label && label->game_object().active_in_hierarchy())
                if (!label->text.empty() && (labels.empty() || labels.back() != label->text)) labels.push_back(label->text);
            if (g.manager().startLevel && !me->isDead) {
                if (me->is_hitting) striking_bool = striking_bool || me->anim->get_bool(attack_bool(me->weapon));
                else walking.insert({me->anim->get_bool("isRun"), me->anim->get_bool("isIdle")});
            }
            for (enemies_hunter* o : g.opponents())
                opponent_ran = opponent_ran || (o->anim && o->anim->get_bool("isRun"));
            if (g.hud().is_invoking(c.call) && !t.first("called")) t.mark("called", g.now());
            if (g.shown(win ? game::ui_names::WinPanel : game::ui_names::FailPanel) && !t.first("panel"))
                t.mark("panel", g.now());
        }});
        ASSERT_TRUE(result) << "no result within 120 s";
        EXPECT_EQ(result->win, win);
        // "Living: " + the figures still standing, the player included, + "/" + all of them.
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front(), "Living: 10/10") << "nine opponents and the player";
        int before = 11;
        for (const std::string& l : labels) {
            int alive = 0, all = 0;
            ASSERT_EQ(std::sscanf(l.c_str(), "Living: %d/%d", &alive, &all), 2) << l;
            EXPECT_EQ(l, "Living: " + std::to_string(alive) + "/10");
            EXPECT_LT(alive, before) << "the count only falls";
            before = alive;
        }
        EXPECT_GT(labels.size(), win ? 2u : 0u) << "the count falls as the opponents do";
        EXPECT_TRUE(walking.count({true, false})) << "walking: isRun, not isIdle";
        EXPECT_TRUE(walking.count({false, true}) || !win) << "standing: isIdle, not isRun";
        EXPECT_EQ(striking_bool, win) << "the winner strikes with the dealt weapon's bool";
        EXPECT_TRUE(opponent_ran);
        ASSERT_TRUE(t.first("called").has_value());
        // The call is seen in the frame after the one that made it.
        t.expect_due("panel", *t.first("called") + c.delay - g.h.frame_time());
        EXPECT_EQ(w.events(), c.events);
    }
}

TEST(HunterTexts, StartRunSetsTheOpponentRunningByItsTimedCall) {
    HunterGame g;
    g.start_quiet();
    enemies_hunter& o = *g.opponents().front();
    o.StopRun();
    EXPECT_TRUE(o.anim->get_bool("isIdle"));
    EXPECT_FALSE(o.anim->get_bool("isRun"));
    const double t0 = g.now();
    o.StartRun(0.5f);
    EXPECT_TRUE(o.is_invoking("run"));
    g.run_to(t0 + 0.45);
    EXPECT_TRUE(o.is_invoking("run"));
    EXPECT_EQ(o.moveSpeed, 0.0f) << "still waiting";
    g.run_to(t0 + 0.5 + g.h.frame_time());
    EXPECT_FALSE(o.is_invoking("run"));
    EXPECT_TRUE(o.anim->get_bool("isRun"));
    EXPECT_GE(o.moveSpeed, 2.0f);
    EXPECT_LE(o.moveSpeed, 3.1f);
}

TEST(HunterTexts, TheDealtIndexDecidesTheWeapon) {
    struct Case {
        int index;  // position in the hand's list: bat, knife, gun
        int weapon;
        std::string_view key;
    } cases[] = {
        {0, 1, "isBongChay"},  // bat
        {1, 2, "isKnife"},     // knife
        {2, 3, "isShoot"},     // gun
        {3, 3, "isShoot"},     // a longer list: everything past the knife shoots
    };
    for (const auto& c : cases) {
        const hunter::Weapon w = hunter::weapon_for_index(c.index);
        EXPECT_EQ(w.weapon, c.weapon) << c.index;
        EXPECT_EQ(w.key_animation, c.key) << c.index;
    }
}

}  // namespace
}  // namespace hunter::testing
