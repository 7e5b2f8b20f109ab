#pragma once
// The hair set: nine hair styles, one child per style index in shop order ("Hair0" ..
// "Hair8"), all hidden. Its origin is the head top: a copy hung under a figure's
// HeadTop_End with its own local placement kept (as the hair attachment does) sits on
// the kit figure's head. Names and colours follow the shop's table (game::hair_looks).
//
//   0 CROP    short cropped cap          5 AFRO    a big round afro
//   1 SPIKES  spikes all round           6 TAILS   two pigtails
//   2 BUN     a bun on top               7 QUIFF   a wave swept up over the brow
//   3 MOHAWK  a crest of fins            8 SILVER  a chin-length bob
//   4 LONG    long hair down the back

#include "engine/scene/template.h"

namespace kit {

inline constexpr int hair_style_count = 9;

nf::Template hair_set_template();

}  // namespace kit
