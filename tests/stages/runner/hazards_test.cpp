// The scout's reveals and scenery marks, the saws' shuttle and the walkers' turns, and
// the small pieces: the first-run reset, the tutorial finger and the circling mark.

#include "tests/stages/runner/runner_test_support.h"

#include <cmath>

#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "engine/render/render.h"
#include "stages/runner/oder_id_enemy.h"
#include "stages/runner/particle_manager.h"
#include "stages/runner/random_color_land.h"
#include "stages/runner/runner_texts.h"
#include "stages/runner/saw_trap.h"

namespace runner::testing {
namespace {

namespace texts = runner::texts;

TEST(RunnerScout, AGroupShowsInTheFirstFrameTheScoutReachesItsCell) {
    MapFile map(map_with("1_1,2_1"));
    RunnerGame g({.map_path = map.path()});
    g.enter();
    g.run_to_ready();
    auto& scout = g.scout();
    for (const auto& handle : g.level().managerEnemy) {
        nf::GameObject* group = handle.get();
        auto* order = group->get_component<runner::OderIdEnemy>();
        SCOPED_TRACE(order->idx);
        while (!group->active_self()) {
            const float before = scout.transform().position().z;
            ASSERT_LT(before, static_cast<float>(order->idx)) << "shown only once the scout got there";
            g.h.run_frames(1);
            ASSERT_LT(g.now(), 30.0);
        }
        const glm::vec3 s = scout.transform().position();
        EXPECT_GE(s.z, static_cast<float>(order->idx));
        EXPECT_TRUE(order->is_put);
        // Dropped in from above in its lane, then onto the road.
        const glm::vec3 p = group->transform().position();
        const float lanes[] = {s.x, s.x - 1.0f, s.x + 1.0f};
        EXPECT_NEAR(p.x, lanes[order->my_pos], 1e-4f);
        EXPECT_GT(p.y, s.y + 4.0f);
        g.run_to(g.now() + 0.35);
        EXPECT_NEAR(group->transform().position().y, s.y, 1e-3f);
    }
}

TEST(RunnerScout, TwoMarksPassedInOneFrameTakeTwoFramesAndTheScoutStopsPastTheEnd) {
    RunnerGame g;
    g.enter();
    g.run_to_ready();
    auto& scout = g.scout();
    scout.arr_pos_object_land = {0.5f, 0.51f};
    scout.count_Land = 0;
    const float len = g.level().cs_road->path().length();
    scout.distanceTravelled = 0.52f * len;  // both marks behind after the next step
    nf::GameObject* scenery = g.h.engine().find(names::scenery);
    const std::size_t pieces = scenery->child_count();
    g.h.run_frames(1);
    EXPECT_EQ(scout.count_Land, 1);
    g.h.run_frames(1);
    EXPECT_EQ(scout.count_Land, 2);
    EXPECT_GE(scenery->child_count(), pieces + 2) << "a piece or two per mark";
    // Each piece wears one of its colours, on its crown's own material (from its start,
    // the frame after it was made).
    g.h.run_frames(1);
    const auto& colors = scenery->child(pieces)->get_component<runner::random_color_land>()->list_color;
    for (std::size_t i = pieces; i < scenery->child_count(); ++i) {
        nf::GameObject* piece = scenery->child(i);
        if (!piece->get_component<runner::random_color_land>()) continue;  // a cloud
        auto* crown = piece->child(0)->get_component<nf::MeshRenderer>();
        EXPECT_TRUE(crown->has_own_material());
        EXPECT_NE(std::find(colors.begin(), colors.end(), crown->material().color), colors.end());
    }
    // Not clamped: the scout runs on until its progress passes 1, then hides.
    scout.distanceTravelled = len - 0.01f;
    g.h.run_frames(1);
    EXPECT_FALSE(scout.is_run);
    EXPECT_FALSE(scout.game_object().active_self());
}

// A saw of three end points in a bare scene, built as a template so it starts with its
// fields set; `start_at` reports where it began.
struct SawScene {
    explicit SawScene(std::uint64_t seed, bool saw) : h(options(seed)) {
        nf::Template t("Saw", [this, saw](nf::GameObject& root) {
            nf::Engine& e = root.engine();
            for (int i = 0; i < 3; ++i) {
                edges.push_back(e.create_object("Edge" + std::to_string(i), &root));
                edges.back()->transform().set_local_position({static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
            }
            blade = e.create_object("Blade", &root);
            blade->transform().set_local_euler_angles({0.0f, 45.0f, 0.0f});
            trap = root.add_component<runner::SawTrap>();
            trap->sawObject = blade;
            trap->edges = {edges[0], edges[1], edges[2]};
            trap->is_saw = saw;
            trap->movementSpeed = 2.0f;  // half-second legs
            trap->delayTime = 0.25f;
        });
        h.engine().instantiate(t);
    }
    static nf::HarnessOptions options(std::uint64_t seed) {
        nf::HarnessOptions o;
        o.seed = seed;
        return o;
    }
    int at_edge() const {
        for (std::size_t i = 0; i < edges.size(); ++i)
            if (glm::length(blade->transform().position() - edges[i]->transform().position()) < 1e-3f) return static_cast<int>(i);
        return -1;
    }
    nf::Harness h;
    std::vector<nf::GameObject*> edges;
    nf::GameObject* blade = nullptr;
    runner::SawTrap* trap = nullptr;
};

TEST(RunnerSaw, FromAThirdEndPointItShuttlesBetweenTheFirstTwo) {
    int from_third = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SawScene s(seed, true);
        const int start = s.at_edge();
        ASSERT_GE(start, 0) << "starts on an end point";
        EXPECT_EQ(s.trap->currentEdge, start == 0 ? 1 : 0);
        if (start != 2) continue;
        ++from_third;
        std::vector<int> reached;
        for (int leg = 0; leg < 4; ++leg) {
            s.h.run_for(0.75 + 1.0 / 60.0);  // pause and leg, and the frame it ends in
            reached.push_back(s.at_edge());
        }
        EXPECT_EQ(reached, (std::vector<int>{0, 1, 0, 1})) << "seed " << seed;
    }
    EXPECT_GT(from_third, 0) << "some seed starts it at the third end point";
}

TEST(RunnerSaw, AWalkerKeepsItsTurnForTheFirstLegThenFacesItsWay) {
    SawScene s(3, false);
    const float start_yaw = s.blade->transform().local_euler_angles().y;
    s.h.run_for(0.6);
    EXPECT_NEAR(s.blade->transform().local_euler_angles().y, start_yaw, 0.01f) << "the scene's own turn on the first leg";
    for (int leg = 0; leg < 3; ++leg) {
        s.h.run_until([&] { return s.at_edge() >= 0; }, 2.0);
        s.h.run_for(0.15);  // the 0.1 s turn, in the pause
        const float want = s.trap->currentEdge == 1 ? 0.0f : 180.0f;
        EXPECT_NEAR(s.blade->transform().local_euler_angles().y, want, 0.5f) << "leg " << leg;
        s.h.run_for(0.2);
    }
}

TEST(RunnerSmallParts, FirstRunResetFingerAndCircle) {
    {
        RunnerGame g;
        g.enter();
        EXPECT_EQ(g.store().get_int("Trovask_check_ver_2", 0), 1);
        EXPECT_EQ(g.store().get_int("Trovask_Current_Level", -1), 0);
        EXPECT_EQ(g.store().get_int(std::string(texts::total_coin), -1), 0);
        EXPECT_EQ(g.store().get_int(std::string(texts::current_car), -1), 0);
    }
    {
        RunnerGame g;
        g.store().set_int("Trovask_check_ver_2", 1);
        g.store().set_int(std::string(texts::total_coin), 40);
        g.enter();
        EXPECT_EQ(g.store().get_int(std::string(texts::total_coin), 0), 40) << "only the first run resets";
    }
    RunnerGame g;
    g.enter();
    g.run_to_ready();
    // The finger sweeps across only, between its two ends.
    nf::GameObject* finger = g.find_any(names::finger);
    const float y = finger->transform().local_position().y;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 240; ++i) {
        g.h.run_frames(1);
        lo = std::min(lo, finger->transform().local_position().x);
        hi = std::max(hi, finger->transform().local_position().x);
        ASSERT_FLOAT_EQ(finger->transform().local_position().y, y);
    }
    EXPECT_NEAR(lo, -270.0f, 2.0f);
    EXPECT_NEAR(hi, 270.0f, 2.0f);
    // The circling mark: radius 0.8 about (0.08, 0, 0.28), whatever the scene stored.
    const glm::vec3 p = g.find_any(names::circle)->transform().local_position();
    EXPECT_NEAR(glm::length(glm::vec2(p.x - 0.08f, p.z - 0.28f)), 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);

    // The particle player: child by index, moved and played; an index past its children
    // does nothing.
    auto& particles = *runner::ParticleManager::instance;
    particles.PlayParticle(1, {2.0f, 1.0f, 9.0f});
    nf::GameObject* confetti = particles.game_object().child(1);
    EXPECT_EQ(confetti->transform().position(), glm::vec3(2.0f, 1.0f, 9.0f));
    g.h.run_frames(1);
    EXPECT_GT(confetti->get_component<nf::ParticleSystem>()->particles().size(), 0u);
    particles.PlayParticle(7, {0.0f, 0.0f, 0.0f});
    particles.PlayParticle(-1, {0.0f, 0.0f, 0.0f});
}

}  // namespace
}  // namespace runner::testing
