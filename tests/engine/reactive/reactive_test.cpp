// Reactive values: change notification, forced writes, subscriptions that end
// themselves, groups that end together, and the per-frame value-change observation that
// misses a change undone between two checks.

#include "engine/reactive/observe.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/engine.h"
#include "engine/reactive/reactive_property.h"
#include "engine/reactive/subscription.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

// The steps run against one property and one log, so their order matters: told_so_far holds the
// whole history up to that step, and each write is judged against the value the previous step
// left.
TEST(ReactivePropertyTest, WritesNotifyOnlyWhenTheValueChangesUnlessForced) {
    ReactiveProperty<int> size{3};
    std::vector<int> told;
    Subscription s = size.subscribe([&](const int& v) { told.push_back(v); });
    EXPECT_TRUE(told.empty()) << "subscribing is not a write";

    struct Step {
        bool force;
        int value;
        std::vector<int> told_so_far;
    } steps[] = {
        {false, 3, {}},            // same value: silent
        {false, 4, {4}},           // a change
        {false, 4, {4}},           // same again: silent
        {true, 4, {4, 4}},         // forced: told even though unchanged
        {true, 5, {4, 4, 5}},      // forced and changed: told once
        {false, 3, {4, 4, 5, 3}},  // back to the start
    };
    for (const auto& st : steps) {
        if (st.force)
            size.set_force(st.value);
        else
            size.set(st.value);
        EXPECT_EQ(size.value(), st.value);
        EXPECT_EQ(told, st.told_so_far);
    }
}

TEST(ReactivePropertyTest, ASubscriptionEndsWhenDestroyedDisposedOrReplaced) {
    ReactiveProperty<bool> lost{false};
    int a = 0, b = 0, c = 0;
    std::optional<Subscription> sa(lost.subscribe([&](const bool&) { ++a; }));
    Subscription sb = lost.subscribe([&](const bool&) { ++b; });
    Subscription sc = lost.subscribe([&](const bool&) { ++c; });
    EXPECT_EQ(lost.subscriber_count(), 3u);
    lost.set_force(true);

    sa.reset();                                        // destroyed
    sb.dispose();                                      // disposed
    // The new callback adds 10 instead of 1 so that the final count tells which one ran: 1 + 10 =
    // 11, where an old callback still attached would give 12.
    sc = lost.subscribe([&](const bool&) { c += 10; });  // replaced: the old one ends
    EXPECT_FALSE(sb.active());
    EXPECT_TRUE(sc.active());
    // The value is already true, so only a forced write can show who is still subscribed; a plain
    // set would be silent for everyone.
    lost.set_force(true);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 11);
    EXPECT_EQ(lost.subscriber_count(), 1u);

    Subscription moved = std::move(sc);
    EXPECT_TRUE(moved.active());
    lost.set_force(false);
    EXPECT_EQ(c, 21) << "moving keeps it running";
}

