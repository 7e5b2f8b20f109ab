#pragma once
// The path component: a Bezier path on a game object, its sampled vertex path, and a
// change notification. Points are in the object's local space.
//
// Edit through the component's operations so listeners hear of it; the vertex path is
// resampled on the first read after an edit. Listeners are called synchronously, on the
// main thread, after each edit. A copied component (a road copied from its template)
// has the same path and no listeners.

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/path/bezier_path.h"
#include "engine/path/vertex_path.h"
#include "engine/reactive/reactive_property.h"
#include "engine/reactive/subscription.h"
#include "engine/scene/game_object.h"

namespace nf {

class PathCreator final : public Component {
public:
    NF_CLONEABLE(PathCreator)
    PathCreator() = default;
    explicit PathCreator(BezierPath path, float spacing = 0.2f) : m_bezier(std::move(path)), m_spacing(spacing) {}

    const BezierPath& bezier_path() const { return m_bezier; }
    void set_bezier_path(BezierPath path);
    void insert_anchor(std::size_t segment, const glm::vec3& position, float split);
    void move_point(std::size_t index, const glm::vec3& position);

    // Largest gap between sampled vertices.
    float spacing() const { return m_spacing; }
    void set_spacing(float spacing);

    // The sampled path, current with the last edit.
    const VertexPath& path() const;

    // Called after every edit of the path.
    Subscription subscribe_changed(std::function<void()> listener) const;

private:
    void changed();

    BezierPath m_bezier;
    float m_spacing = 0.2f;
    mutable std::shared_ptr<const VertexPath> m_sampled;  // shared by copies until one edits
    mutable std::uint64_t m_sampled_version = 0;
    mutable float m_sampled_spacing = 0.0f;
    ReactiveProperty<std::uint64_t> m_edits{0};
};

}  // namespace nf
