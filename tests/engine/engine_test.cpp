// The frame loop: lifecycle order, deferred destroys and scene loads, objects that
// survive loads, and the order of the phases inside one frame.

#include "engine/engine.h"

#include <gtest/gtest.h>

#include "engine/store/memory_store.h"
#include "engine/testing/harness.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "tests/engine/engine_test_support.h"

namespace nf {
namespace {

using test::add_probe;
using test::hooks_of;
using test::Journal;
using test::Probe;
using Lines = std::vector<std::string>;

// Checks the engine's frame loop by having probes, systems and hooks write to one Journal and
// comparing the ordered lines with the expected ones. Most tests run on a Harness whose frames
// hold exactly one fixed step, so each live probe writes one fixed_update a frame. Taking the
// journal also empties it, so each comparison covers just what happened since the last one. The
// later tests step an engine with chosen frame times to follow the clamp, the fixed steps and the
// stop in the background. A journal is declared before the engine that writes to it, because
// teardown still calls hooks.
HarnessOptions one_fixed_step_per_frame() {
    HarnessOptions o;
    o.frame_time = Time::fixed_delta;  // every frame has exactly one fixed step
    return o;
}

class LifecycleTest : public ::testing::Test {
protected:
    Journal journal;  // declared first: outlives the engine and its last calls
    Harness h{one_fixed_step_per_frame()};
    Engine& engine() { return h.engine(); }
};

TEST_F(LifecycleTest, SceneLoadAwakensEveryObjectBeforeAnyStarts) {
    bool c_existed_in_a_awake = false;
    engine().scenes().add_scene("Level", [&](Engine& e) {
        Probe* a = add_probe(e, journal, "a");
        // Awake runs after the whole scene is built: "c", made later, is already there.
        a->on_awake_do = [&](Probe& p) { c_existed_in_a_awake = p.engine().find("c") != nullptr; };
        add_probe(e, journal, "b", &a->game_object());
        add_probe(e, journal, "c");
    });

    h.load(0);  // the load happens at the end of this frame
    // Awake and on_enable come as a pair for each object in creation order, not as two passes over
    // the scene.
    EXPECT_EQ(journal.take(), (Lines{"a.awake", "a.on_enable", "b.awake", "b.on_enable", "c.awake", "c.on_enable"}));
    EXPECT_TRUE(c_existed_in_a_awake);

    // The next frame starts them all, then runs their first frame calls.
    h.run_frames(1);
    // From here on each phase passes over all the objects before the next phase begins.
    EXPECT_EQ(journal.take(), (Lines{"a.start", "b.start", "c.start", "a.fixed_update", "b.fixed_update",
                                     "c.fixed_update", "a.update", "b.update", "c.update", "a.late_update",
                                     "b.late_update", "c.late_update"}));

    h.run_frames(1);
    EXPECT_EQ(hooks_of(journal.take(), "a"), (Lines{"fixed_update", "update", "late_update"})) << "start runs once";
}

TEST_F(LifecycleTest, ObjectCreatedMidFrameAwakensAtOnceAndStartsNextFrame) {
    Probe* a = add_probe(engine(), journal, "a");
    add_probe(engine(), journal, "b");
    h.run_frames(1);
    journal.clear();

    a->on_update_do = [&](Probe& p) {
        // Makes the hook fire once; otherwise each later update would add another "late".
        p.on_update_do = nullptr;
        add_probe(p.engine(), journal, "late");
    };
    h.run_frames(1);
    // awake and on_enable inside a's update, before b's; no frame call for it yet.
    EXPECT_EQ(journal.take(), (Lines{"a.fixed_update", "b.fixed_update", "a.update", "late.awake", "late.on_enable",
                                     "b.update", "a.late_update", "b.late_update"}));

    h.run_frames(1);
    // Start comes first in the next frame; its frame calls follow creation order.
    EXPECT_EQ(journal.take(), (Lines{"late.start", "a.fixed_update", "b.fixed_update", "late.fixed_update",
                                     "a.update", "b.update", "late.update", "a.late_update", "b.late_update",
                                     "late.late_update"}));
}

// Each case creates a probe that is held back in one way, runs three frames, then releases it. The
// release itself may bring awake or on_enable, but start has to wait for the next frame, where it
// comes ahead of that frame's other calls.
TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsFirstActiveAndEnabled) {
    struct Case {
        const char* what;
        std::function<Probe*(Engine&, Journal&)> create_held;
        std::function<void(Probe&)> release;
        Lines at_creation;
        Lines at_release;  // calls made inside the release itself
    } cases[] = {
        // An inactive object's components are not even awake until it is activated.
        {"inactive object",
         [](Engine& e, Journal& j) {
             GameObject* g = e.create_object("p");
             g->set_active(false);
             return g->add_component<Probe>(j, "p");
         },
         [](Probe& p) { p.game_object().set_active(true); }, {}, {"awake", "on_enable"}},
        // A disabled component is awake once its object is active, but neither enabled
        // nor started.
        {"disabled component",
         [](Engine& e, Journal& j) {
             GameObject* g = e.create_object("p");
             g->set_active(false);
             // Added while the object is inactive, so the probe can be disabled before it wakes.
             // On an active object on_enable would already have run inside add_component.
             Probe* p = g->add_component<Probe>(j, "p");
             p->set_enabled(false);
             g->set_active(true);
             return p;
         },
         [](Probe& p) { p.set_enabled(true); }, {"awake"}, {"on_enable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A journal and a harness for each case, so probes from an earlier case leave no lines in
        // this one.
        Journal j;
        Harness local{one_fixed_step_per_frame()};
        Probe* p = c.create_held(local.engine(), j);
        EXPECT_EQ(hooks_of(j.take(), "p"), c.at_creation);
        local.run_frames(3);
        EXPECT_EQ(hooks_of(j.take(), "p"), Lines{}) << "no start or frame call while held";
        c.release(*p);
        EXPECT_EQ(hooks_of(j.take(), "p"), c.at_release);
        local.run_frames(1);
        EXPECT_EQ(hooks_of(j.take(), "p"), (Lines{"start", "fixed_update", "update", "late_update"}));
    }
}

// The parent's state reaches the child, and the parent is told first both ways. The on_enable and
// on_disable calls come inside set_active itself, without waiting for a frame.
TEST_F(LifecycleTest, DeactivatingStopsFrameCallsAndReactivatingResumesThemWithoutANewStart) {
    Probe* parent = add_probe(engine(), journal, "parent");
    add_probe(engine(), journal, "child", &parent->game_object());
    h.run_frames(1);
    journal.clear();

    parent->game_object().set_active(false);
    EXPECT_EQ(journal.take(), (Lines{"parent.on_disable", "child.on_disable"}));
    EXPECT_FALSE(engine().find("child")) << "inactive objects are not found";
    h.run_frames(2);
    EXPECT_EQ(journal.take(), Lines{});

    parent->game_object().set_active(true);
    EXPECT_EQ(journal.take(), (Lines{"parent.on_enable", "child.on_enable"}));
    h.run_frames(1);
    // There is no start among these lines: having started once, the probes go straight back to
    // their frame calls.
    EXPECT_EQ(journal.take(), (Lines{"parent.fixed_update", "child.fixed_update", "parent.update", "child.update",
                                     "parent.late_update", "child.late_update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Probe* a = add_probe(engine(), journal, "a");
    Probe* victim = add_probe(engine(), journal, "victim");
    Probe* child = add_probe(engine(), journal, "child", &victim->game_object());
    h.run_frames(1);
    journal.clear();

    // Handles turn false once their target is gone, so they can still be asked after the destroy,
    // when the raw pointers must not be used.
    Handle<GameObject> victim_handle(&victim->game_object());
    Handle<Probe> child_handle(child);
    bool alive_in_late_update = false;
    a->on_update_do = [&](Probe& p) {
        p.on_update_do = nullptr;
        p.engine().destroy(&victim->game_object());
        EXPECT_TRUE(victim_handle) << "still there right after the request";
    };
    a->on_late_update_do = [&](Probe& p) {
        p.on_late_update_do = nullptr;
        // Taken during the late phase of the same frame, after the request, to show that the
        // parent and its child both live through it.
        alive_in_late_update = victim_handle && child_handle;
    };
    // Marks where drawing falls, so the list shows the teardown coming after it.
    engine().set_draw_hook([&] { journal.add("draw"); });
    h.run_frames(1);

    EXPECT_TRUE(alive_in_late_update);
    // The victim still got its late call; at the end of the frame children go first.
    EXPECT_EQ(journal.take(),
              (Lines{"a.fixed_update", "victim.fixed_update", "child.fixed_update", "a.update", "victim.update",
                     "child.update", "a.late_update", "victim.late_update", "child.late_update", "draw",
                     "child.on_disable", "child.on_destroy", "victim.on_disable", "victim.on_destroy"}));
    EXPECT_FALSE(victim_handle);
    EXPECT_FALSE(child_handle);
    EXPECT_EQ(engine().find("victim"), nullptr);

    // A further frame shows that the survivor runs on and that the destroyed pair makes no more
    // calls.
    h.run_frames(1);
    EXPECT_EQ(journal.take(), (Lines{"a.fixed_update", "a.update", "a.late_update", "draw"}));
}

TEST_F(LifecycleTest, DestroyAskedDuringASceneTeardownIsSettledSafely) {
    // A component that, while its scene is torn down, asks for a later object's destroy.
    engine().scenes().add_scene("First", [&](Engine& e) {
        add_probe(e, journal, "first");
        add_probe(e, journal, "second");
    });
    engine().scenes().add_scene("Second", [&](Engine& e) { add_probe(e, journal, "next"); });
    h.load(0);
    h.run_frames(1);
    // Asks for the destroy of a component and then of its object, both of which the running scene
    // teardown is about to reach anyway.
    struct Asker final : Component {
        void on_destroy() override {
            // Found because "first" is torn down before "second", which still exists at this
            // point.
            GameObject* second = engine().find("second");
            engine().destroy(second->get_component<Probe>());
            engine().destroy(second);
        }
    };
    engine().find("first")->add_component<Asker>();
    journal.clear();

    h.load(1);
    // Once, although it was asked for through the component, through the object and by the load
    // itself.
    EXPECT_EQ(journal.count("second.on_destroy"), 1u);
    // The frames after the load find nothing stale to destroy (the sanitizer build would
    // catch a freed object here).
    h.run_frames(3);
    EXPECT_NE(engine().find("next"), nullptr);
    // The new scene's "next" is the one root left, so nothing from the first scene stayed behind.
    EXPECT_EQ(engine().roots().size(), 1u);
}

TEST_F(LifecycleTest, AComponentAddedByAnOnDestroyGoesWithItsObject) {
    // Adds components to an object that is already being destroyed. Each of them wakes at once and
    // has to be destroyed along with the object, without ever reaching start.
    struct Spawner final : Component {
        Journal* journal = nullptr;
        void on_destroy() override {
            // Enough additions that the object's component list has to grow meanwhile.
            for (int i = 0; i < 8; ++i) game_object().add_component<Probe>(*journal, "added");
        }
    };
    GameObject* g = engine().create_object("g");
    // Set after add_component has returned, which is early enough because only on_destroy reads
    // it.
    g->add_component<Spawner>()->journal = &journal;
    h.run_frames(1);
    engine().destroy(g);
    h.run_frames(1);
    EXPECT_EQ(journal.count("added.awake"), 8u);
    EXPECT_EQ(journal.count("added.on_destroy"), 8u);
    EXPECT_EQ(journal.count("added.start"), 0u);
    h.run_frames(1);
    EXPECT_TRUE(engine().roots().empty());
}

TEST_F(LifecycleTest, SceneLoadIsDeferredAndReplacesTheScene) {
    Probe* old_a = nullptr;
    engine().scenes().add_scene("First", [&](Engine& e) {
        old_a = add_probe(e, journal, "old_a");
        add_probe(e, journal, "old_b");
    });
    engine().scenes().add_scene("Second", [&](Engine& e) { add_probe(e, journal, "new"); });
    h.load("First");
    // Gets the start calls out of the way, so the list below holds a single ordinary frame and the
    // load.
    h.run_frames(1);
    journal.clear();
    EXPECT_EQ(engine().scenes().active_index(), 0);
    EXPECT_EQ(engine().scenes().active_name(), "First");

    // Asks for the load from the first probe's update. The request is accepted and stays pending,
    // and "old_b" still gets its update and late_update before the scene goes.
    old_a->on_update_do = [](Probe& p) {
        p.on_update_do = nullptr;
        EXPECT_TRUE(p.engine().scenes().load(1));
        EXPECT_TRUE(p.engine().scenes().load_pending());
    };
    h.run_frames(1);
    // The old scene finishes its frame; the new one is built after the destroys.
    EXPECT_EQ(journal.take(), (Lines{"old_a.fixed_update", "old_b.fixed_update", "old_a.update", "old_b.update",
                                     "old_a.late_update", "old_b.late_update", "old_a.on_disable", "old_a.on_destroy",
                                     "old_b.on_disable", "old_b.on_destroy", "new.awake", "new.on_enable"}));
    EXPECT_EQ(engine().scenes().active_index(), 1);
    EXPECT_EQ(engine().scenes().active_name(), "Second");
    EXPECT_FALSE(engine().scenes().load_pending());
    EXPECT_TRUE(h.log().contains("Scene loaded: Second (1)"));

    // The new scene was only awakened at the end of the previous frame, so its start calls and
    // first frame calls come here.
    h.run_frames(1);
    EXPECT_EQ(journal.take(), (Lines{"new.start", "new.fixed_update", "new.update", "new.late_update"}));
    // The old scene's roots are gone as well, not merely silent.
    ASSERT_EQ(engine().roots().size(), 1u);
    EXPECT_EQ(engine().roots()[0]->name(), "new");
}

// A refused load must return false, leave nothing pending and log its reason, while the same
// objects go on running.
TEST_F(LifecycleTest, LoadOfASceneNotInTheBuildLogsAndKeepsTheSceneRunning) {
    engine().scenes().add_scene("Menu", [&](Engine& e) { add_probe(e, journal, "menu"); });
    struct Case {
        std::function<bool(SceneManager&)> request;
        const char* error;
    } cases[] = {
        // past the end of the build list
        {[](SceneManager& s) { return s.load(5); },
         "Scene with build index 5 is not in the build (1 scenes); the current scene stays"},
        // negative index
        {[](SceneManager& s) { return s.load(-1); },
         "Scene with build index -1 is not in the build (1 scenes); the current scene stays"},
        // unknown name
        {[](SceneManager& s) { return s.load(std::string_view("Nowhere")); },
         "Scene 'Nowhere' is not in the build; the current scene stays"},
    };
    h.load(0);
    h.run_frames(1);
    auto* menu = engine().find("menu")->get_component<Probe>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The captured log is emptied for each case, so an earlier error cannot satisfy this one's
        // check.
        h.log().clear_capture();
        const int updates = menu->updates;
        EXPECT_FALSE(c.request(engine().scenes()));
        EXPECT_FALSE(engine().scenes().load_pending());
        h.run_frames(2);
        EXPECT_TRUE(h.log().contains(c.error));
        EXPECT_EQ(engine().find("menu"), &menu->game_object()) << "the scene was not replaced";
        // Two frames, two more updates: the same probe kept running, not one from a rebuilt scene.
        EXPECT_EQ(menu->updates, updates + 2);
        EXPECT_EQ(engine().scenes().active_name(), "Menu");
    }
}

TEST_F(LifecycleTest, ObjectMarkedToSurviveOutlivesSceneLoads) {
    Probe* keeper = nullptr;
    engine().scenes().add_scene("One", [&](Engine& e) {
        keeper = add_probe(e, journal, "keeper");
        GameObject* child = e.create_object("keeper_child", &keeper->game_object());
        // Marking a child keeps its whole root.
        e.dont_destroy_on_load(child);
        add_probe(e, journal, "scene_one");
    });
    engine().scenes().add_scene("Two", [&](Engine& e) { add_probe(e, journal, "scene_two"); });
    h.load(0);
    h.run_frames(1);
    // Loading "One" again makes the builder overwrite the keeper pointer, so the handle is what
    // follows the first keeper.
    Handle<Probe> keeper_handle(keeper);
    const int updates = keeper->updates;
    journal.clear();

    h.load(1);
    EXPECT_TRUE(keeper_handle);
    // The three counts are added up, so a single repeat of any of them would fail the check.
    EXPECT_EQ(journal.count("keeper.on_destroy") + journal.count("keeper.on_disable") + journal.count("keeper.awake"),
              0u);
    EXPECT_EQ(journal.count("scene_one.on_destroy"), 1u);
    EXPECT_NE(engine().find("keeper_child"), nullptr);
    EXPECT_EQ(engine().find("scene_one"), nullptr);
    EXPECT_NE(engine().find("scene_two"), nullptr);
    h.run_frames(1);
    // One update comes from the frame in which the load happens and one from the frame just run.
    EXPECT_EQ(keeper->updates, updates + 2) << "it kept running through the load";

    h.load(0);  // loading "One" again builds a second keeper; the first one stays
    EXPECT_TRUE(keeper_handle);
    // Two keepers and their two children make four, and the new scene_one makes five; scene_two
    // has gone.
    EXPECT_EQ(engine().find_all_with_tag("Untagged").size(), 5u);  // two keepers with children, scene_one
}

// ---- the order of one frame ----

class OrderSystem final : public EngineSystem {
public:
    explicit OrderSystem(Engine&) {}
    // Must be set before the next frame, since each hook below writes through it.
    Journal* journal = nullptr;
    void fixed_step(double) override { journal->add("system.fixed_step"); }
    void after_fixed_step() override { journal->add("system.after_fixed_step"); }
    void frame_update(double) override { journal->add("system.frame_update"); }
    void late_frame(double) override { journal->add("system.late_frame"); }
};

// A store that keeps nothing: reads give the fallback and writes are dropped. Its one visible
// effect is the line written by save(), which shows where saving falls in a frame.
class SpyStore final : public KeyValueStore {
public:
    explicit SpyStore(Journal& j) : m_journal(j) {}
    std::int32_t get_int(std::string_view, std::int32_t fallback) const override { return fallback; }
    std::string get_string(std::string_view, std::string_view fallback) const override { return std::string(fallback); }
    bool has_key(std::string_view) const override { return false; }
    void set_int(std::string_view, std::int32_t) override {}
    void set_string(std::string_view, std::string_view) override {}
    std::vector<StoreEntry> entries() const override { return {}; }
    void save() override { m_journal.add("store.save"); }

private:
    // Held by reference, so the journal has to outlive the engine that owns this store.
    Journal& m_journal;
};

Routine frame_routine(Journal& j) {
    // Started between frames, the routine writes its first line during the next frame and its
    // second at the end of that same frame, so one frame shows both resume points.
    co_await next_frame();
    j.add("routine");
    co_await end_of_frame();
    j.add("end_of_frame");
}

// Puts one listener on each phase, runs a single frame and compares the whole sequence. The first
// frame is run before the listeners are added, so the probes' start calls stay out of the list.
TEST(FrameOrderTest, PhasesRunInTheDocumentedOrder) {
    Journal journal;
    HarnessOptions options;
    options.frame_time = Time::fixed_delta;  // exactly one fixed step per frame
    options.store = std::make_unique<SpyStore>(journal);
    Harness h(std::move(options));
    Engine& e = h.engine();

    Probe* a = add_probe(e, journal, "a");
    Probe* doomed = add_probe(e, journal, "doomed");
    h.run_frames(1);

    // Asking for the system also brings it into the frame loop, so its hooks run from the next
    // frame on.
    e.system<OrderSystem>().journal = &journal;
    e.add_before_frame([&] { journal.add("before_frame"); });
    e.set_draw_hook([&] { journal.add("draw"); });

    GameObject* canvas = e.create_object("Canvas");
    canvas->add_component<UiCanvas>();
    GameObject* button = e.create_object("Button", canvas);
    button->add_component<UiRect>()->place({0.5f, 0.5f}, {0, 0}, {300, 300});
    // A control that fires on press (a level's start): its touch is also the game's.
    auto* control = button->add_component<UiButton>();
    control->fire_on_press = true;
    control->add_listener([&] { journal.add("button.click"); });
    // The press is seen in update, before the button's own click is handled, so one touch reaches
    // both the game and the button.
    a->on_update_do = [&](Probe& p) {
        if (p.engine().input().pointer_down()) journal.add("a.saw_press");
    };
    // Asks for its own destroy in update, yet its late_update still appears, and its teardown
    // comes after drawing.
    doomed->on_update_do = [](Probe& p) { p.engine().destroy(&p.game_object()); };
    // A delay of zero does not mean at once: the call waits for the timed-call phase, after the
    // updates and the button's click.
    a->invoke("timed_call", 0.0, [&] { journal.add("timed_call"); });
    a->start_routine(frame_routine(journal));
    float value = 0.0f;
    // Ten seconds long, so it is still running in the frame under test and writes exactly one line
    // there.
    tween::value(e, a->game_object(), [&] { return value; },
                 [&](float v) {
                     value = v;
                     journal.add("tween");
                 },
                 1.0f, 10.0);
    // Clears what the setup wrote, so the list begins with the frame itself.
    journal.clear();
    // Lands on the button, which is placed at the middle of the canvas.
    h.tap_canvas({540, 960});
    e.dispatcher().post([&] { journal.add("posted"); });

    h.run_frames(1);
    EXPECT_EQ(journal.take(),
              (Lines{"before_frame", "posted", "a.fixed_update", "doomed.fixed_update", "system.fixed_step",
                     "system.after_fixed_step", "a.update", "a.saw_press", "doomed.update", "button.click",
                     "timed_call", "routine", "system.frame_update", "tween", "a.late_update", "doomed.late_update",
                     "system.late_frame", "draw", "end_of_frame", "doomed.on_disable", "doomed.on_destroy",
                     "store.save"}));
}

// ---- time ----

TEST(TimeTest, FrameTimeIsClampedThenScaled) {
    struct Case {
        double real_dt;
        double time_scale;
        double delta;           // scaled
        double unscaled_delta;  // clamped, not scaled
    } cases[] = {
        {1.0 / 60.0, 1.0, 1.0 / 60.0, 1.0 / 60.0},  // an ordinary frame
        {1.0 / 60.0, 0.5, 1.0 / 120.0, 1.0 / 60.0},  // slow motion
        {1.0 / 60.0, 0.0, 0.0, 1.0 / 60.0},          // frozen: game time stands still
        {1.0, 1.0, 1.0 / 3.0, 1.0 / 3.0},            // a hitch: clamped to a third of a second
        {1.0, 2.0, 2.0 / 3.0, 1.0 / 3.0},            // the clamp applies before the scale
        {0.25, 1.0, 0.25, 0.25},                     // under the clamp: untouched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.real_dt << " s at scale " << c.time_scale);
        Engine e;
        // Set before the first step, so both steps use the same scale.
        e.time().time_scale = c.time_scale;
        e.step(c.real_dt);
        e.step(c.real_dt);
        EXPECT_DOUBLE_EQ(e.time().delta, c.delta);
        EXPECT_DOUBLE_EQ(e.time().unscaled_delta, c.unscaled_delta);
        // Two equal steps make each running clock twice one frame's delta. With 1 s frames at
        // scale 2, game time reaches 4/3 s and unscaled time 2/3 s.
        EXPECT_DOUBLE_EQ(e.time().time, 2 * c.delta);
        EXPECT_DOUBLE_EQ(e.time().unscaled_time, 2 * c.unscaled_delta);
        EXPECT_EQ(e.time().frame, 2u);
    }
}

// Scaled frame time builds up, a step runs for each full 0.02 s, and the rest is carried over. At
// 60 fps the first frame holds 0.0167 s and runs none, and the second reaches 0.0333 s and runs
// one. By the sixth the carried time is used up, so the seventh runs none again. A 1 s frame
// clamped to 0.3333 s gives 16 steps and carries 0.0133 s, which makes the next one 17.
TEST(TimeTest, FixedStepsOfTwoHundredthsPerFrame) {
    struct Case {
        const char* what;
        double frame_time;
        double time_scale;
        int frames;
        std::vector<int> steps_per_frame;  // of the first frames
        int total;
    } cases[] = {
        {"50 fps: one step a frame", 0.02, 1.0, 50, {1, 1, 1, 1}, 50},
        {"60 fps: five steps in six frames", 1.0 / 60.0, 1.0, 60, {0, 1, 1, 1, 1, 1, 0, 1}, 50},
        {"30 fps: steps catch up", 1.0 / 30.0, 1.0, 30, {1, 2, 2, 1, 2, 2}, 50},
        {"a long frame is clamped to 1/3 s", 1.0, 1.0, 3, {16, 17, 17}, 50},
        {"frozen time: no steps", 1.0 / 60.0, 0.0, 60, {0, 0, 0}, 0},
        {"half speed: half the steps", 0.02, 0.5, 100, {0, 1, 0, 1}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal j;
        Engine e;
        e.create_object("p")->add_component<Probe>(j, "p");
        // With a frame time of zero the probe starts while no fixed time builds up, so the first
        // counted frame begins with nothing carried over.
        e.step(0.0);  // starts the probe
        e.time().time_scale = c.time_scale;
        j.clear();
        std::vector<int> per_frame;
        int total = 0;
        for (int f = 0; f < c.frames; ++f) {
            e.step(c.frame_time);
            const int n = static_cast<int>(j.count("p.fixed_update"));
            per_frame.push_back(n);
            total += n;
            j.clear();
        }
        // The total has already been taken over all the frames, so the list can be cut to the
        // first few that the case spells out.
        per_frame.resize(c.steps_per_frame.size());
        EXPECT_EQ(per_frame, c.steps_per_frame);
        EXPECT_EQ(total, c.total);
        EXPECT_NEAR(e.time().fixed_time, c.total * Time::fixed_delta, 1e-9);
    }
}

// ---- the app in the background ----

Routine count_frames(int& n) {
    // Never finishes by itself, so a count that stands still means the routine was not resumed.
    while (true) {
        co_await next_frame();
        ++n;
    }
}

TEST(BackgroundTest, BackgroundStopsGameTimeButNotPostedWork) {
    Journal journal;
    Harness h;
    Engine& e = h.engine();
    Probe* p = add_probe(e, journal, "p");
    h.run_frames(1);
    int routine_frames = 0;
    p->start_routine(count_frames(routine_frames));
    float value = 0.0f;
    // Linear from 0 to 100 in 100 s moves one unit a second, so a frame of 1/60 s adds about
    // 0.017, within the 0.02 allowed below.
    tween::value(e, p->game_object(), [&] { return value; }, [&](float v) { value = v; }, 100.0f, 100.0)
        .ease(Ease::linear);
    std::vector<bool> states;
    e.add_app_state_listener([&](bool background) { states.push_back(background); });
    // Gets the tween and the routine under way before the values to compare are taken.
    h.run_frames(1);

    // A copy, so it keeps the old values while the engine's own clock goes on.
    const Time before = e.time();
    const float value_before = value;
    const int updates = p->updates;
    const int routine_before = routine_frames;
    e.set_background(true);
    EXPECT_TRUE(e.audio().paused());
    int posted = 0;
    for (int i = 0; i < 10; ++i) {
        // Posted anew before each step, so ten runs mean that each background step emptied the
        // queue.
        e.dispatcher().post([&] { ++posted; });
        e.step(1.0 / 60.0);
    }
    EXPECT_EQ(posted, 10) << "posted work still runs";
    // Not even the frame number moves, so a step in the background does not count as a frame.
    EXPECT_EQ(e.time().frame, before.frame);
    EXPECT_DOUBLE_EQ(e.time().time, before.time);
    EXPECT_DOUBLE_EQ(e.time().unscaled_time, before.unscaled_time);
    EXPECT_EQ(p->updates, updates);
    EXPECT_EQ(routine_frames, routine_before);
    EXPECT_EQ(value, value_before);

    // Ten minutes later the app comes back: the first frame is an ordinary short one.
    const double wall_before = h.clock().now();
    e.set_background(false);
    EXPECT_FALSE(e.audio().paused());
    // The ten minutes arrive as the time of a single frame. The ordinary clamp would let a third
    // of a second through, but the checks below allow game time at most 1/60 s.
    e.step(600.0);
    EXPECT_NEAR(h.clock().now() - wall_before, 600.0, 1e-9) << "the wall clock did move";
    EXPECT_LE(e.time().time - before.time, 1.0 / 60.0 + 1e-12);
    EXPECT_GT(e.time().time, before.time);
    EXPECT_EQ(p->updates, updates + 1);
    EXPECT_EQ(routine_frames, routine_before + 1);
    // The tween moves again, though only by the short first frame and not by the time spent away.
    EXPECT_GT(value, value_before);
    EXPECT_LT(value, value_before + 0.02f);
    // One call for each change of state, with none from the steps in between.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    // Frames after that follow the window's frame time again (clamped as usual).
    e.step(1.0);
    // The short frame applied to the return alone: this 1 s step gets the usual clamp of a third
    // of a second.
    EXPECT_NEAR(e.time().delta, 1.0 / 3.0, 1e-12);
}

TEST(BackgroundTest, SettingTheSameStateAgainChangesNothing) {
    Engine e;
    int calls = 0;
    e.add_app_state_listener([&](bool) { ++calls; });
    // A new engine is in the foreground already, so this is no change and the listener stays
    // silent.
    e.set_background(false);
    EXPECT_EQ(calls, 0);
    e.set_background(true);
    e.set_background(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.in_background());
}

// ---- before-frame hooks ----

TEST(BeforeFrameTest, HooksRunEachFrameUntilRemoved) {
    Engine e;
    int runs = 0;
    // The id returned here is what removes the hook later. The third step comes after the removal,
    // so the count stays at two.
    const int id = e.add_before_frame([&] { ++runs; });
    e.step(0.01);
    e.step(0.01);
    e.remove_before_frame(id);
    e.step(0.01);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace nf
