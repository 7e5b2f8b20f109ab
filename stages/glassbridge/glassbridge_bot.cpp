#include "stages/glassbridge/glassbridge_bot.h"

#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/script/input_script.h"
#include "stages/glassbridge/glassbridge_level.h"
#include "stages/glassbridge/glassbridge_texts.h"

namespace glassbridge {

namespace {

constexpr double first_jump_after = 0.7;  // a player waits for the controls to come alive
constexpr double jump_settle = 1.15;      // a jump lasts a second; then a beat to land

bool looks_green(const glm::vec4& c) { return c.g > 0.8f && c.r < 0.35f && c.b < 0.35f; }

class GlassBot final : public game::StageBot {
public:
    explicit GlassBot(game::AutoplayGoal goal) : m_goal(goal) {}

    void on_level_start(nf::Engine& /*engine*/) override {
        m_safe.clear();
        m_started_at.reset();
        m_jumps = 0;
        m_pressed = false;
    }

    void tick(nf::Engine& engine) override {
        auto& input = engine.input();
        const double now = engine.time().time;
        if (!m_started_at) m_started_at = now;
        watch(engine);
        // The start finger, or the first half of a tap on a jump button (a press on a
        // button is the UI's alone, so the raw reads do not show it: the bot remembers).
        if (input.pointer_held() || m_pressed) {
            input.queue({nf::PointerAction::release, 0, m_pressed ? m_press_at : input.pointer_position()});
            if (m_pressed) {
                m_pressed = false;
                m_last_jump = now;
                ++m_jumps;
            }
            return;
        }
        if (now - *m_started_at < first_jump_after) return;
        if (m_jumps > 0 && now - m_last_jump < jump_settle) return;
        std::optional<bool> right = choice();
        if (!right) return;
        if (auto at = nf::find_control_point(engine, *right ? names::right_button : names::left_button)) {
            input.queue({nf::PointerAction::press, 0, *at});
            m_pressed = true;
            m_press_at = *at;
        }
    }

private:
    // The panes as drawn: the first one seen lit green in a row is that row's safe pane.
    void watch(nf::Engine& engine) {
        nf::GameObject* rows = nullptr;
        for (const auto& root : engine.roots())
            if ((rows = root->find_descendant(names::rows))) break;
        if (!rows) return;
        m_safe.resize(rows->child_count());
        for (std::size_t r = 0; r < rows->child_count(); ++r) {
            if (m_safe[r]) continue;
            for (std::size_t i = 0; i < 2; ++i) {
                nf::GameObject* pane = rows->child(r) ? rows->child(r)->child(i) : nullptr;
                auto* glass = pane ? pane->get_component<nf::MeshRenderer>() : nullptr;
                if (glass && glass->enabled() && looks_green(glass->shared_material()->color)) m_safe[r] = i == 1;
            }
        }
    }

    // The side to jump to next, once known; past the last row either side reaches the end.
    std::optional<bool> choice() const {
        const auto row = static_cast<std::size_t>(m_jumps);
        if (row >= m_safe.size()) return m_safe.empty() ? std::nullopt : std::optional<bool>(false);
        if (!m_safe[row]) return std::nullopt;
        if (m_goal == game::AutoplayGoal::lose) return !*m_safe[row];
        return *m_safe[row];
    }

    game::AutoplayGoal m_goal;
    std::vector<std::optional<bool>> m_safe;  // per row: the right pane lit (true) or the left
    std::optional<double> m_started_at;
    double m_last_jump = 0.0;
    int m_jumps = 0;
    bool m_pressed = false;
    glm::vec2 m_press_at{0.0f};
};

}  // namespace

std::unique_ptr<game::StageBot> make_bot(game::AutoplayGoal goal) { return std::make_unique<GlassBot>(goal); }

}  // namespace glassbridge
