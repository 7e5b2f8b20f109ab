#pragma once
// The hair every player figure wears: at creation a copy of the figure's hair-set model
// hangs under its head bone; every frame in which the figure's gate is open the stored
// equipped style is compared with the shown one and the visible child switched.
//
// Embed one HairAttachment in a figure component, fill HeadTop_End and pre_Hair when the
// scene is built, and call
//     void awake() override  { hair.attach(engine()); }
//     void update() override { hair.update(engine(), game::HairGate::before_start_shop_closed); ... }
// player_die and player_boken use HairGate::every_frame; the other six figures switch
// only while the level has not started and the shop is closed.
//
// random_skin_other_player gives a figure that is not the player one of the stage
// manager's list_skin_other looks, or keeps its own, each equally likely.

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace nf { class Engine; }

namespace game {

// Styles the shop offers (indices 0 to 8); every hair-set model has a child per style.
inline constexpr int hair_style_count = 9;

enum class HairGate {
    every_frame,               // player_die, player_boken
    before_start_shop_closed,  // only while startLevel and openSkin are both false
};

// True when a figure with this gate may switch its hair this frame. Without a stage
// manager in the scene the level has not started and no shop is open.
bool hair_gate_open(HairGate gate);

struct HairAttachment {
    nf::Handle<nf::GameObject> HeadTop_End;  // head-top bone; the hair set hangs under it
    nf::Template pre_Hair;                   // hair-set model: one child per style, shop order
    nf::Handle<nf::GameObject> List_Hair;    // this figure's copy of pre_Hair
    int cur_skin_hair = -1;                  // style shown now

    // At the figure's creation: copies pre_Hair under HeadTop_End, keeping the model's
    // own local placement. Does nothing without a head bone or a model.
    void attach(nf::Engine& engine);
    // Every frame: when the gate is open, follows the stored equipped style.
    void update(nf::Engine& engine, HairGate gate);
    // The switch itself (the gate already passed): hides every child, shows child i when
    // 0 <= i < child count. An index beyond the set shows no hair.
    void show(int i);
};

class random_skin_other_player final : public nf::Component {
public:
    void start() override;
};

}  // namespace game
