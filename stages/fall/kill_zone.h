#pragma once
// KillZone: a stick touching it loses the run (braking in a narrow place).

#include "engine/physics/collider.h"

namespace fall {

class KillZone final : public nf::Component {
public:
    void on_trigger_enter(nf::Collider& other) override;
};

}  // namespace fall
