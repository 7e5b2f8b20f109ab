#include "stages/runner/start_game.h"

#include "engine/engine.h"
#include "shell/canvasmanager.h"
#include "stages/common/player_lvl1.h"
#include "stages/runner/game_events.h"
#include "stages/runner/path_follower.h"

namespace runner {

using game::canvasmanager;
using game::player_lvl1;

void StartGame::GameStart() {
    // A start reached with time paused or slowed would otherwise stay that way.
    engine().time().time_scale = 1.0;
    game_object().set_active(false);
    if (auto* a = Arrow.get()) a->set_active(false);
    if (auto* figure = player_lvl1::Instance.get()) figure->setAnimationRun();
    if (auto* ev = GameEvents::instance.get()) ev->gameStarted().set_force(true);
}

void StartGame::RestartGame() {
    game_object().set_active(true);
    if (auto* a = Arrow.get()) a->set_active(true);
    // The start panel asks for a tap: the full-screen start control that took the first
    // one comes back with it, or nothing would ever start the run again.
    if (auto* hud = canvasmanager::Instance.get())
        if (auto* start = hud->ClickFunction.get()) start->set_active(true);
    if (auto* figure = player_lvl1::Instance.get()) figure->setAnimationIdle();
    if (auto* ev = GameEvents::instance.get()) ev->gameStarted().set_force(false);
    if (auto* p = Player.get())
        if (auto* follower = p->get_component<PathFollower>()) follower->resetPostitionPlayer();
}

void StartGame::ClickNextLevel() {
    if (auto* hud = canvasmanager::Instance.get()) hud->NextLevel();
}

}  // namespace runner
