#pragma once
// Meshes built in code. Primitives are shared (one instance per kind and detail) so the
// renderer can batch every object that uses the same one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace nf {

enum class PrimitiveKind { none, cube, sphere, capsule, cylinder, cone, plane, quad };

struct Mesh {
    std::string name;
    PrimitiveKind kind = PrimitiveKind::none;  // none: a mesh built by game code
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;  // optional per-vertex tint (empty = white)
    std::vector<std::uint32_t> indices;  // triangles; geometric normal (b-a)x(c-a) points outward
    glm::vec3 bounds_min{0.0f};
    glm::vec3 bounds_max{0.0f};
    std::uint64_t version = 0;  // bumped by code that edits a built mesh, so GPU copies refresh
    // Set by code that builds a closed shape with every triangle facing out: its back
    // faces never show, so the renderer may skip them (primitives always may).
    bool outward = false;

    void recompute_bounds();
    void recompute_normals();  // flat-ish: averaged per shared vertex
};

namespace primitives {
// Unit-sized, centred on the origin: cube 1×1×1, sphere diameter 1, capsule height 2 and
// diameter 1 (along Y), cylinder height 2 diameter 1, cone height 1 base diameter 1,
// plane 10×10 on XZ facing +Y, quad 1×1 on XY facing -Z (towards a default camera).
std::shared_ptr<const Mesh> cube();
std::shared_ptr<const Mesh> sphere();
std::shared_ptr<const Mesh> capsule();
std::shared_ptr<const Mesh> cylinder();
std::shared_ptr<const Mesh> cone();
std::shared_ptr<const Mesh> plane();
std::shared_ptr<const Mesh> quad();
std::shared_ptr<const Mesh> get(PrimitiveKind kind);
// The same shape with fewer segments, for parts small on screen: level 0 is get(kind),
// 1 has about half its vertices, 2 about a quarter, 3 about a tenth. Kinds without
// curves (cube, plane, quad) have one level. Same kind and size as level 0 (its polygon
// is inscribed in the same curve, so its bounds may sit a chord's depth inside).
inline constexpr int detail_levels = 4;
std::shared_ptr<const Mesh> detail(PrimitiveKind kind, int level);
}  // namespace primitives

}  // namespace nf
