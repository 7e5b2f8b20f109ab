// What a played match writes, compared with the game's literal texts and numbers: the
// result's log line and events, the result panel's delay, a tap's step and the drift,
// the push into the gap, the team tags and the animator triggers the teams answer to.

#include "tests/stages/tugofwar/tugofwar_test_support.h"

#include "shell/ui_names.h"
#include "tests/support/level_writes.h"
#include "tests/support/timeline.h"

namespace tugofwar::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::TextSet;

bool has_trigger(const nf::Animator& a, std::string_view name) {
    return game::testing::has_parameter(a, name, nf::ParamType::trigger);
}

TEST(TugTexts, APlayedMatchWritesItsResult) {
    struct Case {
        bool tap;  // tap fast to win, or never touch and drift into the gap
        TextSet lines;
        Texts events;
        std::string_view panel;
        float toward_gap;  // × forward: where the losers are pushed
    } cases[] = {
        {true, {"Win"}, {"Level_3_Start", "Level_3_Win"}, game::ui_names::WinPanel, 1.0f},
        {false, {"Loose"}, {"Level_3_Start", "Level_3_Fail"}, game::ui_names::FailPanel, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap ? "tapping" : "never touching");
        TugGame g;
        LevelWrites w(g);
        g.enter();
        g.start_level();
        pullControl& z = g.zone();
        for (const auto* team : {&z.playerRb, &z.enemyRb})
            for (const auto& rb : *team) {
                const auto* anim = rb->get_component<nf::Animator>();
                EXPECT_TRUE(has_trigger(*anim, "Pull") && has_trigger(*anim, "Victory")) << rb->game_object().name();
            }
        for (const auto& rb : z.playerRb) EXPECT_TRUE(rb->game_object().compare_tag("Player"));
        for (const auto& rb : z.enemyRb) EXPECT_TRUE(rb->game_object().compare_tag("enemy"));

        // A tap pulls 5 units a second of one frame; with no finger the rope drifts back
        // at 0.5 units a second.
        const glm::vec3 before = g.assembly().position();
        if (c.tap) {
            g.press();
            g.h.run_frames(1);
            EXPECT_NEAR(g.gained(before), 5.0f / 60.0f, 1e-5f);
            g.release();
            g.h.run_frames(1);
            g.tap_until_decided(5, 30.0);
        } else {
            g.h.run_for(1.0);
            EXPECT_NEAR(g.gained(before), -0.5f, 0.01f);
            g.h.run_until([&] { return z.gameEnd; }, 20.0);
        }
        ASSERT_TRUE(z.gameEnd);
        EXPECT_EQ(w.logged_of({"Win", "Loose"}), c.lines);
        const auto decided = w.first_line(*c.lines.begin());
        ASSERT_TRUE(decided.has_value());

        // The losers fly off at 200 units of impulse towards the gap.
        g.h.run_frames(1);
        for (const auto& rb : c.tap ? z.enemyRb : z.playerRb)
            EXPECT_NEAR(glm::dot(rb->velocity(), z.transform().forward()) * c.toward_gap, 200.0f / rb->mass(), 0.2f);

        // The panel two seconds after the result.
        game::testing::Timeline t;
        while (g.now() < *decided + 3.0) {
            if (g.shown(c.panel) && !t.first("panel")) t.mark("panel", g.now());
            g.h.run_frames(1);
        }
        t.expect_due("panel", *decided + 2.0);
        EXPECT_EQ(w.events(), c.events);
        for (const auto& rb : c.tap ? z.playerRb : z.enemyRb)
            EXPECT_EQ(rb->get_component<nf::Animator>()->current_state(), "victory") << "the winners cheer";
    }
}

}  // namespace
}  // namespace tugofwar::testing
