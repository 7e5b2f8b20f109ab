/*
 * Reduces per-frame timings to a few numbers in two independent ways. One works after a run: it
 * finds where the scene last changed, splits that frame off and ranks the times that follow. The
 * other takes one interval at a time and keeps only counters, the worst case and a short sorted
 * list.
 */
#include "frontend/bench_summary.h"

#include <algorithm>

namespace nf::frontend {

namespace {

double percentile_ms(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest rank: ten values at p = 0.95 give 0.95 * 9 + 0.5 = 9.05, so index 9,
    // the slowest.
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)] * 1e3;
}

}  // namespace

BenchSummary summarize_bench(const std::vector<double>& seconds, const std::vector<int>& scenes,
                             std::size_t warmup) {
    BenchSummary s;
    const std::size_t n = std::min(seconds.size(), scenes.size());
    if (n == 0) return s;
    // The last frame whose scene differs from the one before it loaded the final scene.
    std::size_t load = n;
    for (std::size_t i = n - 1; i > 0; --i)
        if (scenes[i] != scenes[i - 1]) {
            load = i;
            break;
        }
    std::size_t first = 0;
    if (load < n) {
        s.load_ms = seconds[load] * 1e3;
        first = load + 1;
    } else {
        // The quarter cap leaves frames to measure in a short run: with n = 8 and warmup 5, only 2
        // are skipped.
        first = std::min(warmup, n / 4);
    }
    const std::vector<double> steady(seconds.begin() + static_cast<std::ptrdiff_t>(first),
                                     seconds.begin() + static_cast<std::ptrdiff_t>(n));
    s.frames = steady.size();
    s.p50_ms = percentile_ms(steady, 0.50);
    s.p95_ms = percentile_ms(steady, 0.95);
    s.p99_ms = percentile_ms(steady, 0.99);
    return s;
}

void SwapIntervals::add(double seconds, std::uint64_t frame, int scene) {
    ++m_count;
    if (seconds > 0.0167) ++m_over_16;
    if (seconds > 0.020) ++m_over_20;
    if (seconds > 0.033) ++m_over_33;
    const Stall stall{seconds * 1e3, frame, scene};
    // The list is kept in descending order, and an equal interval goes behind the earlier one.
    auto at = std::find_if(m_longest.begin(), m_longest.end(), [&](const Stall& s) { return s.ms < stall.ms; });
    if (at != m_longest.end() || m_longest.size() < kept) {
        m_longest.insert(at, stall);
        if (m_longest.size() > kept) m_longest.pop_back();
    }
    if (seconds > m_worst) {
        m_worst = seconds;
        m_worst_frame = frame;
        m_worst_scene = scene;
    }
}

std::uint64_t SwapIntervals::over_ms(double ms) const {
    if (ms >= 33.0) return m_over_33;
    if (ms >= 20.0) return m_over_20;
    return m_over_16;
}

}  // namespace nf::frontend
