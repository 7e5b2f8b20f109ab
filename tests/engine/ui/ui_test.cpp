// The UI model: layout of rects on the 1080 × 1920 canvas, buttons that click on release
// over the same button (or on press), controls dispatched after the frame calls, opaque
// panels that block what lies beneath, and the named joystick.

#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_system.h"

namespace nf {
namespace {

using A = PointerAction;
// Half of 1080 × 1920, so an element placed here sits in the middle of the canvas at the fixture's
// default screen.
constexpr glm::vec2 centre{540, 960};

// Compares each axis on its own: both differences must be under `eps`, so this is a box around the
// point, not a distance.
bool near(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

// One scene per test: an engine from the harness, a canvas of order 0 and a click counter. The
// members initialise in declaration order, and that order matters: `e` refers into `h`, and
// `canvas` is built by make_canvas(), which already uses `e`.
class UiTest : public ::testing::Test {
public:  // the case tables arrange scenes through a UiTest&
    Harness h;
    Engine& e = h.engine();
    GameObject* canvas = make_canvas("Canvas", 0);
    // Shared by every button made through button(), so a test with several of them sees one total.
    // Table-driven tests reset it before each case.
    int clicks = 0;

    // Canvases with a higher `sort_order` are drawn on top. With equal orders the one created
    // later wins, so the order of calls matters too.
    GameObject* make_canvas(const char* name, int sort_order) {
        GameObject* c = e.create_object(name);
        c->add_component<UiCanvas>()->sort_order = sort_order;
        return c;
    }
    // A 300 × 300 element centred at `at` (canvas units).
    GameObject* element(const char* name, GameObject* parent, glm::vec2 at = centre, glm::vec2 size = {300, 300}) {
        GameObject* g = e.create_object(name, parent);
        // Anchor {0, 0} is the parent's top-left corner, which makes `at` an offset from there.
        // The pivot is left at its default, the element's centre.
        g->add_component<UiRect>()->place({0, 0}, at, size);
        return g;
    }
    // The counting listener goes on first, so it runs before the ones a test adds and is included
    // in listener_count().
    UiButton* button(const char* name, GameObject* parent, glm::vec2 at = centre) {
        auto* b = element(name, parent, at)->add_component<UiButton>();
        b->add_listener([this] { ++clicks; });
        return b;
    }
    // Covers the whole parent, since stretch() gets no insets. Added after a button under the same
    // parent it lies above that button, and `raycast_target` then decides whether presses stop at
    // it.
    UiImage* panel(const char* name, GameObject* parent, bool raycast_target) {
        GameObject* g = e.create_object(name, parent);
        g->add_component<UiRect>()->stretch();
        auto* img = g->add_component<UiImage>();
        img->raycast_target = raycast_target;
        return img;
    }
    // All events of one call land in the same frame, in the order given. An empty list still runs
    // a frame, which is how a test holds a finger still.
    void frame(std::vector<PointerEvent> events) {
        for (const auto& ev : events) e.input().queue(ev);
        h.run_frames(1);
    }
};

TEST_F(UiTest, RectsFollowAnchorsPivotOffsetAndScale) {
    GameObject* parent = e.create_object("parent", canvas);
    auto* parent_rect = parent->add_component<UiRect>();
    parent_rect->place({0, 0}, {100, 200}, {400, 600}, {0, 0});  // top-left corner at (100, 200)
    // Expected rects are in canvas units. The parent spans (100, 200) to (500, 800). Bottom-right
    // case: the anchor is (500, 800), the offset moves the pivot corner to (490, 790), and 40 × 40
    // reaches back to (450, 750). Insets {10, 20} and {30, 40} shrink the parent's rect to (110,
    // 220) and (470, 760).
    struct Case {
        const char* what;
        std::function<void(UiRect&)> setup;
        Rect expected;
    } cases[] = {
        {"centred in the parent", [](UiRect& r) { r.place({0.5f, 0.5f}, {0, 0}, {100, 50}); },
         {{250, 475}, {350, 525}}},
        {"anchored bottom-right with the pivot there", [](UiRect& r) { r.place({1, 1}, {-10, -10}, {40, 40}, {1, 1}); },
         {{450, 750}, {490, 790}}},
        {"stretched with insets", [](UiRect& r) { r.stretch({10, 20}, {30, 40}); }, {{110, 220}, {470, 760}}},
        {"scaled about its pivot",
         [](UiRect& r) {
             // The pivot lies at the parent's centre, (300, 500). Scaling 100 × 100 by 2 and 0.5
             // gives 200 × 50 around that point, hence 200 to 400 across and 475 to 525 down.
             r.place({0.5f, 0.5f}, {0, 0}, {100, 100});
             r.transform().set_local_scale({2, 0.5f, 1});
         },
         {{200, 475}, {400, 525}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = e.create_object("child", parent);
        auto* r = g->add_component<UiRect>();
        c.setup(*r);
        // No frame runs between the setup and this read, so rect() has to reflect the new
        // placement and scale at once.
        const Rect got = r->rect();
        EXPECT_TRUE(near(got.min, c.expected.min)) << got.min.x << "," << got.min.y;
        EXPECT_TRUE(near(got.max, c.expected.max)) << got.max.x << "," << got.max.y;
        g->set_active(false);
    }
}

TEST_F(UiTest, AButtonClicksOnReleaseOverTheSameButton) {
    const glm::vec2 away{100, 100};
    // The outer list of `frames` holds frames, the inner one the events of that frame.
    // `clicks_after_each` is the running total after each frame, so it pins the frame in which the
    // click comes as well as the number of clicks.
    struct Case {
        const char* what;
        std::vector<std::vector<PointerEvent>> frames;
        std::vector<int> clicks_after_each;
    } cases[] = {
        {"a tap within one frame", {{{A::press, 0, centre}, {A::release, 0, centre}}}, {1}},
        {"press, hold, release", {{{A::press, 0, centre}}, {}, {{A::release, 0, centre}}}, {0, 0, 1}},
        {"released elsewhere", {{{A::press, 0, centre}}, {{A::move, 0, away}}, {{A::release, 0, away}}}, {0, 0, 0}},
        {"pressed elsewhere, released over it",
         {{{A::press, 0, away}}, {{A::move, 0, centre}}, {{A::release, 0, centre}}}, {0, 0, 0}},
        {"wandered off and came back",
         {{{A::press, 0, centre}}, {{A::move, 0, away}}, {{A::move, 0, centre}, {A::release, 0, centre}}}, {0, 0, 1}},
        {"another finger's release does not click it",
         {{{A::press, 0, centre}}, {{A::press, 1, away}, {A::release, 1, away}}, {{A::release, 0, away}}}, {0, 0, 0}},
    };
    // One button serves all cases, so each case has to end with its fingers lifted, or its press
    // would carry over into the next.
    UiButton* b = button("Play", canvas);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        std::vector<int> after;
        for (const auto& f : c.frames) {
            frame(f);
            after.push_back(clicks);
        }
        EXPECT_EQ(after, c.clicks_after_each);
        // Holds for the cases without a click as well: a release elsewhere must still let go of
        // the button.
        EXPECT_FALSE(b->pressed());
    }
}

TEST_F(UiTest, AFireOnPressControlClicksAtThePressAndTheTouchStaysHeld) {
    UiButton* start = button("Start", canvas);
    // Moves the click to the press and leaves the touch visible to the raw input reads, where an
    // ordinary button would take it.
    start->fire_on_press = true;
    frame({{A::press, 0, centre}});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(e.input().pointer_held()) << "play begins with the finger already down";
    frame({{A::release, 0, centre}});
    EXPECT_EQ(clicks, 1) << "no second click on release";
}

TEST(UiPressTest, APressThatBeginsOnAnInteractiveControlIsNotAGameTouch) {
    // `control_takes_it` says whether the press belongs to the control. When it does, the raw
    // pointer reads must stay silent for that finger until it is lifted.
    struct Case {
        const char* what;
        bool control_takes_it;
        std::function<void(GameObject&)> make;
    } cases[] = {
        {"a button that clicks on release", true, [](GameObject& g) { g.add_component<UiButton>(); }},
        {"the joystick", true, [](GameObject& g) { g.add_component<Joystick>(); }},
        {"a control that fires on press (the level's start)", false,
         [](GameObject& g) { g.add_component<UiButton>()->fire_on_press = true; }},
        {"a button that is not interactable", false,
         [](GameObject& g) { g.add_component<UiButton>()->interactable = false; }},
        {"a plain panel", false, [](GameObject& g) { g.add_component<UiImage>(); }},
    };
    // Each case builds its own engine, so no touch or control from an earlier case can affect the
    // next.
    for (const auto& c : cases) {
        Harness h;
        Engine& e = h.engine();
        GameObject* canvas = e.create_object("Canvas");
        canvas->add_component<UiCanvas>();
        GameObject* target = e.create_object("Target", canvas);
        target->add_component<UiRect>()->place({0, 0}, centre, {300, 300});
        c.make(*target);
        h.run_frames(1);
        auto frame = [&](std::vector<PointerEvent> events) {
            for (const auto& ev : events) e.input().queue(ev);
            h.run_frames(1);
        };
        // The raw reads are expected to be the exact opposite of the control's claim, so one flag
        // serves all the checks below.
        const bool game = !c.control_takes_it;
        // Through the press, a held frame and the release, the raw reads see the finger
        // only when no control took it.
        frame({{A::press, 0, centre}});
        EXPECT_EQ(e.input().pointer_down(), game) << c.what;
        frame({});
        EXPECT_EQ(e.input().pointer_held(), game) << c.what;
        EXPECT_EQ(e.input().touch_count(), game ? 1 : 0) << c.what;
        frame({{A::release, 0, centre}});
        EXPECT_EQ(e.input().pointer_up(), game) << c.what;
        // Once that finger is up, a press elsewhere is the game's again.
        frame({{A::press, 0, {100, 200}}});
        EXPECT_TRUE(e.input().pointer_down()) << c.what;
    }
}

TEST_F(UiTest, ControlsAreDispatchedAfterTheFrameCalls) {
    // Records from inside update(), that is during the frame calls, what a game script would see
    // there. `clicked` has to be set before the first frame because update() dereferences it.
    struct Watcher final : Component {
        bool* clicked = nullptr;
        std::vector<std::pair<bool, bool>> seen;  // (raw pointer down, click already seen)
        void update() override { seen.emplace_back(engine().input().pointer_down(), *clicked); }
    };
    bool clicked = false;
    auto* watcher = e.create_object("watcher")->add_component<Watcher>();
    watcher->clicked = &clicked;
    UiButton* b = button("Play", canvas);
    b->fire_on_press = true;
    b->add_listener([&] { clicked = true; });
    // Fills seen[0] with a frame without input, so the press frame is seen[1] and the one after it
    // seen[2].
    h.run_frames(1);
    frame({{A::press, 0, centre}});
    frame({});
    // Fatal on a mismatch, because the checks below index into `seen`.
    ASSERT_EQ(watcher->seen.size(), 3u);
    // The press frame: the raw read sees the start control's touch, but not yet its effect.
    EXPECT_EQ(watcher->seen[1], std::make_pair(true, false));
    // pointer_down() holds only for the frame of the press, while the listener's effect shows from
    // the next update() on.
    EXPECT_EQ(watcher->seen[2], std::make_pair(false, true));
    // The finger was never released, so it still rests on the button.
    EXPECT_TRUE(e.ui().pointer_over_ui());
}

TEST_F(UiTest, WhatLiesAboveDecidesWhetherAButtonIsReached) {
    // `arrange` runs once the canvas and the button exist, so whatever it adds to the same canvas
    // comes after the button and lies above it. The fixture is passed in because the lambdas
    // capture nothing.
    struct Case {
        const char* what;
        std::function<void(UiTest&, UiButton&)> arrange;
        int clicks;
    } cases[] = {
        {"nothing above", [](UiTest&, UiButton&) {}, 1},
        {"an opaque panel above blocks it", [](UiTest& t, UiButton&) { t.panel("Blocker", t.canvas, true); }, 0},
        {"a see-through panel above does not",
         [](UiTest& t, UiButton&) { t.panel("Glass", t.canvas, false); }, 1},
        {"an inactive opaque panel does not",
         [](UiTest& t, UiButton&) { t.panel("Hidden", t.canvas, true)->game_object().set_active(false); }, 1},
        {"an opaque panel beneath does not",
         [](UiTest& t, UiButton& b) {
             // Added last, the panel would cover the button. Detaching the button and attaching it
             // again makes it the last child, which puts the panel beneath.
             t.panel("Back", t.canvas, true);
             b.game_object().set_parent(nullptr);  // re-added after the panel: drawn on top
             b.game_object().set_parent(t.canvas, false);
         },
         1},
        {"a canvas drawn on top with an opaque panel blocks it",
         [](UiTest& t, UiButton&) { t.panel("Popup", t.make_canvas("Top", 5), true); }, 0},
        {"a canvas drawn below does not",
         [](UiTest& t, UiButton&) { t.panel("Floor", t.make_canvas("Bottom", -5), true); }, 1},
        {"a canvas of the same order later in the scene is drawn on top",
         [](UiTest& t, UiButton&) { t.panel("Cover", t.make_canvas("Later", 0), true); }, 0},
        {"an inactive canvas on top does not",
         [](UiTest& t, UiButton&) {
             GameObject* top = t.make_canvas("Off", 5);
             t.panel("Cover", top, true);
             top->set_active(false);
         },
         1},
        {"a destroyed canvas on top does not",
         [](UiTest& t, UiButton&) {
             GameObject* top = t.make_canvas("Gone", 5);
             t.panel("Cover", top, true);
             t.e.destroy(top);
             // Lets the destruction take effect before the press arrives.
             t.h.run_frames(1);
         },
         1},
        {"a button that is not interactable", [](UiTest&, UiButton& b) { b.interactable = false; }, 0},
        {"a disabled button", [](UiTest&, UiButton& b) { b.set_enabled(false); }, 0},
        {"a hidden button", [](UiTest&, UiButton& b) { b.game_object().set_active(false); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene each time.
        for (auto& root : e.roots()) e.destroy(root.get());
        h.run_frames(1);
        // The fixture's old canvas went with the other roots. The member has to point to the new
        // one because the arrangements reach it through `t.canvas`.
        canvas = make_canvas("Canvas", 0);
        UiButton* b = button("Play", canvas);
        c.arrange(*this, *b);
        clicks = 0;
        frame({{A::press, 0, centre}, {A::release, 0, centre}});
        EXPECT_EQ(clicks, c.clicks);
        // button_at() is asked directly, without input, and must agree with the click: it finds
        // the button in just those cases where the tap reached it.
        EXPECT_EQ(e.ui().button_at(e, centre) == b, c.clicks == 1);
    }
}

TEST_F(UiTest, ListenersRunInTheOrderTheyWereAdded) {
    std::vector<int> order;
    UiButton* b = button("Start", canvas);
    b->add_listener([&] { order.push_back(1); });
    b->add_listener([&] {
        order.push_back(2);
        // Empties the list while the click is still being delivered. The third listener must run
        // all the same, so a click works through the listeners it started with.
        b->clear_listeners();  // a panel rebuilding itself mid-click
    });
    b->add_listener([&] { order.push_back(3); });
    // Three listeners from here plus the counting one from button().
    EXPECT_EQ(b->listener_count(), 4u);
    ASSERT_TRUE(h.tap_button("Start"));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->listener_count(), 0u);
}

TEST_F(UiTest, TapButtonFindsVisibleButtonsByName) {
    button("Retry", canvas);
    GameObject* hidden = element("Secret", canvas);
    // Has no counting listener, so only the return value of tap_button() can show that it was
    // refused.
    hidden->add_component<UiButton>();
    hidden->set_active(false);
    EXPECT_FALSE(h.tap_button("Secret"));
    EXPECT_FALSE(h.tap_button("Nothing"));
    EXPECT_EQ(clicks, 0);
    // The click has arrived by the time tap_button() returns, so it runs the needed frames itself.
    EXPECT_TRUE(h.tap_button("Retry"));
    EXPECT_EQ(clicks, 1);
}

TEST(UiScaleTest, TheCanvasIsScaledByScreenHeight) {
    struct Case {
        glm::vec2 screen;
        glm::vec2 canvas;  // canvas units
        float scale;       // pixels per canvas unit
    } cases[] = {
        {{1080, 1920}, {1080, 1920}, 1.0f},  // the reference phone
        {{540, 960}, {1080, 1920}, 0.5f},    // a smaller one, same shape
        {{1440, 1920}, {1440, 1920}, 1.0f},  // a wider one: more canvas across
        {{720, 1600}, {864, 1920}, 1600.0f / 1920.0f},  // 720 px over 5/6 px per unit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        HarnessOptions o;
        // The screen size goes in through the options, so every case needs a harness of its own.
        o.screen = c.screen;
        Harness h(std::move(o));
        Engine& e = h.engine();
        EXPECT_TRUE(near(e.ui().canvas_size(), c.canvas, 0.5f));
        GameObject* canvas = e.create_object("Canvas");
        canvas->add_component<UiCanvas>();
        GameObject* g = e.create_object("Middle", canvas);
        // Anchored to the middle instead of a fixed point, because the canvas width varies: the
        // middle is at x = 720 on the 1440-wide canvas and at 432 on the 864-wide one.
        g->add_component<UiRect>()->place({0.5f, 0.5f}, {0, 0}, {200, 200});
        int clicks = 0;
        g->add_component<UiButton>()->add_listener([&] { ++clicks; });
        h.tap(c.screen * 0.5f);  // the screen's centre in pixels
        h.run_frames(1);
        EXPECT_EQ(clicks, 1);
        // On the 720 × 1600 screen, for example, (100, 100) in canvas units maps to about (83.3,
        // 83.3) pixels.
        EXPECT_TRUE(near(e.ui().canvas_to_screen({100, 100}), glm::vec2(100, 100) * c.scale));
    }
}

TEST_F(UiTest, TheJoystickFollowsTheFingerWithinItsRadius) {
    GameObject* stick_object = element("Joystick", canvas, {300, 1600}, {400, 400});
    auto* stick = stick_object->add_component<Joystick>();
    // The axes are the finger's offset divided by this, with y flipped and the length capped at 1:
    // -80 gives -80 / 160 = -0.5, and (400, -400) is cut back to the rim at (0.707, 0.707).
    stick->radius = 160;
    const glm::vec2 c{300, 1600};
    struct Case {
        glm::vec2 offset;  // from the stick's centre, canvas units (y down)
        glm::vec2 axes;    // expected (up is positive)
    } cases[] = {
        {{160, 0}, {1, 0}},                       // full right
        {{-80, 0}, {-0.5f, 0}},                   // half left
        {{0, -80}, {0, 0.5f}},                    // half up
        {{0, 160}, {0, -1}},                      // full down
        {{320, 0}, {1, 0}},                       // beyond the radius: held at the rim
        {{400, -400}, {0.70711f, 0.70711f}},      // far up-right: on the rim, diagonally
        {{0, 0}, {0, 0}},                         // back in the middle
    };
    Joystick* found = e.find("Joystick")->get_component<Joystick>();
    ASSERT_EQ(found, stick) << "found by its object's name";
    frame({{A::press, 0, c}});
    EXPECT_TRUE(stick->held());
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.offset.x << "," << k.offset.y);
        // Offsets are taken from the centre each time and do not add up. Those of 320 and 400
        // leave the 400 × 400 element, yet the stick keeps following, since the press decided who
        // owns the finger.
        frame({{A::move, 0, c + k.offset}});
        EXPECT_TRUE(near(stick->axes(), k.axes, 1e-4f)) << stick->horizontal() << "," << stick->vertical();
        EXPECT_LE(glm::length(stick->axes()), 1.0f + 1e-5f);
    }
    // The last case left the stick in the middle. It is pushed to full right first, so that the
    // zero after the release means something.
    frame({{A::move, 0, c + glm::vec2(160, 0)}});
    frame({{A::release, 0, c + glm::vec2(160, 0)}});
    EXPECT_EQ(stick->axes(), glm::vec2(0, 0)) << "back to zero on release";
    EXPECT_FALSE(stick->held());
    // A press outside it does not grab it.
    frame({{A::press, 0, {900, 200}}, {A::move, 0, {950, 200}}});
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->axes(), glm::vec2(0, 0));
}

TEST_F(UiTest, GoingToTheBackgroundLetsGoOfHeldControlsWithoutClicking) {
    UiButton* b = button("Play", canvas, {540, 400});
    GameObject* stick_object = element("Joystick", canvas, {300, 1600}, {400, 400});
    auto* stick = stick_object->add_component<Joystick>();
    // Two fingers at once: pointer 0 holds the button while pointer 1 grabs the stick and pushes
    // it 160 units right.
    frame({{A::press, 0, {540, 400}}, {A::press, 1, {300, 1600}}, {A::move, 1, {460, 1600}}});
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(stick->horizontal(), 1.0f);

    // The checks follow without a frame in between, so the controls have to be let go within this
    // call.
    e.set_background(true);
    EXPECT_FALSE(b->pressed());
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->axes(), glm::vec2(0, 0)) << "the player does not keep running";
    e.set_background(false);
    // A stray release after the return clicks nothing.
    frame({{A::release, 0, {540, 400}}});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace nf
