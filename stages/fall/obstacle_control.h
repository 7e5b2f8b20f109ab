#pragma once
// ObstacleControl: an obstacle. The body or a stick touching it blows the figure up
// where it touched.

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace fall {

class ObstacleControl final : public nf::Component {
public:
    nf::Handle<nf::GameObject> Nuke;  // the explosion, found by name at start

    void start() override;
    void on_trigger_enter(nf::Collider& other) override;
};

}  // namespace fall
