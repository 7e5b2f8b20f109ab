#pragma once
// GameEvents: the runner level's shared run state. Its components do not call each
// other to announce the start or the end of a run: they write these values, and the
// components that care observe them once a frame (nf::observe_every_value_changed).
// Every write in the stage is a forced write (set_force).

#include "engine/reactive/reactive_property.h"
#include "engine/scene/game_object.h"

namespace runner {

class GameEvents final : public nf::Component {
public:
    static nf::Handle<GameEvents> instance;

    void awake() override;

    nf::ReactiveProperty<bool>& gameStarted() { return m_gameStarted; }  // the player tapped start
    nf::ReactiveProperty<bool>& gameWon() { return m_gameWon; }          // nothing in the stage sets it
    nf::ReactiveProperty<bool>& gameLost() { return m_gameLost; }        // a hazard was hit
    nf::ReactiveProperty<bool>& fightBoss() { return m_fightBoss; }      // nothing in the stage sets it
    nf::ReactiveProperty<int>& playerSize() { return m_playerSize; }     // stays 3: the camera's distance
    nf::ReactiveProperty<int>& playerDame() { return m_playerDame; }     // unused
    nf::ReactiveProperty<int>& playerCoin() { return m_playerCoin; }     // unused

private:
    nf::ReactiveProperty<bool> m_gameStarted{false};
    nf::ReactiveProperty<bool> m_gameWon{false};
    nf::ReactiveProperty<bool> m_gameLost{false};
    nf::ReactiveProperty<bool> m_fightBoss{false};
    nf::ReactiveProperty<int> m_playerSize{3};
    nf::ReactiveProperty<int> m_playerDame{0};
    nf::ReactiveProperty<int> m_playerCoin{0};
};

}  // namespace runner
