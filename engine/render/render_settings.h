#pragma once
// Scene-wide look: the sky material (vertical gradient), ambient light and fog.

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace nf {

struct SkyMaterial {
    std::string name;
    glm::vec3 top{0.35f, 0.6f, 0.95f};
    glm::vec3 horizon{0.8f, 0.9f, 1.0f};
    glm::vec3 bottom{0.55f, 0.6f, 0.65f};
};

// The ambient light and the fog. These defaults are the one place they are written: a
// definition struct that lights a scene embeds this (kit::LightingDef).
struct Atmosphere {
    glm::vec3 ambient{0.45f, 0.45f, 0.5f};
    glm::vec3 fog_color{0.8f, 0.9f, 1.0f};
    float fog_start = 60.0f;
    float fog_end = 220.0f;
};

// Its fields are the atmosphere's (`rs.ambient`); atmosphere() is all of them at once.
struct RenderSettings : Atmosphere {
    std::shared_ptr<SkyMaterial> sky = std::make_shared<SkyMaterial>();

    Atmosphere& atmosphere() { return *this; }
    const Atmosphere& atmosphere() const { return *this; }
};

}  // namespace nf
