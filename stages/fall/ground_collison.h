#pragma once
// GroundCollison: marks the course's floor. It has no behaviour of its own.

#include "engine/scene/game_object.h"

namespace fall {

class GroundCollison final : public nf::Component {};

}  // namespace fall
