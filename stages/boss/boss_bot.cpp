#include "stages/boss/boss_bot.h"

#include <cmath>
#include <optional>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "stages/boss/boss_texts.h"

namespace boss {

namespace {

// Where the bot taps: within this distance of the centre, or at least this far out.
constexpr float centre_window = 18.0f;
constexpr float edge_window = 262.0f;

class BossBot final : public game::StageBot {
public:
    explicit BossBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        if (input.pointer_held()) {  // the start control's touch
            input.queue({nf::PointerAction::release, 0, input.pointer_position()});
            return;
        }
        const nf::GameObject* marker = engine.find(texts::names::marker);
        nf::GameObject* hit = engine.find(texts::names::hit_button);
        if (!marker || !hit || !hit->active_in_hierarchy() || !marker->active_in_hierarchy()) return;
        const float x = marker->transform().local_position().x;
        // A frozen marker means the last hit is still landing: wait until it sweeps again.
        const bool moving = m_last && std::abs(x - *m_last) > 1e-3f;
        m_last = x;
        if (!moving) return;
        const bool in_window = m_goal == game::AutoplayGoal::win ? std::abs(x) < centre_window : std::abs(x) > edge_window;
        if (!in_window) return;
        const glm::vec2 at = engine.ui().canvas_to_screen(hit->get_component<nf::UiRect>()->rect().center());
        input.queue({nf::PointerAction::press, 0, at});
        input.queue({nf::PointerAction::release, 0, at});
        m_last.reset();  // look again from the next frame
    }

private:
    game::AutoplayGoal m_goal;
    std::optional<float> m_last;  // the marker's place last frame
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<BossBot>(goal); }

}  // namespace boss
