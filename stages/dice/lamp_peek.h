#pragma once
// lamp_peek: the little lamp beside the table that lights the drawn outcome for a moment
// when play begins, then goes dark. A watchful player catches it; a player looking at
// the egg misses it. It hides `shown` (the second outcome display and its glow) once
// `seconds` of play have passed.

#include <vector>

#include "engine/scene/game_object.h"

namespace dice {

class lamp_peek final : public nf::Component {
public:
    std::vector<nf::Handle<nf::GameObject>> shown;  // lit while the lamp is on
    double seconds = 1.6;                           // how long it stays lit after the start

    void update() override;

    bool lit() const { return !m_done; }

private:
    double m_since = -1.0;  // game time play began; -1 before the start
    bool m_done = false;
};

}  // namespace dice
