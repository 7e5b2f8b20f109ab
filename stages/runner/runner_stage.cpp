/*
 * Bundles the runner's level definition, its bot factory and a bench scene that builds the level
 * with default options.
 */
#include "stages/runner/runner_stage.h"

#include "stages/runner/runner_bot.h"
#include "stages/runner/runner_level.h"

namespace runner {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace runner
