/*
 * Each frame, after the other updates, picks the opponent closest to the camera among those
 * outside the inner box of the canvas, and moves the marker to that box's border. edge_point does
 * both jobs: it rejects points in view and finds the border spot for the rest. With no camera, no
 * opponents' parent or nobody out of view, the marker is switched off.
 */
#include "stages/hunter/edge_pointer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "stages/hunter/enemies_hunter.h"

namespace hunter {

bool edge_pointer::edge_point(glm::vec2 screen, bool behind, glm::vec2 canvas, float margin, float top_margin, float bottom_margin,
                              glm::vec2& out) {
    // Canvas y counts down from the top, so the top margin goes into lo and the bottom margin into
    // hi.
    const glm::vec2 lo{margin, top_margin}, hi = canvas - glm::vec2(margin, bottom_margin);
    const bool inside = !behind && screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y;
    if (inside) return false;
    const glm::vec2 centre = (lo + hi) * 0.5f;
    glm::vec2 d = screen - centre;
    if (behind) d = -d;  // a point behind the camera projects mirrored through the centre
    // Only a point behind the camera gets here with almost no direction; it is sent to the bottom
    // side. This also keeps one component of d large enough for the division below.
    if (glm::length(d) < 1e-3f) d = {0.0f, 1.0f};
    // Out from the centre along d until the first side of the inner box.
    const glm::vec2 half = (hi - lo) * 0.5f;
    // With the default sizes the box runs from (90, 330) to (990, 1640), its centre at (540, 985).
    // A point at (1440, 985) gives d = (900, 0) and t = 450 / 900 = 0.5, so the marker lands at
    // (990, 985).
    const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : std::numeric_limits<float>::max(),
                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : std::numeric_limits<float>::max());
    out = centre + d * t;
    return true;
}

void edge_pointer::late_update() {
    nf::GameObject* m = marker.get();
    nf::GameObject* all = opponents.get();
    nf::Camera* cam = nf::Camera::main(engine());
    if (!m) return;
    glm::vec2 best_at{0.0f};
    float best = std::numeric_limits<float>::max();
    bool found = false;
    if (all && cam) {
        const glm::vec3 eye = cam->transform().position();
        for (std::size_t i = 0; i < all->child_count(); ++i) {
            nf::GameObject* o = all->child(i);
            auto* ai = o ? o->get_component<enemies_hunter>() : nullptr;
            if (!ai || ai->isDead || !o->active_in_hierarchy()) continue;
            const glm::vec3 p = o->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
            const glm::vec3 to = p - eye;
            const bool behind = glm::dot(to, cam->transform().forward()) <= 0.0f;
            // Behind the camera world_to_screen gives nothing: mirror the point in front.
            const auto s = cam->world_to_screen(behind ? eye - to : p, canvas);
            if (!s) continue;
            glm::vec2 at;
            if (!edge_point(*s, behind, canvas, margin, top_margin, bottom_margin, at)) continue;  // in view
            const float dist = glm::length(to);
            if (dist < best) {
                best = dist;
                best_at = at;
                found = true;
            }
        }
    }
    // Switches the marker only on a change, not every frame.
    if (m->active_self() != found) m->set_active(found);
    if (found)
        if (auto* r = m->get_component<nf::UiRect>()) r->place({0.0f, 0.0f}, best_at, r->size);
}

}  // namespace hunter
