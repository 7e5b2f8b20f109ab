#include "stages/candy/candy_bot.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "stages/candy/candy_texts.h"
#include "stages/candy/candy_view.h"

namespace candy {

namespace {

constexpr double seconds_per_piece = 0.03;  // a steady, careful slide, whatever the frame rate

class CandyBot final : public game::StageBot {
public:
    explicit CandyBot(BotPlan plan) : m_plan(plan) {}

    void on_level_start(nf::Engine&) override {
        m_pressed = false;
        m_carved = false;
        m_next_move = 0.0;
        m_cameras = {};
        m_seen.clear();
    }

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        // First the finger that tapped the start control comes off the screen.
        if (!m_pressed) {
            if (input.pointer_held()) {
                input.queue({nf::PointerAction::release, 0, input.pointer_position()});
                return;
            }
            if (m_plan == BotPlan::wait_out) return;
        }
        const double now = engine.time().time;
        if (now < m_next_move) return;
        m_next_move = now + seconds_per_piece;

        const std::string_view want = m_plan == BotPlan::carve_in && m_carved ? texts::tag_inside : texts::tag_extra;
        const glm::vec2 from = m_pressed ? input.pointer_position() : input.screen_size() * 0.5f;
        std::optional<glm::vec2> target = nearest_on_screen(engine, want, from);
        if (!target) return;
        if (!m_pressed) {
            input.queue({nf::PointerAction::press, 0, *target});
            m_pressed = true;
        } else {
            input.queue({nf::PointerAction::move, 0, *target});
        }
        if (m_plan == BotPlan::carve_in) m_carved = true;
    }

private:
    // The screen point of the nearest piece of that kind still in the candy, in view.
    std::optional<glm::vec2> nearest_on_screen(nf::Engine& engine, std::string_view tag, glm::vec2 from) {
        const nf::Camera* cam = m_cameras.main(engine);
        if (!cam) return std::nullopt;
        const glm::vec2 screen = engine.input().screen_size();
        // Camera::world_to_screen's arithmetic, with its matrices made once for all pieces.
        const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
        const glm::mat4 to_clip = cam->projection(aspect) * cam->view();
        std::optional<glm::vec2> best;
        float best_d = std::numeric_limits<float>::max();
        for (const glm::vec3& at : pieces(engine, tag)) {
            const glm::vec4 clip = to_clip * glm::vec4(at, 1.0f);
            if (clip.w <= 1e-6f) continue;
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            const glm::vec2 p{(ndc.x + 1.0f) * 0.5f * screen.x, (1.0f - ndc.y) * 0.5f * screen.y};
            if (p.x < 0.0f || p.y < 0.0f || p.x > screen.x || p.y > screen.y) continue;
            const float d = glm::length(p - from);
            if (d < best_d) best_d = d, best = p;
        }
        return best;
    }

    // Where the pieces that carry the tag now lie, in scene order. A piece only ever
    // loses its tag, and it stays where it is until then, so the ones seen at the first
    // look are kept with their places and filtered instead of searching the whole scene
    // again.
    struct Seen {
        nf::Handle<nf::GameObject> piece;
        glm::vec3 at;
    };
    std::vector<glm::vec3> pieces(nf::Engine& engine, std::string_view tag) {
        std::vector<Seen>& seen = m_seen[std::string(tag)];
        if (seen.empty())
            for (nf::GameObject* g : engine.find_all_with_tag(tag)) seen.push_back({g, g->transform().position()});
        std::erase_if(seen, [tag](const Seen& s) {
            const nf::GameObject* g = s.piece.get();
            return !g || g->tag() != tag;  // gone for good
        });
        std::vector<glm::vec3> out;
        out.reserve(seen.size());
        for (const Seen& s : seen)
            if (s.piece->active_in_hierarchy() && !s.piece->destroy_requested()) out.push_back(s.at);
        return out;
    }

    BotPlan m_plan;
    bool m_pressed = false;
    bool m_carved = false;
    double m_next_move = 0.0;  // game time of the next slide
    LevelCameras m_cameras;
    std::map<std::string, std::vector<Seen>, std::less<>> m_seen;  // by tag
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(BotPlan plan) { return std::make_unique<CandyBot>(plan); }

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) {
    return make_bot(goal == game::AutoplayGoal::win ? BotPlan::sweep : BotPlan::carve_in);
}

}  // namespace candy
