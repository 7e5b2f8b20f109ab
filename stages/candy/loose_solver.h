#pragma once
// loose_solver: the candy level's physics world holds loose boxes only. The seated
// player's bones stay on still bodies for the whole level, so no joint ever works; what
// the solver resolves are a candy's broken slivers landing on the floor and on one
// another. The world's 20 iterations a step are there to hold jointed ragdolls together;
// a heap of slivers comes down the same with Bullet's usual 10 (the same share lying
// flat, as low, as wide: see loose_solver_test), at half the solver's cost. The
// level's world gets that while the level lives, and the world's own count back after.

#include "engine/scene/game_object.h"

namespace candy {

class loose_solver final : public nf::Component {
public:
    int iterations = 10;  // solver iterations a physics step while the level lives

    void awake() override;
    void on_destroy() override;

private:
    int m_before = 0;  // the world's count before the level (0: never set)
};

}  // namespace candy
