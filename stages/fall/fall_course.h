#pragma once
// The fall courses: block models and the six courses assembled from them with Level.
// A course runs downward from y = 0: the start block with the spawn point, blocks of
// obstacles, kill-zone narrows and pick-ups, and the end block with the goal above a
// bed of spikes on the ground.

#include <vector>

#include "engine/scene/template.h"

namespace fall {

enum class BlockKind { start, coins, gate, narrows, bar, bars, end };

// The order of the middle blocks of course k (0 .. 5), from the top.
std::vector<BlockKind> course_blocks(int k);
// A block model in the colours of course k; its first child is where the next one goes.
nf::Template block_template(BlockKind kind, int k);
// Course k, assembled with Level: a root holding "Level_k" and its blocks.
nf::Template course_template(int k);
std::vector<nf::Template> course_templates();

// Heights of the blocks (they hang below their top).
float block_height(BlockKind kind);

// Names inside the blocks that tools look for.
namespace course_names {
inline constexpr const char* goal = "Goal";
inline constexpr const char* spikes = "Spikes";
inline constexpr const char* floor = "Floor";
inline constexpr const char* narrows = "Narrows";
inline constexpr const char* next = "NextStart";
}  // namespace course_names

}  // namespace fall
