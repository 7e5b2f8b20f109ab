#include "stages/hunter/hunter_bot.h"

#include <utility>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "stages/hunter/enemies_hunter.h"
#include "stages/hunter/hunter_level.h"
#include "stages/hunter/player_hunter.h"
#include "stages/hunter/weapons.h"

namespace hunter {

namespace {

// How close an opponent must be when the bot swings a bat or a knife. The swing takes a
// fifth of a second to come round, so one walking in is met a little farther out than
// one standing; the knife's thrust is short.
constexpr float bat_swing = 1.4f;
constexpr float knife_thrust = 0.8f;
constexpr float knife_thrust_coming = 1.35f;
constexpr float knife_thrust_late = 0.85f;

// A second opponent this near would join the fight: the bot keeps away from it.
constexpr float crowd_distance = 4.0f;

// A gun this near, free to strike, is kept away from by a bat or knife, for as long as
// a player would wait for the others to deal with it (seconds of play).
constexpr float gun_distance = 3.5f;
constexpr double patience = 40.0;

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
            m_since = engine.time().time;
            // The start control's touch is still down: lift it before taking the stick.
            input.queue({nf::PointerAction::release, stick_finger, input.pointer_position()});
            m_let_go = true;
            return;
        }

        const auto [nearest, second] = two_nearest(engine, *me);
        glm::vec2 stick{0.0f};
        glm::vec2 away_from{0.0f};
        if (nearest) {
            const glm::vec3 here = me->transform().position();
            glm::vec3 to = nearest->transform().position() - here;
            to.y = 0.0f;
            const float d = glm::length(to);
            const bool locked = me->round_red && me->round_red->active_self();
            const bool coming = nearest == m_last_nearest && d < m_last_distance - 1e-4f;
            m_last_nearest = nearest;
            m_last_distance = d;
            // A bat or knife coming at the player is met late: its hit volume is live only
            // a fifth of a second after it strikes. A gun is met early: it strikes at once.
            const auto* ai = nearest->get_component<enemies_hunter>();
            const bool gunman = ai && ai->weapon == gun;
            const float swing = me->weapon == bat ? bat_swing
                                : coming          ? (gunman ? knife_thrust_coming : knife_thrust_late)
                                                  : knife_thrust;
            const bool in_swing = locked && (me->weapon == gun || d <= swing);
            if (m_goal == game::AutoplayGoal::win && in_swing) {
                tap_hit(engine);
            } else if (m_goal == game::AutoplayGoal::win && me->weapon != gun && second &&
                       engine.time().time - m_since < patience && gunman_near(engine, here, away_from)) {
                // A gun shoots from its striking distance, before a bat or knife can
                // reach it: keep clear of one while others are left to keep it busy.
                stick = away_from;
            } else if (m_goal == game::AutoplayGoal::win && second && crowded(here, *second)) {
                // Two coming at once is one too many: back off from the second and let
                // them meet each other first.
                glm::vec3 away = here - second->transform().position();
                away.y = 0.0f;
                if (glm::length(away) > 0.0f) stick = glm::normalize(glm::vec2(away.x, away.z));
            } else if (d > 0.3f) {
                stick = glm::vec2(to.x, to.z) / d;
                // Locked: one walking in is awaited; otherwise the last steps are slower,
                // so the bot does not walk through its target.
                if (m_goal == game::AutoplayGoal::win && locked) stick *= coming ? 0.0f : 0.35f;
            }
        }
        steer(engine, stick);
    }

private:
    // The nearest living opponent and the one after it.
    static std::pair<const nf::GameObject*, const nf::GameObject*> two_nearest(nf::Engine& engine,
                                                                              const player_hunter& me) {
        const nf::GameObject* opponents = engine.find(names::opponents);
        const nf::GameObject* best[2] = {nullptr, nullptr};
        float best_d[2] = {0.0f, 0.0f};
        if (!opponents) return {nullptr, nullptr};
        for (std::size_t i = 0; i < opponents->child_count(); ++i) {
            const nf::GameObject* o = opponents->child(i);
            // The dead are gone from the arena; their corpses lie under the same parent.
            if (!o->active_self() || !o->get_component<enemies_hunter>()) continue;
            const float d = glm::distance(o->transform().position(), me.transform().position());
            if (!best[0] || d < best_d[0]) {
                best[1] = best[0];
                best_d[1] = best_d[0];
                best[0] = o;
                best_d[0] = d;
            } else if (!best[1] || d < best_d[1]) {
                best[1] = o;
                best_d[1] = d;
            }
        }
        return {best[0], best[1]};
    }

    // A gun in an opponent's hand within `gun_distance` that is not in the middle of an
    // attack; `away` is the stick's way from it.
    static bool gunman_near(nf::Engine& engine, const glm::vec3& here, glm::vec2& away) {
        const nf::GameObject* opponents = engine.find(names::opponents);
        if (!opponents) return false;
        for (std::size_t i = 0; i < opponents->child_count(); ++i) {
            const nf::GameObject* o = opponents->child(i);
            const auto* ai = o->get_component<enemies_hunter>();
            if (!o->active_self() || !ai || ai->weapon != gun || ai->attacking) continue;
            glm::vec3 off = here - o->transform().position();
            off.y = 0.0f;
            const float d = glm::length(off);
            if (d >= gun_distance) continue;
            away = d > 0.0f ? glm::vec2(off.x, off.z) / d : glm::vec2(0.0f, -1.0f);
            return true;
        }
        return false;
    }

    // The second opponent is close enough to join a fight the bot would start.
    static bool crowded(const glm::vec3& here, const nf::GameObject& second) {
        return glm::distance(here, second.transform().position()) < crowd_distance;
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
    const nf::GameObject* m_last_nearest = nullptr;  // compared by identity only
    float m_last_distance = 0.0f;
    double m_since = 0.0;  // game time play began
    bool m_let_go = false;
    bool m_on_stick = false;
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<HunterBot>(goal); }

}  // namespace hunter
