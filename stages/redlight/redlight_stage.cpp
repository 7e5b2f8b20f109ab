/*
 * Bundles the level definition, the bot factory and a bench scene built with default options into
 * one stage entry.
 */
#include "stages/redlight/redlight_stage.h"

#include "stages/redlight/redlight_bot.h"
#include "stages/redlight/redlight_level.h"

namespace redlight {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace redlight
