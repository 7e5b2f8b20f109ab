// Routines and timed calls: how long each wait lasts, in which order due work runs,
// what stops a routine (and when), nested routines, and detached routines that outlive
// their scene.

#include "engine/routine/scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/engine.h"
#include "engine/testing/harness.h"
#include "tests/engine/engine_test_support.h"

namespace nf {
namespace {

using test::Journal;
using Lines = std::vector<std::string>;

// Notes the frame number at each point it reaches.
struct FrameLog {
    const Time* time;
    std::vector<std::uint64_t> frames;
    void mark() { frames.push_back(time->frame); }
};

class RoutineTest : public ::testing::Test {
protected:
    Journal journal;
    Harness h;
    Engine& e = h.engine();
    test::Probe* owner = nullptr;
    FrameLog log{&e.time(), {}};

    // One frame is run and its lines dropped, so each test on this fixture begins at frame 1 with
    // owner already updated once; later expectations such as updates being 2 after one more frame
    // count on that.
    void SetUp() override {
        owner = test::add_probe(e, journal, "owner");
        h.run_frames(1);
        journal.clear();
    }
};

// The awaiter is taken by value so that it lives in the coroutine's own frame; log is a reference
// and must outlive the routine. Subtracting the first mark from the second gives the wait in
// frames.
Routine marks_around(FrameLog& log, WaitAwaiter wait) {
    log.mark();
    co_await std::move(wait);
    log.mark();
}

TEST_F(RoutineTest, EachWaitLastsAsLongAsItSays) {
    struct Case {
        const char* what;
        std::function<WaitAwaiter()> wait;
        double frame_time;
        // A wait ends in the first frame by which its time has passed: 0.25 s at 30 fps is 7.5
        // frames, so 8. Even a wait of zero or less costs one frame.
        std::uint64_t frames;  // frames from the start to the resume
    } cases[] = {
        {"one frame", [] { return next_frame(); }, 1.0 / 60.0, 1},
        {"a zero wait still lasts one frame", [] { return wait_seconds(0.0); }, 1.0 / 60.0, 1},
        {"a negative wait is a zero wait", [] { return wait_seconds(-1.0); }, 1.0 / 60.0, 1},
        {"half a second at 60 fps resumes on the 30th frame", [] { return wait_seconds(0.5); }, 1.0 / 60.0, 30},
        {"one second at 60 fps", [] { return wait_seconds(1.0); }, 1.0 / 60.0, 60},
        {"a tenth of a second at 60 fps", [] { return wait_seconds(0.1); }, 1.0 / 60.0, 6},
        {"a quarter second at 30 fps rounds up to whole frames", [] { return wait_seconds(0.25); }, 1.0 / 30.0, 8},
        {"two seconds at 50 fps", [] { return wait_seconds(2.0); }, 0.02, 100},
        {"wall seconds read the virtual clock", [] { return wait_wall_seconds(0.5); }, 1.0 / 60.0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HarnessOptions options;
        options.frame_time = c.frame_time;
        Harness local(std::move(options));
        Journal j;
        test::Probe* p = test::add_probe(local.engine(), j, "p");
        local.run_frames(3);
        FrameLog fl{&local.engine().time(), {}};
        p->start_routine(marks_around(fl, c.wait()));
        ASSERT_EQ(fl.frames.size(), 1u) << "runs up to its first wait at once";
        // Stops one frame short of the expected resume, so that resuming too early fails as surely
        // as resuming too late. For the one-frame cases this runs zero frames.
        local.run_frames(static_cast<int>(c.frames) - 1);
        EXPECT_EQ(fl.frames.size(), 1u) << "not yet";
        local.run_frames(1);
        ASSERT_EQ(fl.frames.size(), 2u);
        EXPECT_EQ(fl.frames[1] - fl.frames[0], c.frames);
    }
}

TEST_F(RoutineTest, WaitsStartedInsideAFrameCountFromThatFrame) {
    owner->on_update_do = [&](test::Probe& p) {
        p.on_update_do = nullptr;
        p.start_routine(marks_around(log, wait_seconds(0.5)));
    };
    // The routine starts during the first of these 30 frames, so 29 have passed since; the 31st
    // frame is the 30th after the start and resumes it.
    h.run_frames(30);
    ASSERT_EQ(log.frames.size(), 1u);
    h.run_frames(1);
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.frames[1] - log.frames[0], 30u);
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndWallWaitsDoNot) {
    FrameLog wall{&e.time(), {}};
    owner->start_routine(marks_around(log, wait_seconds(0.5)));
    owner->start_routine(marks_around(wall, wait_wall_seconds(0.5)));
    e.time().time_scale = 0.5;
    // 30 frames are 0.5 s on the wall clock but 0.25 s of game time at half scale; the next 30
    // bring the game-time wait to its 0.5 s.
    h.run_frames(30);
    EXPECT_EQ(log.frames.size(), 1u) << "half speed: only a quarter second of game time passed";
    EXPECT_EQ(wall.frames.size(), 2u);
    h.run_frames(30);
    EXPECT_EQ(log.frames.size(), 2u);
}

// label is a copy held by the coroutine, because the caller's temporary string is gone by the time
// the wait ends.
Routine note_when_resumed(Journal& j, std::string label, double seconds) {
    co_await wait_seconds(seconds);
    j.add(std::move(label));
}

TEST(DueOrderTest, DueWorkRunsByDueTimeThenSchedulingOrder) {
    HarnessOptions options;
    options.frame_time = 0.25;  // everything below falls due within one frame
    Harness h(std::move(options));
    Journal j;
    test::Probe* p = test::add_probe(h.engine(), j, "p");
    test::Probe* q = test::add_probe(h.engine(), j, "q");
    h.run_frames(1);
    j.clear();

    // Calls and routines of two components are scheduled out of due order, so neither the owner,
    // nor the kind of work, nor the scheduling order alone would produce the expected list.
    p->invoke("late_call", 0.2, [&] { j.add("late_call"); });
    p->start_routine(note_when_resumed(j, "routine_a", 0.1));
    q->invoke("call_a", 0.1, [&] { j.add("call_a"); });
    q->start_routine(note_when_resumed(j, "routine_b", 0.05));
    p->invoke("call_b", 0.1, [&] { j.add("call_b"); });
    h.run_frames(1);
    // The probes' own entries have the form name.method; the labels used here hold no dot, which
    // is how the filter tells them apart. A new label must not contain one.
    Lines due;
    for (const auto& l : j.lines())
        if (l.find('.') == std::string::npos) due.push_back(l);
    // 0.05 first; the three at 0.1 in the order they were scheduled; 0.2 last.
    EXPECT_EQ(due, (Lines{"routine_b", "routine_a", "call_a", "call_b", "late_call"}));
    // And all of them after the frame calls, before the late calls.
    EXPECT_LT(j.index_of("q.update"), j.index_of("routine_b"));
    EXPECT_GT(j.index_of("p.late_update"), j.index_of("late_call"));
}

TEST_F(RoutineTest, TimedCallsRunOnceUnlessTheirObjectIsDestroyedOrTheyAreCancelled) {
    struct Case {
        const char* what;
        std::function<void(test::Probe&)> meanwhile;
        bool fires;
    } cases[] = {
        {"left alone", [](test::Probe&) {}, true},
        {"object destroyed", [](test::Probe& p) { p.engine().destroy(&p.game_object()); }, false},
        {"component destroyed", [](test::Probe& p) { p.engine().destroy(&p); }, false},
        {"object deactivated: timed calls are not stopped", [](test::Probe& p) { p.game_object().set_active(false); },
         true},
        {"component disabled", [](test::Probe& p) { p.set_enabled(false); }, true},
        {"cancelled by name", [](test::Probe& p) { p.cancel_invoke("Fire"); }, false},
        {"cancelled all", [](test::Probe& p) { p.cancel_invoke(); }, false},
        {"another name cancelled", [](test::Probe& p) { p.cancel_invoke("Reload"); }, true},
        {"routines stopped", [](test::Probe& p) { p.stop_all_routines(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness local;
        Journal j;
        test::Probe* p = test::add_probe(local.engine(), j, "p");
        int fired = 0;
        p->invoke("Fire", 0.5, [&] { ++fired; });
        EXPECT_TRUE(p->is_invoking("Fire"));
        EXPECT_TRUE(p->is_invoking());
        EXPECT_FALSE(p->is_invoking("Reload"));
        // Ten frames are about 0.17 s, well short of 0.5 s, so the call is still pending when the
        // case acts on it.
        local.run_frames(10);
        c.meanwhile(*p);
        local.run_frames(1);
        // One that can no longer run is dropped at once, not kept until it falls due.
        EXPECT_EQ(local.engine().scheduler().timed_call_count(), c.fires ? 1u : 0u);
        local.run_frames(60);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(local.engine().scheduler().timed_call_count(), 0u) << "nothing left waiting";
    }
}

struct Gunner final : Component {
    int shots = 0;
    void Shoot() { ++shots; }
};

TEST_F(RoutineTest, TimedCallOfAMethodByName) {
    auto* gunner = e.create_object("gunner")->add_component<Gunner>();
    gunner->invoke("Shoot", 0.1, &Gunner::Shoot);
    // Pending calls may share a name. At 0.15 s the first has fired and the second keeps
    // is_invoking true; by 0.25 s both have run.
    gunner->invoke("Shoot", 0.2, &Gunner::Shoot);
    h.run_for(0.15);
    EXPECT_EQ(gunner->shots, 1);
    EXPECT_TRUE(gunner->is_invoking("Shoot"));
    h.run_for(0.1);
    EXPECT_EQ(gunner->shots, 2);
    EXPECT_FALSE(gunner->is_invoking("Shoot"));
}

TEST_F(RoutineTest, AFaultyTimedCallIsLoggedAndTheOthersStillRun) {
    int after = 0;
    // Both fall due in the next frame, and equal due times run in scheduling order, so the throw
    // happens before Fine gets its turn.
    owner->invoke("Broken", 0.0, [] { throw std::runtime_error("no ammo"); });
    owner->invoke("Fine", 0.0, [&] { ++after; });
    h.run_frames(1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(h.log().contains("Timed call Broken stopped by an exception: no ammo"));
    EXPECT_EQ(owner->updates, 2) << "the frame went on";
}

// stop is called from inside the running body, so the coroutine cannot be cut off there; the stop
// takes hold when it suspends at co_await, and the code after that is never reached.
Routine hides_then_continues(Journal& j, std::function<void()> stop) {
    j.add("before");
    stop();
    j.add("rest of the step");
    co_await next_frame();
    j.add("never");
}

TEST_F(RoutineTest, StoppingTakesEffectAtTheNextWait) {
    struct Case {
        const char* what;
        std::function<void(test::Probe&)> stop;
    } cases[] = {
        {"hiding its own object", [](test::Probe& p) { p.game_object().set_active(false); }},
        {"destroying its own object", [](test::Probe& p) { p.engine().destroy(&p.game_object()); }},
        {"destroying its component", [](test::Probe& p) { p.engine().destroy(&p); }},
        {"stop_all_routines", [](test::Probe& p) { p.stop_all_routines(); }},
        {"hiding a parent", [](test::Probe& p) { p.game_object().parent()->set_active(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness local;
        Journal j;
        GameObject* parent = local.engine().create_object("parent");
        test::Probe* p = test::add_probe(local.engine(), j, "p", parent);
        local.run_frames(1);
        j.clear();
        // A victory routine: hides the figure, then still asks for the win panel.
        p->on_update_do = [&](test::Probe& self) {
            self.on_update_do = nullptr;
            self.start_routine(hides_then_continues(j, [&] { c.stop(self); }), "Victory");
        };
        local.run_frames(5);
        std::vector<std::string> own;
        for (const auto& l : j.lines())
            if (l.find('.') == std::string::npos) own.push_back(l);
        EXPECT_EQ(own, (Lines{"before", "rest of the step"}));
        EXPECT_EQ(local.engine().scheduler().routine_count(), 0u);
    }
}

TEST_F(RoutineTest, ReactivatingDoesNotRestartAStoppedRoutine) {
    int ticks = 0;
    // The counter is passed as a parameter, not captured: a coroutine lambda's captures live in
    // the lambda object, which may die before the routine, while parameters are kept in the
    // coroutine frame.
    auto counter = [](int& n) -> Routine {
        while (true) {
            ++n;
            co_await next_frame();
        }
    };
    owner->start_routine(counter(ticks));
    h.run_frames(3);
    EXPECT_EQ(ticks, 4);
    // Off and on again with no frame in between: the deactivation itself stops the routine, so
    // being active by the next frame does not save it.
    owner->game_object().set_active(false);
    owner->game_object().set_active(true);
    h.run_frames(3);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RoutineTest, RoutineCannotStartOnAnInactiveObject) {
    owner->game_object().set_active(false);
    // The routine is refused before its body runs, so not even the first mark is made, and the
    // caller can tell from the id, which converts to false.
    const RoutineId id = owner->start_routine(marks_around(log, next_frame()), "Blink");
    EXPECT_FALSE(id);
    EXPECT_TRUE(log.frames.empty());
    EXPECT_TRUE(h.log().contains("Cannot start routine Blink on owner: its object is inactive or destroyed"));
}

TEST_F(RoutineTest, StopAllStopsOnlyThatComponentsRoutinesAndStopStopsOne) {
    auto* other = test::add_probe(e, journal, "other");
    int a = 0, b = 0, c = 0;
    // Waits before counting, so each count equals the frames run while the routine lived: b stops
    // at 2, a at 4, and c, untouched by owner's stops, reaches 6.
    auto counter = [](int& n) -> Routine {
        while (true) {
            co_await next_frame();
            ++n;
        }
    };
    const RoutineId id_a = owner->start_routine(counter(a));
    const RoutineId id_b = owner->start_routine(counter(b));
    const RoutineId id_c = other->start_routine(counter(c));
    h.run_frames(2);
    EXPECT_TRUE(e.scheduler().is_running(id_a));

    owner->stop_routine(id_b);
    EXPECT_FALSE(e.scheduler().is_running(id_b));
    h.run_frames(2);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);

    owner->stop_all_routines();
    h.run_frames(2);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(c, 6);
    EXPECT_FALSE(e.scheduler().is_running(id_a));
    EXPECT_TRUE(e.scheduler().is_running(id_c));
}

Routine inner(Journal& j, const Time& t, int frames) {
    j.add("inner start " + std::to_string(t.frame));
    for (int i = 0; i < frames; ++i) co_await next_frame();
    j.add("inner end " + std::to_string(t.frame));
}

// Started in frame 1, the first inner takes two frames and ends in 3; the second begins and ends
// in that same frame, and the zero wait carries the last line to 4.
Routine outer(Journal& j, const Time& t) {
    j.add("outer start " + std::to_string(t.frame));
    co_await inner(j, t, 2);
    j.add("outer after first " + std::to_string(t.frame));
    co_await inner(j, t, 0);  // ends without waiting: the outer goes straight on
    co_await wait_seconds(0.0);
    j.add("outer end " + std::to_string(t.frame));
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheOuterGoesOn) {
    owner->start_routine(outer(journal, e.time()));
    h.run_frames(4);
    Lines own;
    for (const auto& l : journal.lines())
        if (l.rfind("owner.", 0) != 0) own.push_back(l);
    EXPECT_EQ(own, (Lines{"outer start 1", "inner start 1", "inner end 3", "outer after first 3", "inner start 3",
                          "inner end 3", "outer end 4"}));
    EXPECT_EQ(e.scheduler().routine_count(), 0u);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheNestedOne) {
    owner->start_routine(outer(journal, e.time()));
    h.run_frames(1);
    owner->stop_all_routines();
    // The first inner would have ended in frame 3. These frames go past it, so the missing line,
    // for which index_of gives -1, shows that the nested routine stopped too.
    h.run_frames(5);
    EXPECT_EQ(journal.index_of("inner end 3"), -1);
    EXPECT_EQ(e.scheduler().routine_count(), 0u);
}

Routine throws_later(Journal& j) {
    co_await next_frame();
    j.add("about to throw");
    throw std::runtime_error("jammed");
}

Routine catches(Journal& j) {
    try {
        co_await throws_later(j);
    } catch (const std::runtime_error& e) {
        j.add(std::string("caught ") + e.what());
    }
    // The wait stands after the handler because C++ does not allow co_await inside a catch block.
    co_await next_frame();
    j.add("went on");
}

TEST_F(RoutineTest, ExceptionsReachTheAwaitingRoutineOrTheLog) {
    // The same throwing routine is run in two ways: awaited, its exception surfaces at the
    // co_await in catches and is handled there; started on its own, it has no awaiting routine, so
    // the exception ends in the log.
    owner->start_routine(catches(journal));
    owner->start_routine(throws_later(journal), "Loose");
    h.run_frames(3);
    EXPECT_NE(journal.index_of("caught jammed"), -1);
    EXPECT_NE(journal.index_of("went on"), -1);
    EXPECT_TRUE(h.log().contains("Routine Loose stopped by an exception: jammed"));
    EXPECT_EQ(owner->updates, 4) << "the frames went on";
}

TEST_F(RoutineTest, WaitUntilTestsItsConditionOncePerFrame) {
    int tests = 0;
    bool open = false;
    auto waits = [](int& n, bool& flag, FrameLog& fl) -> Routine {
        fl.mark();
        co_await wait_until([&n, &flag] {
            ++n;
            return flag;
        });
        fl.mark();
    };
    owner->start_routine(waits(tests, open, log));
    EXPECT_EQ(tests, 0) << "not tested in the frame it started";
    // Five false tests, then one true: 6 tests and 6 frames, because the routine resumes in the
    // frame whose test succeeds.
    h.run_frames(5);
    EXPECT_EQ(tests, 5);
    open = true;
    h.run_frames(1);
    EXPECT_EQ(tests, 6);
    ASSERT_EQ(log.frames.size(), 2u);
    EXPECT_EQ(log.frames[1] - log.frames[0], 6u);
    h.run_frames(3);
    EXPECT_EQ(tests, 6) << "not tested once it held";
}

TEST_F(RoutineTest, AThrowingConditionStopsOnlyItsRoutine) {
    auto waits = [](FrameLog& fl) -> Routine {
        // The return type is spelled out because a body that only throws would be deduced as void.
        // The exception ends the routine without resuming it, so the mark is not reached.
        co_await wait_until([]() -> bool { throw std::runtime_error("bad read"); });
        fl.mark();
    };
    owner->start_routine(waits(log), "Watcher");
    h.run_frames(2);
    EXPECT_TRUE(log.frames.empty());
    EXPECT_TRUE(h.log().contains("Routine Watcher stopped: its wait condition threw: bad read"));
    EXPECT_EQ(e.scheduler().routine_count(), 0u);
}

Routine end_of_frame_routine(Journal& j) {
    j.add("asked");
    co_await end_of_frame();
    j.add("end of frame");
    co_await end_of_frame();  // a second one waits for the next frame's end
    j.add("next end of frame");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterDrawingInTheSameFrame) {
    // The hook puts the drawing into the same journal as the probe's calls, so one list proves the
    // order: asked falls between update and late_update, and the resume comes after draw.
    e.set_draw_hook([&] { journal.add("draw"); });
    owner->on_update_do = [&](test::Probe& p) {
        p.on_update_do = nullptr;
        p.start_routine(end_of_frame_routine(journal));
    };
    h.run_frames(2);
    EXPECT_EQ(journal.lines(), (Lines{"owner.fixed_update", "owner.update", "asked", "owner.late_update", "draw",
                                      "end of frame", "owner.fixed_update", "owner.update", "owner.late_update",
                                      "draw", "next end of frame"}));
}

// ---- detached routines ----

struct Lookup final : Component {
    int answer = 0;
};

// target is a shared_ptr by value, so the suspended coroutine owns the component for the whole
// wait; j is only a reference and must outlive it.
Routine slow_lookup(std::shared_ptr<Lookup> target, Journal& j) {
    co_await wait_wall_seconds(360.0);  // a six-minute poll
    target->answer = 42;                // the scene may be long gone: shared ownership keeps it
    j.add("answered " + std::to_string(target->answer));
}

TEST(DetachedRoutineTest, OutlivesItsSceneAndWritesSafelyAfterTheUnload) {
    Harness h;
    Engine& e = h.engine();
    Journal j;
    e.scenes().add_scene("Shop", [](Engine& en) { en.create_object("shop")->add_component<Lookup>(); });
    e.scenes().add_scene("Level", [](Engine& en) { en.create_object("level"); });
    h.load(0);
    Lookup* lookup = e.find("shop")->get_component<Lookup>();
    Handle<Lookup> handle(lookup);
    // handle follows whether the engine counts the component as alive, watch whether the object
    // itself still exists. After the unload the two disagree, and that gap is what the test
    // checks.
    std::weak_ptr<Lookup> watch = lookup->shared_self<Lookup>();
    // Spawned through the engine and not started on a component, so no owner's destruction stops
    // it.
    const RoutineId id = e.spawn(slow_lookup(lookup->shared_self<Lookup>(), j), "PriceLookup");
    EXPECT_TRUE(e.scheduler().is_running(id));

    h.load(1);
    EXPECT_FALSE(handle) << "the engine reports it destroyed";
    EXPECT_FALSE(watch.expired()) << "the routine still holds it";

    e.time().time_scale = 0.0;  // game time frozen: wall-clock waits go on
    // 359 s plus the time of the frames stays short of 360; one more second passes it.
    h.clock().advance(359.0);
    h.run_frames(1);
    EXPECT_TRUE(j.lines().empty());
    h.clock().advance(1.0);
    h.run_frames(1);
    EXPECT_EQ(j.lines(), (Lines{"answered 42"}));
    EXPECT_TRUE(watch.expired()) << "released once the routine ended";
    EXPECT_FALSE(e.scheduler().is_running(id));
}

TEST(DetachedRoutineTest, StoppedByIdOrByShutdown) {
    // Declared outside the block because the routines hold references to it until the harness is
    // destroyed.
    Journal j;
    std::weak_ptr<Lookup> watch;
    {
        Harness h;
        Engine& e = h.engine();
        Lookup* lookup = e.create_object("x")->add_component<Lookup>();
        watch = lookup->shared_self<Lookup>();
        const RoutineId first = e.spawn(slow_lookup(lookup->shared_self<Lookup>(), j));
        e.spawn(slow_lookup(lookup->shared_self<Lookup>(), j));
        e.scheduler().stop(first);
        // 400 s is past the 360 s wait, so both would have answered had the first not been
        // stopped; the count of 1 comes from the second.
        h.clock().advance(400.0);
        h.run_frames(1);
        EXPECT_EQ(j.count("answered 42"), 1u);
        // Left waiting when the block ends: the harness's destruction must free it without
        // resuming it, so the count stays 1.
        e.spawn(slow_lookup(lookup->shared_self<Lookup>(), j));
    }
    EXPECT_TRUE(watch.expired()) << "shutdown frees the routines and what they held";
    EXPECT_EQ(j.count("answered 42"), 1u);
}

}  // namespace
}  // namespace nf
