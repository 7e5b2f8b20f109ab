// Rules of the game's look that hold on every level, read from the real scenes: every
// figure wears one of the game's colours (the nine, the player's cream, the wardens' ink),
// and nothing a level can emit is blood-coloured.

#include <gtest/gtest.h>

#include <string>

#include "app/stage_list.h"
#include "engine/render/render.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"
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

}  // namespace
}  // namespace app::testing
