/*
 * Joins the boss level and its bot into one entry; the bench scene uses the same builder as play.
 */
#include "stages/boss/boss_stage.h"

#include "stages/boss/boss_bot.h"
#include "stages/boss/boss_level.h"

namespace boss {

game::StageEntry stage_entry() {
    return {.level = level_definition(),
            .bot = [](game::AutoplayGoal goal) { return make_bot(goal); },
            .bench_scene = [](nf::Engine& e) { build_level(e); }};
}

}  // namespace boss
