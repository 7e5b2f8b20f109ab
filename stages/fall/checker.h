#pragma once
// Checker: the goal. A stick touching it wins the run.

#include "engine/physics/collider.h"

namespace fall {

class Checker final : public nf::Component {
public:
    void on_trigger_enter(nf::Collider& other) override;
};

}  // namespace fall
