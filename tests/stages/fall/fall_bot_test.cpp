// The stage's --autoplay bot on the real level, driven through the shell's autoplay
// driver as the app drives it: it wins every course through the stage's own win panel
// and its next control, and the lose bot loses.

#include "tests/stages/fall/fall_test_support.h"

#include "shell/autoplay/autoplay_driver.h"
#include "shell/keys.h"
#include "stages/fall/fall_bot.h"
#include "stages/fall/fall_characters.h"

namespace fall::testing {
namespace {

TEST(FallBot, WinsEveryCourseThroughTheStagesOwnPanel) {
    // The blocks slide on the game clock: a later start meets them at other moments.
    for (int course = 0; course < timing::course_count; ++course)
        for (double think : {0.6, 0.93, 1.31}) {
            FallGame g;
            g.kv().set_int(texts::key_level_fall, course);
            const auto r = g.play_with_bot({.goal = game::AutoplayGoal::win, .seconds = 90, .think_seconds = think});
            ASSERT_TRUE(r) << "course " << course << " start after " << think << " s: no result in 90 s";
            EXPECT_TRUE(r->win) << "course " << course << " start after " << think << " s";
            EXPECT_EQ(r->cash, 150) << "course " << course;
            EXPECT_EQ(g.kv().get_int(texts::key_level_fall, -1), (course + 1) % timing::course_count);
            EXPECT_EQ(g.event_count("Level_5_Fail"), 0u) << "course " << course;
            EXPECT_EQ(g.event_count("Level_5_Win"), 1u) << "course " << course << ": its win in the funnel, once";
        }
}

TEST(FallBot, WithTheShopItBuysTheCheapestCharacterItCanAffordOnTheShelf) {
    // Through the menu's characters button, swipes and the shelf's buttons, as a player.
    struct Case {
        const char* what;
        int cash;
        std::vector<int> owned;  // already bought
        int bought;              // -1: nothing, the shelf is left by its exit
    } cases[] = {
        {"the cheapest, one swipe along", 700, {}, 1},
        {"the next one up, two swipes along", 1000, {1}, 2},
        {"too poor for any: nothing bought", 200, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FallGame g;
        g.kv().set_int(game::keys::cash, c.cash);
        for (int i : c.owned) {
            std::string key(character_looks[static_cast<std::size_t>(i)].name);
            for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            g.kv().set_int(key, 1);
        }
        game::AutoplayDriver driver({.goal = game::AutoplayGoal::win, .shop = true}, {{g.stage.level.kind, g.stage.bot}},
                                    nullptr);
        g.enter();
        bool shelf_seen = false;
        for (int frame = 0; frame < 60 * 40 && g.h.engine().scenes().active_name() != texts::scene_menu; ++frame) {
            driver.before_frame(g.h.engine());
            g.h.run_frames(1);
            shelf_seen = shelf_seen || g.h.engine().scenes().active_name() == texts::scene_shop;
        }
        EXPECT_TRUE(shelf_seen) << "the bot went to the shelf";
        ASSERT_EQ(g.h.engine().scenes().active_name(), texts::scene_menu) << "and left it";
        const int price = c.bought < 0 ? 0 : character_looks[static_cast<std::size_t>(c.bought)].price;
        EXPECT_EQ(g.kv().get_int(game::keys::cash, -1), c.cash - price);
        for (int i = 1; i < static_cast<int>(character_looks.size()); ++i) {
            std::string key(character_looks[static_cast<std::size_t>(i)].name);
            for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            const bool want = i == c.bought || std::find(c.owned.begin(), c.owned.end(), i) != c.owned.end();
            EXPECT_EQ(g.kv().get_int(key, 0), want ? 1 : 0) << key;
        }
        EXPECT_EQ(g.kv().get_int(texts::key_current_character, 0), c.bought < 0 ? 0 : c.bought) << "chosen once bought";
    }
}

TEST(FallBot, TheLoseBotNeverBrakesAndLoses) {
    for (int course : {0, 3}) {
        FallGame g;
        g.kv().set_int(texts::key_level_fall, course);
        const auto r = g.play_with_bot({.goal = game::AutoplayGoal::lose, .seconds = 60});
        ASSERT_TRUE(r) << course;
        EXPECT_FALSE(r->win) << course;
        EXPECT_EQ(g.event_count("Level_5_Fail"), 1u) << course;
        EXPECT_EQ(g.kv().get_int(texts::key_level_fall, -1), course) << "a loss keeps the course";
        EXPECT_EQ(g.store().get_int(game::keys::cash, 0), 0);
    }
}

TEST(FallBot, ActsOnlyThroughTheTouch) {
    FallGame g;
    g.enter();
    g.start_level();
    g.release();
    g.h.run_frames(1);
    auto bot = make_bot(game::AutoplayGoal::win);
    bot->on_level_start(g.h.engine());
    const glm::vec3 at = g.me().transform().position();
    const float drag = g.body().drag;
    // Right under the start the way is clear: a player lets go and so does the bot.
    bot->tick(g.h.engine());
    EXPECT_EQ(g.me().transform().position(), at);
    EXPECT_FLOAT_EQ(g.body().drag, drag);
    EXPECT_FALSE(g.h.engine().input().pointer_held());
    // Just above the goal it puts the finger down; the frame makes a brake of it.
    g.place_sticks(g.y_of("Goal") + 2.3f);
    g.h.run_frames(1);
    bot->tick(g.h.engine());
    EXPECT_FALSE(g.h.engine().input().pointer_held()) << "queued, not yet applied";
    g.h.run_frames(1);
    EXPECT_TRUE(g.h.engine().input().pointer_held());
    EXPECT_FLOAT_EQ(g.body().drag, timing::brake_drag);
}

}  // namespace
}  // namespace fall::testing
