#pragma once
// The colours of the three outcomes, shared by the models in the scene and the pictures
// on the buttons, so a player matches one to the other at a glance.

#include <glm/glm.hpp>

namespace dice::looks {

inline constexpr glm::vec4 ball{0.92f, 0.18f, 0.22f, 1.0f};   // a red ball
inline constexpr glm::vec4 block{0.18f, 0.42f, 0.95f, 1.0f};  // a blue block
inline constexpr glm::vec4 cross{0.16f, 0.78f, 0.36f, 1.0f};  // a green cross
inline constexpr glm::vec4 shine{1.0f, 1.0f, 1.0f, 0.55f};    // a highlight on a picture

}  // namespace dice::looks
