/*
 * Turns a shape's layout into small cubes, either as a playable candy lying flat with physics,
 * tags and sound, or as a bare upright carving. Both builders scale the same candy-unit points by
 * their radius and return the candy inactive, for the caller's side to show. Materials and the
 * crack clip come from a CandyLook that the pieces share.
 */
#include "stages/candy/candy_pieces.h"

#include <string>

#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "stages/candy/candy_texts.h"
#include "stages/candy/fallen_pieces.h"

namespace candy {

namespace {

constexpr float piece_mass = 0.02f;  // kg: a sliver of sugar

void add_piece(const kit::Build& b, nf::GameObject* group, glm::vec2 at, float scale, float y,
               const std::shared_ptr<nf::Material>& material, std::string_view tag, const CandyLook& look) {
    // At radius 0.55 the side is 0.9 * 0.1 * 0.55 = 0.0495 in a step of 0.055. This reads the
    // default pitch, as layout(shape) does below, so a different grid would have to reach both
    // places.
    const float side = piece_fill * PieceGrid{}.pitch * scale;
    nf::GameObject* p = b.mesh(group, {.name = "Piece", .mesh = nf::primitives::cube(), .material = material,
                                       .position = {at.x * scale, y, at.y * scale},
                                       .scale = {side, piece_thickness, side}});
    p->set_tag(std::string(tag));
    p->add_component<nf::BoxCollider>(glm::vec3(1.0f));
    auto* rb = p->add_component<nf::RigidBody>();
    rb->set_mass(piece_mass);
    rb->set_kinematic(true);
    rb->angular_drag = 0.4f;
    b.audio(*p, {.clip = look.crack, .volume = 0.55f});
}

}  // namespace

CandyLook candy_look() {
    return {.outer = kit::lit("Candy", {0.96f, 0.74f, 0.36f, 1.0f}),
            .inside = kit::lit("CandyShape", {0.80f, 0.46f, 0.16f, 1.0f}),
            .crack = nf::synth::crack()};
}

nf::GameObject* build_candy(const kit::Build& b, nf::GameObject* parent, Shape shape, float radius,
                            const CandyLook& look) {
    nf::GameObject* candy = b.object(parent, {.name = shape_name(shape)});
    candy->add_component<fallen_pieces>();
    nf::GameObject* inside = b.object(candy, {.name = "Shape"});
    nf::GameObject* outer = b.object(candy, {.name = "Pieces"});
    const PieceLayout l = layout(shape);
    // The shape sits a little lower, as if pressed into the sugar.
    for (glm::vec2 p : l.inside) add_piece(b, inside, p, radius, -0.004f, look.inside, texts::tag_inside, look);
    for (glm::vec2 p : l.outer) add_piece(b, outer, p, radius, 0.0f, look.outer, texts::tag_extra, look);
    candy->set_active(false);
    return candy;
}

nf::GameObject* build_final_candy(const kit::Build& b, nf::GameObject* parent, Shape shape, float radius,
                                  const CandyLook& look) {
    nf::GameObject* candy = b.object(parent, {.name = shape_name(shape)});
    // The carving never breaks apart, so its gaps are nearly closed: 0.9 * 1.08 = 0.972 of the
    // pitch.
    const float side = piece_fill * PieceGrid{}.pitch * radius * 1.08f;
    // The loop's reference binds to a member of the temporary layout, which keeps that layout
    // alive until the loop ends.
    for (glm::vec2 p : layout(shape).inside)
        b.mesh(candy, {.name = "Piece", .mesh = nf::primitives::cube(), .material = look.inside,
                       .position = {p.x * radius, p.y * radius, 0.0f}, .scale = {side, side, piece_thickness * 1.5f}});
    candy->set_active(false);
    return candy;
}

}  // namespace candy
