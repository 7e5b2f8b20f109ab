#pragma once
// The shop's table of hair styles: the figure kit's looks (label and swatch colour of
// each slot), under the shell's names.

#include "scenes/kit/hair_looks.h"

namespace game {

using kit::HairLook;
using kit::hair_looks;

}  // namespace game
