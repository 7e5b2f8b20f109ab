#pragma once
// Sets the stage manager's crowd hooks (StopAI, StartAI, Alert, DestroyAI) to the
// red-light crowd's operations over its enemiesList and DummyList.

namespace game {
class Gamemanager;
}

namespace redlight {

void attach_crowd(game::Gamemanager& gm);

}  // namespace redlight
