#pragma once
// hide_when: hides its own object for good once `over` holds (tested once a frame), so a
// control that can no longer be used leaves the screen: the jump buttons once the figure
// has fallen or won, the stick once the run is decided.

#include <functional>

#include "engine/scene/game_object.h"

namespace game {

class hide_when final : public nf::Component {
public:
    std::function<bool()> over;

    void late_update() override {
        if (over && over()) game_object().set_active(false);
    }
};

}  // namespace game
