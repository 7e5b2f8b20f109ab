#pragma once
// Detector: the watcher on the giant doll. It owns the level's countdown, decides when
// the doll turns its head (red light) and runs the red-light sequence: stop the crowd,
// mark runners, raise the no-movement flag, let the guards fire, shoot the caught
// player and the marked runners, then look away and restart the crowd.
//
// The watcher never looks at positions: whether the player moved is the player's own
// business (player_lvl1 reads Gamemanager::stopmovement), and which runners die is a
// lot drawn by Gamemanager::Alert.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {
class player_lvl1;
}

namespace redlight {

using game::player_lvl1;

class soilder;

class Detector final : public nf::Component {
public:
    nf::Handle<nf::GameObject> dollHead;        // turned for red and green; first child = eyes
    nf::Handle<nf::UiText> timerText;           // remaining time, M:S
    float timer = 60.0f;                        // s, remaining level time
    bool turnhead = false;                      // a red-light sequence runs
    float buzztimer = 0.0f;                     // s, next red light when timer falls to it
    nf::Handle<nf::GameObject> guardParent;     // direct children are the guards
    std::vector<nf::Handle<soilder>> guards;    // filled at start, child order
    nf::Handle<player_lvl1> Player;             // looked up at start
    nf::Handle<nf::AudioSource> audio;          // the doll's sound, every red light

    // The head's two world poses (Euler degrees). The defaults are the original doll
    // model's; a scene with another head model sets the poses that face the field and
    // face away from it.
    glm::vec3 watchPose{-90.0f, 0.0f, 180.0f};
    glm::vec3 awayPose{-90.0f, 0.0f, 0.0f};

    // ---- engine hooks ----
    void start() override;
    void update() override;

    // ---- the watcher's own operations ----
    nf::Routine TurnHead();      // the red-light sequence, 2.5 s
    nf::Routine ShootSoilders(); // the guards' volley, 0.1 s apart
    void StopSoilders();         // end-of-volley hook on every guard

    // The text shown for a remaining time: whole minutes ":" whole seconds, no leading
    // zeros, never negative ("1:0", "0:59", "0:0").
    static std::string time_text(float seconds);

private:
    void set_eyes(bool shown);
};

}  // namespace redlight
