#pragma once
// A timeline of what happened at which game time, for tests that read as one:
//
//     Timeline t;
//     t.watch(h, "flag up", [&] { return gm().stopmovement; });   // first frame it holds
//     h.run_for(3.0);
//     t.expect_due("flag up", t0 + 0.5, 1);   // within one frame of 0.5 s after t0
//
// Marks are kept in order; a name may be marked many times (first() reads the earliest).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game::testing {

class Timeline {
public:
    struct Mark {
        std::string what;
        double time;
    };

    explicit Timeline(double frame_time = 1.0 / 60.0) : m_frame(frame_time) {}

    void mark(std::string what, double time) { m_marks.push_back({std::move(what), time}); }

    std::optional<double> first(const std::string& what) const {
        for (const Mark& m : m_marks)
            if (m.what == what) return m.time;
        return std::nullopt;
    }
    std::vector<double> all(const std::string& what) const {
        std::vector<double> out;
        for (const Mark& m : m_marks)
            if (m.what == what) out.push_back(m.time);
        return out;
    }
    const std::vector<Mark>& marks() const { return m_marks; }

    // The first mark of `what` fell at `due`, late by at most `frames` frames (a wait
    // ends in the first frame at or after its due time, never before it).
    void expect_due(const std::string& what, double due, int frames = 1) const {
        const auto seen = first(what);
        ASSERT_TRUE(seen.has_value()) << what << " never happened";
        EXPECT_GE(*seen, due - 1e-6) << what << " came early";
        EXPECT_LE(*seen, due + frames * m_frame + 1e-6) << what << " came late";
    }

private:
    double m_frame;
    std::vector<Mark> m_marks;
};

}  // namespace game::testing
