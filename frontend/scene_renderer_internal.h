#pragma once
// What the scene renderer's files share and nothing else needs: the frame gathered
// from the scene before any pass draws.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render.h"
#include "frontend/scene_renderer.h"

namespace nf::frontend {

inline constexpr int max_lights = 4;

// A shadow's or particle's quad, in the order of the strip it once was.
inline constexpr glm::vec2 quad_corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

struct SceneRenderer::Frame {
    glm::mat4 view{1.0f}, proj{1.0f}, view_proj{1.0f};
    glm::vec3 eye{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    float pixels_per_unit = 0.0f;  // screen pixels covered by one world unit at depth 1
    glm::ivec2 drawable{0};
    std::array<glm::vec4, 6> planes{};
    int light_count = 0;
    glm::vec3 light_dir[max_lights]{};
    glm::vec3 light_color[max_lights]{};
    struct Text {
        const Text3D* text;
        glm::vec3 position, right, up;
    };
    std::vector<Text> texts;
    glm::vec3 ambient{0.45f}, sky_tint{1.0f}, ground_tint{1.0f}, fog_color{1.0f};
    glm::vec2 fog{1e6f, 2e6f};
};

}  // namespace nf::frontend
