// Scenery pieces beside the road and the clouds over them.

#include <string>

#include <fmt/format.h>

#include "engine/engine.h"
#include "scenes/kit/build.h"
#include "stages/runner/random_color_land.h"
#include "stages/runner/runner_parts.h"

namespace runner::parts {

namespace {

using kit::lit;

const std::vector<glm::vec4>& land_colors() {
    static const std::vector<glm::vec4> c = {{0.42f, 0.78f, 0.40f, 1.0f}, {0.98f, 0.62f, 0.74f, 1.0f}, {0.99f, 0.80f, 0.35f, 1.0f},
                                             {0.55f, 0.80f, 0.95f, 1.0f}, {0.75f, 0.60f, 0.95f, 1.0f}};
    return c;
}

// An island of ground with a round tree; the crown (first child) takes a random colour.
void grove(nf::GameObject& root) {
    kit::Build b{root.engine()};
    // The materials are function-local statics, made when the first grove is built and handed to
    // every later one, so groves differ only by what random_color_land does to each.
    static auto grass = lit("Island", {0.46f, 0.74f, 0.38f, 1.0f});
    static auto bark = lit("Trunk", {0.50f, 0.34f, 0.22f, 1.0f});
    static auto crown = lit("Crown", {0.42f, 0.78f, 0.40f, 1.0f});
    // The crown has to stay the first mesh added: the colour goes to the first child, so a piece
    // built ahead of it would take the colour instead.
    b.mesh(&root, {.name = "Crown", .mesh = nf::primitives::sphere(), .material = crown, .position = {0.0f, 2.6f, 0.0f}, .scale = {1.8f, 1.6f, 1.8f}});
    b.mesh(&root, {.name = "Trunk", .mesh = nf::primitives::cylinder(), .material = bark, .position = {0.0f, 1.2f, 0.0f}, .scale = {0.3f, 0.8f, 0.3f}});
    b.mesh(&root, {.name = "Island", .mesh = nf::primitives::cylinder(), .material = grass, .position = {0.0f, 0.2f, 0.0f}, .scale = {3.0f, 0.2f, 3.0f}});
    root.add_component<runner::random_color_land>()->list_color = land_colors();
}

}  // namespace

std::vector<nf::Template> land_templates() { return {nf::Template("Grove", grove)}; }

std::vector<nf::Template> cloud_templates() {
    std::vector<nf::Template> out;
    for (int i = 0; i < 12; ++i) {
        // The builder runs after this loop has moved on, so i is captured by value; a reference
        // would dangle.
        out.emplace_back(fmt::format("Cloud{}", i), [i](nf::GameObject& root) {
            kit::Build b{root.engine()};
            static auto white = lit("Cloud", {0.98f, 0.98f, 1.0f, 1.0f});
            // Two to four puffs, cycling with i: Cloud4 gets 2 + 1 = 3.
            const int puffs = 2 + i % 3;
            for (int k = 0; k < puffs; ++k) {
                // Centres the row on the root at 0.7 spacing: three puffs sit at -0.7, 0 and 0.7,
                // two at -0.35 and 0.35.
                const float x = (static_cast<float>(k) - 0.5f * static_cast<float>(puffs - 1)) * 0.7f;
                // Sizes step through 0.9, 1.15 and 1.4, starting at a place set by i: Cloud4's
                // puffs come out 1.15, 1.4 and 0.9.
                const float s = 0.9f + 0.25f * static_cast<float>((i + k) % 3);
                b.mesh(&root, {.name = "Puff", .mesh = nf::primitives::sphere(), .material = white, .position = {x, 0.1f * static_cast<float>(k % 2), 0.0f},
                               .scale = {s, s * 0.7f, s}});
            }
        });
    }
    return out;
}

}  // namespace runner::parts
