#pragma once
// The fall stage's characters: one table for the run's models and the shelf's catalogue,
// so index i is the same character in both.

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/template.h"
#include "scenes/kit/figure.h"
#include "scenes/kit/palette.h"

namespace fall {

struct CharacterLook {
    std::string_view name;  // also its unlock key, upper-cased
    int price;              // coins
    bool free;
    glm::vec4 suit;
    glm::vec4 skin;
    glm::vec4 shoes;
};

// The free one wears the player's cream; the others the nine colours or ink. Every one
// keeps the player's gold on its boots.
inline constexpr std::array<CharacterLook, 6> character_looks{{
    {"Diver", 0, true, kit::palette::cream, {0.98f, 0.76f, 0.60f, 1}, kit::palette::gold},
    {"Ember", 300, false, kit::palette::coral, {0.80f, 0.60f, 0.46f, 1}, kit::palette::gold},
    {"Comet", 600, false, kit::palette::lemon, {0.98f, 0.84f, 0.72f, 1}, kit::palette::gold},
    {"Nova", 1000, false, kit::palette::orchid, {0.62f, 0.44f, 0.32f, 1}, kit::palette::gold},
    {"Frost", 1500, false, kit::palette::sky, {0.96f, 0.80f, 0.70f, 1}, kit::palette::gold},
    {"Onyx", 2500, false, kit::palette::ink, {0.45f, 0.32f, 0.24f, 1}, kit::palette::gold},
}};

// Figure options of character i, of the given animator kind.
kit::FigureOptions character_figure(int i, kit::FigureKind kind);
// The shelf's model of character i: a standing figure with its Character component.
nf::Template character_template(int i);
std::vector<nf::Template> character_catalogue();

}  // namespace fall
