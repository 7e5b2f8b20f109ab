// What a played candy writes, compared with the game's literal texts: the log lines of a
// carving and of a crack, the pieces' tags before and after a touch, the win view's and
// the guard's timed calls, the guard's animator names and its firing clip's events, the
// countdown's time-up text and the events.

#include "tests/stages/candy/candy_test_support.h"

#include "tests/support/level_writes.h"

namespace candy::testing {
namespace {

using game::testing::LevelWrites;
using game::testing::Texts;
using game::testing::TextSet;

TEST(CandyTexts, ACarvedAndACrackedCandyWriteTheirTexts) {
    struct Case {
        game::AutoplayGoal goal;
        TextSet lines;
        Texts events;
        const char* call;  // the timed call the result makes, a second long
    } cases[] = {
        {game::AutoplayGoal::win, {"throw"}, {"Level_2_Start", "Level_2_Win", "Level_2_Start"}, "CandyWin"},
        {game::AutoplayGoal::lose, {"Fail"}, {"Level_2_Start", "Level_2_Fail", "Level_2_Retry", "Level_2_Start"},
         "CandyDie"},
    };
    for (const auto& c : cases) {
        const bool win = c.goal == game::AutoplayGoal::win;
        SCOPED_TRACE(win ? "carved" : "cracked");
        CandyGame g;
        LevelWrites w(g);
        g.store().set_string("config_level_open", "2");  // after the win, this level again
        std::vector<nf::Handle<nf::GameObject>> outer, inside;
        bool decided = false;
        std::size_t untagged_outer = 0, untagged_inside = 0;
        game::testing::Timeline t;
        Texts fired_clip;
        const auto result = g.play_with_bot({.goal = c.goal, .seconds = 60, .watch = [&] {
            if (!g.gm().startLevel || decided) return;
            candySoilder& guard = g.guard();
            if (outer.empty()) {
                EXPECT_FLOAT_EQ(guard.anim->get_float("Blend"), 1.0f) << "the guard holds its gun ready";
                EXPECT_TRUE(game::testing::has_parameter(*guard.anim, "Fire", nf::ParamType::trigger));
                for (nf::GameObject* p : g.outer()) {
                    EXPECT_TRUE(p->compare_tag("extra"));
                    outer.emplace_back(p);
                }
                for (nf::GameObject* p : g.inside()) {
                    EXPECT_TRUE(p->compare_tag("inside"));
                    inside.emplace_back(p);
                }
            }
            if (!g.gm().gameOver) return;
            if (!t.first("decided")) {
                t.mark("decided", g.now());
                for (auto& p : outer) untagged_outer += p && p->compare_tag("Untagged");
                for (auto& p : inside) untagged_inside += p && p->compare_tag("Untagged");
            }
            nf::Component& caller = win ? static_cast<nf::Component&>(guard) : g.gm();
            if (caller.is_invoking(c.call)) t.mark("calling", g.now());
            if (guard.gun->active_self() && fired_clip.empty()) fired_clip = game::testing::clip_events_now(*guard.anim);
            decided = g.shown(win ? game::ui_names::WinPanel : game::ui_names::FailPanel);
        }});
        ASSERT_TRUE(result) << "no result within 60 s";
        EXPECT_EQ(result->win, win);
        EXPECT_EQ(w.logged_of({"throw", "Fail"}), c.lines);
        EXPECT_EQ(w.events(), c.events);
        ASSERT_FALSE(outer.empty());
        // A touched piece loses its tag: every outer piece on a carving, one shape piece on a crack.
        EXPECT_EQ(untagged_outer, win ? outer.size() : 0u);
        EXPECT_EQ(untagged_inside, win ? 0u : 1u);
        const auto calling = t.all("calling");
        ASSERT_FALSE(calling.empty()) << "no timed call named " << c.call;
        EXPECT_NEAR(calling.back() - *t.first("decided"), 1.0, 2.5 / 60.0) << c.call << " a second on";
        if (!win) {
            EXPECT_EQ(fired_clip, (Texts{"TurnOnGun", "Shoot"})) << "the firing clip calls the gun, then the muzzle";
        }
    }
}

TEST(CandyTexts, TheCountdownReadsZeroWhenTimeIsUp) {
    CandyGame g(entry_with_timer(2.0f));
    g.enter();
    g.start_level();
    auto* text = g.find_any(names::timer_text)->get_component<nf::UiText>();
    ASSERT_TRUE(g.h.run_until([&] { return g.gm().gameOver; }, 3.0));
    EXPECT_EQ(text->text, "0:0");
}

}  // namespace
}  // namespace candy::testing
