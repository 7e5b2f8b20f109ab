// The one list of the game's stages: a new stage adds its entry here (and nothing else
// outside its own folder).

#include "app/stage_list.h"

#include "stages/redlight/redlight_stage.h"
#include "stages/runner/runner_stage.h"

namespace app {

std::vector<game::StageEntry> stage_list() {
    return {
        redlight::stage_entry(),  // 1: red light, green light
        runner::stage_entry(),    // 6: the runner
    };
}

}  // namespace app
