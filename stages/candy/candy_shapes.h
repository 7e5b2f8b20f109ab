#pragma once
// The shapes pressed into the candies and the grid of small pieces a candy breaks into.
// Shapes are drawn in candy units: the candy is the disc of radius 1, x to the player's
// right, y away from the player (up on the carving view's screen).

#include <array>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace candy {

enum class Shape { circle, triangle, star, umbrella };

// In the scene's order: the first candy levels show them one after the other.
inline constexpr std::array<Shape, 4> scene_shapes{Shape::circle, Shape::triangle, Shape::star, Shape::umbrella};

std::string_view shape_name(Shape shape);
// True when the point (candy units) lies on the shape.
bool on_shape(Shape shape, glm::vec2 p);

struct PieceGrid {
    float pitch = 0.1f;  // candy units between piece centres
    float rim = 0.95f;   // piece centres lie within this radius
};

struct PieceLayout {
    std::vector<glm::vec2> inside;  // centres of the shape's pieces
    std::vector<glm::vec2> outer;   // centres of the pieces around it
};

PieceLayout layout(Shape shape, const PieceGrid& grid = {});

}  // namespace candy
