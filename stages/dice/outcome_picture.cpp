/*
 * Draws an outcome as a few UI shapes: outcome_sprites builds the three drawings as plain data,
 * and set_sprite turns one into child objects scaled to the button's rect. The children are a pool
 * that grows when a sprite needs more parts; surplus ones are switched off, not destroyed.
 */
#include "stages/dice/outcome_picture.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "stages/dice/dice_texts.h"
#include "stages/dice/outcome_looks.h"

namespace dice {

void outcome_picture::set_sprite(std::shared_ptr<const Sprite> sprite) {
    m_sprite = std::move(sprite);
    const std::size_t wanted = m_sprite ? m_sprite->parts.size() : 0;
    while (m_parts.size() < wanted) {
        nf::GameObject* g = engine().create_object(fmt::format("Part{}", m_parts.size()), &game_object());
        g->add_component<nf::UiRect>();
        g->add_component<nf::UiImage>();
        m_parts.emplace_back(g);
    }
    const glm::vec2 box = get_component<nf::UiRect>() ? get_component<nf::UiRect>()->size : glm::vec2(100.0f);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        nf::GameObject* g = m_parts[i].get();
        if (!g) continue;
        g->set_active(i < wanted);
        // Must come before the sprite is read: with a null sprite wanted is 0, so each part leaves
        // here.
        if (i >= wanted) continue;
        const SpritePart& p = m_sprite->parts[i];
        // Unit-box values are multiplied by the rect: on a 200 by 200 button the ball's highlight
        // sits at (-28, -32) and is 40 wide.
        g->get_component<nf::UiRect>()->place({0.5f, 0.5f}, p.centre * box, p.size * box);
        auto* img = g->get_component<nf::UiImage>();
        img->shape = p.shape;
        img->color = p.color;
        img->corner_radius = p.radius;
    }
}

std::vector<std::shared_ptr<const Sprite>> outcome_sprites() {
    using nf::UiShape;
    auto ball = std::make_shared<Sprite>(Sprite{std::string(texts::outcome_names[0]),
        {{UiShape::circle, {0.0f, 0.0f}, {0.78f, 0.78f}, looks::ball},
         {UiShape::circle, {-0.14f, -0.16f}, {0.2f, 0.2f}, looks::shine}}});
    auto block = std::make_shared<Sprite>(Sprite{std::string(texts::outcome_names[1]),
        {{UiShape::rounded, {0.0f, 0.0f}, {0.7f, 0.7f}, looks::block, 14.0f},
         {UiShape::rounded, {-0.13f, -0.13f}, {0.22f, 0.22f}, looks::shine, 8.0f}}});
    auto cross = std::make_shared<Sprite>(Sprite{std::string(texts::outcome_names[2]),
        {{UiShape::rounded, {0.0f, 0.0f}, {0.8f, 0.24f}, looks::cross, 10.0f},
         {UiShape::rounded, {0.0f, 0.0f}, {0.24f, 0.8f}, looks::cross, 10.0f}}});
    // diceSoilder uses the drawn outcome as an index into this list.
    return {ball, block, cross};
}

}  // namespace dice
