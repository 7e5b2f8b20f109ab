// Tweens: what each kind moves, durations, delays, eases, loops, completion, killing,
// destroyed targets, and shortest-way versus full-angle rotation.

#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

// Checks the tween module by stepping a headless-style harness a fixed number of frames and
// comparing what the tweens wrote with values worked out by hand. The tests with a fixture share
// its engine, object and transform; those that need another frame length or untouched state per
// case build a harness of their own. Time moves only through run_frames, so a tween started
// between two calls gets its first step in the next one. Linear easing is set wherever a midway
// value should be a plain proportion, because the default curve is not linear. The rotation tests
// read headings back from the forward vector.
bool near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

HarnessOptions twenty_fps() {
    HarnessOptions o;
    o.frame_time = 0.05;  // round numbers: ten frames are half a second
    return o;
}

// Members are initialised in the order they are declared, and each one is built from the one above
// it: the engine comes from the harness, the object from the engine, the transform from the
// object. Reordering them would read a member before it is set. The references stay usable only
// while the harness lives, and t only while g has not been destroyed.
class TweenTest : public ::testing::Test {
protected:
    Harness h{twenty_fps()};
    Engine& e = h.engine();
    GameObject* g = e.create_object("g");
    Transform& t = g->transform();
};

// The midpoints tell the curves apart, while the second loop pins what tweens rely on: progress 0
// gives the start and progress 1 gives the end. For example, in_out_quad at 0.25 is 2 × 0.25² =
// 0.125, and out_cubic at 0.5 is 1 - 0.5³ = 0.875.
TEST(EaseTest, CurvesAtTheirKeyPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::linear, 0.5f, 0.5f},                        // straight line
        {Ease::out_sine, 0.5f, std::sin(glm::pi<float>() / 4)},  // quarter sine
        {Ease::out_quad, 0.5f, 0.75f},                     // 1 - (1 - t)^2
        {Ease::out_quad, 0.25f, 0.4375f},
        {Ease::in_quad, 0.5f, 0.25f},
        {Ease::out_cubic, 0.5f, 0.875f},
        {Ease::in_out_quad, 0.25f, 0.125f},
        {Ease::in_out_sine, 0.5f, 0.5f},
        {Ease::linear, -1.0f, 0.0f},  // clamped below
        {Ease::out_sine, 2.0f, 1.0f},  // clamped above
    };
    for (const auto& c : cases) EXPECT_NEAR(apply_ease(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    // out_back is checked only at its two ends; no value in between is pinned by the table above.
    for (Ease ease : {Ease::linear, Ease::out_sine, Ease::out_quad, Ease::in_quad, Ease::in_out_quad,
                      Ease::in_out_sine, Ease::out_back, Ease::out_cubic}) {
        EXPECT_NEAR(apply_ease(ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(apply_ease(ease, 1.0f), 1.0f, 1e-5f);
    }
}

// Runs one linear one-second tween per row through a common script, so a new kind needs only a
// row: setup places the object, start creates the tween, read packs the result into a vec4 with
// unused components at zero. Half is read after ten frames and end after twenty.
TEST_F(TweenTest, EachKindMovesWhatItNamesHalfwayAndToTheEnd) {
    GameObject* parent = e.create_object("parent");
    // The offset makes world and local coordinates differ. An object parented with false keeps its
    // local position of zero and so lands at world x = 100, which is why a world move to 110 is
    // halfway at 105, while the local move to y = 4 is halfway at 2.
    parent->transform().set_position({100, 0, 0});
    auto material = Material::make("paint", {0, 0, 0, 1});
    float number = 2.0f;
    struct Case {
        const char* what;
        std::function<void(GameObject&)> setup;
        std::function<Tween(GameObject&)> start;
        std::function<glm::vec4(GameObject&)> read;
        glm::vec4 half;  // with a linear ease
        glm::vec4 end;
    } cases[] = {
        {"move: world position", [](GameObject&) {},
         [&](GameObject& x) { return tween::move(e, x.transform(), {10, 20, 30}, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().position(), 0); }, {5, 10, 15, 0}, {10, 20, 30, 0}},
        {"move under a parent: world coordinates", [&](GameObject& x) { x.set_parent(parent, false); },
         [&](GameObject& x) { return tween::move(e, x.transform(), {110, 0, 0}, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().position(), 0); }, {105, 0, 0, 0}, {110, 0, 0, 0}},
        {"move_local under a parent: local coordinates", [&](GameObject& x) { x.set_parent(parent, false); },
         [&](GameObject& x) { return tween::move_local(e, x.transform(), {0, 4, 0}, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().local_position(), 0); }, {0, 2, 0, 0}, {0, 4, 0, 0}},
        {"move_x: one axis, the others left alone",
         [](GameObject& x) { x.transform().set_position({0, 7, 7}); },
         [&](GameObject& x) { return tween::move_x(e, x.transform(), 8, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().position(), 0); }, {4, 7, 7, 0}, {8, 7, 7, 0}},
        {"move_local_y", [](GameObject& x) { x.transform().set_local_position({1, 0, 1}); },
         [&](GameObject& x) { return tween::move_local_y(e, x.transform(), -6, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().local_position(), 0); }, {1, -3, 1, 0}, {1, -6, 1, 0}},
        {"move_z", [](GameObject&) {}, [&](GameObject& x) { return tween::move_z(e, x.transform(), 2, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().position(), 0); }, {0, 0, 1, 0}, {0, 0, 2, 0}},
        {"scale", [](GameObject&) {}, [&](GameObject& x) { return tween::scale(e, x.transform(), {3, 3, 3}, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().local_scale(), 0); }, {2, 2, 2, 0}, {3, 3, 3, 0}},
        {"rotate: world Euler", [](GameObject&) {},
         [&](GameObject& x) { return tween::rotate(e, x.transform(), {0, 90, 0}, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().euler_angles(), 0); }, {0, 45, 0, 0}, {0, 90, 0, 0}},
        {"rotate_local under a turned parent",
         [&](GameObject& x) {
             // This turn stays on the shared parent for the rows that follow, so a later row that
             // parents its object here would start out rotated. The two rows after this one do not
             // use the parent.
             parent->transform().set_euler_angles({0, 90, 0});
             x.set_parent(parent, false);
         },
         [&](GameObject& x) { return tween::rotate_local(e, x.transform(), {0, 0, 60}, 1.0); },
         [](GameObject& x) { return glm::vec4(x.transform().local_euler_angles(), 0); }, {0, 0, 30, 0},
         {0, 0, 60, 0}},
        {"material color", [](GameObject&) {},
         [&](GameObject& x) { return tween::color(e, x, material, {1, 0.5f, 0, 0}, 1.0); },
         [&](GameObject&) { return material->color; }, {0.5f, 0.25f, 0, 0.5f}, {1, 0.5f, 0, 0}},
        {"any float by getter and setter", [](GameObject&) {},
         [&](GameObject& x) {
             // The start value comes through the getter, so the tween runs from 2 to 12 and is
             // halfway at 2 + 10 / 2 = 7. The lambdas hold number by reference; it is declared
             // outside the loop and outlives the tween.
             return tween::value(e, x, [&] { return number; }, [&](float v) { number = v; }, 12.0f, 1.0);
         },
         [&](GameObject&) { return glm::vec4(number, 0, 0, 0); }, {7, 0, 0, 0}, {12, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* x = e.create_object(c.what);
        c.setup(*x);
        // The callback captures this counter by reference, which works because the tween has
        // finished before the loop body ends. A row with a duration beyond the 25 frames run here
        // would break that.
        int completed = 0;
        c.start(*x).ease(Ease::linear).on_complete([&] { ++completed; });
        h.run_frames(10);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(c.read(*x), c.half, 1e-3f)));
        EXPECT_EQ(completed, 0);
        h.run_frames(10);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(c.read(*x), c.end, 1e-3f)));
        EXPECT_EQ(completed, 1);
        // Runs past the end, since a finished tween left in the list could fire its callback again
        // on a later frame.
        h.run_frames(5);
        EXPECT_EQ(completed, 1) << "completes once";
        e.destroy(x);
    }
}

// Each row reads x after ten of twenty frames, so progress is 0.5 and x is 100 times the eased
// value: 75 for out-quad, about 70.71 for out-sine. The range of 100 makes a wrong curve show
// clearly against the 0.01 tolerance.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndOthersFollowTheirCurve) {
    struct Case {
        const char* what;
        std::optional<Ease> ease;  // nullopt: the default
        float half;                // progress after half the duration
    } cases[] = {
        {"default", std::nullopt, 0.75f},
        {"linear", Ease::linear, 0.5f},
        {"out-sine", Ease::out_sine, std::sin(glm::pi<float>() / 4)},
        {"out-quad", Ease::out_quad, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.set_position({0, 0, 0});
        Tween tw = tween::move_x(e, t, 100, 1.0);
        if (c.ease) tw.ease(*c.ease);
        h.run_frames(10);
        EXPECT_NEAR(t.position().x, 100 * c.half, 1e-2f);
        // The tween is only half done here. Left running, it would go on writing x alongside the
        // next row's tween.
        tween::kill(e, t);
    }
}

// Pins the exact frame in both directions: still unfinished after frames - 1, finished after one
// more. Adding up frame times in doubles can miss the duration by a rounding error, which would
// otherwise cost a whole extra frame. The zero-duration row runs no frames first, showing that
// creating the tween does not complete it on the spot.
TEST_F(TweenTest, FinishesOnTheFrameItsDurationEnds) {
    struct Case {
        double frame_time;
        double duration;
        int frames;  // frames it takes, counting the one it was started before
    } cases[] = {
        {1.0 / 60.0, 1.0, 60},   // sixty sixtieths make one second, not a hair less
        {1.0 / 60.0, 0.5, 30},
        {0.1, 0.3, 3},            // 0.1 + 0.1 + 0.1 is not 0.3 in doubles
        {1.0 / 30.0, 0.1, 3},
        {0.02, 0.0, 1},           // a zero duration lands at the next tween phase
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.frame_time);
        HarnessOptions o;
        o.frame_time = c.frame_time;
        // The frame length is fixed by the options a harness is built with, so each row needs its
        // own.
        Harness local(std::move(o));
        Transform& lt = local.engine().create_object("x")->transform();
        bool done = false;
        tween::move_x(local.engine(), lt, 1.0f, c.duration).on_complete([&] { done = true; });
        local.run_frames(c.frames - 1);
        EXPECT_FALSE(done);
        local.run_frames(1);
        EXPECT_TRUE(done);
        EXPECT_FLOAT_EQ(lt.position().x, 1.0f);
    }
}

