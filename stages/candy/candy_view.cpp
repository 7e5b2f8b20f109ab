#include "stages/candy/candy_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/physics/collider.h"
#include "stages/candy/candy_texts.h"

namespace candy {

nf::Camera* LevelCameras::main(const nf::Engine& engine) {
    if (!m_listed) {
        for (nf::Camera* c : engine.find_components<nf::Camera>(true)) m_cameras.emplace_back(c);
        m_listed = true;
    }
    nf::Camera* best = nullptr;
    for (const auto& h : m_cameras) {
        nf::Camera* c = h.get();
        if (!c || !c->enabled() || !c->game_object().active_in_hierarchy()) continue;
        if (!best || c->priority > best->priority) best = c;
    }
    return best;
}

namespace {

constexpr float box_slack = 0.005f;  // m round each box: more than any rounding of the shapes

bool tagged(const nf::GameObject& g) {
    return g.compare_tag(texts::tag_extra) || g.compare_tag(texts::tag_inside);
}

// A ray ready for slab tests against many boxes: its inverse direction worked out once.
struct Slabs {
    glm::vec3 origin, inv;
    bool flat[3];  // runs parallel to this axis's slabs
    explicit Slabs(const nf::Ray& ray) : origin(ray.origin) {
        for (int a = 0; a < 3; ++a) {
            flat[a] = std::abs(ray.direction[a]) < 1e-12f;
            inv[a] = flat[a] ? 0.0f : 1.0f / ray.direction[a];
        }
    }
    // Does the ray (t >= 0) pass through the box?
    bool cross(const glm::vec3& lo, const glm::vec3& hi) const {
        float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
        for (int a = 0; a < 3; ++a) {
            const float o = origin[a];
            if (flat[a]) {
                if (o < lo[a] || o > hi[a]) return false;
                continue;
            }
            float near = (lo[a] - o) * inv[a], far = (hi[a] - o) * inv[a];
            if (near > far) std::swap(near, far);
            t0 = std::max(t0, near);
            t1 = std::min(t1, far);
            if (t0 > t1) return false;
        }
        return true;
    }
};

}  // namespace

void PieceReach::list(const nf::GameObject* candy) {
    m_candy = nf::Handle<nf::GameObject>(const_cast<nf::GameObject*>(candy));
    m_boxes.clear();
    if (!candy) return;
    for (std::size_t g = 0; g < candy->child_count(); ++g) {
        const nf::GameObject* group = candy->child(g);
        for (std::size_t i = 0; i < group->child_count(); ++i) {
            nf::GameObject* p = group->child(i);
            const auto* box = p->get_component<nf::BoxCollider>();
            if (!box || !tagged(*p)) continue;
            // The collider's corners through the piece's world transform.
            const glm::mat4 m = p->transform().local_to_world();
            const glm::vec3 half = box->size() * 0.5f;
            glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner = box->center() + glm::vec3(c & 1 ? half.x : -half.x, c & 2 ? half.y : -half.y,
                                                                   c & 4 ? half.z : -half.z);
                const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            m_boxes.push_back({nf::Handle<nf::GameObject>(p), lo - box_slack, hi + box_slack});
        }
    }
}

bool PieceReach::may_reach(const nf::Ray& ray) {
    const Slabs slabs(ray);
    for (std::size_t i = 0; i < m_boxes.size();) {
        const Box& b = m_boxes[i];
        if (!slabs.cross(b.lo, b.hi)) {
            ++i;
            continue;
        }
        const nf::GameObject* p = b.piece.get();
        if (p && tagged(*p)) return true;
        // A piece that lost its tag never gets one back: it leaves the list for good (the
        // order of the list does not matter), found only when a ray meets its box.
        m_boxes[i] = m_boxes.back();
        m_boxes.pop_back();
    }
    return false;
}

}  // namespace candy
