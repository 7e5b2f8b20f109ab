// What a played run writes, compared with the game's literal keys, tags and names: the
// first-run reset's keys, the figure's animator names, the hazards and the finish found
// by their tags, and the events of a win and a loss. The track string's empty ends are
// held by track_test, the map's "dataMap" member by map_errors_test and the fail line by
// the app's fail_line_test.

#include "tests/stages/runner/runner_test_support.h"

#include "engine/physics/collider.h"
#include "stages/runner/player_animations.h"
#include "stages/runner/player_collisions.h"
#include "tests/support/level_writes.h"

namespace runner::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;

// Runs the level and compares what it stores, logs and signals with literal texts, so a renamed
// key, tag or parameter fails here. The won and lost runs are observed from a watch callback while
// the bot plays, and the recorded events and writes are compared once play ends. The other tests
// drive the level by hand: one starts with the version key already set, the other feeds a tagged
// hazard's collider to the player's collision handler. This helper reaches the animator through
// the current player instance, so one must exist when it is called.
nf::Animator& figure_animator() {
    return *game::player_lvl1::Instance->get_component<runner::PlayerAnimations>()->anim;
}

TEST(RunnerTexts, AWonAndALostRunWriteTheirTexts) {
    struct Case {
        game::AutoplayGoal goal;
        Texts events;
        Texts stored;  // in the order written
    } cases[] = {
        {game::AutoplayGoal::win,
         {"Level_6_Start", "Level_6_Win", "Level_6_Start"},
         {"Trovask_Current_Level=0", "Trovask_total_coin=0", "Trovask_current_car=0", "Trovask_check_ver_2=1",
          "levelshow=2", "level=6", "cash=150"}},
        {game::AutoplayGoal::lose,
         {"Level_6_Start", "Level_6_Fail", "Level_6_Retry", "Level_6_Start"},
         {"Trovask_Current_Level=0", "Trovask_total_coin=0", "Trovask_current_car=0", "Trovask_check_ver_2=1"}},
    };
    for (const auto& c : cases) {
        const bool win = c.goal == game::AutoplayGoal::win;
        SCOPED_TRACE(win ? "won" : "lost");
        RunnerGame g;
        // Attached before the test's own store write below, so that write is recorded too and has
        // to be filtered out of the comparison later.
        LevelWrites w(g);
        g.store().set_string("config_level_open", "6");  // after the win, this level again
        bool moving = false, checked = false;
        std::optional<float> finish_z, decided_z;
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 90, .watch = [&] {
            // The callback can run while no level is up, and everything below dereferences these
            // instances.
            if (!game::player_lvl1::Instance || !runner::GameEvents::instance) return;
            nf::Animator& anim = figure_animator();
            if (!checked) {
                checked = true;
                EXPECT_TRUE(game::testing::has_parameter(anim, "moving", nf::ParamType::boolean));
                EXPECT_TRUE(game::testing::has_parameter(anim, "die", nf::ParamType::trigger));
                EXPECT_TRUE(game::testing::has_parameter(anim, "win", nf::ParamType::trigger));
            }
            // Kept from the first sighting. The expected events show the level starting again
            // after the result, and a later scene must not replace the position.
            if (!finish_z)
                if (nf::GameObject* line = g.h.engine().find_with_tag("Finish")) finish_z = line->transform().position().z;
            const bool running = g.events().gameStarted().value() && !g.manager().gameOver;
            // Latches: one running frame with the bool set is enough, so a frame before the
            // animator catches up does no harm.
            if (running) moving = moving || anim.get_bool("moving");
            // Only the first frame with gameOver counts, which gives the runner's z at the moment
            // of the decision rather than wherever it stands later.
            if (g.manager().gameOver && !decided_z) decided_z = g.player().transform().position().z;
        }});
        ASSERT_TRUE(result) << "no result within 90 s";
        EXPECT_EQ(result->win, win);
        EXPECT_TRUE(moving) << "the figure's moving bool while the run is on";
        EXPECT_EQ(w.events(), c.events);
        Texts stored;
        // Drops the test's own config_level_open write; what remains must match in order as well
        // as in content.
        for (const auto& e : w.stored())
            if (e.text.rfind("config_level_open=", 0) != 0) stored.push_back(e.text);
        EXPECT_EQ(stored, c.stored);
        if (win) {
            ASSERT_TRUE(finish_z && decided_z);
            // The runner moves in steps and is sampled by the callback, so its z may differ from
            // the line's by up to 1.5 units.
            EXPECT_NEAR(*decided_z, *finish_z, 1.5f) << "won at the line tagged Finish";
        }
    }
}

TEST(RunnerTexts, OnlyTheFirstRunResets) {
    RunnerGame g;
    LevelWrites w(g);
    // With the version key already 1 the first-run reset must be skipped. Had it run, the 40 coins
    // would have become 0, as in the played runs above.
    g.store().set_int("Trovask_check_ver_2", 1);
    g.store().set_int("Trovask_total_coin", 40);
    g.enter();
    g.run_to_ready();
    EXPECT_EQ(w.stored_values(), (std::map<std::string, std::string>{{"Trovask_check_ver_2", "1"}, {"Trovask_total_coin", "40"}}))
        << "nothing but the test's own writes";
}

TEST(RunnerTexts, EachHazardFoundByItsTagEndsTheRun) {
    for (std::string_view tag : {"Obstacle", "Thorn", "Saw"}) {
        SCOPED_TRACE(tag);
        RunnerGame g;
        g.enter();
        g.run_to_ready();
        // The scout shows the track's groups before the start.
        nf::GameObject* hazard = nullptr;
        // The predicate also stores what it finds, so the hazard pointer is set when the wait ends
        // and stays null if 20 seconds pass without one.
        g.h.run_until([&] { return (hazard = g.h.engine().find_with_tag(tag)) != nullptr; }, 20.0);
        ASSERT_NE(hazard, nullptr) << "no hazard tagged " << tag << " on the track";
        g.start_level();
        nf::Collider* touched = hazard->get_component<nf::Collider>();
        ASSERT_NE(touched, nullptr);
        auto* collisions = game::player_lvl1::Instance->get_component<runner::PlayerCollisions>();
        // Shows the run is not lost yet, so the flag seen at the end can only come from the touch
        // that follows.
        ASSERT_FALSE(g.events().gameLost().value());
        // Calls the handler directly instead of steering into the hazard, so the outcome depends
        // on the collider's tag and not on the runner's path or timing.
        collisions->on_trigger_enter(*touched);
        g.h.run_frames(1);
        EXPECT_TRUE(g.events().gameLost().value());
    }
}

}  // namespace
}  // namespace runner::testing
