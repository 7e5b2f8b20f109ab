#pragma once
// Stage kind of a level scene. The values are fixed: scenes and stored data use them.

#include <cstdint>

namespace game {

enum class stages : std::int32_t {
    green = 0,    // red light / green light
    candy = 1,    // candy carving
    pull = 2,     // tug of war
    glass = 3,    // glass bridge
    fall = 4,     // fall run
    running = 5,  // track runner
    dice = 6,     // dice duel
    hunter = 7,   // knife hunt
    boss = 8,     // boss duel
};

}  // namespace game
