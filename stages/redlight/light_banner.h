#pragma once
// light_banner: the big GO! / STOP! sign under the timer: what the watcher is doing, at
// a glance.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {

class Detector;

class light_banner final : public nf::Component {
public:
    nf::Handle<Detector> watcher;
    nf::Handle<nf::UiText> text;
    nf::Handle<nf::UiImage> back;
    glm::vec4 go_color{0.18f, 0.78f, 0.42f, 0.92f};
    glm::vec4 stop_color{0.92f, 0.16f, 0.22f, 0.92f};
    void update() override;
};

}  // namespace game