// The delay takes ten frames and the move twenty more. With x shifted to 4 during the delay, the
// tween goes from 4 to 10 and is at 7 halfway; a start value captured at creation would give 5
// instead. The handle counts as active during the delay too.
TEST_F(TweenTest, DelayHoldsTheStartValueUntilItEnds) {
    t.set_position({0, 0, 0});
    bool done = false;
    Tween tw = tween::move_x(e, t, 10, 1.0).ease(Ease::linear).delay(0.5).on_complete([&] { done = true; });
    h.run_frames(5);  // half the delay
    EXPECT_FLOAT_EQ(t.position().x, 0.0f);
    EXPECT_TRUE(tw.active());
    // Moved meanwhile: the start value is read when the delay ends.
    t.set_position({4, 0, 0});
    h.run_frames(5);
    EXPECT_NEAR(t.position().x, 4.0f, 1e-3f);
    h.run_frames(10);
    EXPECT_NEAR(t.position().x, 7.0f, 1e-3f);
    h.run_frames(10);
    EXPECT_TRUE(done);
    EXPECT_FALSE(tw.active());
    EXPECT_FLOAT_EQ(t.position().x, 10.0f);
}

// One play is twenty frames, so 45 frames are two plays and a quarter, and x is back at 2.5; loops
// that carried on from the last end value would read 22.5. The completion callback belongs to the
// whole run, not to each play, and an endless tween does not reach it.
TEST_F(TweenTest, LoopsRestartFromTheStartValue) {
    struct Case {
        int loops;
        int frames;         // frames run
        float x;            // position then
        int completed;      // completion callbacks by then
        bool active;
    } cases[] = {
        {3, 5, 2.5f, 0, true},      // a quarter into the first play
        {3, 45, 2.5f, 0, true},     // a quarter into the third play: restarted from 0
        {3, 60, 10.0f, 1, false},   // all three done, at the end value
        {-1, 205, 2.5f, 0, true},   // endless: ten plays and a quarter, still going
        {0, 20, 10.0f, 1, false},   // zero counts as one play
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops after " << c.frames << " frames");
        Harness local{twenty_fps()};
        Transform& lt = local.engine().create_object("x")->transform();
        int completed = 0;
        Tween tw = tween::move_x(local.engine(), lt, 10, 1.0).ease(Ease::linear).loops(c.loops).on_complete([&] {
            ++completed;
        });
        local.run_frames(c.frames);
        EXPECT_NEAR(lt.position().x, c.x, 1e-3f);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(tw.active(), c.active);
    }
}

