#pragma once
// Character: one character of the catalogue: its place on the shelf, its name (also the
// key of its unlock flag), its price and whether it is free.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render.h"
#include "engine/scene/game_object.h"

namespace fall {

class Character final : public nf::Component {
public:
    int characterSequenceNumber = 0;
    std::string characterName;  // upper-cased at creation
    int price = 0;              // coins
    bool isFree = false;

    // The model's renderers and their own colours, so a tint can be set and taken off.
    std::vector<nf::Handle<nf::MeshRenderer>> tinted;
    std::vector<glm::vec4> base_colors;

    void awake() override;

    bool IsUnlocked() const;
    // Buys the character when the coins cover it; true when it is (now) unlocked.
    bool Unlock();
    // Multiplies the model's colours by `tint` (white: its own colours).
    void set_color(const glm::vec4& tint);
};

}  // namespace fall
