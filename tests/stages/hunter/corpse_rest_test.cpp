// Corpses in the arena are laid to rest: once a dead opponent's ragdoll lies still, its
// bodies leave the simulation and keep the pose it fell in, whoever walks past; and
// nothing of them stays in the physics world once the level is gone.

#include "tests/stages/hunter/hunter_test_support.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"
#include "scenes/kit/figure.h"
#include "stages/common/corpse_rest.h"
#include "stages/common/enemy_die.h"

namespace hunter::testing {
namespace {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// Where each bone of a figure is drawn.
std::vector<Pose> pose_of(const kit::FigureRig& rig) {
    std::vector<Pose> out;
    for (const nf::GameObject* bone : rig.bones()) out.push_back({bone->transform().position(), bone->transform().rotation()});
    return out;
}

// The farthest any bone moved between two poses (metres).
float moved(const std::vector<Pose>& a, const std::vector<Pose>& b) {
    float most = 0.0f;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, glm::distance(a[i].position, b[i].position));
    return most;
}

bool same_pose(const std::vector<Pose>& a, const std::vector<Pose>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].rotation != b[i].rotation) return false;
    return true;
}

class Corpses : public Hunter {
public:
    nf::PhysicsStats physics() { return h.engine().system<nf::PhysicsWorld>().stats(); }

    // Kills the opponent standing at `at` and runs the frame in which its corpse drops.
    game::enemy_die* kill_at(enemies_hunter& o, glm::vec3 at) {
        place(o, at);
        h.run_frames(1);
        const std::size_t before = h.engine().find_components<game::enemy_die>().size();
        o.Die();
        h.run_frames(1);
        auto corpses = h.engine().find_components<game::enemy_die>();
        EXPECT_EQ(corpses.size(), before + 1);
        return corpses.empty() ? nullptr : corpses.back();
    }
};

TEST_F(Corpses, ACorpseThatLiesStillLeavesTheSimulationWhereItLay) {
    start_quiet();
    const glm::vec3 spots[] = {{8.0f, 0, -8.0f}, {-8.0f, 0, -8.0f}, {0.0f, 0, 8.0f}};
    std::vector<game::enemy_die*> dead;
    for (std::size_t i = 0; i < std::size(spots); ++i) dead.push_back(kill_at(*opponents()[i], spots[i]));
    const double fell = now();
    for (auto* d : dead) ASSERT_NE(d, nullptr);
    EXPECT_EQ(physics().dynamic_bodies, static_cast<int>(3 * dead.front()->rbs.size())) << "three ragdolls falling";

    // Frame by frame until every corpse lies at rest, watching each one's pose at the
    // moment it is laid down: the switch itself moves nothing.
    std::vector<std::vector<Pose>> last(dead.size()), laid(dead.size());
    std::vector<double> laid_at(dead.size(), -1.0);
    while (now() < fell + 4.0) {
        for (std::size_t i = 0; i < dead.size(); ++i) last[i] = pose_of(*dead[i]->get_component<kit::FigureRig>());
        h.run_frames(1);
        for (std::size_t i = 0; i < dead.size(); ++i) {
            auto* rest = dead[i]->get_component<game::corpse_rest>();
            ASSERT_NE(rest, nullptr) << "the corpse's release armed it";
            if (laid_at[i] >= 0.0 || !rest->at_rest()) continue;
            laid_at[i] = now();
            laid[i] = pose_of(*dead[i]->get_component<kit::FigureRig>());
            EXPECT_LT(moved(last[i], laid[i]), 0.01f) << "corpse " << i << " stays where the last frame drew it";
        }
    }
    for (std::size_t i = 0; i < dead.size(); ++i) {
        ASSERT_GE(laid_at[i], 0.0) << "corpse " << i << " was never laid to rest";
        // Stillness, not the cap, lays a corpse on open sand down.
        EXPECT_LT(laid_at[i] - fell, game::RestRule{}.cap) << "corpse " << i;
        for (auto& b : dead[i]->rbs) EXPECT_TRUE(b->is_kinematic()) << "corpse " << i << " " << b->game_object().name();
        EXPECT_LT(dead[i]->rbs.front()->transform().position().y, 0.6f) << "corpse " << i << " lies on the sand";
    }
    EXPECT_EQ(physics().awake_bodies, 0);
    EXPECT_EQ(physics().dynamic_bodies, 0) << "nothing left for the solver";
    for (std::size_t i = 0; i < dead.size(); ++i)
        EXPECT_TRUE(same_pose(laid[i], pose_of(*dead[i]->get_component<kit::FigureRig>()))) << "corpse " << i;
}

