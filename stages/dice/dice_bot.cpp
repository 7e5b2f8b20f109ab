#include "stages/dice/dice_bot.h"

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "stages/dice/dice_soilder.h"
#include "stages/dice/dice_texts.h"

namespace dice {

namespace {

constexpr double look_seconds = 0.5;  // from the cards coming up to the tap

// The outcome the lamp shows now, if it is lit and on screen.
std::optional<std::string> lamp_outcome(nf::Engine& engine, const diceSoilder& guard) {
    const nf::GameObject* lamp = guard.FinalOb2.get();
    const nf::Camera* cam = nf::Camera::main(engine);
    if (!lamp || !cam || !lamp->active_in_hierarchy()) return std::nullopt;
    const glm::vec2 screen = engine.input().screen_size();
    for (std::size_t i = 0; i < lamp->child_count(); ++i) {
        const nf::GameObject* model = lamp->child(i);
        if (!model->active_in_hierarchy()) continue;
        const auto at = cam->world_to_screen(model->transform().position(), screen);
        if (at && at->x >= 0.0f && at->y >= 0.0f && at->x <= screen.x && at->y <= screen.y) return model->name();
    }
    return std::nullopt;
}

class DiceBot final : public game::StageBot {
public:
    explicit DiceBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void on_level_start(nf::Engine&) override {
        m_seen.reset();
        m_tapped = false;
        m_panel_seen = -1.0;
    }

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        const auto* guard = engine.find_component<diceSoilder>();
        if (!guard) return;
        if (!m_seen) m_seen = lamp_outcome(engine, *guard);
        // The start control's touch is still down when play begins: lift it first.
        if (input.pointer_held()) {
            input.queue({nf::PointerAction::release, 0, input.pointer_position()});
            return;
        }
        const nf::GameObject* panel = guard->ChoseType.get();
        if (m_tapped || !m_seen || !panel || !panel->active_in_hierarchy()) return;
        // A player looks at the cards a moment before tapping one.
        const double now = engine.time().time;
        if (m_panel_seen < 0.0) m_panel_seen = now;
        if (now - m_panel_seen < look_seconds) return;
        for (std::size_t i = 0; i < guard->list_img_btn.size(); ++i) {
            const outcome_picture* pic = guard->list_img_btn[i].get();
            if (!pic || !pic->sprite()) continue;
            const bool match = pic->sprite()->name == *m_seen;
            if (match != (m_goal == game::AutoplayGoal::win)) continue;
            const glm::vec2 at = engine.ui().canvas_to_screen(pic->get_component<nf::UiRect>()->rect().center());
            input.queue({nf::PointerAction::press, 0, at});
            input.queue({nf::PointerAction::release, 0, at});
            m_tapped = true;
            return;
        }
    }

private:
    game::AutoplayGoal m_goal;
    std::optional<std::string> m_seen;  // the outcome the lamp showed
    bool m_tapped = false;
    double m_panel_seen = -1.0;  // game time the cards came up
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<DiceBot>(goal); }

}  // namespace dice
