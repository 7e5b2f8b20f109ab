// What a played red-light level writes, compared with the game's literal texts: the log
// lines of a win and of a loss, the player's animator bools as it runs, stands and
// jumps, the triggers the crowd answers to, the crowd's timed run, the finish line's tag,
// the win panel's delay and the events; the head's half-second turns and a shot runner's
// push. The red-light sequence's steps, the other result delays and the figures' push are
// held to their literal values in detector_test, player_lvl1_test and ragdoll_test.

#include "tests/stages/redlight/redlight_test_support.h"

#include <algorithm>
#include <set>

#include "tests/support/level_writes.h"
#include "tests/support/timeline.h"

namespace redlight::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::TextSet;

TEST(RedLightTexts, AWonAndALostLevelWriteTheirTexts) {
    struct Case {
        game::AutoplayGoal goal;
        TextSet lines;  // of the stage's own lines
        Texts events;
    } cases[] = {
        // Lets go under the watcher's eyes and runs again on green, to the finish.
        {game::AutoplayGoal::win, {"TurnHead", "Run", "Idle", "Win!"}, {"Level_1_Start", "Level_1_Win", "Level_1_Start"}},
        // Keeps its start touch down through the red light: caught and shot.
        {game::AutoplayGoal::lose, {"TurnHead", "BooYah!"}, {"Level_1_Start", "Level_1_Fail", "Level_1_Retry", "Level_1_Start"}},
    };
    for (const auto& c : cases) {
        const bool win = c.goal == game::AutoplayGoal::win;
        SCOPED_TRACE(win ? "won" : "lost");
        RedLightGame g;
        LevelWrites w(g);
        std::set<std::pair<bool, bool>> player_bools;  // (isRun, isIdle) once the player has moved
        bool jump_goal = false, crowd_called = false, checked_scene = false;
        std::optional<float> finish_z, won_at_z;
        game::testing::Timeline t;
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 90, .watch = [&] {
            if (!game::player_lvl1::Instance) return;
            game::player_lvl1& me = g.me();
            if (!checked_scene) {
                checked_scene = true;
                for (redlight::enemies* r : g.runners())
                    for (std::string_view trigger : {"Run", "Idle", "JumpGoal"})
                        EXPECT_TRUE(game::testing::has_parameter(*r->anim, trigger, nf::ParamType::trigger)) << trigger;
                if (nf::GameObject* line = g.h.engine().find_with_tag("Finish")) finish_z = line->transform().position().z;
            }
            // The bools the player's last Run or Idle line left, while it plays on.
            const auto& lines = w.lines();
            const bool moved = std::any_of(lines.rbegin(), lines.rend(), [](const auto& l) { return l.text == "Run" || l.text == "Idle"; });
            if (moved && !me.isDead && !g.gm().gameOver)
                player_bools.insert({me.anim->get_bool("isRun"), me.anim->get_bool("isIdle")});
            jump_goal = jump_goal || me.anim->get_bool("isJumpGoal");
            for (redlight::enemies* r : g.runners()) crowd_called = crowd_called || r->is_invoking("run");
            if (!won_at_z && w.first_line("Win!")) won_at_z = me.transform().position().z;
            if (g.shown(game::ui_names::WinPanel) && !t.first("win panel")) t.mark("win panel", g.now());
        }});
        ASSERT_TRUE(result) << "no result within 90 s";
        EXPECT_EQ(result->win, win);
        EXPECT_EQ(w.logged_of({"TurnHead", "Run", "Idle", "BooYah!", "Win!"}), c.lines);
        EXPECT_EQ(w.events(), c.events);
        EXPECT_TRUE(crowd_called) << "the crowd sets off again by its timed call";
        EXPECT_EQ(jump_goal, win) << "the finish jump";
        if (win) {
            EXPECT_EQ(player_bools, (std::set<std::pair<bool, bool>>{{true, false}, {false, true}}))
                << "running: isRun alone; standing: isIdle alone";
            ASSERT_TRUE(finish_z && won_at_z) << "a line tagged Finish, crossed";
            EXPECT_NEAR(*won_at_z, *finish_z, 1.5f) << "the win comes at the line tagged Finish";
            t.expect_due("win panel", *w.first_line("Win!") + 3.0);
        } else {
            EXPECT_LT(*w.first_line("TurnHead"), *w.first_line("BooYah!")) << "caught under the watcher's eyes";
        }
    }
}

TEST_F(RedLight, TheHeadTurnsForHalfASecondEachWay) {
    enter();
    start_level();
    const double t0 = run_to_red_light();
    game::testing::Timeline t;
    glm::quat last = watcher().dollHead->transform().rotation();
    while (now() < t0 + 3.5) {
        h.run_frames(1);
        const glm::quat q = watcher().dollHead->transform().rotation();
        if (q != last) t.mark(now() < t0 + 1.5 ? "turning to watch" : "turning away", now());
        last = q;
    }
    // Each turn moves the head in the frames of half a second (the turn to watch began
    // in the frame that raised the flag, at t0).
    const auto to_watch = t.all("turning to watch"), away = t.all("turning away");
    EXPECT_NEAR(static_cast<double>(to_watch.size() + 1) * h.frame_time(), 0.5, 1.5 * h.frame_time());
    EXPECT_NEAR(static_cast<double>(away.size()) * h.frame_time(), 0.5, 1.5 * h.frame_time());
    ASSERT_FALSE(away.empty());
    EXPECT_NEAR(away.front(), t0 + 2.5, 4.5 * h.frame_time()) << "the turn back starts the green light";
}

TEST_F(RedLight, AShotRunnerIsPushedTenBack) {
    enter();
    start_level();
    h.run_for(1.0);
    redlight::enemies* victim = runners().front();
    const glm::vec3 forward = victim->transform().forward();
    std::vector<glm::vec3> before;
    for (auto& b : victim->rbs) before.push_back(b->is_kinematic() ? glm::vec3(0.0f) : b->velocity());
    victim->Die();
    ASSERT_FALSE(victim->rbs.empty());
    for (std::size_t i = 0; i < victim->rbs.size(); ++i) {
        const auto& b = victim->rbs[i];
        const glm::vec3 dv = b->velocity() - before[i];
        EXPECT_NEAR(glm::distance(dv, -10.0f * forward / b->mass()), 0.0f, 1e-3f) << b->game_object().name();
    }
}

}  // namespace
}  // namespace redlight::testing
