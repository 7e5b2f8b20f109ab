#pragma once
// Transition: shows an object by growing it from nothing (In) and hides it by shrinking
// it away (Out). The object stays at its built scale in between; a new transition stops
// the one running, so a quick in-out-in ends shown.

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace fall {

class Transition final : public nf::Component {
public:
    double in_time = 0.10;   // seconds
    double out_time = 0.08;  // seconds

    void awake() override;
    void In();
    void Out();
    // Where the last transition goes: true after In, false after Out.
    bool shown() const { return m_shown; }

private:
    glm::vec3 m_scale{1.0f};  // the built scale
    bool m_shown = false;
};

}  // namespace fall
