#pragma once
// A candy as the level plays it: a flat disc of small square pieces lying in the XZ
// plane of its object. Child 0 ("Shape") holds the pressed shape's pieces, tagged
// "inside"; child 1 ("Pieces") holds every piece around it, tagged "extra". Each piece
// has a box collider, a kinematic body (still until hit) and its breaking sound.
// The carved candy of the win view is the shape's pieces alone, upright, with no physics.

#include <memory>

#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "scenes/kit/build.h"
#include "stages/candy/candy_shapes.h"

namespace candy {

struct CandyLook {
    std::shared_ptr<nf::Material> outer;   // the plain candy
    std::shared_ptr<nf::Material> inside;  // the pressed shape, a shade darker
    std::shared_ptr<const nf::AudioClip> crack;
};
CandyLook candy_look();

inline constexpr float piece_thickness = 0.018f;  // world units
inline constexpr float piece_fill = 0.9f;          // of the pitch: the rest is a gap, so
                                                    // a freed piece touches no neighbour

// A playable candy of `radius` world units, hidden.
nf::GameObject* build_candy(const kit::Build& b, nf::GameObject* parent, Shape shape, float radius,
                            const CandyLook& look);
// The carved shape, standing upright (candy y along the object's +Y), hidden.
nf::GameObject* build_final_candy(const kit::Build& b, nf::GameObject* parent, Shape shape, float radius,
                                  const CandyLook& look);

}  // namespace candy
