#include "stages/fall/fall_bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "stages/fall/checker.h"
#include "stages/fall/kill_zone.h"
#include "stages/fall/player_control.h"
#include "stages/fall/fall_figure.h"
#include "stages/fall/shuttle.h"

namespace fall {

namespace {

constexpr glm::vec2 finger_canvas{540.0f, 1250.0f};
constexpr double lookahead = 3.0;   // seconds of fall it checks
constexpr double sample = 0.01;     // seconds between the checks
constexpr float top_speed = 22.0f;  // m/s: faster, it brakes once

// A box's world extent along one axis.
struct Span {
    float lo, hi;
};
Span y_span(const nf::BoxCollider& box) {
    const float y = box.transform().position().y + box.center().y;
    const float half = box.size().y * box.transform().lossy_scale().y / 2;
    return {y - half, y + half};
}

class FallBot final : public game::StageBot {
public:
    explicit FallBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        const bool held = input.pointer_held();
        const bool hold = m_goal == game::AutoplayGoal::win && want_brake(engine);
        if (hold && !held) {
            input.queue({nf::PointerAction::press, 0, engine.ui().canvas_to_screen(finger_canvas)});
        } else if (!hold && held) {
            input.queue({nf::PointerAction::release, 0, input.pointer_position()});
        }
    }

private:
    bool want_brake(nf::Engine& e) const {
        auto* me = e.find_component<PlayerControl>();
        auto* rb = me ? me->rigidbody.get() : nullptr;
        if (!rb) return false;
        const float feet = me->transform().position().y;
        const float x = me->transform().position().x;
        const float v = std::max(0.0f, -rb->velocity().y);
        const float g = std::abs(e.system<nf::PhysicsWorld>().gravity().y);
        const float sticks = feet + figure_size::stick_height;
        // How far the figure travels before a brake takes hold: a frame or two of fall,
        // then the drag halves the speed each step.
        const float stopping = v * 0.1f + 1.0f;

        const double now = e.time().time;
        // Sticks out inside a narrows, or beside a sliding block, would touch it.
        for (auto* zone : e.find_components<KillZone>())
            if (auto* box = zone->get_component<nf::BoxCollider>()) {
                const Span s = y_span(*box);
                if (sticks - s.hi < stopping + 0.3f && sticks > s.lo - 0.3f) return false;
            }
        for (auto* block : e.find_components<Shuttle>())
            if (auto* box = block->get_component<nf::BoxCollider>()) {
                // Never stop in a block's path: once the figure is going through, it goes on.
                const Span s = y_span(*box);
                if (feet < s.hi + 0.3f && feet + figure_size::body_height + 0.3f > s.lo) return false;
                if (beside_sticks(*block, *box, x, sticks, v, now)) return false;
            }
        for (auto* goal : e.find_components<Checker>())
            if (auto* box = goal->get_component<nf::BoxCollider>())
                if (sticks - y_span(*box).hi < v * 0.05f + 0.2f && sticks > y_span(*box).lo) return true;
        for (auto* block : e.find_components<Shuttle>()) {
            auto* box = block->get_component<nf::BoxCollider>();
            if (!box) continue;
            const Span s = y_span(*box);
            const float gap = feet - s.hi;
            if (gap < -figure_size::body_height - 0.6f || gap > stopping + 2.5f) continue;
            if (blocked_in_fall(*block, *box, x, feet, v, g, now)) return true;
        }
        return false;
    }

    // Whether the sticks, put out now, would be in the block's plane within its reach.
    static bool beside_sticks(const Shuttle& block, const nf::BoxCollider& box, float x, float sticks, float v, double now) {
        constexpr double soon = 0.12;  // the sticks' first moments out
        const Span s = y_span(box);
        const float lowest = sticks - v * static_cast<float>(soon) - 0.3f;
        if (sticks + 0.3f < s.lo || lowest > s.hi) return false;
        const float half = box.size().x * box.transform().lossy_scale().x / 2;
        const float base_x = block.transform().position().x - block.transform().local_position().x;
        for (double t = 0.0; t <= soon; t += sample)
            if (std::abs(base_x + block.x_at(now + t) - x) - half < figure_size::stick_reach + 0.4f) return true;
        return false;
    }

    // Whether a free fall from here meets the block while it is across the figure's way.
    static bool blocked_in_fall(const Shuttle& block, const nf::BoxCollider& box, float x, float feet, float v, float g,
                                double now) {
        const Span s = y_span(box);
        const float half = box.size().x * box.transform().lossy_scale().x / 2;
        const float base_x = block.transform().position().x - block.transform().local_position().x;
        const float reach = half + figure_size::body_radius + 0.35f;
        for (double t = 0.0; t <= lookahead; t += sample) {
            const float y = feet - static_cast<float>(v * t + 0.5 * g * t * t);  // the feet then
            if (y + figure_size::body_height + 0.3f < s.lo) break;                // passed below it
            if (y - 0.3f > s.hi) continue;                                         // still above it
            const float bx = base_x + block.x_at(now + t);
            if (std::abs(bx - x) < reach) return true;
        }
        return false;
    }

    game::AutoplayGoal m_goal;
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<FallBot>(goal); }

}  // namespace fall
