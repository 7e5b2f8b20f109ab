#pragma once
// init: the analytics readiness check, once at boot. Asks the analytics service to check
// its dependencies; when the answer arrives (on the service's thread) collection is
// switched on whatever it says, and anything but Available is logged as an error. It also
// starts the run's remote-configuration fetch (RemoteFetch::start, once per run).

#include "engine/scene/game_object.h"

namespace game {

class init final : public nf::Component {
public:
    void awake() override;
};

}  // namespace game
