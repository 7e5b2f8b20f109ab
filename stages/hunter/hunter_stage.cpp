/*
 * Gathers the arena's level, autoplay bot and bench scene into one entry; the bench runs the
 * default level.
 */
#include "stages/hunter/hunter_stage.h"

#include "stages/hunter/hunter_bot.h"
#include "stages/hunter/hunter_level.h"

namespace hunter {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace hunter
