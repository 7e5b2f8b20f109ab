#include "stages/fall/fall_bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/script/input_script.h"
#include "stages/fall/character.h"
#include "stages/fall/character_scroller.h"
#include "stages/fall/checker.h"
#include "stages/fall/coin_store.h"
#include "stages/fall/kill_zone.h"
#include "stages/fall/player_control.h"
#include "stages/fall/fall_figure.h"
#include "stages/fall/shuttle.h"
#include "stages/fall/fall_texts.h"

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

    // The character shelf, from the menu's characters button: the cheapest character the
    // coins cover is swiped to the centre, bought and chosen; with none, the shelf is left
    // by its exit. A finger's taps and swipes only, a moment apart as a player's are.
    bool shop_step(nf::Engine& e) override {
        const double now = e.time().time;
        auto* shelf = e.find_component<CharacterScroller>();
        switch (m_shelf) {
        case Shelf::menu:
            if (!tap(e, texts::ui_characters)) return false;  // no shelf on this menu
            m_shelf = Shelf::opening;
            m_give_up_at = now + 2.0;
            return true;
        case Shelf::opening:
            if (shelf) {
                m_shelf = Shelf::browsing;
                m_next_at = now + shelf_pace;
            }
            return shelf || now < m_give_up_at;
        case Shelf::browsing:
            if (!shelf) return false;
            if (m_swipe_frame >= 0) {
                swipe_frame(e);
                return true;
            }
            if (now < m_next_at) return true;
            browse(e, *shelf);
            m_next_at = now + shelf_pace;
            return true;
        case Shelf::leaving:
            return shelf && now < m_give_up_at;
        }
        return false;
    }

private:
    enum class Shelf { menu, opening, browsing, leaving };
    static constexpr double shelf_pace = 0.5;  // seconds between a player's moves on the shelf
    static constexpr int swipe_frames = 8;     // a short swipe: one step along the row
    static constexpr float swipe_step = 10.0f; // canvas units a frame

    static bool tap(nf::Engine& e, std::string_view control) {
        auto p = nf::find_control_point(e, control);
        if (!p) return false;
        e.input().queue({nf::PointerAction::press, 0, *p});
        e.input().queue({nf::PointerAction::release, 0, *p});
        return true;
    }

    void leave(nf::Engine& e, std::string_view control) {
        tap(e, control);
        m_shelf = Shelf::leaving;
        m_give_up_at = e.time().time + 2.0;
    }

    void browse(nf::Engine& e, CharacterScroller& shelf) {
        const Character* centred = shelf.centred();
        if (!centred) return leave(e, texts::ui_exit);
        const int at = centred->characterSequenceNumber;
        if (m_target < 0) {
            // The cheapest one still locked that the coins cover.
            const int coins = CoinStore(e.store()).balance();
            for (auto& h : shelf.listCharacter) {
                const Character* c = h ? h->get_component<Character>() : nullptr;
                if (!c || c->IsUnlocked() || c->price > coins) continue;
                if (m_target < 0 || c->price < m_target_price) {
                    m_target = c->characterSequenceNumber;
                    m_target_price = c->price;
                }
            }
            if (m_target < 0) return leave(e, texts::ui_exit);
        }
        if (at == m_target) {
            if (centred->IsUnlocked()) return leave(e, texts::ui_select);
            if (!tap(e, texts::ui_unlock)) return leave(e, texts::ui_exit);
            return;
        }
        if (m_last_at >= 0 && std::abs(at - m_target) > std::abs(m_last_at - m_target)) m_swipe_dir = -m_swipe_dir;
        if (++m_swipes > 3 * static_cast<int>(shelf.listCharacter.size())) return leave(e, texts::ui_exit);
        m_last_at = at;
        m_swipe_sign = (m_target > at ? 1.0f : -1.0f) * m_swipe_dir;
        m_swipe_frame = 0;
        swipe_frame(e);
    }

    // One frame of a short sideways swipe low on the screen: down, slide, up.
    void swipe_frame(nf::Engine& e) {
        const float x = 540.0f - m_swipe_sign * swipe_step * swipe_frames / 2 + m_swipe_sign * swipe_step * static_cast<float>(m_swipe_frame);
        const glm::vec2 at = e.ui().canvas_to_screen({x, 1100.0f});
        auto& input = e.input();
        if (m_swipe_frame == 0) {
            input.queue({nf::PointerAction::press, 0, at});
        } else if (m_swipe_frame <= swipe_frames) {
            input.queue({nf::PointerAction::move, 0, at});
        } else {
            input.queue({nf::PointerAction::release, 0, at});
            m_swipe_frame = -1;
            return;
        }
        ++m_swipe_frame;
    }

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
    Shelf m_shelf = Shelf::menu;
    double m_next_at = 0.0, m_give_up_at = 0.0;
    int m_target = -1, m_target_price = 0;  // the character to buy, by its place on the shelf
    int m_last_at = -1;                     // the centred place before the last swipe
    int m_swipes = 0;
    int m_swipe_frame = -1;                 // the frame of the swipe under way; -1: none
    float m_swipe_sign = 1.0f;
    float m_swipe_dir = 1.0f;               // a finger moving right walks up the row, until seen otherwise
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<FallBot>(goal); }

}  // namespace fall
