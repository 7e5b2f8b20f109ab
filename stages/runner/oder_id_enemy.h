#pragma once
// OderIdEnemy: on the root of every enemy group template; data only. The scout reads
// the lane flags when it reveals the group.

#include "engine/scene/game_object.h"

namespace runner {

class OderIdEnemy final : public nf::Component {
public:
    NF_CLONEABLE(OderIdEnemy)
    int idx = 0;                // the group's cell index along the track
    bool is_put = false;        // revealed
    bool is_random_pos = true;  // revealed in one of three lanes
    bool is_boxing = false;     // one of two side lanes, turned round on the right (when not is_random_pos)
    int my_pos = 0;             // the lane drawn at the reveal
};

}  // namespace runner
