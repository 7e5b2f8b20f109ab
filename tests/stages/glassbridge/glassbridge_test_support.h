#pragma once
// The real level 4 scene, headless, with short ways to reach the bridge, its panes and
// the player's figure, and to tap the jump controls.

#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "stages/glassbridge/glass_cntrl.h"
#include "stages/glassbridge/glass_player.h"
#include "stages/glassbridge/glassbridge_level.h"
#include "stages/glassbridge/glassbridge_stage.h"
#include "stages/glassbridge/glassbridge_texts.h"
#include "tests/support/stage_fixture.h"

namespace glassbridge::testing {

class GlassGame : public game::testing::StageGame {
public:
    explicit GlassGame(nf::HarnessOptions options = {}) : StageGame(stage_entry(), std::move(options)) {}

    glassCntrl& bridge() { return *h.engine().find_component<glassCntrl>(); }
    glassPlayer& me() { return *h.engine().find_component<glassPlayer>(); }
    nf::GameObject& row(int r) { return *bridge().glassParent->child(static_cast<std::size_t>(r)); }
    int rows() { return static_cast<int>(bridge().glassParent->child_count()); }
    nf::GameObject& pane(int r, int i) { return *row(r).child(static_cast<std::size_t>(i)); }
    bool is_safe(int r, int i) { return pane(r, i).compare_tag(texts::tag_untagged); }
    int safe_pane(int r) { return is_safe(r, 1) ? 1 : 0; }
    glm::vec4 color(int r, int i) { return pane(r, i).get_component<nf::MeshRenderer>()->shared_material()->color; }
    glm::vec3 at() { return me().transform().position(); }

    // Taps a jump control; false when it is not on screen.
    bool jump(bool right) { return h.tap_button(right ? names::right_button : names::left_button); }
    // Starts, waits for the path to be shown in full and the jumping to open.
    void start_and_watch() {
        start_level();
        h.run_for(0.5 * rows() + 0.5);
    }
    // One jump, then the frames until it has landed.
    void jump_and_land(bool right) {
        ASSERT_TRUE(jump(right));
        h.run_for(tuning::jump_time + 0.1);
    }
};

class Glass : public ::testing::Test, public GlassGame {};

}  // namespace glassbridge::testing
