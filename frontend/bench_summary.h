#pragma once
// What a window benchmark run reports: the frames of the scene it ended in (the level
// asked for with --level, not the boot frames before it), the frame that loaded that
// scene, and the spread of the rest.

#include <cstddef>
#include <cstdint>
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

// The intervals between the frames the player saw (buffer swap to buffer swap), over a
// whole run, boot and level loads included: the frame accounting above sees only the
// frames it is handed, while a stall in a load or a driver shows only here. Constant
// size, so a session of any length can keep it.
class SwapIntervals {
public:
    // The swap that ended frame `frame` came `seconds` after the one before it, with
    // scene `scene` active.
    void add(double seconds, std::uint64_t frame, int scene);
    std::uint64_t count() const { return m_count; }
    std::uint64_t over_ms(double ms) const;  // one of 16.7, 20 and 33
    double worst_ms() const { return m_worst * 1e3; }
    std::uint64_t worst_frame() const { return m_worst_frame; }
    int worst_scene() const { return m_worst_scene; }
    // The longest intervals, longest first (at most `kept`), for telling a load's stall
    // from a level's.
    struct Stall {
        double ms;
        std::uint64_t frame;
        int scene;
    };
    static constexpr std::size_t kept = 8;
    const std::vector<Stall>& longest() const { return m_longest; }

private:
    std::vector<Stall> m_longest;
    std::uint64_t m_count = 0, m_over_16 = 0, m_over_20 = 0, m_over_33 = 0;
    double m_worst = 0.0;
    std::uint64_t m_worst_frame = 0;
    int m_worst_scene = -1;
};

}  // namespace nf::frontend
