#pragma once
// A large field of ground that stages can stand everything on: a slab whose top is at
// the given centre, drawn, solid (a BoxCollider) and walkable (a NavSurface).

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"

namespace nf {
class Engine;
}

namespace kit {

struct GroundOptions {
    std::string name = "Ground";
    glm::vec2 size{30.0f, 120.0f};       // x by z
    glm::vec3 top_centre{0.0f};          // the middle of its top face
    float thickness = 1.0f;
    glm::vec4 color{0.86f, 0.76f, 0.56f, 1.0f};  // packed sand
    bool walkable = true;                // carries a NavSurface
};

nf::GameObject* build_ground(nf::Engine& engine, nf::GameObject* parent, const GroundOptions& options = {});

}  // namespace kit
