#pragma once
// The candy stage's operations of the stage manager, attached through its hooks: the
// level start opens the candy to touches half a second later (waitStartTouchCandy), and
// every frame a finger on the screen is one hit test through the camera that draws
// (RayMethod), which the hooks find among the level's cameras (candy_view.h). A ray
// that meets no piece still on the candy is not cast.
// A touched shape piece fails the level and, a second later, CandyDie has the guard fire.
//
//     gm.hooks = candy::stage_hooks();   // in the scene builder

#include "engine/routine/routine.h"
#include "shell/gamemanager.h"
#include "stages/candy/candy_view.h"

namespace candy {

game::StageHooks stage_hooks();

// StartGame's candy branch: starts waitStartTouchCandy on the manager.
void start_game(game::Gamemanager& gm);
// Waits 0.5 s, then opens the candy to touches.
nf::Routine waitStartTouchCandy(nf::Handle<game::Gamemanager> gm);
// What the touch keeps from frame to frame of one level.
struct TouchSight {
    LevelCameras cameras;
    PieceReach reach;     // the played candy's pieces, listed at the first touch
    bool listed = false;
    double last_tick = -1.0;  // game time of the last piece's haptic tick
};

// The manager's frame: a hit test while the level runs and a finger is down.
void touch_step(game::Gamemanager& gm, TouchSight& sight);
// One ray from the camera that draws through the first touch.
void RayMethod(game::Gamemanager& gm, TouchSight& sight);
// The scene's guard fires at the player.
void CandyDie(game::Gamemanager& gm);

}  // namespace candy
