#include "stages/redlight/redlight_bot.h"

#include "engine/engine.h"
#include "stages/redlight/detector.h"

namespace redlight {

namespace {

// Where the bot's finger lands: the field below the HUD's top bar, away from any control.
constexpr glm::vec2 finger_canvas{540.0f, 1250.0f};

class RedLightBot final : public game::StageBot {
public:
    explicit RedLightBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        // Events queued in the last tick have been applied by the frame that ran since.
        const bool held = input.pointer_held();

        bool hold = true;
        if (m_goal == game::AutoplayGoal::win) {
            const Detector* watcher = find_watcher(engine);
            // The head starts turning in the frame turnhead rises and is back (flag
            // lowered) in the frame it falls.
            hold = !(watcher && watcher->turnhead);
        }

        if (hold && !held) {
            input.queue({nf::PointerAction::press, 0, engine.ui().canvas_to_screen(finger_canvas)});
        } else if (!hold && held) {
            input.queue({nf::PointerAction::release, 0, input.pointer_position()});
        }
    }

private:
    // The level has one watcher: it is looked for again only once it is gone or out of
    // the scene, not through the whole tree every frame.
    const Detector* find_watcher(nf::Engine& engine) {
        if (Detector* w = m_watcher.get(); w && w->game_object().active_in_hierarchy()) return w;
        Detector* w = engine.find_component<Detector>();
        m_watcher = w;
        return w;
    }

    game::AutoplayGoal m_goal;
    nf::Handle<Detector> m_watcher;
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<RedLightBot>(goal); }

}  // namespace redlight
