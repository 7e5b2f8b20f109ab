/*
 * Turns a Bezier path into a polyline with a distance, tangent and normal at each vertex, and
 * answers queries on it. The constructor fills every array once, points first, since the
 * distances, boxes and tangents are derived from them. Queries by distance bring the distance into
 * range, find the segment holding it and blend its two end vertices. The nearest-point search goes
 * from a position to a distance, using the boxes to pass over far runs.
 */
#include "engine/path/vertex_path.h"

#include <algorithm>
#include <cmath>

namespace nf {

namespace {

// Up cross tangent is level and points right of travel: tangent (0, 0, 1) gives (1, 0, 0). Its
// length shrinks to zero as the tangent nears vertical, hence the test before dividing.
glm::vec3 level_normal(const glm::vec3& tangent, const glm::vec3& fallback) {
    const glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), tangent);
    const float len = glm::length(across);
    // A vertical stretch has no level side: keep the last one.
    return len < 1e-5f ? fallback : across / len;
}

glm::vec3 safe_normalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len < 1e-7f ? fallback : v / len;
}

}  // namespace

VertexPath::VertexPath(const BezierPath& path, float spacing) {
    spacing = std::max(spacing, 0.01f);
    m_points.push_back(path.point(0));
    std::vector<glm::vec3> fine;
    std::vector<float> run;
    for (std::size_t s = 0; s < path.num_segments(); ++s) {
        const auto p = path.segment_points(s);
        // The control polygon is never shorter than the curve: sampling it four times
        // finer than the spacing, then walking that polyline by arc length, gives evenly
        // spaced vertices whatever the curve's parameter speed.
        const float hull = glm::length(p[1] - p[0]) + glm::length(p[2] - p[1]) + glm::length(p[3] - p[2]);
        // A hull of 1.1 at spacing 0.2 gives ceil(5.5) = 6, so 24 fine steps; the minimum of 8
        // keeps the bend of a very short segment.
        const int fine_steps = std::max(8, 4 * static_cast<int>(std::ceil(hull / spacing)));
        fine.assign(1, p[0]);
        run.assign(1, 0.0f);
        for (int k = 1; k <= fine_steps; ++k) {
            fine.push_back(path.evaluate(s, static_cast<float>(k) / static_cast<float>(fine_steps)));
            run.push_back(run.back() + glm::length(fine.back() - fine[fine.size() - 2]));
        }
        const float arc = run.back();
        // Rounding up keeps the gaps within the spacing: an arc of 1.1 at 0.2 takes 6 steps of
        // about 0.183.
        const int steps = std::max(1, static_cast<int>(std::ceil(arc / spacing)));
        std::size_t j = 1;
        for (int k = 1; k <= steps; ++k) {
            const float want = arc * static_cast<float>(k) / static_cast<float>(steps);
            while (j + 1 < run.size() && run[j] < want) ++j;
            const float span = run[j] - run[j - 1];
            const float t = span > 0.0f ? std::clamp((want - run[j - 1]) / span, 0.0f, 1.0f) : 1.0f;
            const glm::vec3 q = k == steps ? p[3] : glm::mix(fine[j - 1], fine[j], t);
            if (glm::length(q - m_points.back()) > 1e-6f) m_points.push_back(q);
        }
    }
    // Queries read a vertex and the one after it, so at least two must exist.
    if (m_points.size() == 1) m_points.push_back(m_points[0]);  // a path of one place

    m_distances.resize(m_points.size(), 0.0f);
    for (std::size_t i = 1; i < m_points.size(); ++i)
        m_distances[i] = m_distances[i - 1] + glm::length(m_points[i] - m_points[i - 1]);

    // Each run's box grows by a little more than rounding can move a measured point, so
    // a box never lies farther than a point measured inside it.
    constexpr float margin = 0.01f;
    // Neighbouring runs share their border vertex: 70 points make 69 segments, in runs [0, 32),
    // [32, 64) and [64, 69).
    for (std::size_t first = 0; first + 1 < m_points.size(); first += chunk_segments) {
        Chunk c{m_points[first], m_points[first], first, std::min(first + chunk_segments, m_points.size() - 1)};
        for (std::size_t i = first; i <= c.end; ++i) {
            c.lo = glm::min(c.lo, m_points[i]);
            c.hi = glm::max(c.hi, m_points[i]);
        }
        c.lo -= glm::vec3(margin);
        c.hi += glm::vec3(margin);
        m_chunks.push_back(c);
    }
    m_tangents.resize(m_points.size());
    m_normals.resize(m_points.size());
    // Starting values for a path whose first vertices give no direction, such as two equal points;
    // later vertices fall back on the one before.
    glm::vec3 last_tangent(0.0f, 0.0f, 1.0f);
    glm::vec3 last_normal(1.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const glm::vec3 before = m_points[i > 0 ? i - 1 : i];
        const glm::vec3 after = m_points[i + 1 < m_points.size() ? i + 1 : i];
        last_tangent = m_tangents[i] = safe_normalize(after - before, last_tangent);
        last_normal = m_normals[i] = level_normal(m_tangents[i], last_normal);
    }
}

