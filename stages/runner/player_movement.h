#pragma once
// PlayerMovement: steers the runner's model across the road from the horizontal place
// of the player's finger: the screen's whole width maps onto [-limitX, limitX], the
// edges giving the full offset. The model closes in on its target while a
// finger is down, and its body leans into the turn.

#include "engine/scene/game_object.h"

namespace runner {

class PlayerMovement final : public nf::Component {
public:
    float limitX = 1.5f;                    // units: largest offset from the centre line
    float sidewaySpeed = 6.0f;              // per second: how fast the offset closes in
    nf::Handle<nf::GameObject> playerModel; // offset along its local y (across the road)
    nf::Handle<nf::GameObject> body;        // leans into the turn
    float _finalPos = 0.0f;                 // target offset
    float _currentPos = 0.0f;               // current offset
    bool stop_game = false;                 // steering off while set
    bool finish_road = false;               // while set, this object is turned on its side

    void on_enable() override;
    void on_disable() override;
    void update() override;

    void MovePlayer();

private:
    nf::Routine await_events();
    bool m_observing = false;
};

}  // namespace runner
