#pragma once
// camera_follow: keeps the level camera behind and above the player's figure, easing
// after it so the run reads smoothly, and looking a little ahead of it down the field.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace game {

class camera_follow final : public nf::Component {
public:
    nf::Handle<nf::GameObject> target;   // the figure followed
    glm::vec3 offset{0.0f, 6.5f, -9.0f}; // world offset from the target
    glm::vec3 look_ahead{0.0f, 1.0f, 8.0f};
    float follow_rate = 5.0f;            // 1/s; higher follows more tightly

    void start() override;       // snaps into place: no swoop on the first frame
    void late_update() override;

private:
    void place(float blend);
};

}  // namespace game
