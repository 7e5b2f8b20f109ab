#pragma once
// A cubic Bezier path through anchors, as an editable point list.
//
// Points are stored anchor, control, control, anchor, control, control, anchor ... so
// point 3k is anchor k and segment k runs over points 3k .. 3k + 3. An open path of n
// anchors has 3(n - 1) + 1 points and n - 1 segments.
//
// In `automatic` control mode the control points are recomputed from the anchors after
// every edit, so the curve passes smoothly through them; in `free` mode they stay where
// they are put. Plain value type: no engine objects, no notification (PathCreator adds
// that).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace nf {

enum class ControlMode { automatic, free };

class BezierPath {
public:
    // One straight segment from the origin to (0, 0, 1).
    BezierPath();
    // Through the anchors in order (at least two; fewer throw std::invalid_argument).
    explicit BezierPath(const std::vector<glm::vec3>& anchors, ControlMode mode = ControlMode::automatic);

    std::size_t num_points() const { return m_points.size(); }
    std::size_t num_anchors() const { return m_points.size() / 3 + 1; }
    std::size_t num_segments() const { return m_points.size() / 3; }
    static bool is_anchor(std::size_t point_index) { return point_index % 3 == 0; }

    // Point by index; an index past the end throws std::out_of_range.
    const glm::vec3& point(std::size_t index) const;
    const std::vector<glm::vec3>& points() const { return m_points; }
    std::array<glm::vec3, 4> segment_points(std::size_t segment) const;
    // The curve of one segment at t in [0, 1] (clamped).
    glm::vec3 evaluate(std::size_t segment, float t) const;

    ControlMode control_mode() const { return m_mode; }
    void set_control_mode(ControlMode mode);
    // Automatic handles reach this fraction of the way to the neighbouring anchor.
    float auto_control_length() const { return m_auto_length; }
    void set_auto_control_length(float fraction);

    // Splits `segment` at `split` (clamped to [0, 1]) so the curve keeps its shape, then
    // moves the new anchor, with its two handles, to `position`. The new anchor becomes
    // anchor segment + 1. A segment past the end throws std::out_of_range.
    void insert_anchor(std::size_t segment, const glm::vec3& position, float split);
    // Moving an anchor carries its handles along; moving a control point in automatic
    // mode switches the path to free mode, since automatic handles would undo the move.
    void move_point(std::size_t index, const glm::vec3& position);

    // Bumped by every edit, so samplers know when to rebuild.
    std::uint64_t version() const { return m_version; }

private:
    void auto_set_controls();
    void edited();

    std::vector<glm::vec3> m_points;
    ControlMode m_mode = ControlMode::automatic;
    float m_auto_length = 0.3f;
    std::uint64_t m_version = 0;
};

}  // namespace nf
