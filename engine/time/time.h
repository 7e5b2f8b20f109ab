#pragma once
// Frame time as the game sees it. The engine writes it once per frame; everything else
// reads it.

#include <cstdint>

namespace nf {

struct Time {
    static constexpr double fixed_delta = 0.02;      // seconds per physics step, always
    static constexpr double max_delta = 1.0 / 3.0;   // longest frame the game ever sees

    double time = 0.0;           // scaled seconds since start (start of this frame)
    double delta = 0.0;          // scaled, clamped length of this frame
    double unscaled_time = 0.0;  // real seconds of play since start (pauses excluded)
    double unscaled_delta = 0.0;
    double fixed_time = 0.0;     // scaled time of the last fixed step
    double time_scale = 1.0;     // settable by the game; 0 freezes game time
    std::uint64_t frame = 0;     // frames run so far, this one included
    int target_frame_rate = -1;  // -1 = platform default; the window frontend honours it
    bool in_fixed_step = false;
};

}  // namespace nf
