#pragma once
// share_body_look: dresses other parts of a figure (sleeves, legs) in whatever look its
// body renderer has once the scene has started (after random_skin_other_player chose
// one). Create it after the body's random_skin_other_player so its start runs later.

#include <vector>

#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace game {

class share_body_look final : public nf::Component {
public:
    nf::Handle<nf::MeshRenderer> source;
    std::vector<nf::Handle<nf::MeshRenderer>> targets;
    void start() override;
};

}  // namespace game
