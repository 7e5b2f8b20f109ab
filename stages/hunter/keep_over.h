#pragma once
// keep_over: stands an effect over a figure when the effect is shown, and keeps it
// there while the figure is shown, so an effect that must outlive the figure (its blood
// at death) can live outside it and still burst where it fell.

#include "engine/scene/game_object.h"

namespace hunter {

class keep_over final : public nf::Component {
public:
    nf::Handle<nf::GameObject> figure;
    glm::vec3 offset{0.0f};

    void on_enable() override;  // shown: over the figure at once, before its particles play
    void late_update() override;

private:
    void place();
};

}  // namespace hunter
