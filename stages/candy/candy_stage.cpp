/*
 * Bundles the candy level's definition, its bot factory and its bench scene builder into one stage
 * entry.
 */
#include "stages/candy/candy_stage.h"

#include "stages/candy/candy_bot.h"
#include "stages/candy/candy_level.h"

namespace candy {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace candy
