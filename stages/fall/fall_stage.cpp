/*
 * Gathers the level, the bot factory, the bench scene and the shelf scene into one entry; the
 * lambdas build nothing until called.
 */
#include "stages/fall/fall_stage.h"

#include "stages/fall/fall_bot.h"
#include "stages/fall/fall_level.h"
#include "stages/fall/fall_shop.h"

namespace fall {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); },
            .named_scenes = {shop_scene()}};
}

}  // namespace fall
