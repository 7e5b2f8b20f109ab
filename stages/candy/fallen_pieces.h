#pragma once
// fallen_pieces: the pieces of one candy that a touch broke, from the touch until they
// lie still. A piece tumbles under the simulation as long as it moves; once it has lain
// still for a moment it keeps that pose on a still (kinematic) body, so the heap on the
// floor is no longer solved every step (a heap of hundreds of touching pieces that a new
// piece lands on every few frames never falls asleep by itself) while later pieces still
// land on it. The candy builder puts one on each candy; the touch hands it each piece it
// drops.

#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/scene/game_object.h"

namespace candy {

// A piece drops 0.74 m to the floor in about 0.4 s, tumbling all the way; it counts as
// still once it has landed and barely slides or turns any more.
namespace settle {
inline constexpr double min_fall = 0.3;  // s after the touch before a piece may rest
inline constexpr double hold = 0.1;      // s it must stay still, unless it lies flat
inline constexpr float flat = 0.99f;     // cosine of the most tilt that counts as flat
inline constexpr double max_fall = 2.5;  // s after which it rests wherever it is
inline constexpr float speed = 0.3f;     // m/s: below this it counts as still
inline constexpr float spin = 3.0f;      // rad/s: and below this
}  // namespace settle

class fallen_pieces final : public nf::Component {
public:
    // The piece now falls: watch it until it rests.
    void add(nf::GameObject& piece);
    // Pieces still moving.
    std::size_t falling() const { return m_falling.size(); }

    void update() override;

private:
    struct Falling {
        nf::Handle<nf::RigidBody> body;  // the piece's
        double dropped = 0.0;       // game time of the touch
        double still_since = -1.0;  // game time it stopped moving, or -1
    };
    std::vector<Falling> m_falling;
};

}  // namespace candy
