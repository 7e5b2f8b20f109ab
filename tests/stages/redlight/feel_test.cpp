// Level 1 as a player feels it: the light sign tells the truth, a red light cannot be
// missed, a shot lands with flash, jolt and tick, the caught player keeps its own mark,
// the finish celebrates, and the shop answers a buy it cannot make.

#include "tests/stages/redlight/redlight_test_support.h"

#include <functional>
#include <optional>

#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "shell/keys.h"
#include "shell/ui_kit.h"
#include "stages/common/feedback_texts.h"
#include "stages/redlight/redlight_level.h"
#include "stages/redlight/redlight_texts.h"

namespace redlight {
namespace {

using testing::RedLight;
using testing::RedLightGame;
namespace fxt = game::fx::texts;
constexpr double frame = 1.0 / 60.0;

std::string sign_text(RedLightGame& g) { return g.find_any("LightText")->get_component<nf::UiText>()->text; }

// Runs one frame and returns the log lines written in it.
std::vector<std::string> lines_of_next_frame(RedLightGame& g) {
    const std::size_t before = g.h.log().captured_texts().size();
    g.h.run_frames(1);
    auto all = g.h.log().captured_texts();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
}

bool has(const std::vector<std::string>& lines, std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(RedLightSign, ShowsNothingOnceTheLevelIsDecided) {
    struct Case {
        const char* what;
        std::function<void(RedLightGame&)> decide;  // from a started level, until it is decided
    } cases[] = {
        // Held through a red light: caught, then shot.
        {"player shot", [](RedLightGame& g) {
             g.press();
             g.run_to_red_light();
             ASSERT_TRUE(g.h.run_until([&] { return g.me().shot; }, 3.0));
         }},
        // A clear run over the line.
        {"finish reached", [](RedLightGame& g) {
             g.watcher().buzztimer = -1.0f;
             g.press();
             ASSERT_TRUE(g.h.run_until([&] { return g.me().finished; }, 15.0));
         }},
        // Standing still until the countdown runs out.
        {"time up", [](RedLightGame& g) {
             g.watcher().timer = 2.0f;
             g.watcher().buzztimer = -1.0f;
             ASSERT_TRUE(g.h.run_until([&] { return g.gm().gameOver; }, 4.0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RedLightGame g;
        g.enter();
        g.start_level();
        g.release();
        g.h.run_frames(1);
        EXPECT_EQ(sign_text(g), texts::sign_go) << "green light while the level runs";
        c.decide(g);
        g.h.run_frames(2);
        EXPECT_EQ(sign_text(g), "");
        // And it stays empty through what follows (the head turning back, the panel).
        g.h.run_for(3.0);
        EXPECT_EQ(sign_text(g), "");
        EXPECT_EQ(g.find_any("LightSign")->get_component<nf::UiImage>()->color.a, 0.0f);
    }
}

TEST_F(RedLight, ARedLightPulsesTheScreenBuzzesAndSoundsItsCue) {
    enter();
    start_level();
    release();
    // The frame the head starts to turn.
    std::vector<std::string> lines;
    while (!watcher().turnhead && now() < 5.0) lines = lines_of_next_frame(*this);
    ASSERT_TRUE(watcher().turnhead);
    EXPECT_EQ(sign_text(*this), texts::sign_stop);
    EXPECT_TRUE(has(lines, fxt::tint));
    EXPECT_TRUE(has(lines, fxt::haptic_warning));
    auto* cue = find_any("LightSign")->get_component<nf::AudioSource>();
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->is_playing());
    // One pulse per red light, not one per frame of it.
    h.run_for(1.0);
    EXPECT_EQ(h.log().count(fxt::haptic_warning), 1u);
}

TEST_F(RedLight, AShotAtThePlayerFlashesShakesAndTicks) {
    enter();
    start_level();
    press();
    run_to_red_light();
    auto* rig = me().game_object().get_component<kit::FigureRig>();
    ASSERT_NE(rig, nullptr);
    const glm::vec3 base = rig->body_material->emission;
    std::vector<std::string> lines;
    while (!me().shot && now() < 30.0) lines = lines_of_next_frame(*this);
    ASSERT_TRUE(me().shot);
    // In the very frame of the shot.
    EXPECT_TRUE(has(lines, fxt::flash));
    EXPECT_TRUE(has(lines, fxt::shake));
    EXPECT_TRUE(has(lines, fxt::haptic_tick));
    EXPECT_GT(rig->body_material->emission.r, base.r + 0.2f) << "the figure itself lights up";
    // The flash passes and the figure keeps its own look.
    h.run_for(0.6);
    EXPECT_NEAR(rig->body_material->emission.r, base.r, 1e-5f);
}

TEST_F(RedLight, TheShotPlayerKeepsItsOwnMarkInItsOwnColor) {
    enter();
    start_level();
    press();
    run_to_red_light();
    ASSERT_TRUE(h.run_until([&] { return me().isDead; }, 1.0));
    nf::GameObject* stays = find_any("PlayerCaughtMark");
    ASSERT_NE(stays, nullptr);
    EXPECT_TRUE(me().alert->active_self());
    EXPECT_FALSE(stays->active_self()) << "the game's own marker says it while it shows";
    ASSERT_TRUE(h.run_until([&] { return me().shot; }, 2.0));
    h.run_for(2.0);
    EXPECT_FALSE(me().alert->active_self());
    EXPECT_TRUE(stays->active_self());
    const glm::vec3 hips = me().game_object().get_component<kit::FigureRig>()->hips->transform().position();
    EXPECT_NEAR(stays->transform().position().x, hips.x, 0.01f);
    EXPECT_NEAR(stays->transform().position().z, hips.z, 0.01f);
    EXPECT_GT(stays->transform().position().y, hips.y);
    // Its colour is not the crowd's.
    auto color_of = [](nf::GameObject* marker) {
        return marker->get_component_in_children<nf::MeshRenderer>(true)->shared_material()->color;
    };
    nf::GameObject* crowd_mark = runners().front()->alert.get();
    EXPECT_NE(color_of(stays), color_of(crowd_mark));
    EXPECT_EQ(color_of(stays), color_of(me().alert.get()));
}

TEST_F(RedLight, TheFinishBurstsAndTheWinnerHopsOnTheSpot) {
    enter();
    start_level();
    watcher().buzztimer = -1.0f;
    press();
    std::vector<std::string> lines;
    while (!me().finished && now() < 15.0) lines = lines_of_next_frame(*this);
    ASSERT_TRUE(me().finished);
    EXPECT_TRUE(has(lines, fxt::confetti));
    EXPECT_TRUE(has(lines, fxt::haptic_success));
    const glm::vec3 at = me().transform().position();
    float highest = at.y;
    const double won = now();
    while (now() < won + 2.0) {
        h.run_frames(1);
        highest = std::max(highest, me().transform().position().y);
        EXPECT_NEAR(me().transform().position().z, at.z, 1e-4f) << "on the spot";
    }
    EXPECT_GT(highest, at.y + 0.3f);
    run_to(won + 3.0 + frame);
    EXPECT_TRUE(panel_shown(game::ui_names::WinPanel));
    EXPECT_NEAR(me().transform().position().y, at.y, 1e-4f) << "back on the ground for the panel";
}

TEST_F(RedLight, ABuyTheCashDoesNotCoverIsDrawnUnavailableAndSaysSo) {
    store().set_int(game::keys::cash, 1500);
    enter();
    ASSERT_TRUE(h.tap_button(game::ui_names::ShopButton));
    ASSERT_TRUE(h.tap_button(game::ui_names::HairSlot[0]));  // 2000
    nf::GameObject* buy = find_any(game::ui_names::BuyButton);
    EXPECT_FALSE(game::ui::is_available(*buy));
    ASSERT_TRUE(h.tap_button(game::ui_names::BuyButton));
    EXPECT_EQ(h.log().count(std::string(fxt::toast) + " " + std::string(fxt::not_enough_cash)), 1u);
    EXPECT_NE(find_any("Toast"), nullptr);
    EXPECT_EQ(hud().cash, 1500);
}

}  // namespace
}  // namespace redlight
