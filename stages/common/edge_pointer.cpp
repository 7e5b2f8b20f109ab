#include "stages/common/edge_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "shell/ui_kit.h"

namespace game {

namespace {

constexpr float disc_size = 110.0f;
constexpr float pip_size = 40.0f;
constexpr glm::vec4 danger{0.902f, 0.224f, 0.275f, 1.0f};

}  // namespace

std::optional<edge_pointer::Placement> edge_pointer::place(glm::vec2 ndc, bool behind, glm::vec2 canvas) const {
    // A point behind the camera projects mirrored through the middle; it lies off the screen
    // whatever its coordinates, on the side away from where it would have drawn.
    if (behind) ndc = -ndc;
    if (!behind && std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f) return std::nullopt;
    glm::vec2 dir{ndc.x * canvas.x, -ndc.y * canvas.y};  // canvas axes, from the middle
    const float len = glm::length(dir);
    if (len < 1e-4f) dir = {0.0f, 1.0f};  // straight behind: point down, toward the player's back
    else dir /= len;
    const glm::vec2 middle = canvas * 0.5f;
    const float left = inset, right = canvas.x - inset, top = top_inset, bottom = canvas.y - bottom_inset;
    // The nearest box edge along the ray from the middle.
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (right - middle.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (left - middle.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (bottom - middle.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (top - middle.y) / dir.y);
    return Placement{middle + dir * std::max(t, 0.0f), dir};
}

void edge_pointer::late_update() {
    const nf::Camera* cam = nf::Camera::main(engine());
    const glm::vec2 canvas = engine().ui().canvas_size();
    const float aspect = canvas.y > 0.0f ? canvas.x / canvas.y : 1.0f;
    const glm::mat4 view_projection = cam ? cam->projection(aspect) * cam->view() : glm::mat4(1.0f);
    for (Pointer& p : pointers) {
        nf::GameObject* disc = p.disc.get();
        if (!disc) continue;
        const nf::GameObject* target = p.target.get();
        std::optional<Placement> at;
        if (cam && target && target->active_in_hierarchy() && (!counts || counts(*target))) {
            const glm::vec4 clip = view_projection * glm::vec4(target->transform().position() + aim_offset, 1.0f);
            const bool behind = clip.w <= 1e-6f;
            const float w = std::max(std::abs(clip.w), 1e-6f);
            at = place(glm::vec2(clip) / w, behind, canvas);
        }
        disc->set_active(at.has_value());
        if (!at) continue;
        disc->transform().set_local_position({at->at.x, at->at.y, 0.0f});
        if (nf::GameObject* pip = p.pip.get()) {
            const glm::vec2 off = at->facing * (0.5f * disc_size);
            pip->transform().set_local_position({off.x, off.y, 0.0f});
        }
    }
}

edge_pointer::Pointer make_edge_pointer(nf::Engine& e, nf::GameObject& parent, nf::GameObject* target) {
    nf::GameObject* disc = ui::panel(e, parent, "EdgePointer", {.anchor = {0.0f, 0.0f}, .size = {disc_size, disc_size}},
                                     {.color = danger, .radius = disc_size / 2.0f});
    if (auto* img = disc->get_component<nf::UiImage>()) {
        img->outline_color = ui::palette::white;
        img->outline = 8.0f;
    }
    // The pip hangs from the disc's middle and rides out to the edge that faces the figure.
    nf::GameObject* pip = ui::panel(e, *disc, "Pip", {.anchor = {0.5f, 0.5f}, .size = {pip_size, pip_size}},
                                    {.color = ui::palette::ink, .radius = pip_size / 2.0f});
    disc->set_active(false);
    return {target, disc, pip};
}

}  // namespace game
