/*
 * Packs the level definition, the autoplay bot factory and a bench scene built with default
 * options into one stage entry.
 */
#include "stages/glassbridge/glassbridge_stage.h"

#include "stages/glassbridge/glassbridge_bot.h"
#include "stages/glassbridge/glassbridge_level.h"

namespace glassbridge {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace glassbridge
