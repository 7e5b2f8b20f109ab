/*
 * Decides which points of the candy belong to a pressed shape and sorts a square grid of piece
 * centres by that test. layout walks the grid, drops what lies beyond the rim and asks on_shape
 * about the rest, which answers with a distance, a polygon or the umbrella's parts.
 */
#include "stages/candy/candy_shapes.h"

#include <cmath>

namespace candy {

namespace {

constexpr float pi = 3.14159265358979f;

// Even-odd rule over a closed polygon.
bool in_polygon(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool in = false;
    // j trails i and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        // The first test passes only when the edge's ends lie on different sides of p.y, so the
        // division by b.y - a.y never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

std::vector<glm::vec2> regular(int points, float outer, float inner, glm::vec2 centre) {
    std::vector<glm::vec2> out;
    const int n = inner > 0.0f ? points * 2 : points;
    // Point 0 is straight up. A five-pointed star has n = 10 and steps of 36 degrees, with the odd
    // points on the inner radius.
    for (int i = 0; i < n; ++i) {
        const float r = (inner > 0.0f && i % 2 == 1) ? inner : outer;
        const float a = pi / 2.0f + 2.0f * pi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

// A canopy (upper half disc with a scalloped hem), a shaft and a hooked handle.
bool in_umbrella(glm::vec2 p) {
    const glm::vec2 top{0.0f, 0.02f};
    const float r = glm::length(p - top);
    if (p.y >= top.y - 0.01f && r <= 0.62f) {
        // The hem rises between the ribs: two scallops cut from below.
        for (float x : {-0.31f, 0.31f})
            if (glm::length(p - glm::vec2(x, top.y - 0.06f)) < 0.16f) return false;
        return true;
    }
    if (std::abs(p.x) <= 0.05f && p.y < top.y && p.y >= -0.5f) return true;  // the shaft
    const glm::vec2 hook{0.15f, -0.5f};
    const float h = glm::length(p - hook);
    // The lower half of a ring around x 0.15. Its middle radius is also 0.15, so the left arm
    // meets the shaft at x 0.
    return p.y <= hook.y + 0.001f && h >= 0.09f && h <= 0.21f;
}

}  // namespace

std::string_view shape_name(Shape shape) {
    switch (shape) {
    case Shape::circle: return "Circle";
    case Shape::triangle: return "Triangle";
    case Shape::star: return "Star";
    case Shape::umbrella: return "Umbrella";
    }
    return "Shape";
}

bool on_shape(Shape shape, glm::vec2 p) {
    switch (shape) {
    case Shape::circle: return glm::length(p) <= 0.45f;
    case Shape::triangle: {
        static const std::vector<glm::vec2> tri = regular(3, 0.66f, 0.0f, {0.0f, -0.08f});
        return in_polygon(tri, p);
    }
    case Shape::star: {
        static const std::vector<glm::vec2> star = regular(5, 0.68f, 0.29f, {0.0f, -0.03f});
        return in_polygon(star, p);
    }
    case Shape::umbrella: return in_umbrella(p);
    }
    return false;
}

PieceLayout layout(Shape shape, const PieceGrid& grid) {
    PieceLayout out;
    // 0.95 / 0.1 floors to 9, so rows and columns run from -9 to 9. The rim test then cuts the
    // corners: (0.9, 0.3) stays, (0.9, 0.4) goes.
    const int n = static_cast<int>(std::floor(grid.rim / grid.pitch));
    for (int row = -n; row <= n; ++row)
        for (int col = -n; col <= n; ++col) {
            const glm::vec2 p{static_cast<float>(col) * grid.pitch, static_cast<float>(row) * grid.pitch};
            if (glm::length(p) > grid.rim) continue;
            (on_shape(shape, p) ? out.inside : out.outer).push_back(p);
        }
    return out;
}

}  // namespace candy
