#include "stages/candy/candy_bot.h"

#include <limits>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "stages/candy/candy_texts.h"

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
    static std::optional<glm::vec2> nearest_on_screen(nf::Engine& engine, std::string_view tag, glm::vec2 from) {
        const nf::Camera* cam = nf::Camera::main(engine);
        if (!cam) return std::nullopt;
        const glm::vec2 screen = engine.input().screen_size();
        std::optional<glm::vec2> best;
        float best_d = std::numeric_limits<float>::max();
        for (nf::GameObject* piece : engine.find_all_with_tag(tag)) {
            auto p = cam->world_to_screen(piece->transform().position(), screen);
            if (!p || p->x < 0.0f || p->y < 0.0f || p->x > screen.x || p->y > screen.y) continue;
            const float d = glm::length(*p - from);
            if (d < best_d) best_d = d, best = p;
        }
        return best;
    }

    BotPlan m_plan;
    bool m_pressed = false;
    bool m_carved = false;
    double m_next_move = 0.0;  // game time of the next slide
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(BotPlan plan) { return std::make_unique<CandyBot>(plan); }

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) {
    return make_bot(goal == game::AutoplayGoal::win ? BotPlan::sweep : BotPlan::carve_in);
}

}  // namespace candy
