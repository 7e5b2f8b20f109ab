#pragma once
// glassCntrl: on the bridge. At the start it decides the safe pane of every row and
// flashes it green, row after row down the bridge, and opens the jumping half a second
// in, while the far rows are still being shown.

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace glassbridge {

class glassCntrl final : public nf::Component {
public:
    nf::Handle<nf::GameObject> glassParent;  // the rows in crossing order; each row's two children are its panes
    bool startGame = false;                  // jumping is open

    // Bound to the level's start control, beside the stage manager's StartGame.
    void StartGame();
    void jump();  // opens the jumping (a timed call 0.5 s after the start)
    nf::Routine showPath();
};

}  // namespace glassbridge
