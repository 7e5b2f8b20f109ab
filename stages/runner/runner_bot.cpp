#include "stages/runner/runner_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "stages/runner/control_level.h"
#include "stages/runner/player_movement.h"
#include "stages/runner/runner_level.h"
#include "stages/runner/runner_texts.h"

namespace runner {

namespace {


constexpr float finger_canvas_y = 1250.0f;
constexpr float look_ahead = 7.0f;     // units of road ahead the bot weighs
constexpr float look_behind = 0.6f;    // a hazard just passed still matters
constexpr float clearance = 0.45f;     // runner half-width and a margin
constexpr float no_crossing = 3.0f;    // units ahead within which the runner cannot get past a hazard sideways

struct Span {
    float lo, hi;  // across the road, from its centre line
};

// What the bot remembers of one hazard: the road it has been seen to cover since it
// landed, and how fast it was last seen moving across.
struct Seen {
    Span covered;
    float centre = 0.0f;
    float speed = 0.0f;  // units/s across the road
};

// Where along the road a place is, read from above: a hazard still dropping in (or a
// bend that climbs) must not be matched to another stretch of the road.
float along_road(const nf::VertexPath& path, glm::vec3 p) {
    const float first = path.closest_distance(p);
    p.y = path.point_at_distance(first, nf::EndOfPathInstruction::stop).y;
    return path.closest_distance(p);
}

float across_road(const nf::VertexPath& path, float along, const glm::vec3& p) {
    const glm::vec3 centre = path.point_at_distance(along, nf::EndOfPathInstruction::stop);
    return glm::dot(p - centre, path.normal_at_distance(along, nf::EndOfPathInstruction::stop));
}

// The drawn extent of a hazard across the road, with where along the road it is and
// whether it has landed on it.
bool extent(const nf::GameObject& h, const nf::VertexPath& path, Span& span, float& along, bool& landed) {
    bool any = false;
    span = {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    along = along_road(path, h.transform().position());
    landed = h.transform().position().y - path.point_at_distance(along, nf::EndOfPathInstruction::stop).y < 1.0f;
    const glm::vec3 centre = path.point_at_distance(along, nf::EndOfPathInstruction::stop);
    const glm::vec3 across = path.normal_at_distance(along, nf::EndOfPathInstruction::stop);
    for (auto* r : h.get_components_in_children<nf::MeshRenderer>()) {
        if (!r->mesh) continue;
        // One walk up the parents per part, not one per corner: the bot reads every
        // hazard on the road each frame.
        const glm::mat4 to_world = r->game_object().transform().local_to_world();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner{(c & 1) ? r->mesh->bounds_max.x : r->mesh->bounds_min.x,
                                   (c & 2) ? r->mesh->bounds_max.y : r->mesh->bounds_min.y,
                                   (c & 4) ? r->mesh->bounds_max.z : r->mesh->bounds_min.z};
            const float lateral = glm::dot(glm::vec3(to_world * glm::vec4(corner, 1.0f)) - centre, across);
            span.lo = std::min(span.lo, lateral);
            span.hi = std::max(span.hi, lateral);
            any = true;
        }
    }
    return any;
}

class RunnerBot final : public game::StageBot {
public:
    explicit RunnerBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void on_level_start(nf::Engine&) override {
        m_seen.clear();
        m_last_me = -1.0f;
    }