TEST(ReactivePropertyTest, SubscribersMayChangeTheListOrWriteAgainDuringANotification) {
    ReactiveProperty<int> p{0};
    std::vector<std::string> told;
    // Both are declared before first because its callback captures them by reference. They start
    // inactive, and second is filled in only after first has subscribed, which puts it later in
    // the notification order.
    Subscription second;
    Subscription late;
    Subscription first = p.subscribe([&](const int& v) {
        told.push_back("first " + std::to_string(v));
        second.dispose();  // ends a later subscriber before its turn
        // The callback runs again for the nested write, and the guard keeps that run from
        // replacing the subscription made in the first.
        if (!late.active()) late = p.subscribe([&](const int& w) { told.push_back("late " + std::to_string(w)); });
        // The test on 1 ends the recursion: the nested run gets 2 and writes nothing.
        if (v == 1) p.set(2);  // a nested write notifies on its own
    });
    second = p.subscribe([&](const int& v) { told.push_back("second " + std::to_string(v)); });
    p.set(1);
    // Writing 1 calls first, which ends second, adds late and writes 2; that inner write calls
    // first and late. Back in the outer notification, late is not told of 1, because it joined
    // after that notification began.
    EXPECT_EQ(told, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
    EXPECT_EQ(p.value(), 2);
}

TEST(ReactivePropertyTest, ASubscriptionMayOutliveItsProperty) {
    Subscription s;
    {
        ReactiveProperty<int> p{1};
        s = p.subscribe([](const int&) {});
    }
    // active() here says only that the subscription has not been disposed; the property's death
    // does not change it. Observations made with observe_every_value_changed differ: they turn
    // inactive when their property goes.
    EXPECT_TRUE(s.active());
    s.dispose();  // nothing left to reach; must not touch freed memory
    EXPECT_FALSE(s.active());
}

TEST(ReactivePropertyTest, ACopyIsANewPropertyWithTheSameValue) {
    ReactiveProperty<int> original{7};
    int told = 0;
    Subscription s = original.subscribe([&](const int&) { ++told; });
    ReactiveProperty<int> copy(original);
    EXPECT_EQ(copy.value(), 7);
    EXPECT_EQ(copy.subscriber_count(), 0u);
    copy.set(8);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(original.value(), 7);
}

TEST(SubscriptionGroupTest, ClearEndsEverySubscriptionInIt) {
    ReactiveProperty<int> p{0};
    int told = 0;
    SubscriptionGroup group;
    group.add(p.subscribe([&](const int&) { ++told; }));
    group += p.subscribe([&](const int&) { ++told; });
    EXPECT_EQ(group.size(), 2u);
    p.set(1);
    EXPECT_EQ(told, 2);
    group.clear();
    EXPECT_TRUE(group.empty());
    // 2 differs from the 1 written before, so the silence comes from the cleared group and not
    // from an unchanged value.
    p.set(2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(p.subscriber_count(), 0u);

    {
        SubscriptionGroup scoped;
        scoped += p.subscribe([&](const int&) { ++told; });
    }
    p.set(3);
    EXPECT_EQ(told, 2) << "a destroyed group ends its subscriptions";
}

// ---- per-frame observation ----

struct Observer final : Component {
    std::vector<int> seen;
    SubscriptionGroup subscriptions;  // ends together when disabled
    // Must be set before the component is enabled, because on_enable dereferences it.
    ReactiveProperty<int>* watched = nullptr;
    void on_enable() override {
        subscriptions += observe_every_value_changed(engine(), *this, *watched,
                                                     [this](const int& v) { seen.push_back(v); });
    }
    // Emptying the group here keeps a single observation per enabled period; otherwise the next
    // on_enable would add a second one beside the first.
    void on_disable() override { subscriptions.clear(); }
};

class ObserveTest : public ::testing::Test {
protected:
    Harness h;
    Engine& e = h.engine();
    ReactiveProperty<int> value{3};
    // Initialised by calling a member function, so it must stay below h, e and value:
    // make_observer creates the object through e and stores the address of value.
    Observer* observer = make_observer();

    Observer* make_observer() {
        GameObject* g = e.create_object("observer");
        // A component added to an active object would be enabled before watched is set, so the
        // object is kept inactive until the pointer is in place. Turning it on runs on_enable and
        // with it the first report.
        g->set_active(false);
        auto* o = g->add_component<Observer>();
        o->watched = &value;
        g->set_active(true);
        return o;
    }
    // One write between frames, then one frame.
    void write_then_frame(std::vector<std::pair<bool, int>> writes) {
        for (auto [force, v] : writes) force ? value.set_force(v) : value.set(v);
        h.run_frames(1);
    }
};

TEST_F(ObserveTest, ReportsTheCurrentValueAtOnceThenEachChangeAFrameFinds) {
    EXPECT_EQ(observer->seen, (std::vector<int>{3})) << "told the value when the observation begins";
    struct Frame {
        const char* what;
        std::vector<std::pair<bool, int>> writes;  // (forced, value) before the frame
        std::vector<int> seen;                     // all reports so far
    } frames[] = {
        {"nothing written", {}, {3}},
        {"a change", {{false, 4}}, {3, 4}},
        {"a forced write of the same value is not a change", {{true, 4}}, {3, 4}},
        {"two changes in one frame: only the last is seen", {{false, 5}, {false, 6}}, {3, 4, 6}},
        // The change that is undone before the next check is missed entirely.
        {"changed and changed back between two checks", {{false, 9}, {false, 6}}, {3, 4, 6}},
        {"the same with forced writes", {{true, 1}, {true, 6}}, {3, 4, 6}},
        {"a later change is seen again", {{false, 7}}, {3, 4, 6, 7}},
    };
    // The rows share one observer and one property, so each starts from the value last reported.
    // In the row with two forced writes that is 6: writing 1 and then 6 leaves nothing new to
    // report.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        write_then_frame(f.writes);
        EXPECT_EQ(observer->seen, f.seen);
    }
}

// Writes the property from its frame calls, as game components do.
struct Writer final : Component {
    ReactiveProperty<int>* p = nullptr;
    std::vector<std::pair<int, int>> in_update;       // (frame, value) writes in update
    std::vector<std::pair<int, int>> in_late_update;  // and in late_update
    void update() override { write(in_update); }
    // The value check runs between update and late_update, so a write made here is first compared
    // in the next frame.
    void late_update() override { write(in_late_update); }
    void write(const std::vector<std::pair<int, int>>& plan) {
        // Entries for the same frame are written in list order: {3, 4}, {3, 3} in frame 3 leaves
        // 3. An empty plan never touches p.
        for (auto [frame, v] : plan)
            if (static_cast<std::uint64_t>(frame) == engine().time().frame) p->set_force(v);
    }
};

TEST_F(ObserveTest, AChangeUndoneBeforeTheNextCheckIsMissed) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> in_update, in_late_update;
        std::vector<int> seen;
    } cases[] = {
        // Start and restart in the same frame calls: the check after them sees 3 again.
        {"set and reset in one frame's updates", {{3, 4}, {3, 3}}, {}, {3}},
        // Set after the check of frame 3, reset before the check of frame 4.
        {"set late in a frame, reset early in the next", {{4, 3}}, {{3, 4}}, {3}},
        // Set before the check and reset after it: the check in between saw it.
        {"set early, reset late in the same frame", {{3, 4}}, {{3, 3}}, {3, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Plans name absolute frame numbers, so each case needs a harness whose frame count starts
        // afresh.
        Harness local;
        ReactiveProperty<int> p{3};
        GameObject* g = local.engine().create_object("observer");
        g->set_active(false);
        auto* o = g->add_component<Observer>();
        o->watched = &p;
        g->set_active(true);
        auto* w = local.engine().create_object("writer")->add_component<Writer>();
        w->p = &p;
        w->in_update = c.in_update;
        w->in_late_update = c.in_late_update;
        // In the last case the check of frame 3 finds 4 and that of frame 4 finds 3 again, giving
        // 3, 4, 3 with the starting report.
        local.run_frames(6);
        EXPECT_EQ(o->seen, c.seen);
    }
}

TEST_F(ObserveTest, ObservationsEndWhenTheComponentIsDisabledAndBeginAgainWhenEnabled) {
    value.set(4);
    h.run_frames(1);
    EXPECT_EQ(observer->seen, (std::vector<int>{3, 4}));

    observer->set_enabled(false);
    EXPECT_EQ(reactive_system(e).observer_count(), 0u);
    value.set(5);
    h.run_frames(2);
    EXPECT_EQ(observer->seen, (std::vector<int>{3, 4})) << "nothing while disabled";

    observer->set_enabled(true);  // a fresh observation reports the value it finds
    EXPECT_EQ(observer->seen, (std::vector<int>{3, 4, 5}));
    observer->game_object().set_active(false);
    value.set(6);
    h.run_frames(1);
    EXPECT_EQ(observer->seen, (std::vector<int>{3, 4, 5}));
}

TEST_F(ObserveTest, AnObservationEndsWithItsOwnerOrItsProperty) {
    // Owner destroyed while the subscription is held elsewhere.
    GameObject* owner = e.create_object("owner");
    std::vector<int> seen;
    Subscription by_owner = observe_every_value_changed(e, *owner, value, [&](const int& v) { seen.push_back(v); });
    e.destroy(owner);
    h.run_frames(1);
    value.set(8);
    h.run_frames(2);
    EXPECT_EQ(seen, (std::vector<int>{3}));
    EXPECT_FALSE(by_owner.active());

    // The property gone first (its scene unloaded while the observer lives on).
    GameObject* keeper = e.create_object("keeper");
    auto doomed = std::make_unique<ReactiveProperty<int>>(1);
    std::vector<int> told;
    Subscription by_property =
        observe_every_value_changed(e, *keeper, *doomed, [&](const int& v) { told.push_back(v); });
    doomed.reset();
    h.run_frames(2);
    EXPECT_EQ(told, (std::vector<int>{1}));
    EXPECT_FALSE(by_property.active());
}

TEST_F(ObserveTest, AGetterCanBeObservedToo) {
    GameObject* owner = e.create_object("owner");
    int coins = 0;
    std::vector<int> seen;
    SubscriptionGroup group;
    // coins is a plain int that announces nothing; the lambda returns its current value and the
    // frame check compares results. Writing 5 a second time therefore adds no report.
    group += observe_every_value_changed(e, *owner, [&] { return coins; }, [&](const int& v) { seen.push_back(v); });
    coins = 5;
    h.run_frames(1);
    coins = 5;
    h.run_frames(1);
    coins = 6;
    h.run_frames(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 6}));
    group.clear();
    coins = 7;
    h.run_frames(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 6}));
}

