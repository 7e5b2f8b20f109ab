#pragma once
// What a window benchmark run reports: the frames of the scene it ended in (the level
// asked for with --level, not the boot frames before it), the frame that loaded that
// scene, and the spread of the rest.

#include <cstddef>
#include <vector>

namespace nf::frontend {

struct BenchSummary {
    std::size_t frames = 0;  // frames of the final scene after its load frame
    double load_ms = 0.0;    // the frame in which the final scene became active (0: none seen)
    double p50_ms = 0.0, p95_ms = 0.0, p99_ms = 0.0;
};

// `seconds[i]` is frame i's wall time and `scenes[i]` the active scene index after it.
// Frames from before the final scene's load are left out, as is the load frame itself
// (reported apart). When the scene never changes, the first `warmup` frames (mesh
// uploads, cache fills) are left out instead.
BenchSummary summarize_bench(const std::vector<double>& seconds, const std::vector<int>& scenes,
                             std::size_t warmup = 5);

}  // namespace nf::frontend