    void tick(nf::Engine& engine) override {
        auto* level = runner::Control_level::Instance.get();
        nf::GameObject* player = engine.find(names::player);
        nf::GameObject* model = engine.find(names::model);
        if (!level || !level->cs_road || !player || !model) return hold(engine, 0.0f, 1.5f);
        auto* steer = player->get_component<runner::PlayerMovement>();
        const float limit = steer ? steer->limitX : 1.5f;
        const nf::VertexPath& path = level->cs_road->path();
        const float me = along_road(path, model->transform().position());
        const float me_across = across_road(path, me, model->transform().position());
        if (const float dt = static_cast<float>(engine.time().delta); dt > 0.0f && m_last_me >= 0.0f && me > m_last_me)
            m_runner_speed = (me - m_last_me) / dt;
        m_last_me = me;

        std::vector<std::pair<float, Span>> ahead;  // distance ahead, span
        for (std::string_view tag : {texts::tag_obstacle, texts::tag_thorn, texts::tag_saw}) {
            for (nf::GameObject* h : engine.find_all_with_tag(tag)) {
                if (!h->active_in_hierarchy()) continue;
                Span s;
                float along = 0.0f;
                bool landed = false;
                if (!extent(*h, path, s, along, landed)) continue;
                const float gap = along - me;
                // A moving hazard blocks all the road it has been seen to cover once
                // down, and where it is heading by the time the runner gets there.
                if (landed) {
                    const float centre = (s.lo + s.hi) * 0.5f;
                    auto [it, fresh] = m_seen.try_emplace(h, Seen{s, centre, 0.0f});
                    Seen& seen = it->second;
                    if (!fresh) {
                        const float dt = static_cast<float>(engine.time().delta);
                        if (dt > 0.0f) seen.speed = (centre - seen.centre) / dt;
                        seen.centre = centre;
                        seen.covered = {std::min(seen.covered.lo, s.lo), std::max(seen.covered.hi, s.hi)};
                    }
                    const float reach = std::max(0.0f, gap) / std::max(m_runner_speed, 1.0f) + 0.5f;
                    s = seen.covered;
                    if (seen.speed < 0.0f) s.lo = std::min(s.lo, s.lo + seen.speed * reach);
                    if (seen.speed > 0.0f) s.hi = std::max(s.hi, s.hi + seen.speed * reach);
                }
                if (gap > -look_behind && gap < look_ahead) ahead.emplace_back(gap, s);
            }
        }
        hold(engine, choose(ahead, limit, me_across), limit);
    }

private:
    float choose(std::vector<std::pair<float, Span>>& ahead, float limit, float here) {
        std::sort(ahead.begin(), ahead.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (m_goal == game::AutoplayGoal::lose) {
            for (const auto& [gap, s] : ahead)
                if (gap > -0.2f) return m_target = std::clamp((s.lo + s.hi) * 0.5f, -limit, limit);
            return m_target;
        }
        float best = m_target, best_score = std::numeric_limits<float>::lowest();
        for (float o = -limit; o <= limit + 1e-4f; o += 0.1f) {
            float room = std::numeric_limits<float>::max();
            for (const auto& [gap, s] : ahead) {
                const float outside = o < s.lo ? s.lo - o : o > s.hi ? o - s.hi : -std::min(o - s.lo, s.hi - o);
                room = std::min(room, outside);
                // Too close to get round: stay on the side of it the runner is on.
                const bool crosses = (here < s.lo && o > s.lo) || (here > s.hi && o < s.hi);
                if (gap < no_crossing && crosses) room = std::min(room, -1.0f);
            }
            // Free stretches first, then the one nearest where the runner is headed.
            const float score = (room >= clearance ? 100.0f : room) - 0.5f * std::fabs(o - m_target);
            if (score > best_score) {
                best_score = score;
                best = o;
            }
        }
        return m_target = best;
    }

    void hold(nf::Engine& engine, float offset, float limit) {
        auto& input = engine.input();
        const glm::vec2 screen = input.screen_size();
        const float y = engine.ui().canvas_to_screen({0.0f, finger_canvas_y}).y;
        const glm::vec2 at{finger_x_for_offset(offset, limit, screen.x), y};
        if (!input.pointer_held())
            input.queue({nf::PointerAction::press, 0, at});
        else if (std::fabs(input.pointer_position().x - at.x) > 1.0f || std::fabs(input.pointer_position().y - y) > 1.0f)
            input.queue({nf::PointerAction::move, 0, at});
    }

    game::AutoplayGoal m_goal;
    float m_target = 0.0f;
    std::map<const nf::GameObject*, Seen> m_seen;
    float m_last_me = -1.0f;
    float m_runner_speed = 5.0f;  // units/s, as seen
};

}  // namespace

float finger_x_for_offset(float offset, float limit_x, float width) {
    const float n = limit_x > 0.0f ? std::clamp(offset / limit_x, -1.0f, 1.0f) : 0.0f;
    return std::floor(width / 2.0f) + n * width * 0.5f;
}

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<RunnerBot>(goal); }

}  // namespace runner
