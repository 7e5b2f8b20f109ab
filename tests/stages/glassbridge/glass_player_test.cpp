// The player's figure on the real bridge: jumps row by row, ignored presses, the fall
// through a breaking pane and the final jump onto the far platform.

#include "tests/stages/glassbridge/glassbridge_test_support.h"

#include "engine/anim/animator.h"
#include "engine/physics/rigid_body.h"
#include "shell/keys.h"
#include "shell/ui_names.h"

namespace glassbridge::testing {
namespace {

namespace ui_names = game::ui_names;

// Taps the jump buttons on a started level and follows the figure to each way a run can end. Each
// game goes through enter() and, except in the hair test, start_and_watch(), which waits until the
// path is shown and jumping is open; then jump_and_land() takes one row at a time, steered by the
// safe pane's tag. The moment of the win or the death is noted from the figure's flags and serves
// as zero for the panel delays. Position checks read the figure's root, while the fall is judged
// by its rigid bodies.
TEST_F(Glass, CrossingThePathWinsOnTheFarPlatform) {
    enter();
    start_and_watch();
    for (int r = 0; r < rows(); ++r) {
        jump_and_land(safe_pane(r) == 1);
        ASSERT_FALSE(me().isDead) << "row " << r;
        EXPECT_NEAR(at().z, row_z(r), 1e-4f);
        EXPECT_NEAR(at().y, tuning::glass_y, 1e-4f);
    }
    EXPECT_FALSE(h.log().contains(texts::log_win));
    ASSERT_TRUE(jump(false));  // onto the final spot, then on by itself
    // The win is awaited by its flag, not by a fixed time, so that the moment it came can be the
    // zero for the panel checks below.
    ASSERT_TRUE(h.run_until([&] { return me().gameOver; }, 1.5));
    const double won = now();
    EXPECT_TRUE(h.log().contains(texts::log_win));
    EXPECT_TRUE(me().gameOver);
    EXPECT_TRUE(me().popEffect->active_self());
    EXPECT_FALSE(me().indicator->active_self());
    h.run_for(1.2);
    // The win jump: a row on from where the landing met the spot (just short of it, as
    // that landing was still ending), over the middle, up to the platform's height.
    EXPECT_NEAR(at().z, final_z(rows()) + tuning::row_step, 0.3f);
    EXPECT_NEAR(at().y, tuning::platform_y, 1e-4f);
    EXPECT_NEAR(at().x, 0.0f, 1e-4f);
    EXPECT_NEAR(me().camObj->transform().position().y, tuning::platform_y, 1e-4f);
    // The win panel is due 3 s after the win, so it is looked for 0.1 s before and 0.1 s after
    // that.
    run_to(won + 2.9);
    EXPECT_FALSE(shown(ui_names::WinPanel));
    run_to(won + 3.1);
    EXPECT_TRUE(shown(ui_names::WinPanel));
    EXPECT_FALSE(shown(ui_names::FailPanel));
}

TEST_F(Glass, TheFallCameraKeepsTheFigureInSightFromThePaneToTheYard) {
    // From the frame the pane breaks until the figure lies in the yard, its hips project
    // inside the picture every frame, away from its edges: a new player sees the fall,
    // not an empty floor while the figure is still above the view.
    enter();
    start_and_watch();
    const int wrong = 1 - safe_pane(0);
    ASSERT_TRUE(jump(wrong == 1));
    ASSERT_TRUE(h.run_until([&] { return me().isDead; }, 1.5));
    const glm::vec2 screen{1080.0f, 1920.0f};
    const nf::GameObject* hips = me().rbs.front().get() ? &me().rbs.front()->game_object() : nullptr;
    ASSERT_NE(hips, nullptr);
    int frames = 0;
    for (; frames < 150; ++frames) {  // 2.5 s: the drop and the landing
        h.run_frames(1);
        const nf::Camera* cam = nf::Camera::main(h.engine());
        ASSERT_EQ(cam, me().finalCam->get_component<nf::Camera>());
        const auto p = cam->world_to_screen(hips->transform().position(), screen);
        ASSERT_TRUE(p.has_value()) << "frame " << frames << ": the figure is behind the camera";
        EXPECT_GT(p->x, screen.x * 0.1f) << "frame " << frames;
        EXPECT_LT(p->x, screen.x * 0.9f) << "frame " << frames;
        EXPECT_GT(p->y, screen.y * 0.1f) << "frame " << frames << ": above the picture";
        EXPECT_LT(p->y, screen.y * 0.9f) << "frame " << frames << ": below the picture";
    }
}

TEST_F(Glass, ABreakingPaneShattersAndTheFigureDropsStraightThrough) {
    enter();
    start_and_watch();
    // The pane beside the safe one: if pane 0 is safe, wrong is 1 and the jump below goes right.
    const int wrong = 1 - safe_pane(0);
    nf::GameObject& p = pane(0, wrong);
    ASSERT_TRUE(jump(wrong == 1));
    ASSERT_TRUE(h.run_until([&] { return me().isDead; }, 1.5));
    const double died = now();
    EXPECT_TRUE(h.log().contains(texts::log_die));
    EXPECT_FALSE(p.get_component<nf::MeshRenderer>()->enabled()) << "the glass is gone";
    EXPECT_TRUE(p.child(0)->active_self()) << "its shards show";
    EXPECT_TRUE(me().finalCam->active_self());
    EXPECT_EQ(nf::Camera::main(h.engine()), me().finalCam->get_component<nf::Camera>()) << "the fall camera takes over";
    EXPECT_FALSE(me().indicator->active_self());
    EXPECT_FALSE(me().anim->enabled());
    // No push: the bones drop with next to no sideways speed and land under the pane.
    h.run_frames(3);
    for (const auto& rb : me().rbs) {
        EXPECT_FALSE(rb->is_kinematic());
        const glm::vec3 v = rb->velocity();
        EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.5f) << rb->game_object().name();
    }
    h.run_for(2.5);
    // The first body in the list is taken as the hips; it should lie under the broken pane, with
    // room for the tumble.
    const glm::vec3 hips = me().rbs.front()->transform().position();
    EXPECT_LT(hips.y, 2.0f) << "down in the yard";
    EXPECT_NEAR(hips.x, wrong == 1 ? tuning::column_x : -tuning::column_x, 1.2f);
    EXPECT_NEAR(hips.z, row_z(0), 1.5f);
    // The shards fell too.
    for (std::size_t i = 0; i < p.child(0)->child_count(); ++i)
        if (auto* rb = p.child(0)->child(i)->get_component<nf::RigidBody>()) {
            EXPECT_LT(rb->transform().position().y, 5.0f);
        }
    // The fail panel is due 3.5 s after the death; the two looks, at 3.45 and 3.6 s, bracket that.
    run_to(died + 3.45);
    EXPECT_FALSE(shown(ui_names::FailPanel));
    run_to(died + 3.6);
    EXPECT_TRUE(shown(ui_names::FailPanel));
    EXPECT_FALSE(shown(ui_names::WinPanel));
    EXPECT_EQ(event_count("Level_4_Fail"), 1u);
}

TEST_F(Glass, PressesDuringAJumpAfterDeathOrAfterTheWinDoNothing) {
    struct Case {
        const char* when;
    } cases[] = {{"during a jump"}, {"after death"}, {"after the win"}};
    for (const auto& c : cases) {
        GlassGame g;
        g.enter();
        g.start_and_watch();
        const std::string when = c.when;
        if (when == "during a jump") {
            ASSERT_TRUE(g.jump(g.safe_pane(0) == 1));
            g.h.run_for(0.4);
        } else if (when == "after death") {
            g.jump_and_land(g.safe_pane(0) == 0);
            ASSERT_TRUE(g.me().isDead);
        } else {
            for (int r = 0; r < g.rows(); ++r) g.jump_and_land(g.safe_pane(r) == 1);
            g.jump_and_land(true);
            g.h.run_for(1.2);
            ASSERT_TRUE(g.me().gameOver);
        }
        const glm::vec3 before = g.at();
        const int jumps_heard = static_cast<int>(g.h.engine().audio().records().size());
        if (when == "during a jump") {
            ASSERT_TRUE(g.jump(false)) << when;
            ASSERT_TRUE(g.jump(true)) << when;
        } else {
            // No jump can follow, so the controls have left the screen; the figure still
            // refuses a jump sent to it some other way.
            g.h.run_frames(1);
            EXPECT_FALSE(g.jump(false)) << when << ": the jump controls are still on screen";
            g.me().Movement(false);
            g.me().Movement(true);
        }
        if (when == "during a jump") {
            g.h.run_for(0.8);  // the first jump lands on its own row, not two on
            EXPECT_NEAR(g.at().z, row_z(0), 1e-4f) << when;
        } else {
            g.h.run_for(1.2);
            EXPECT_EQ(g.at(), before) << when;
            EXPECT_EQ(static_cast<int>(g.h.engine().audio().records().size()), jumps_heard) << when << ": no jump sound";
        }
    }
}

TEST_F(Glass, TheFigureWearsTheHairUntilTheStart) {
    store().set_int(game::keys::current_hair, 4);
    enter();
    h.run_frames(1);
    auto shown_style = [&] {
        // The index of the first active child is the style on show, matching the number kept in
        // the store; -1 means that none is shown or there is no set.
        const nf::GameObject* set = me().hair.List_Hair.get();
        for (std::size_t i = 0; set && i < set->child_count(); ++i)
            if (set->child(i)->active_self()) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(shown_style(), 4);
    for (const auto& rb : me().rbs) EXPECT_TRUE(rb->is_kinematic());
    start_level();
    // The stored choice changes after the start, and two frames give the figure the chance to pick
    // it up wrongly.
    store().set_int(game::keys::current_hair, 6);
    h.run_frames(2);
    EXPECT_EQ(shown_style(), 4) << "kept once the level has started";
}

}  // namespace
}  // namespace glassbridge::testing
