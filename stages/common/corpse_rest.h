#pragma once
// corpse_rest: lays a released ragdoll to rest. Once every one of its bodies has moved
// slower than `speed` and turned slower than `turn` for `still_for` seconds, or `cap`
// seconds after the release, whichever comes first, the bodies are held (kinematic)
// where they lie and the component stops looking. The figure keeps the pose it fell in,
// fresh corpses still land on it as on the ground, and the living figures' bones, which
// are kinematic too, pass through it. Left in the simulation, a corpse among a crowd is
// nudged by every figure walking past and joins the island of every corpse it touches,
// so the awake bodies grew with the crowd on the field rather than with the kills.
//
// Added and armed by ragdoll::Bodies when a release is made with rest_when_still on
// (see ragdoll.h); a later release arms it again, a hold switches it off.

#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/scene/game_object.h"

namespace game {

struct RestRule {
    float speed = 0.3f;      // m/s, every body
    float turn = 1.0f;       // rad/s, every body
    float still_for = 0.3f;  // seconds below both, without a break
    // Seconds after the release at which the corpse is laid down however it still stirs (a
    // figure walking into it, a pile settling under it): long enough to have fallen on
    // flat ground, so only a twitch is cut short.
    float cap = 3.0f;
};

class corpse_rest final : public nf::Component {
public:
    NF_CLONEABLE(corpse_rest)

    std::vector<nf::Handle<nf::RigidBody>> bodies;
    RestRule rule;

    // Starts the count over from a release just made (enables the component).
    void arm();
    // The bodies are held where they lay, and have not been released since.
    bool at_rest() const { return m_rest; }

    void fixed_update() override;

private:
    bool still() const;
    void lay_down();

    double m_since = 0.0;  // seconds since the release
    double m_still = 0.0;  // seconds every body has been still
    bool m_rest = false;
};

}  // namespace game