TEST_F(Corpses, ALivingFigureWalksThroughACorpseAtRestWithoutStirringIt) {
    start_quiet();
    game::enemy_die* corpse = kill_at(*opponents()[0], {8.0f, 0, -8.0f});
    ASSERT_NE(corpse, nullptr);
    auto* rest = corpse->get_component<game::corpse_rest>();
    ASSERT_NE(rest, nullptr);
    const double fell = now();
    while (!rest->at_rest() && now() < fell + 4.0) h.run_frames(1);
    ASSERT_TRUE(rest->at_rest());
    const auto* rig = corpse->get_component<kit::FigureRig>();
    const std::vector<Pose> lying = pose_of(*rig);

    // Another opponent walks from one side of the corpse to the other, straight through it.
    enemies_hunter* walker = opponents()[1];
    place(*walker, {8.0f, 0, -12.0f});
    walker->moveSpeed = 2.6f;
    walker->need_random = false;
    walker->save_ran_pos = {8.0f, 0.0f, -3.0f};
    float closest = 100.0f;
    const double set_off = now();
    while (walker->transform().position().z < -3.0f && now() < set_off + 6.0) {
        h.run_frames(1);
        closest = std::min(closest, glm::distance(walker->transform().position(), rig->hips->transform().position()));
        ASSERT_TRUE(same_pose(lying, pose_of(*rig))) << "the corpse stirred at " << now() - set_off << " s";
    }
    EXPECT_LT(closest, 0.5f) << "the walk went through the corpse";
    EXPECT_NEAR(walker->transform().position().z, -3.0f, 1e-3f) << "and on to the far side";
    EXPECT_EQ(physics().dynamic_bodies, 0);
}

TEST_F(Corpses, ALevelLeavesNoBodyOrJointBehind) {
    enter();
    h.run_frames(2);
    const nf::PhysicsStats fresh = physics();
    start_level();
    for (int i = 0; i < 4; ++i) opponents()[static_cast<std::size_t>(i)]->Die();
    h.run_for(1.0);  // falling
    for (int i = 4; i < 6; ++i) opponents()[static_cast<std::size_t>(i)]->Die();
    h.run_for(4.0);  // the first ones at rest, the last ones falling or at rest
    const auto corpses = h.engine().find_components<game::enemy_die>();
    ASSERT_EQ(corpses.size(), 6u);
    int at_rest = 0;
    for (auto* c : corpses) at_rest += c->get_component<game::corpse_rest>()->at_rest();
    ASSERT_GE(at_rest, 4) << "held corpses as well as the falling ones go with the level";

    // The level again, from the start: the world holds what a fresh level holds.
    enter();
    h.run_frames(2);
    const nf::PhysicsStats again = physics();
    EXPECT_EQ(again.objects, fresh.objects);
    EXPECT_EQ(again.dynamic_bodies, fresh.dynamic_bodies);
    EXPECT_EQ(again.kinematic_bodies, fresh.kinematic_bodies);
    EXPECT_EQ(again.fixed_colliders, fresh.fixed_colliders);
    EXPECT_EQ(again.joints, fresh.joints);
}

}  // namespace
}  // namespace hunter::testing
