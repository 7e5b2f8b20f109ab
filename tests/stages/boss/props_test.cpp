// The props that dip and spin, on a small scene of their own.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/testing/harness.h"
#include "tests/support/timeline.h"
#include "stages/boss/auto_move_knife.h"
#include "stages/boss/auto_rotate.h"

namespace boss::testing {
namespace {

struct Props : ::testing::Test {
    nf::Harness h;
    nf::GameObject* knife = nullptr;
    nf::GameObject* saw = nullptr;
    void build(float moveY, float orinY, float delaytime, float time_rotate = 2.0f) {
        h.engine().scenes().add_scene("Props", [=, this](nf::Engine& e) {
            knife = e.create_object("Knife");
            knife->transform().set_local_position({0.0f, orinY, 0.0f});
            auto* k = knife->add_component<autoMoveKnife>();
            k->moveY = moveY;
            k->orinY = orinY;
            k->delaytime = delaytime;
            saw = e.create_object("Saw");
            saw->add_component<auto_Rotate>()->time_rotate = time_rotate;
        });
        h.load("Props");
        h.run_frames(1);
    }
    float y() { return knife->transform().local_position().y; }
};

TEST_F(Props, TheKnifePausesThenDipsAndRises) {
    // delaytime 0.5: each 1.5 s cycle is a 0.5 s pause, 0.5 s down to moveY, 0.5 s back.
    build(1.0f, 3.0f, 0.5f);
    const double t0 = h.engine().time().time - h.frame_time();  // the stroke began in the start frame
    game::testing::Timeline t;
    float lowest = 3.0f;
    double lowest_at = 0.0;
    bool left = false, back = false;
    while (h.engine().time().time < t0 + 2.2) {
        h.run_frames(1);
        const double now = h.engine().time().time;
        if (!left && y() < 3.0f - 1e-4f) { t.mark("leaves", now); left = true; }
        if (y() < lowest) { lowest = y(); lowest_at = now; }
        if (left && !back && now > lowest_at + 0.1 && y() > 3.0f - 1e-4f) { t.mark("back", now); back = true; }
        if (back && !t.first("second stroke") && y() < 3.0f - 1e-4f) t.mark("second stroke", now);
    }
    t.expect_due("leaves", t0 + 0.5);
    EXPECT_NEAR(lowest, 1.0f, 0.02f);
    EXPECT_NEAR(lowest_at, t0 + 1.0, 1.5 * h.frame_time());
    ASSERT_TRUE(t.first("back"));
    EXPECT_LT(*t.first("back"), t0 + 1.5 + 2 * h.frame_time());
    t.expect_due("second stroke", t0 + 2.0);
}

TEST_F(Props, NoDelayMovesContinuously) {
    build(1.0f, 3.0f, 0.0f);
    // Every tenth of a second over three cycles the knife is somewhere new.
    float last = y();
    int still = 0;
    for (int i = 0; i < 30; ++i) {
        h.run_for(0.1);
        if (std::abs(y() - last) < 1e-4f) ++still;
        last = y();
    }
    EXPECT_EQ(still, 0);
    h.run_for(3.0 - std::fmod(h.engine().time().time, 1.0) + 0.5);  // a cycle's midpoint: the bottom
    EXPECT_NEAR(y(), 1.0f, 0.05f);
}

TEST_F(Props, EqualHeightsKeepCycling) {
    // Standing still, the stroke still runs: a new far end given later is used by the
    // next stroke.
    build(2.0f, 2.0f, 0.3f);
    h.run_for(5.0);
    EXPECT_FLOAT_EQ(y(), 2.0f);
    knife->get_component<autoMoveKnife>()->moveY = 0.0f;
    float lowest = y();
    for (int i = 0; i < 90; ++i) {
        h.run_frames(1);
        lowest = std::min(lowest, y());
    }
    EXPECT_LT(lowest, 0.1f);
}

TEST_F(Props, TheSawTurnsAtASteadySpeedForEver) {
    build(0.0f, 0.0f, 1.0f, 2.0f);
    const double t0 = h.engine().time().time;
    // Where the saw's right-hand side points, a quarter turn apart.
    struct Case {
        double at;
        glm::vec3 right;
    } cases[] = {{0.5, {0, 1, 0}}, {1.0, {-1, 0, 0}}, {1.5, {0, -1, 0}}, {2.5, {0, 1, 0}}, {7.0, {-1, 0, 0}}};
    for (const auto& c : cases) {
        while (h.engine().time().time < t0 + c.at - 1e-9) h.run_frames(1);
        const glm::vec3 r = saw->transform().right();
        EXPECT_NEAR(glm::dot(r, c.right), 1.0f, 0.02f) << "at " << c.at;
    }
}

}  // namespace
}  // namespace boss::testing
