/*
 * Hands the game one entry holding the stage's level, bot and bench scene.
 */
#include "stages/tugofwar/tugofwar_stage.h"

#include "stages/tugofwar/tugofwar_bot.h"
#include "stages/tugofwar/tugofwar_level.h"

namespace tugofwar {

game::StageEntry stage_entry() {
    // Only level_definition() runs here; the lambdas defer make_bot and build_level until called.
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace tugofwar
