#pragma once
// The hair styles' looks: the label of each shop slot and the colour of its swatch. The
// hair set (hair_set.h) builds its styles in these colours; the shop shows them.

#include <array>
#include <string_view>

#include <glm/glm.hpp>

namespace kit {

struct HairLook {
    std::string_view name;  // shop label
    glm::vec4 color;        // hair colour, also the shop slot's swatch
};

inline constexpr std::array<HairLook, 9> hair_looks{{
    {"CROP", {0.35f, 0.22f, 0.12f, 1.0f}},
    {"SPIKES", {0.12f, 0.12f, 0.14f, 1.0f}},
    {"BUN", {0.96f, 0.80f, 0.36f, 1.0f}},
    {"MOHAWK", {0.90f, 0.18f, 0.20f, 1.0f}},
    {"LONG", {0.98f, 0.46f, 0.70f, 1.0f}},
    {"AFRO", {0.25f, 0.16f, 0.10f, 1.0f}},
    {"TAILS", {1.0f, 0.55f, 0.15f, 1.0f}},
    {"QUIFF", {0.22f, 0.48f, 0.98f, 1.0f}},
    {"SILVER", {0.86f, 0.88f, 0.94f, 1.0f}},
}};

}  // namespace kit
