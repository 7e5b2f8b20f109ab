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

// Slab test: does the ray (t >= 0) pass through the box?
bool crosses(const nf::Ray& ray, const glm::vec3& lo, const glm::vec3& hi) {
    float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        const float o = ray.origin[a], d = ray.direction[a];
        if (std::abs(d) < 1e-12f) {
            if (o < lo[a] || o > hi[a]) return false;
            continue;
        }
        float near = (lo[a] - o) / d, far = (hi[a] - o) / d;
        if (near > far) std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1) return false;
    }
    return true;
}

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
    // A piece that lost its tag never gets one back: it leaves the list for good.
    std::erase_if(m_boxes, [](const Box& b) {
        const nf::GameObject* p = b.piece.get();
        return !p || !tagged(*p);
    });
    for (const Box& b : m_boxes)
        if (crosses(ray, b.lo, b.hi)) return true;
    return false;
}

}  // namespace candy
