#include "stages/hunter/hunter_bot.h"

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "stages/hunter/hunter_level.h"
#include "stages/hunter/player_hunter.h"
#include "stages/hunter/weapons.h"

namespace hunter {

namespace {

// How close a bat or knife must be before the bot swings: the swing reaches forward
// about this far from the player's feet.
constexpr float melee_swing = 1.2f;

constexpr int stick_finger = 0;
constexpr int hit_finger = 1;

class HunterBot final : public game::StageBot {
public:
    explicit HunterBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        const player_hunter* me = player_hunter::Instance.get();
        if (!me) return;
        if (!m_let_go) {
            // The start control's touch is still down: lift it before taking the stick.
            input.queue({nf::PointerAction::release, stick_finger, input.pointer_position()});
            m_let_go = true;
            return;
        }

        const nf::GameObject* nearest = nearest_opponent(engine, *me);
        glm::vec2 stick{0.0f};
        if (nearest) {
            glm::vec3 to = nearest->transform().position() - me->transform().position();
            to.y = 0.0f;
            const float d = glm::length(to);
            const bool locked = me->round_red && me->round_red->active_self();
            const bool in_swing = locked && (me->weapon == gun || d <= melee_swing);
            if (m_goal == game::AutoplayGoal::win && in_swing) {
                tap_hit(engine);
            } else if (d > 0.3f) {
                stick = glm::vec2(to.x, to.z) / d;
                // The last steps are slower, so the bot does not walk through its target.
                if (m_goal == game::AutoplayGoal::win && locked) stick *= 0.35f;
            }
        }
        steer(engine, stick);
    }

private:
    static const nf::GameObject* nearest_opponent(nf::Engine& engine, const player_hunter& me) {
        const nf::GameObject* opponents = engine.find(names::opponents);
        if (!opponents) return nullptr;
        const nf::GameObject* best = nullptr;
        float best_d = 0.0f;
        for (std::size_t i = 0; i < opponents->child_count(); ++i) {
            const nf::GameObject* o = opponents->child(i);
            if (!o->active_self()) continue;  // the dead are gone from the arena
            const float d = glm::distance(o->transform().position(), me.transform().position());
            if (!best || d < best_d) {
                best = o;
                best_d = d;
            }
        }
        return best;
    }

    glm::vec2 canvas_of_stick(glm::vec2 axes) const {
        return glm::vec2(controls::stick_x, controls::stick_y) + glm::vec2(axes.x, -axes.y) * controls::stick_radius;
    }

    // The thumb stays on the stick; moving it there is what steers.
    void steer(nf::Engine& engine, glm::vec2 axes) {
        auto& input = engine.input();
        const bool want = glm::length(axes) > 0.0f;
        if (want && !m_on_stick) {
            input.queue({nf::PointerAction::press, stick_finger, engine.ui().canvas_to_screen(canvas_of_stick({0, 0}))});
            m_on_stick = true;
        }
        if (!want && m_on_stick) {
            input.queue({nf::PointerAction::release, stick_finger, engine.ui().canvas_to_screen(canvas_of_stick({0, 0}))});
            m_on_stick = false;
            return;
        }
        if (want) input.queue({nf::PointerAction::move, stick_finger, engine.ui().canvas_to_screen(canvas_of_stick(axes))});
    }

    void tap_hit(nf::Engine& engine) {
        const glm::vec2 at = engine.ui().canvas_to_screen({controls::hit_x, controls::hit_y});
        engine.input().queue({nf::PointerAction::press, hit_finger, at});
        engine.input().queue({nf::PointerAction::release, hit_finger, at});
    }

    game::AutoplayGoal m_goal;
    bool m_let_go = false;
    bool m_on_stick = false;
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<HunterBot>(goal); }

}  // namespace hunter