// Covers the two ways to stop: by target, which returns how many tweens it stopped, and by handle.
// Four frames are 0.2 s, so x stands at 2 when the target is killed. The 30 frames run afterwards
// outlast the one-second duration, so a tween that survived would show both in the position and in
// the counter.
TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    GameObject* other = e.create_object("other");
    int completed = 0;
    tween::move_x(e, t, 10, 1.0).ease(Ease::linear).on_complete([&] { ++completed; });
    tween::rotate(e, t, {0, 90, 0}, 1.0).on_complete([&] { ++completed; });
    tween::move_x(e, other->transform(), 10, 1.0).ease(Ease::linear);
    h.run_frames(4);
    EXPECT_EQ(tween::kill(e, t), 2) << "both tweens of the target";
    const float x = t.position().x;
    EXPECT_NEAR(x, 2.0f, 1e-3f);
    h.run_frames(30);
    EXPECT_FLOAT_EQ(t.position().x, x);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(other->transform().position().x, 10.0f) << "other targets carry on";
    EXPECT_EQ(tween::kill(e, t), 0);

    // The handle kills one tween only.
    Tween one = tween::move_y(e, t, 5, 1.0).on_complete([&] { ++completed; });
    // Shares its target with the tween killed by handle and must still finish. It accounts for the
    // single completion expected below, as the counter was still zero before.
    tween::move_z(e, t, 5, 1.0).on_complete([&] { ++completed; });
    h.run_frames(2);
    one.kill();
    h.run_frames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_LT(t.position().y, 5.0f);
    EXPECT_FLOAT_EQ(t.position().z, 5.0f);
}

