#pragma once
// The real level 8 scene, headless, and short ways to reach the player, the opponents
// and the controls, to stand figures where a case needs them and to arm them.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "stages/hunter/enemies_hunter.h"
#include "stages/hunter/hunter_level.h"
#include "stages/hunter/hunter_stage.h"
#include "stages/hunter/player_hunter.h"
#include "stages/hunter/weapons.h"
#include "tests/support/stage_fixture.h"

namespace hunter::testing {

// The stage's entry with a scene of its own options (an empty arena, a crowd).
inline game::StageEntry entry_with(LevelOptions options) {
    game::StageEntry e = stage_entry();
    e.level.build = [options](nf::Engine& engine) { build_level(engine, options); };
    return e;
}

class HunterGame : public game::testing::StageGame {
public:
    explicit HunterGame(LevelOptions options = {}, nf::HarnessOptions harness = {})
        : StageGame(entry_with(options), std::move(harness)) {}

    player_hunter& me() { return *player_hunter::Instance; }
    std::vector<enemies_hunter*> opponents() {
        std::vector<enemies_hunter*> out;
        nf::GameObject* parent = h.engine().find(names::opponents);
        // Corpses join the opponents' parent as they fall; they are not opponents.
        for (std::size_t i = 0; i < parent->child_count(); ++i)
            if (auto* o = parent->child(i)->get_component<enemies_hunter>()) out.push_back(o);
        return out;
    }

    // Enters and starts the level with every opponent standing still far off in a row
    // along the back wall, so a case brings in only the ones it needs.
    void start_quiet() {
        enter();
        float x = -14.0f;
        for (enemies_hunter* o : opponents()) {
            o->moveSpeed = 0.0f;
            o->transform().set_position({x, 0.0f, 14.0f});
            x += 3.0f;
        }
        me().transform().set_position({0.0f, 0.0f, 0.0f});
        start_level();
    }

    // Hands a figure the weapon of that index in its hand, as the deal at the start does.
    static void arm(player_hunter& p, int index) {
        for (auto& w : p.list_weapon) w->set_active(false);
        p.Ob_weapon = p.list_weapon[static_cast<std::size_t>(index)];
        p.Ob_weapon->set_active(true);
        p.weapon = weapon_for_index(index).weapon;
        p.key_animation = std::string(weapon_for_index(index).key_animation);
    }
    static void arm(enemies_hunter& o, int index) {
        for (auto& w : o.list_weapon) w->set_active(false);
        o.ObWeapon = o.list_weapon[static_cast<std::size_t>(index)];
        o.ObWeapon->set_active(true);
        o.weapon = weapon_for_index(index).weapon;
        o.key_animation = std::string(weapon_for_index(index).key_animation);
    }

    // Whether a clip of that name was played since the scene began.
    bool played(std::string_view clip) {
        for (const auto& r : h.engine().audio().records())
            if (r.kind != nf::AudioRecord::Kind::stop && r.clip == clip) return true;
        return false;
    }

    static void place(nf::Component& figure, glm::vec3 at) { figure.transform().set_position(at); }
    static bool weapon_live(const nf::GameObject* w) {
        const auto* c = w ? w->get_component<nf::Collider>() : nullptr;
        return c && c->enabled();
    }

    // The thumb on the stick, pushed by `axes` (x right, y up, each in [-1, 1]).
    void hold_stick(glm::vec2 axes) {
        const glm::vec2 centre{controls::stick_x, controls::stick_y};
        if (!m_on_stick) h.press_canvas(centre, 0);
        m_on_stick = true;
        h.move(h.engine().ui().canvas_to_screen(centre + glm::vec2(axes.x, -axes.y) * controls::stick_radius), 0);
    }
    void let_go_stick() {
        h.release(0);
        m_on_stick = false;
    }
    // A tap of the hit button with a second finger; the frame of the click has run.
    void tap_hit() {
        auto at = h.button_screen_point(names::hit_button);
        ASSERT_TRUE(at) << "no hit button on screen";
        h.engine().input().queue({nf::PointerAction::press, 1, *at});
        h.engine().input().queue({nf::PointerAction::release, 1, *at});
        h.run_frames(1);
    }

private:
    bool m_on_stick = false;
};

class Hunter : public ::testing::Test, public HunterGame {};

}  // namespace hunter::testing
