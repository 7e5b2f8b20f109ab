/*
 * Fills the shell's HudFeedback with callbacks that answer HUD events with effects and haptics.
 * The callbacks capture nothing: each asks canvasmanager for the engine when it fires and does
 * nothing if there is no HUD, so the set can be built before the HUD exists.
 */
#include "stages/common/feedback_hud.h"

#include <fmt/format.h>

#include <string>

#include "engine/engine.h"
#include "shell/gamemanager.h"
#include "stages/common/feedback.h"
#include "stages/common/feedback_texts.h"

namespace game::fx {

namespace {
// Where the win card's reward pill and the result panel's cash counter sit on the canvas.
constexpr glm::vec2 reward_spot{540.0f, 1060.0f};
constexpr glm::vec2 counter_spot{830.0f, 150.0f};

nf::Engine* hud_engine() {
    auto* hud = canvasmanager::Instance.get();
    return hud ? &hud->engine() : nullptr;
}
}  // namespace

HudFeedback hud_feedback() {
    HudFeedback f;
    f.buy_refused = [](int, int) {
        if (nf::Engine* e = hud_engine()) {
            toast(*e, {.text = std::string(texts::not_enough_cash)});
            haptic(*e, Haptic::warning);
        }
    };
    f.hair_unlocked = [](int) {
        nf::Engine* e = hud_engine();
        if (!e) return;
        // Only the confetti needs the figure; without a manager or a skin object the text and the
        // haptic still play.
        if (auto* gm = Gamemanager::Instance.get())
            if (auto* figure = gm->SkinObject.get())
                confetti(*e, {.at = figure->transform().position() + glm::vec3(0.0f, 0.4f, 0.0f), .count = 120, .speed = 5.0f,
                              .lifetime = 1.6f, .size = 0.09f});
        float_text(*e, {.text = std::string(texts::new_style), .at = {540.0f, 520.0f}, .font_size = 90.0f});
        haptic(*e, Haptic::success);
    };
    f.paying = [](int amount) {
        nf::Engine* e = hud_engine();
        if (!e) return;
        coins_to_counter(*e, {.from = reward_spot, .to = counter_spot});
        // Starts 80 units above the reward pill, at y 980, so the amount does not cover it as the
        // coins leave.
        float_text(*e, {.text = fmt::format("+{}", amount), .at = reward_spot - glm::vec2(0.0f, 80.0f)});
        haptic(*e, Haptic::success);
    };
    f.banner_asked = [] {
        if (nf::Engine* e = hud_engine()) toast(*e, {.text = std::string(texts::banner_requested), .y = 240.0f});
    };
    return f;
}

}  // namespace game::fx