// Nothing but the target links the colour and value tweens to the object: the material and the
// float live on without it. They must therefore stop because g is gone, not because what they
// write to has vanished.
TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsQuietly) {
    auto material = Material::make("m", {0, 0, 0, 1});
    // Shared ownership lets the lambdas and the test hold the float independently of the object,
    // so it can still be read after the destruction. The transform t cannot, which is why no
    // position is checked from there on.
    auto number = std::make_shared<float>(0.0f);
    int completed = 0;
    tween::move_x(e, t, 10, 1.0).on_complete([&] { ++completed; });
    tween::color(e, *g, material, {1, 1, 1, 1}, 1.0).on_complete([&] { ++completed; });
    tween::value(e, *g, [number] { return *number; }, [number](float v) { *number = v; }, 1.0f, 1.0)
        .on_complete([&] { ++completed; });
    h.run_frames(4);
    e.destroy(g);
    h.run_frames(1);  // gone at the end of this frame
    // Read after the frame in which the object goes away, because a tween may still take a step
    // during that frame. Any later change would mean it kept running.
    const float reached = *number;
    EXPECT_GT(reached, 0.0f);
    h.run_frames(30);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(*number, reached);
    // An unchanged value alone could hide idle entries, so the list itself must be empty as well.
    EXPECT_EQ(e.tweens().count(), 0u);
}

// At scale 0 ten frames add no tween time. At scale 2 five frames of 0.05 s count as 0.5 s, half
// the duration, so x reaches 5.
TEST_F(TweenTest, RunsOnScaledTime) {
    tween::move_x(e, t, 10, 1.0).ease(Ease::linear);
    e.time().time_scale = 0.0;
    h.run_frames(10);
    EXPECT_FLOAT_EQ(t.position().x, 0.0f);
    e.time().time_scale = 2.0;
    h.run_frames(5);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-3f);
}

// The first tween lasts exactly one frame and starts the second from its callback. The second goes
// from 1 to 3 in two frames, so it reads 2 one frame later. Were it stepped in the frame that
// created it, a would already be 2 at the first check.
TEST_F(TweenTest, TweensStartedByACompletionBeginNextFrame) {
    float a = 0.0f;
    tween::value(e, *g, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.05).ease(Ease::linear).on_complete([&] {
        tween::value(e, *g, [&] { return a; }, [&](float v) { a = v; }, 3.0f, 0.1).ease(Ease::linear);
    });
    h.run_frames(1);
    EXPECT_FLOAT_EQ(a, 1.0f);
    h.run_frames(1);
    EXPECT_NEAR(a, 2.0f, 1e-4f);
}

