#pragma once
// The pictures on the choice buttons. A Sprite is a small drawing made of UI shapes in a
// unit box (centre 0, sides from -0.5 to 0.5, y down), and an outcome_picture is the UI
// image of a button that shows one sprite: setting its sprite lays the shapes out over
// its own rect, reusing the part objects it already has.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace dice {

struct SpritePart {
    nf::UiShape shape = nf::UiShape::rect;
    glm::vec2 centre{0.0f};  // in the unit box
    glm::vec2 size{1.0f};    // in the unit box
    glm::vec4 color{1.0f};
    float radius = 12.0f;    // corner radius (canvas units) of a rounded part
};

struct Sprite {
    std::string name;  // the outcome it pictures
    std::vector<SpritePart> parts;
};

class outcome_picture final : public nf::Component {
public:
    // Shows `sprite` (null: nothing). The parts fill the object's own rect.
    void set_sprite(std::shared_ptr<const Sprite> sprite);
    const std::shared_ptr<const Sprite>& sprite() const { return m_sprite; }

private:
    std::shared_ptr<const Sprite> m_sprite;
    std::vector<nf::Handle<nf::GameObject>> m_parts;
};

// The three pictures, in outcome order: a red ball, a blue block, a green cross.
std::vector<std::shared_ptr<const Sprite>> outcome_sprites();

}  // namespace dice
