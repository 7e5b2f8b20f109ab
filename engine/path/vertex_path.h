#pragma once
// A Bezier path sampled into vertices, for moving along it by distance.
//
// Each vertex has a position, the distance along the path to it, a unit tangent and a
// unit normal. The normal lies across the path, level with the ground, pointing to the
// right of the direction of travel (world +X when travelling along +Z); the surface of
// a road laid along the path faces tangent x normal. A rotation at a distance looks
// along the tangent with the normal as its up axis, so a follower's local +Y points
// across the path and its local +X points down.

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/path/bezier_path.h"

namespace nf {

// What a distance outside [0, length] means.
enum class EndOfPathInstruction {
    loop,     // wraps round to the start
    reverse,  // travels back, then forward again (ping-pong)
    stop,     // stays at the nearer end
};

class VertexPath {
public:
    // `spacing`: largest distance between neighbouring vertices (at least 0.01).
    explicit VertexPath(const BezierPath& path, float spacing = 0.2f);

    float length() const { return m_distances.back(); }
    std::size_t num_points() const { return m_points.size(); }
    const glm::vec3& point(std::size_t index) const { return m_points.at(index); }
    const glm::vec3& tangent(std::size_t index) const { return m_tangents.at(index); }
    const glm::vec3& normal(std::size_t index) const { return m_normals.at(index); }
    float distance(std::size_t index) const { return m_distances.at(index); }

    // The distance actually meant by `d` under the rule, in [0, length].
    float resolve_distance(float d, EndOfPathInstruction rule) const;
    glm::vec3 point_at_distance(float d, EndOfPathInstruction rule = EndOfPathInstruction::loop) const;
    glm::vec3 direction_at_distance(float d, EndOfPathInstruction rule = EndOfPathInstruction::loop) const;
    glm::vec3 normal_at_distance(float d, EndOfPathInstruction rule = EndOfPathInstruction::loop) const;
    glm::quat rotation_at_distance(float d, EndOfPathInstruction rule = EndOfPathInstruction::loop) const;
    // Distance along the path of the path point nearest to `position`.
    float closest_distance(const glm::vec3& position) const;

private:
    struct Span {
        std::size_t index;  // vertex before the distance
        float t;            // 0..1 towards the next vertex
    };
    Span locate(float d) const;
    // The squared distance from `position` to segment i and the distance along the path
    // of its nearest point: the one computation every search below shares.
    float segment_distance_sq(std::size_t i, const glm::vec3& position, float& along) const;

    // Boxes round runs of segments, so a search for the nearest point skips the runs
    // that cannot hold it (a long road is searched many times a frame by its bot).
    struct Chunk {
        glm::vec3 lo, hi;
        std::size_t first, end;  // segments [first, end)
    };
    static constexpr std::size_t chunk_segments = 32;
    std::vector<Chunk> m_chunks;

    std::vector<glm::vec3> m_points;
    std::vector<glm::vec3> m_tangents;
    std::vector<glm::vec3> m_normals;
    std::vector<float> m_distances;
};

}  // namespace nf