// ---- rotation: shortest way or full angle ----

float yaw_of(const Transform& x) {
    // Heading of forward in degrees, [0, 360).
    const glm::vec3 f = x.forward();
    // With x as the first argument, +z is heading 0 and +x is 90. atan2 returns negative angles
    // for the left half, so -90 becomes 270 below.
    float deg = glm::degrees(std::atan2(f.x, f.z));
    return deg < 0 ? deg + 360.0f : deg;
}

// Headings alone cannot tell a full turn from none, since 720 and 0 look alike. The test therefore
// also adds up the signed turn of each frame, which separates 270 to the right from 90 to the left
// and two turns from standing still.
TEST_F(TweenTest, RotationTakesTheShortWayOrTheFullAngle) {
    struct Case {
        const char* what;
        float to_yaw;
        RotateMode mode;
        std::vector<float> yaw_at_quarters;  // after 1/4, 1/2, 3/4 and all of the time
        float total_turn;                    // sum of the frame-to-frame turns, signed
    } cases[] = {
        // 0 → 270 the short way is 90 degrees to the left.
        {"shortest 270", 270, RotateMode::shortest, {337.5f, 315.0f, 292.5f, 270.0f}, -90.0f},
        // The full angle goes round to the right through 90 and 180.
        {"full 270", 270, RotateMode::full, {67.5f, 135.0f, 202.5f, 270.0f}, 270.0f},
        // A two-turn spin passes 360 and ends where it started.
        {"full 720", 720, RotateMode::full, {180.0f, 0.0f, 180.0f, 0.0f}, 720.0f},
        // The short way to 720 is no turn at all.
        {"shortest 720", 720, RotateMode::shortest, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.set_euler_angles({0, 0, 0});
        tween::rotate(e, t, {0, c.to_yaw, 0}, 1.0, c.mode).ease(Ease::linear);
        std::vector<float> seen;
        float previous = yaw_of(t);
        float turned = 0.0f;
        for (int quarter = 0; quarter < 4; ++quarter) {
            for (int f = 0; f < 5; ++f) {
                h.run_frames(1);
                // Each frame turns 36 degrees at most, so the short difference is the turn.
                float step = yaw_of(t) - previous;
                // Undoes the jump where the heading wraps. Going right from 324 to 0 gives -324,
                // corrected to 36; going left from 0 to 355.5 gives 355.5, corrected to -4.5. A
                // row turning 180 degrees or more per frame would make the sign ambiguous.
                if (step > 180.0f) step -= 360.0f;
                if (step < -180.0f) step += 360.0f;
                turned += step;
                previous = yaw_of(t);
            }
            seen.push_back(yaw_of(t));
        }
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Compares around the circle: a heading of 359.99 against an expected 0 differs by
            // 359.99 one way but only 0.01 the other, and the smaller one counts.
            float diff = std::fmod(std::abs(seen[i] - c.yaw_at_quarters[i]), 360.0f);
            EXPECT_LT(std::min(diff, 360.0f - diff), 0.05f) << "quarter " << i + 1 << ": " << seen[i];
        }
        EXPECT_NEAR(turned, c.total_turn, 0.1f);
    }
}

// Halfway through the full 360 the local yaw is 180, and the parent's 90 brings the world heading
// to 270. The shortest way would not turn at all, so the midpoint is what proves the mode reaches
// the local variant; at the end the angle reads as 0 again.
TEST_F(TweenTest, FullAngleRotationOfTheLocalEuler) {
    GameObject* parent = e.create_object("turned");
    parent->transform().set_euler_angles({0, 90, 0});
    g->set_parent(parent, false);
    tween::rotate_local(e, t, {0, 360, 0}, 1.0, RotateMode::full).ease(Ease::linear);
    h.run_frames(10);
    EXPECT_TRUE(near(t.local_euler_angles(), {0, 180, 0}, 1e-2f));
    EXPECT_NEAR(yaw_of(t), 270.0f, 1e-2f) << "world heading adds the parent's turn";
    h.run_frames(10);
    EXPECT_TRUE(near(t.local_euler_angles(), {0, 0, 0}, 1e-2f));
}

}  // namespace
}  // namespace nf
