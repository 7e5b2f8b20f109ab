#include "stages/tugofwar/tugofwar_bot.h"

#include "engine/engine.h"

namespace tugofwar {

namespace {

// The middle of the field, below the meter and above the hint: no control there.
constexpr glm::vec2 finger_canvas{540.0f, 1100.0f};

class TugBot final : public game::StageBot {
public:
    explicit TugBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void on_level_start(nf::Engine& /*engine*/) override { m_frame = 0; }

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        if (input.pointer_held()) {
            input.queue({nf::PointerAction::release, 0, input.pointer_position()});
            return;
        }
        if (m_goal != game::AutoplayGoal::win) return;
        if (m_frame++ % bot_tap_every != 0) return;
        // Down and up within one frame: a quick tap, counted on the frame it lands.
        const glm::vec2 at = engine.ui().canvas_to_screen(finger_canvas);
        input.queue({nf::PointerAction::press, 0, at});
        input.queue({nf::PointerAction::release, 0, at});
    }

private:
    game::AutoplayGoal m_goal;
    int m_frame = 0;
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<TugBot>(goal); }

}  // namespace tugofwar
