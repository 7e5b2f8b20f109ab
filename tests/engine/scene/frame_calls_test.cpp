// The engine calls only the frame hooks a component's type overrides, and calls them
// directly: every way of overriding a hook must still be called, exactly once a phase.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/harness.h"

namespace nf {
namespace {

using Calls = std::vector<std::string_view>;  // the notes are literals

struct Recorder : Component {
    Calls* calls = nullptr;
    void note(const char* what) { calls->push_back(what); }
};

// Overrides one hook.
struct OnlyLate final : Recorder {
    void late_update() override { note("OnlyLate.late_update"); }
};

// Overrides in private: the engine cannot name it, so it calls it virtually.
class PrivateUpdate final : public Recorder {
    void update() override { note("PrivateUpdate.update"); }
};

// A base with hooks, and types below it.
struct Walker : Recorder {
    void update() override { note("Walker.update"); }
    void fixed_update() override { note("Walker.fixed_update"); }
};
struct QuietWalker final : Walker {};  // inherits both hooks
struct Runner final : Walker {
    void update() override { note("Runner.update"); }  // replaces one of them
};

// An overload beside the override: the name alone is ambiguous.
struct Overloaded final : Recorder {
    void update() override { note("Overloaded.update"); }
    void update(int) { note("Overloaded.update(int)"); }
};

// Cloneable, to check copies.
struct Copyable final : Recorder {
    NF_CLONEABLE(Copyable)
    void update() override { note("Copyable.update"); }
};

// A base that can be cloned, and a type below it that forgets to say it can be: a copy
// of the derived one is a base (sliced), so its calls must be the base's.
struct SlicedBase : Recorder {
    NF_CLONEABLE(SlicedBase)
    void update() override { note("SlicedBase.update"); }
};
struct SlicedDerived final : SlicedBase {
    void update() override { note("SlicedDerived.update"); }
};

HarnessOptions one_step_per_frame() {
    HarnessOptions o;
    o.frame_time = Time::fixed_delta;
    return o;
}

TEST(FrameCallsTest, EveryWayOfOverridingAHookIsCalledOncePerPhase) {
    struct Case {
        const char* what;
        std::function<Recorder*(GameObject&)> add;
        Calls per_frame;
    } cases[] = {
        {"one hook", [](GameObject& g) { return g.add_component<OnlyLate>(); }, {"OnlyLate.late_update"}},
        {"a private override", [](GameObject& g) { return g.add_component<PrivateUpdate>(); },
         {"PrivateUpdate.update"}},
        {"hooks inherited from a base", [](GameObject& g) { return g.add_component<QuietWalker>(); },
         {"Walker.fixed_update", "Walker.update"}},
        {"one hook replaced below a base", [](GameObject& g) { return g.add_component<Runner>(); },
         {"Walker.fixed_update", "Runner.update"}},
        {"an overloaded name", [](GameObject& g) { return g.add_component<Overloaded>(); }, {"Overloaded.update"}},
        {"a component added ready-made",
         [](GameObject& g) { return static_cast<Recorder*>(g.add_component_shared(std::make_shared<Runner>())); },
         {"Walker.fixed_update", "Runner.update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(one_step_per_frame());
        Calls calls;
        GameObject* g = h.engine().create_object("g");
        Recorder* r = c.add(*g);
        r->calls = &calls;
        h.run_frames(1);
        EXPECT_EQ(calls, c.per_frame);
        calls.clear();
        h.run_frames(1);
        EXPECT_EQ(calls, c.per_frame);
    }
}

TEST(FrameCallsTest, CopiesCallTheHooksOfWhatTheyAre) {
    Harness h(one_step_per_frame());
    Calls calls;
    GameObject* original = h.engine().create_object("original");
    original->add_component<Copyable>()->calls = &calls;
    GameObject* sliced = h.engine().create_object("sliced");
    sliced->add_component<SlicedDerived>()->calls = &calls;
    h.engine().clone(*original);
    h.engine().clone(*sliced);
    h.run_frames(1);
    EXPECT_EQ(calls, (Calls{"Copyable.update", "SlicedDerived.update", "Copyable.update", "SlicedBase.update"}));
}

TEST(FrameCallsTest, ADisabledOrDestroyedComponentMidFrameIsSkippedAtOnce) {
    Harness h(one_step_per_frame());
    Calls calls;
    struct Disabler final : Recorder {
        Component* target = nullptr;
        void update() override {
            note("Disabler.update");
            target->set_enabled(false);
        }
    };
    auto* d = h.engine().create_object("d")->add_component<Disabler>();
    auto* w = h.engine().create_object("w")->add_component<Runner>();
    d->calls = &calls;
    w->calls = &calls;
    d->target = w;
    h.run_frames(1);
    // The runner's fixed step came before; its update, after the disable, does not.
    EXPECT_EQ(calls, (Calls{"Walker.fixed_update", "Disabler.update"}));
}

TEST(FrameCallsTest, AThrowingHookIsLoggedAndTheOthersStillRunEveryFrame) {
    Harness h(one_step_per_frame());
    Calls calls;
    struct Faulty final : Recorder {
        void update() override {
            note("Faulty.update");
            throw std::runtime_error("bad state");
        }
    };
    // Faults first, in the middle and last in the walk: each is skipped alone.
    auto* f1 = h.engine().create_object("first")->add_component<Faulty>();
    auto* r1 = h.engine().create_object("r1")->add_component<Runner>();
    auto* f2 = h.engine().create_object("middle")->add_component<Faulty>();
    auto* r2 = h.engine().create_object("r2")->add_component<Runner>();
    auto* f3 = h.engine().create_object("last")->add_component<Faulty>();
    for (Recorder* r : std::initializer_list<Recorder*>{f1, r1, f2, r2, f3}) r->calls = &calls;
    h.run_frames(2);
    const Calls frame{"Walker.fixed_update", "Walker.fixed_update", "Faulty.update", "Runner.update",
                      "Faulty.update", "Runner.update", "Faulty.update"};
    Calls both = frame;
    both.insert(both.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, both);
    int logged = 0;
    for (const auto& text : h.engine().log().captured_texts())
        logged += text.find("Exception in update of ") != std::string::npos && text.find("bad state") != std::string::npos;
    EXPECT_EQ(logged, 6);
    EXPECT_TRUE(h.engine().log().contains("Exception in update of middle: bad state"));
}

}  // namespace
}  // namespace nf
