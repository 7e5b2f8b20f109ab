// The one list of the game's stages: a new stage adds its entry here (and nothing else
// outside its own folder).

#include "app/stage_list.h"

#include "stages/hunter/hunter_stage.h"
#include "stages/redlight/redlight_stage.h"
#include "stages/tugofwar/tugofwar_stage.h"
#include "stages/glassbridge/glassbridge_stage.h"

namespace app {

std::vector<game::StageEntry> stage_list() {
    return {
        redlight::stage_entry(),  // 1: red light, green light
        tugofwar::stage_entry(),  // 3: tug of war
        glassbridge::stage_entry(),  // 4: glass bridge
        hunter::stage_entry(),    // 8: the hunter arena
    };
}

}  // namespace app
