#pragma once
// AppOpenManager: sits in the loading scene and shows the first app-open advertisement as
// soon as one is ready: it waits (once per frame, no time limit) until the ad manager has
// one available, then 0.2 s of game time, then the end of that frame, and shows it. The
// loading controller (shell/levelloader.h) stops its bar at the same moment and loads the
// level when the advertisement closes.

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace game {

class AppOpenManager final : public nf::Component {
public:
    void start() override;

private:
    nf::Routine show_when_ready();
};

}  // namespace game
