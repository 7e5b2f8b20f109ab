#pragma once
// The figures of the hunter arena, from the figure kit. Every one wears its suit colour
// on the renderer of its root's first child (the hips), which the corpse reads and
// spreads over its own suit, so a dead opponent keeps its colours.

#include <glm/glm.hpp>

#include "engine/scene/template.h"

namespace hunter::figures {

// An armed figure: the kit's hunter-kind humanoid with bat, knife and gun hidden in its
// hand (FigureRig::weapons). `trigger`: a trigger box on its root, where weapons land.
nf::Template armed(glm::vec4 suit, bool trigger);
// A dead opponent (enemy_die): drops as a ragdoll on its first frame.
nf::Template corpse();
// The player lying dead (player_die), wearing the equipped hair.
nf::Template dead_player();
// The player jumping for joy (victory_pose), wearing the equipped hair.
nf::Template winner();

}  // namespace hunter::figures
