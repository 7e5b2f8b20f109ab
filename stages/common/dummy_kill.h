#pragma once
// DummyKill: removes its own object 6 s after the object's first frame (a body left on
// the field, a spent effect).

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace game {

class DummyKill final : public nf::Component {
public:
    NF_CLONEABLE(DummyKill)
    double delay = 6.0;  // seconds from the first frame to the removal
    void start() override;

private:
    nf::Routine remove_later();
};

}  // namespace game
