#pragma once
// The red-light crowd's lists and the stage manager's crowd operations over them. The
// lists are the stage's own, kept in the manager's hooks (StageHooks::state) beside the
// operations (StopAI, StartAI, Alert, DestroyAI), so the shell names no type of this stage.
//
//     attach_crowd(gm);                        // in the scene builder, before the crowd
//     crowd_lists(gm)->enemiesList.push_back(runner);

#include <vector>

#include "engine/scene/game_object.h"

namespace game {
class Gamemanager;
}

namespace redlight {

class enemies;

struct CrowdLists {
    std::vector<nf::Handle<enemies>> enemiesList;  // crowd runners still running
    std::vector<nf::Handle<enemies>> DummyList;    // runners marked for the next volley
};

// Sets the manager's crowd hooks and gives it empty crowd lists.
void attach_crowd(game::Gamemanager& gm);

// The manager's crowd lists, or nullptr when no red-light crowd is attached to it.
CrowdLists* crowd_lists(game::Gamemanager& gm);

}  // namespace redlight
