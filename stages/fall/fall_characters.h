#pragma once
// The fall stage's characters: one table for the run's models and the shelf's catalogue,
// so index i is the same character in both.

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/template.h"
#include "scenes/kit/figure.h"

namespace fall {

struct CharacterLook {
    std::string_view name;  // also its unlock key, upper-cased
    int price;              // coins
    bool free;
    glm::vec4 suit;
    glm::vec4 skin;
    glm::vec4 shoes;
};

inline constexpr std::array<CharacterLook, 6> character_looks{{
    {"Diver", 0, true, {0.13f, 0.55f, 0.45f, 1}, {0.96f, 0.78f, 0.62f, 1}, {0.95f, 0.95f, 0.95f, 1}},
    {"Ember", 300, false, {0.92f, 0.35f, 0.18f, 1}, {0.80f, 0.60f, 0.46f, 1}, {0.20f, 0.18f, 0.20f, 1}},
    {"Comet", 600, false, {0.95f, 0.85f, 0.20f, 1}, {0.98f, 0.84f, 0.72f, 1}, {0.20f, 0.40f, 0.90f, 1}},
    {"Nova", 1000, false, {0.55f, 0.30f, 0.90f, 1}, {0.62f, 0.44f, 0.32f, 1}, {0.95f, 0.95f, 0.95f, 1}},
    {"Frost", 1500, false, {0.85f, 0.95f, 1.00f, 1}, {0.96f, 0.80f, 0.70f, 1}, {0.25f, 0.55f, 0.85f, 1}},
    {"Onyx", 2500, false, {0.16f, 0.16f, 0.20f, 1}, {0.45f, 0.32f, 0.24f, 1}, {0.90f, 0.20f, 0.30f, 1}},
}};

// Figure options of character i, of the given animator kind.
kit::FigureOptions character_figure(int i, kit::FigureKind kind);
// The shelf's model of character i: a standing figure with its Character component.
nf::Template character_template(int i);
std::vector<nf::Template> character_catalogue();

}  // namespace fall
