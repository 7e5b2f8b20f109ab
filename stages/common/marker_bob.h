#pragma once
// marker_bob: bobs its object up and down about where it was built, and spins it slowly
// (the arrow over the player, the alert over a marked figure).

#include "engine/scene/game_object.h"

namespace game {

class marker_bob final : public nf::Component {
public:
    NF_CLONEABLE(marker_bob)
    float height = 0.18f;  // units either side
    float period = 0.9f;   // seconds per bob
    float spin = 90.0f;    // degrees per second about Y
    void start() override;
    void update() override;

private:
    float m_base_y = 0.0f;
    float m_time = 0.0f;
};

}  // namespace game
