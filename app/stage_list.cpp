// The one list of the game's stages: a new stage adds its entry here (and nothing else
// outside its own folder). In build-index order.

#include "app/stage_list.h"

#include "stages/boss/boss_stage.h"
#include "stages/candy/candy_stage.h"
#include "stages/dice/dice_stage.h"
#include "stages/fall/fall_stage.h"
#include "stages/glassbridge/glassbridge_stage.h"
#include "stages/hunter/hunter_stage.h"
#include "stages/redlight/redlight_stage.h"
#include "stages/runner/runner_stage.h"
#include "stages/tugofwar/tugofwar_stage.h"

namespace app {

std::vector<game::StageEntry> stage_list() {
    return {
        redlight::stage_entry(),     // 1: red light, green light
        candy::stage_entry(),        // 2: candy carving
        tugofwar::stage_entry(),     // 3: tug of war
        glassbridge::stage_entry(),  // 4: glass bridge
        fall::stage_entry(),         // 5: braking fall ("Game", with the "Shop" shelf)
        runner::stage_entry(),       // 6: the runner
        dice::stage_entry(),         // 7: dice duel
        hunter::stage_entry(),       // 8: hunter arena
        boss::stage_entry(),         // 9: boss duel
    };
}

std::vector<game::LevelDefinition> game_levels() {
    std::vector<game::LevelDefinition> out;
    for (const game::StageEntry& stage : stage_list()) out.push_back(stage.level);
    return out;
}

std::vector<game::NamedScene> named_scenes() {
    std::vector<game::NamedScene> out;
    for (const game::StageEntry& stage : stage_list())
        out.insert(out.end(), stage.named_scenes.begin(), stage.named_scenes.end());
    return out;
}

std::map<game::stages, game::StageBotFactory> stage_bots() {
    std::map<game::stages, game::StageBotFactory> out;
    for (const game::StageEntry& stage : stage_list())
        if (stage.bot) out.emplace(stage.level.kind, stage.bot);
    return out;
}

}  // namespace app
