#pragma once
// caught_marker: the player's own "caught" mark, in a colour apart from the crowd's red,
// that stays over the player's figure from the catch to the end, through the fall. The
// game's own marker (`alert`) hides at the shot; without this the player would watch a
// heap of figures fall and not know which one was theirs.

#include "engine/scene/game_object.h"

namespace game {

class player_lvl1;

class caught_marker final : public nf::Component {
public:
    nf::Handle<player_lvl1> player;    // whose catch it shows
    nf::Handle<nf::GameObject> anchor; // the bone it floats over (the hips follow the ragdoll)
    nf::Handle<nf::GameObject> mark;   // the marker itself, a world object
    float height = 1.5f;               // world units above the anchor

    void late_update() override;
};

}  // namespace game
