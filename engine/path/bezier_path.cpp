/*
 * Keeps a chain of cubic segments in one flat vector and edits it in place. The index checks sit
 * in point() and segment_points(), and the editing methods rely on them to throw before anything
 * has changed. An edit changes the points, recomputes the handles if the mode is automatic, and
 * last bumps the version, by which a sampler can tell that its result is stale. Construction
 * leaves the version at 0, so equal versions say nothing about two different paths.
 */
#include "engine/path/bezier_path.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nf {

BezierPath::BezierPath() : BezierPath({glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)}) {}

BezierPath::BezierPath(const std::vector<glm::vec3>& anchors, ControlMode mode) : m_mode(mode) {
    if (anchors.size() < 2) throw std::invalid_argument("a Bezier path needs at least two anchors");
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (i > 0) {
            // Handles a third of the way along, so a free path starts out as straight lines.
            const glm::vec3 a = anchors[i - 1], b = anchors[i];
            // Anchors at z = 0 and z = 3 get handles at z = 1 and z = 2. In automatic mode these
            // only hold the places until the call below overwrites them.
            m_points.push_back(a + (b - a) / 3.0f);
            m_points.push_back(a + (b - a) * (2.0f / 3.0f));
        }
        m_points.push_back(anchors[i]);
    }
    if (m_mode == ControlMode::automatic) auto_set_controls();
}

const glm::vec3& BezierPath::point(std::size_t index) const {
    if (index >= m_points.size())
        throw std::out_of_range("Bezier point " + std::to_string(index) + " asked of a path of " +
                                std::to_string(m_points.size()) + " points");
    return m_points[index];
}

std::array<glm::vec3, 4> BezierPath::segment_points(std::size_t segment) const {
    if (segment >= num_segments())
        throw std::out_of_range("Bezier segment " + std::to_string(segment) + " asked of a path of " +
                                std::to_string(num_segments()) + " segments");
    const std::size_t i = segment * 3;
    // Returned as copies, so insert_anchor() can work from the old points while it overwrites the
    // vector.
    return {m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3]};
}

glm::vec3 BezierPath::evaluate(std::size_t segment, float t) const {
    const auto p = segment_points(segment);
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return u * u * u * p[0] + 3.0f * u * u * t * p[1] + 3.0f * u * t * t * p[2] + t * t * t * p[3];
}

void BezierPath::set_control_mode(ControlMode mode) {
    m_mode = mode;
    // Going to free mode leaves the handles where the last automatic pass put them.
    if (m_mode == ControlMode::automatic) auto_set_controls();
    edited();
}

void BezierPath::set_auto_control_length(float fraction) {
    m_auto_length = std::clamp(fraction, 0.0f, 1.0f);
    if (m_mode == ControlMode::automatic) auto_set_controls();
    edited();
}

void BezierPath::insert_anchor(std::size_t segment, const glm::vec3& position, float split) {
    auto p = segment_points(segment);
    const float t = std::clamp(split, 0.0f, 1.0f);
    // De Casteljau: the two halves of the segment meet at the split point.
    const glm::vec3 a = glm::mix(p[0], p[1], t), b = glm::mix(p[1], p[2], t), c = glm::mix(p[2], p[3], t);
    const glm::vec3 d = glm::mix(a, b, t), e = glm::mix(b, c, t);
    const glm::vec3 mid = glm::mix(d, e, t);
    const glm::vec3 shift = position - mid;
    const std::size_t i = segment * 3;
    // The outer handles shrink to a and c, and the three new points go in between: p0, a, d, new
    // anchor, e, c, p3. The anchor lands at i + 3, so every anchor index stays a multiple of 3.
    m_points[i + 1] = a;
    m_points[i + 2] = c;
    const glm::vec3 inserted[3] = {d + shift, position, e + shift};
    m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(i + 2), inserted, inserted + 3);
    if (m_mode == ControlMode::automatic) auto_set_controls();
    edited();
}

void BezierPath::move_point(std::size_t index, const glm::vec3& position) {
    const glm::vec3 shift = position - point(index);
    if (is_anchor(index)) {
        m_points[index] = position;
        // The end anchors have a handle on one side only, hence the two bounds checks.
        if (index > 0) m_points[index - 1] += shift;
        if (index + 1 < m_points.size()) m_points[index + 1] += shift;
        if (m_mode == ControlMode::automatic) auto_set_controls();
    } else {
        m_mode = ControlMode::free;
        m_points[index] = position;
    }
    edited();
}

void BezierPath::auto_set_controls() {
    const std::size_t anchors = num_anchors();
    auto anchor = [&](std::size_t k) { return m_points[k * 3]; };
    for (std::size_t k = 0; k < anchors; ++k) {
        const glm::vec3 here = anchor(k);
        const glm::vec3 prev = k > 0 ? anchor(k - 1) : here;
        const glm::vec3 next = k + 1 < anchors ? anchor(k + 1) : here;
        // The handles of an inner anchor lie on one line, parallel to the line between its
        // neighbours, which keeps the curve smooth there. Each handle's length depends on its own
        // side: anchors at z = 0, 10 and 14 with a fraction of 0.3 put the middle handles at z = 7
        // and z = 11.2.
        glm::vec3 dir = next - prev;
        // Neighbours in the same place give no direction, and normalizing a zero vector would
        // spread NaN into the handles.
        if (glm::dot(dir, dir) < 1e-12f) dir = glm::vec3(0.0f, 0.0f, 1.0f);
        dir = glm::normalize(dir);
        if (k > 0) m_points[k * 3 - 1] = here - dir * glm::length(here - prev) * m_auto_length;
        if (k + 1 < anchors) m_points[k * 3 + 1] = here + dir * glm::length(next - here) * m_auto_length;
    }
    // An end handle points at the neighbour's handle, so the path leaves its end without a kink.
    if (anchors >= 2) {
        const std::size_t last = m_points.size() - 1;
        // This replaces the end handles set in the loop, so it must come after it. With just two
        // anchors the second line reads the result of the first: for z = 0 and 1 at 0.3, the
        // handles go from 0.3 and 0.7 to 0.35 and then 0.675.
        m_points[1] = glm::mix(m_points[0], m_points[2], 0.5f);
        m_points[last - 1] = glm::mix(m_points[last], m_points[last - 2], 0.5f);
    }
}

void BezierPath::edited() { ++m_version; }

}  // namespace nf
