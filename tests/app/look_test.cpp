// Rules of the game's look that hold on every level, read from the real scenes: every
// figure wears one of the game's colours (the nine, the player's cream, the wardens' ink),
// and nothing a level can emit is blood-coloured.

#include <gtest/gtest.h>

#include <string>

#include "app/stage_list.h"
#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"
#include "shell/ui_names.h"
#include "tests/support/stage_fixture.h"

namespace app::testing {
namespace {

namespace pal = kit::palette;

bool same_colour(glm::vec4 a, glm::vec4 b) { return glm::all(glm::lessThan(glm::abs(glm::vec3(a - b)), glm::vec3(1e-3f))); }

bool game_colour(glm::vec4 c) {
    return pal::index_of(c) >= 0 || same_colour(c, pal::cream) || same_colour(c, pal::ink) || same_colour(c, pal::gold);
}

// What blood would be: a dim red, red well above green and blue.
bool dark_red(glm::vec4 c) { return c.r > 0.3f && c.r < 0.85f && c.g < 0.25f && c.b < 0.25f; }

TEST(Look, EveryLevelDressesItsFiguresInTheGamesColoursAndSplashesNoBlood) {
    for (const auto& stage : stage_list()) {
        SCOPED_TRACE("level " + std::to_string(stage.level.build_index));
        game::testing::StageGame g(stage);
        g.enter();
        g.h.run_frames(2);  // outfits drawn at scene start, splashes set from them
        int figures = 0;
        for (auto* rig : g.h.engine().find_components<kit::FigureRig>(true)) {
            ++figures;
            ASSERT_TRUE(rig->body_material);
            EXPECT_TRUE(game_colour(rig->body_renderer ? rig->body_renderer->shared_material()->color : rig->body_material->color))
                << rig->game_object().name();
        }
        EXPECT_GT(figures, 0);
        for (auto* p : g.h.engine().find_components<nf::ParticleSystem>(true)) {
            EXPECT_FALSE(dark_red(p->color_start)) << p->game_object().name();
            EXPECT_FALSE(dark_red(p->color_end)) << p->game_object().name();
        }
    }
}

// The player's figure by its look: a ring under it, a star on its badge, or a gold badge.
bool dressed_as_player(const kit::FigureRig& rig) {
    if (rig.ground_ring || !rig.stars.empty()) return true;
    for (const auto& b : rig.badge_renderers)
        if (b && same_colour(b->shared_material()->color, pal::gold)) return true;
    return false;
}

TEST(Look, OnEveryLevelsCameraThePlayerStandsTallEnoughInTheLowerHalf) {
    const glm::vec2 canvas{1080.0f, 1920.0f};
    int levels = 0;
    for (const auto& stage : stage_list()) {
        SCOPED_TRACE("level " + std::to_string(stage.level.build_index));
        game::testing::StageGame g(stage);
        g.enter();
        ASSERT_TRUE(g.h.tap_button(game::ui_names::StartButton));
        g.h.run_for(1.0);
        nf::Camera* cam = nf::Camera::main(g.h.engine());
        ASSERT_NE(cam, nullptr);
        // The largest figure on screen in the player's look is the one the camera frames.
        float height = 0.0f, feet_y = 0.0f;
        for (auto* rig : g.h.engine().find_components<kit::FigureRig>(false)) {
            if (!rig->game_object().active_in_hierarchy() || !dressed_as_player(*rig)) continue;
            const auto feet = cam->world_to_screen(rig->transform().position(), canvas);
            const auto top = cam->world_to_screen(rig->head_top->transform().position(), canvas);
            if (!feet || !top) continue;
            const float h = std::abs(feet->y - top->y) / canvas.y;
            if (h > height) {
                height = h;
                feet_y = feet->y;
            }
        }
        if (height == 0.0f) continue;  // the fall's characters come from its shelf, unbadged
        ++levels;
        EXPECT_GE(height, 0.06f) << "at least 6 % of the screen's height";
        EXPECT_GT(feet_y, 0.5f * canvas.y) << "in the lower half";
        EXPECT_LT(feet_y, canvas.y) << "on screen";
    }
    EXPECT_GE(levels, 8);
}

}  // namespace
}  // namespace app::testing
