/*
 * Wraps a Bezier path with a lazily sampled copy and a change signal. Edits go to the path first
 * and then to changed(), so a listener that reads path() gets the new shape, and an edit that
 * throws notifies nobody.
 */
#include "engine/path/path_creator.h"

#include <algorithm>

namespace nf {

void PathCreator::set_bezier_path(BezierPath path) {
    m_bezier = std::move(path);
    // The new path brings its own version, which may equal the one last sampled, so the comparison
    // in path() could miss the swap.
    m_sampled.reset();
    changed();
}

void PathCreator::insert_anchor(std::size_t segment, const glm::vec3& position, float split) {
    m_bezier.insert_anchor(segment, position, split);
    changed();
}

void PathCreator::move_point(std::size_t index, const glm::vec3& position) {
    m_bezier.move_point(index, position);
    changed();
}

void PathCreator::set_spacing(float spacing) {
    m_spacing = std::max(spacing, 0.01f);
    changed();
}

const VertexPath& PathCreator::path() const {
    // Spacing is compared separately because changing it leaves the path's version alone. A
    // resample can free the old object, so callers shouldn't hold the returned reference across
    // edits.
    if (!m_sampled || m_sampled_version != m_bezier.version() || m_sampled_spacing != m_spacing) {
        m_sampled = std::make_shared<const VertexPath>(m_bezier, m_spacing);
        m_sampled_version = m_bezier.version();
        m_sampled_spacing = m_spacing;
    }
    return *m_sampled;
}

Subscription PathCreator::subscribe_changed(std::function<void()> listener) const {
    return m_edits.subscribe([listener = std::move(listener)](const std::uint64_t&) { listener(); });
}

void PathCreator::changed() { m_edits.set_force(m_edits.value() + 1); }

}  // namespace nf
