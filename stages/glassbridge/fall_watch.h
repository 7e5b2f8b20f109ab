#pragma once
// fall_watch: the fall camera stays where it stands and turns to keep a figure that went
// through a pane in sight from the deck down to the yard, easing after it. Looking
// only at the yard, the camera showed an empty floor for the second the figure was
// still above the frame.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace glassbridge {

class fall_watch final : public nf::Component {
public:
    nf::Handle<nf::GameObject> target;  // the falling figure's hips
    float turn_rate = 8.0f;             // 1/s; higher turns more tightly

    void start() override;              // faces the figure at once: no swing on the first frame
    void late_update() override;

private:
    void face(float blend);
};

}  // namespace glassbridge
