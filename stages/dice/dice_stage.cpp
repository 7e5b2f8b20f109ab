/*
 * Packs the level definition, evaluated here, with lambdas that make the bot and build the scene
 * only when called.
 */
#include "stages/dice/dice_stage.h"

#include "stages/dice/dice_bot.h"
#include "stages/dice/dice_level.h"

namespace dice {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace dice