// With length 10, loop takes 23 to 3 and -3 to 7, reverse takes 13 to 7, and stop takes 13 to 10.
// Under loop the full length itself becomes 0, the start. A path without length, or a distance
// that is not finite, gives 0 under every rule.
float VertexPath::resolve_distance(float d, EndOfPathInstruction rule) const {
    const float len = length();
    if (len <= 0.0f || !std::isfinite(d)) return 0.0f;
    switch (rule) {
        case EndOfPathInstruction::loop: {
            float r = std::fmod(d, len);
            return r < 0.0f ? r + len : r;
        }
        case EndOfPathInstruction::reverse: {
            float r = std::fmod(std::fabs(d), 2.0f * len);
            return r > len ? 2.0f * len - r : r;
        }
        case EndOfPathInstruction::stop:
            break;
    }
    return std::clamp(d, 0.0f, len);
}

// Finds the first vertex beyond d: with vertices at 0, 0.2 and 0.4, d = 0.3 gives index 1 and t =
// 0.5. At the full length there is none, and the clamp picks the last segment with t = 1, keeping
// index + 1 a valid vertex.
VertexPath::Span VertexPath::locate(float d) const {
    auto it = std::upper_bound(m_distances.begin(), m_distances.end(), d);
    std::size_t next = static_cast<std::size_t>(it - m_distances.begin());
    next = std::clamp<std::size_t>(next, 1, m_points.size() - 1);
    const std::size_t i = next - 1;
    const float span = m_distances[next] - m_distances[i];
    const float t = span > 0.0f ? std::clamp((d - m_distances[i]) / span, 0.0f, 1.0f) : 0.0f;
    return {i, t};
}

glm::vec3 VertexPath::point_at_distance(float d, EndOfPathInstruction rule) const {
    const Span s = locate(resolve_distance(d, rule));
    return glm::mix(m_points[s.index], m_points[s.index + 1], s.t);
}

// Blending two different unit vectors gives a shorter one, so it is scaled back; if opposite
// tangents cancel, the earlier vertex's is used.
glm::vec3 VertexPath::direction_at_distance(float d, EndOfPathInstruction rule) const {
    const Span s = locate(resolve_distance(d, rule));
    return safe_normalize(glm::mix(m_tangents[s.index], m_tangents[s.index + 1], s.t), m_tangents[s.index]);
}

glm::vec3 VertexPath::normal_at_distance(float d, EndOfPathInstruction rule) const {
    const Span s = locate(resolve_distance(d, rule));
    return safe_normalize(glm::mix(m_normals[s.index], m_normals[s.index + 1], s.t), m_normals[s.index]);
}

glm::quat VertexPath::rotation_at_distance(float d, EndOfPathInstruction rule) const {
    const glm::vec3 forward = direction_at_distance(d, rule);
    // Re-orthogonalise: the normal is level, the tangent may climb.
    const glm::vec3 across = normal_at_distance(d, rule);
    const glm::vec3 up = safe_normalize(across - forward * glm::dot(across, forward), glm::vec3(1.0f, 0.0f, 0.0f));
    // This order of the cross product makes right, up and forward a right-handed set, which
    // quat_cast needs to give a rotation.
    const glm::vec3 right = glm::cross(up, forward);
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

// Projects the position onto the segment and clamps to its ends: from (0, 0, 0) to (2, 0, 0),
// position (3, 1, 0) gives t = 1.5, clamped to 1, and a squared distance of 2.
float VertexPath::segment_distance_sq(std::size_t i, const glm::vec3& position, float& along) const {
    const glm::vec3 a = m_points[i], ab = m_points[i + 1] - a;
    const float len_sq = glm::dot(ab, ab);
    const float t = len_sq > 0.0f ? std::clamp(glm::dot(position - a, ab) / len_sq, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 q = a + ab * t;
    along = m_distances[i] + (m_distances[i + 1] - m_distances[i]) * t;
    return glm::dot(position - q, position - q);
}

float VertexPath::closest_distance(const glm::vec3& position) const {
    // The answer is the first segment, in path order, at the least distance. A run whose
    // box lies farther than some segment already measured cannot hold it, so: measure the
    // run whose box is nearest, then go through the runs in order, measuring only those
    // whose box comes within that distance.
    auto box_distance_sq = [&](const Chunk& c) {
        const glm::vec3 d = glm::max(glm::max(c.lo - position, position - c.hi), glm::vec3(0.0f));
        return glm::dot(d, d);
    };
    std::size_t nearest_box = 0;
    float nearest_box_sq = -1.0f;
    for (std::size_t c = 0; c < m_chunks.size(); ++c)
        if (const float d = box_distance_sq(m_chunks[c]); nearest_box_sq < 0.0f || d < nearest_box_sq) {
            nearest_box_sq = d;
            nearest_box = c;
        }
    // This pass only sets the bound; the answer is left to the ordered pass, since an earlier run
    // may hold an equally near segment.
    float bound_sq = -1.0f, along = 0.0f;
    for (std::size_t i = m_chunks[nearest_box].first; i < m_chunks[nearest_box].end; ++i)
        if (const float d = segment_distance_sq(i, position, along); bound_sq < 0.0f || d < bound_sq) bound_sq = d;

    float best = 0.0f;
    float best_sq = -1.0f;
    for (const Chunk& c : m_chunks) {
        // Only strictly farther boxes are skipped, so ties are still measured and the strict test
        // below keeps the earliest segment.
        if (box_distance_sq(c) > bound_sq) continue;
        for (std::size_t i = c.first; i < c.end; ++i) {
            const float dist_sq = segment_distance_sq(i, position, along);
            if (best_sq < 0.0f || dist_sq < best_sq) {
                best_sq = dist_sq;
                best = along;
            }
        }
    }
    return best;
}

}  // namespace nf
