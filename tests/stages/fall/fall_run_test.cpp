// The fall run on the real level: waiting at the spawn, braking and falling with the
// touch, the goal, obstacles and kill zones, and the sub-level counter.

#include "tests/stages/fall/fall_test_support.h"

#include "engine/render/render.h"
#include "shell/keys.h"
#include "shell/ui_names.h"
#include "stages/fall/ground_checker.h"
#include "stages/fall/simple_collectible_script.h"
#include "stages/fall/fall_course.h"
#include "stages/fall/fall_level.h"
#include "stages/fall/feedback_player.h"
#include "stages/fall/sound_manager.h"

namespace fall::testing {
namespace {

bool shown_obj(nf::GameObject* g) { return g && g->active_in_hierarchy(); }

TEST_F(Fall, WaitsAtTheSpawnBrakingUntilTheStart) {
    enter();
    h.run_for(3.0);
    auto* spawn = h.engine().find_with_tag(texts::tag_spawn);
    ASSERT_NE(spawn, nullptr);
    EXPECT_NEAR(feet(), spawn->transform().position().y, 0.01f) << "held at the spawn while the menu is open";
    EXPECT_FLOAT_EQ(body().drag, timing::brake_drag);
    EXPECT_TRUE(stick(true)->active_self());
    EXPECT_TRUE(stick(false)->active_self());
    EXPECT_TRUE(me().anim->get_bool(texts::bool_down));
    EXPECT_EQ(SoundManager::Instance->playing_music(), texts::slot_game_music) << "the run's music, not the menu's";
}

TEST_F(Fall, TheStartLetsTheFigureFallWithItsSticksIn) {
    enter();
    const float at_start = feet();
    start_level();  // the start touch stays held, yet the figure is let go
    EXPECT_FLOAT_EQ(body().drag, 0.0f);
    EXPECT_FALSE(me().anim->get_bool(texts::bool_down));
    h.run_for(0.5);
    EXPECT_FALSE(stick(true)->active_self()) << "the out transition has ended";
    EXPECT_LT(feet(), at_start - 0.9f) << "half a second of free fall";
}

TEST_F(Fall, TheTouchBrakesWhileHeldAndFreesWhenLifted) {
    struct Case {
        const char* what;
        bool press, release, same_frame;
        float drag;      // after the frame
        bool sticks;     // shown once the transitions end
        bool down;       // animator bool
    } cases[] = {
        {"finger down", true, false, false, timing::brake_drag, true, true},
        {"finger down then up", true, true, false, 0.0f, false, false},
        {"down and up in one frame", true, true, true, 0.0f, false, false},
    };
    for (const auto& c : cases) {
        FallGame g;
        g.enter();
        g.start_level();
        g.release();
        g.h.run_frames(2);
        const int pops = g.me().text->play_count();
        if (c.same_frame) {
            g.tap();
        } else {
            g.press();
            if (c.release) {
                g.h.run_frames(3);
                g.release();
            }
        }
        g.h.run_frames(1);
        EXPECT_FLOAT_EQ(g.body().drag, c.drag) << c.what;
        EXPECT_EQ(g.me().anim->get_bool(texts::bool_down), c.down) << c.what;
        EXPECT_EQ(g.me().text->play_count(), pops + 1) << c.what << ": every press plays the pop";
        g.h.run_for(0.3);
        EXPECT_EQ(g.stick(true)->active_self(), c.sticks) << c.what;
        EXPECT_EQ(g.stick(false)->active_self(), c.sticks) << c.what;
    }
}

TEST_F(Fall, BrakingSlowsTheFallToACrawl) {
    enter();
    start_level();
    release();
    h.run_for(1.5);
    const float fast = -body().velocity().y;
    EXPECT_GT(fast, 10.0f);
    press();
    h.run_for(0.5);
    EXPECT_LT(-body().velocity().y, 0.6f) << "from " << fast << " m/s";
}

TEST_F(Fall, TheStoredCourseIsBuiltAndAWinAdvancesTheCounter) {
    struct Case {
        int stored;   // "Level_Fall" before the level loads
        int built;    // the course index played
        int after;    // stored after its win
    } cases[] = {
        {0, 0, 1},
        {3, 3, 4},
        {5, 5, 0},   // after the sixth course the counter starts again
        {7, 0, 1},   // no such course: the first one, and the next win stores 1
        {-2, 0, 1},  // a damaged counter reads as the first course
    };
    for (const auto& c : cases) {
        FallGame g;
        g.enter_course(c.stored);
        EXPECT_EQ(g.run().CurrentLevel, c.built) << c.stored;
        ASSERT_NE(g.run().course.get(), nullptr);
        EXPECT_NE(g.run().course->find_child(std::string(texts::level_prefix) + std::to_string(c.built)), nullptr) << c.stored;
        EXPECT_EQ(g.run().currentText->text, std::to_string(c.built));
        EXPECT_EQ(g.run().nextText->text, std::to_string(c.built + 1));
        g.start_level();
        g.brake();
        g.place_sticks(g.y_of(course_names::goal) + 3.0f);
        // Hold: the figure brakes and creeps down until its sticks reach the goal.
        ASSERT_TRUE(g.h.run_until([&] { return g.run().GameEndWin; }, 15.0)) << c.stored;
        EXPECT_EQ(g.kv().get_int(texts::key_level_fall, -9), c.after) << c.stored;
    }
}

TEST_F(Fall, BothSticksInTheGoalAdvanceTheCounterOnce) {
    enter_course(2);
    start_level();
    brake();
    // Both sticks are level: they enter the goal in the same physics step.
    place_sticks(y_of(course_names::goal) + 2.3f);
    ASSERT_TRUE(h.run_until([&] { return run().GameEndWin; }, 10.0));
    h.run_for(2.0);
    EXPECT_EQ(kv().get_int(texts::key_level_fall, -9), 3);
    EXPECT_EQ(run().CurrentLevel, 3);
    EXPECT_EQ(event_count("Level_5_Win"), 1u) << "one win, one event";
}

TEST_F(Fall, AWinShowsTheBlastThenTheStagesOwnPanelAndLeavesByNext) {
    kv().set_int(texts::key_current_character, 3);
    enter_course(1);
    start_level();
    brake();
    place_sticks(y_of(course_names::goal) + 2.3f);
    ASSERT_TRUE(h.run_until([&] { return run().GameEndWin; }, 10.0));
    const double won_at = now();
    EXPECT_TRUE(shown_obj(run().Blast.get()));
    EXPECT_FALSE(shown(texts::ui_win_panel));
    EXPECT_EQ(event_count("Level_5_Win"), 0u) << "the win event goes out with the panel";
    ASSERT_TRUE(h.run_until([&] { return shown(texts::ui_win_panel); }, 3.0));
    EXPECT_NEAR(now() - won_at, timing::win_panel_wait, 0.05);
    EXPECT_EQ(SoundManager::Instance->playing_music(), texts::slot_menu_music);
    h.run_frames(1);  // the panel's own start, in its first shown frame
    EXPECT_TRUE(shown("BadgeNova")) << "the chosen character on the panel";
    EXPECT_FALSE(shown("BadgeDiver"));
    EXPECT_FALSE(shown(game::ui_names::WinPanel)) << "the shell's panel stays hidden";
    EXPECT_EQ(event_count("Level_5_Win"), 1u) << "the funnel counts the stage's own win";
    EXPECT_TRUE(manager().gameOver) << "the level is decided for the shell";
    // Pressing on after the win keeps the brake on.
    press();
    release();
    h.run_frames(2);
    EXPECT_FLOAT_EQ(body().drag, timing::brake_drag);
    ASSERT_TRUE(h.tap_button(game::ui_names::NextButton));
    // The shell's next-level step: no advertisement here, so at once.
    h.run_frames(2);
    EXPECT_EQ(store().get_int(game::keys::cash, 0), 150);
    EXPECT_EQ(store().get_int(game::keys::levelshow, 1), 2);
}

TEST_F(Fall, AStickOnABlockBlowsUpThereAndLosesItsTag) {
    enter_course(0);  // a start block, pick-ups, then the sliding bar
    auto* bar = part("Bar");
    ASSERT_NE(bar, nullptr);
    // Before the start the figure hangs still with its sticks out. Once the bar is out to
    // the right, put the sticks in its plane: on its way back it meets the right stick's
    // tip well before the body.
    ASSERT_TRUE(h.run_until([&] { return bar->transform().position().x > 2.9f; }, 4.0));
    place_sticks(bar->transform().position().y - 0.25f);
    auto* nuke = h.engine().find(names::nuke);
    ASSERT_NE(nuke, nullptr);
    auto* burst = nuke->get_component<nf::ParticleSystem>();
    ASSERT_TRUE(h.run_until([&] { return run().GameEnd; }, 4.0));
    auto* hit = stick(false);
    EXPECT_EQ(hit->tag(), texts::tag_untagged);
    EXPECT_EQ(stick(true)->tag(), texts::tag_stick) << "only the stick that touched";
    EXPECT_EQ(me().game_object().tag(), texts::tag_player);
    EXPECT_EQ(burst->play_count(), 1);
    EXPECT_NEAR(glm::distance(nuke->transform().position(), hit->transform().position()), 0.0f, 0.2f);
}

TEST_F(Fall, ALossBreaksTheBodyAndShowsTheFailPanelOnce) {
    enter_course(1);  // pick-ups, a gate, the narrows, the end
    start_level();
    brake();
    // Braking inside the narrows: both sticks scrape the kill walls in one step.
    place_sticks(y_of(course_names::narrows) + 1.0f);
    ASSERT_TRUE(h.run_until([&] { return run().GameEnd; }, 2.0));
    const double lost_at = now();
    EXPECT_FALSE(shown_obj(run().ActiveBody.get()));
    EXPECT_TRUE(shown_obj(run().Deadbody.get()));
    EXPECT_FALSE(shown_obj(run().pole.get()));
    EXPECT_EQ(run().GameOverFeedBack->play_count(), 1);
    EXPECT_TRUE(manager().gameOver);
    EXPECT_FLOAT_EQ(body().drag, 0.0f) << "the broken body falls freely, finger or not";
    ASSERT_TRUE(h.run_until([&] { return shown(game::ui_names::FailPanel); }, 3.0));
    EXPECT_NEAR(now() - lost_at, timing::fail_delay, 0.05);
    EXPECT_TRUE(h.log().contains(texts::log_game_over));
    // It falls on down the shaft, onto the spikes and the ground: nothing more happens.
    auto* burst = h.engine().find(names::nuke)->get_component<nf::ParticleSystem>();
    h.run_for(4.0);
    EXPECT_LT(feet(), y_of(course_names::spikes));
    EXPECT_EQ(burst->play_count(), 0) << "a block after the loss does nothing";
    EXPECT_EQ(run().GameOverFeedBack->play_count(), 1);
    EXPECT_EQ(event_count("Level_5_Fail"), 1u) << "one level, one result";
    EXPECT_EQ(h.log().count(texts::log_game_over), 1u);
    EXPECT_EQ(me().game_object().tag(), texts::tag_player);
}

TEST_F(Fall, ABlockAfterAWinDoesNothing) {
    enter_course(0);
    start_level();
    brake();
    place_sticks(y_of(course_names::goal) + 2.3f);
    ASSERT_TRUE(h.run_until([&] { return run().GameEndWin; }, 10.0));
    // Still braking, it sinks through the goal onto the spikes.
    const float spikes_top = y_of(course_names::spikes) + 0.5f;
    ASSERT_TRUE(h.run_until([&] { return feet() < spikes_top - 0.1f; }, 30.0));
    h.run_for(2.5);
    EXPECT_FALSE(run().GameEnd);
    EXPECT_EQ(h.engine().find(names::nuke)->get_component<nf::ParticleSystem>()->play_count(), 0);
    EXPECT_FALSE(shown(game::ui_names::FailPanel));
    EXPECT_TRUE(shown(texts::ui_win_panel));
}

TEST_F(Fall, FreeFallEndsOnTheSpikesAndTheGroundCameraTakesOver) {
    enter_course(0);
    start_level();
    release();
    auto* fall_cam = h.engine().find(names::fall_camera)->get_component<nf::Camera>();
    auto* ground_cam = h.engine().find(names::ground_camera)->get_component<nf::Camera>();
    EXPECT_EQ(nf::Camera::main(h.engine()), fall_cam);
    place(y_of(course_names::goal) + 6.0f);  // past every block, above the end
    ASSERT_TRUE(h.run_until([&] { return run().GameEnd; }, 5.0)) << "the spikes";
    EXPECT_FALSE(run().GameEndWin) << "the sticks were in: the goal saw nothing";
    EXPECT_EQ(nf::Camera::main(h.engine()), ground_cam);
    EXPECT_EQ(ground_cam->priority, 1);
    EXPECT_EQ(fall_cam->priority, 0);
    EXPECT_EQ(me().game_object().tag(), texts::tag_untagged) << "the body touched the spikes";
}

TEST_F(Fall, OnlyABrakingStickCollectsAPickUp) {
    struct Case {
        bool brake;
        bool collected;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        FallGame g;
        g.enter_course(0);
        g.start_level();
        auto* coin = g.run().course->get_component_in_children<SimpleCollectibleScript>();
        ASSERT_NE(coin, nullptr);
        nf::Handle<nf::GameObject> coin_obj(&coin->game_object());
        const float coin_y = coin->transform().position().y;
        if (c.brake) g.brake(); else g.release();
        g.h.run_frames(2);
        g.place_sticks(coin_y + 0.6f);
        g.h.run_for(3.0);
        EXPECT_EQ(coin_obj.get() == nullptr, c.collected) << c.brake;
    }
}

TEST_F(Fall, TheStoredCharacterIsTheOneShown) {
    struct Case {
        int stored;
        int shown;  // index of the model shown
    } cases[] = {{0, 0}, {2, 2}, {5, 5}, {9, 0} /* beyond the models: the first */};
    for (const auto& c : cases) {
        FallGame g;
        g.kv().set_int(texts::key_current_character, c.stored);
        g.kv().set_int(game::keys::current_hair, 4);  // the equipped hair style
        g.enter();
        auto& me = g.me();
        const auto& hair = me.hair[static_cast<std::size_t>(c.shown)];
        ASSERT_NE(hair.List_Hair.get(), nullptr);
        EXPECT_TRUE(hair.List_Hair->is_descendant_of(*me.Players[static_cast<std::size_t>(c.shown)]));
        EXPECT_TRUE(hair.List_Hair->child(4)->active_self()) << "the shown model wears the equipped style";
        for (std::size_t i = 0; i < me.Players.size(); ++i)
            EXPECT_EQ(me.Players[i]->active_self(), static_cast<int>(i) == c.shown) << c.stored << " model " << i;
        EXPECT_EQ(me.SelectedPlayer.get(), me.Players[static_cast<std::size_t>(c.shown)].get());
        EXPECT_EQ(me.anim.get(), me.Players[static_cast<std::size_t>(c.shown)]->get_component<nf::Animator>());
    }
}

}  // namespace
}  // namespace fall::testing