TEST_F(ObserveTest, ChecksRunOncePerFrameAfterTheFrameCalls) {
    GameObject* owner = e.create_object("owner");
    int reads = 0;
    Subscription s = observe_every_value_changed(e, *owner, [&] {
        ++reads;
        return 0;
    }, [](const int&) {});
    EXPECT_EQ(reads, 1) << "the first read reports the starting value";
    // One read at creation plus one in each of five frames makes 6. The getter's result is
    // constant, so counting reads is the only way to see the checks.
    h.run_frames(5);
    EXPECT_EQ(reads, 6);
    s.dispose();
    h.run_frames(5);
    EXPECT_EQ(reads, 6);
}

TEST_F(ObserveTest, AFaultyObserverIsLoggedAndEndsAlone) {
    GameObject* owner = e.create_object("owner");
    int fine = 0;
    // Starts false because observing reads the getter at once; the throw has to come from a
    // frame's check, where it is caught and logged.
    bool explode = false;
    Subscription bad = observe_every_value_changed(e, *owner, [&] {
        if (explode) throw std::runtime_error("bad read");
        return 0;
    }, [](const int&) {});
    Subscription good = observe_every_value_changed(e, *owner, value, [&](const int&) { ++fine; });
    explode = true;
    value.set(10);
    h.run_frames(1);
    EXPECT_TRUE(h.log().contains("Value observer stopped by an exception: bad read"));
    EXPECT_FALSE(bad.active());
    // One report of the starting 3 and one of 10: the second arrives in the same frame in which
    // bad throws.
    EXPECT_EQ(fine, 2);
}

}  // namespace
}  // namespace nf
