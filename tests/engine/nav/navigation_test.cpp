#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation.h"
#include "engine/physics/collider.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"

namespace nf::test {
namespace {

class NavigationTest : public ::testing::Test {
protected:
    Engine& engine() { return h.engine(); }
    NavigationSystem& nav() { return engine().system<NavigationSystem>(); }

    // A 20 x 40 field of ground (x in [-10, 10], z in [-5, 35]) whose top is at y = 0.
    GameObject* field() {
        GameObject* g = engine().create_object("Field");
        g->transform().set_position({0, -0.5f, 15});
        g->add_component<BoxCollider>(glm::vec3(20, 1, 40));
        g->add_component<NavSurface>();
        return g;
    }
    NavMeshAgent* agent(const std::string& name, glm::vec3 at, float speed = 3.0f, float radius = 0.4f) {
        GameObject* g = engine().create_object(name);
        g->transform().set_position(at);
        auto* a = g->add_component<NavMeshAgent>();
        a->speed = speed;
        a->radius = radius;
        return a;
    }
    static std::string numbered(const char* prefix, int i) {
        std::string s(prefix);
        s += std::to_string(i);
        return s;
    }
    static float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    Harness h;
};

TEST_F(NavigationTest, AgentsReachDistinctDestinationsWithoutOverlapping) {
    field();
    // Ten runners side by side, each sent to the far end on the mirrored side, so every
    // path crosses the others in the middle of the field.
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 10; ++i) {
        const float x = -4.5f + static_cast<float>(i);
        agents.push_back(agent(numbered("Runner", i), {x, 0, 0}, 2.5f + 0.05f * static_cast<float>(i)));
        goals.push_back({-x, 0, 25});
    }
    h.run_frames(1);
    for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->set_destination(goals[i]));
    float closest = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 60 * 25; ++frame) {
        // Crowd runners renew their destination every frame; that must not disturb them.
        for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->set_destination(goals[i]);
        h.run_frames(1);
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, flat_distance(agents[i]->transform().position(),
                                                          agents[j]->transform().position()));
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        // Close enough for a runner's arrival check (within 0.1).
        EXPECT_LT(flat_distance(agents[i]->transform().position(), goals[i]), 0.1f);
        EXPECT_NEAR(agents[i]->transform().position().y, 0.0f, 0.15f);
        EXPECT_LT(agents[i]->remaining_distance(), 0.1f);
    }
    // Bodies of radius 0.4 (0.8 apart when touching) never sank into each other.
    EXPECT_GT(closest, 0.75f);
}

TEST_F(NavigationTest, SpeedZeroStopsTheAgentAtOnce) {
    field();
    NavMeshAgent* a = agent("Runner", {0, 0, 0});
    h.run_frames(1);
    ASSERT_TRUE(a->set_destination({0, 0, 30}));
    h.run_for(1.0);
    EXPECT_GT(a->transform().position().z, 1.5f);
    EXPECT_GT(glm::length(a->velocity()), 2.5f);
    a->speed = 0.0f;
    h.run_frames(1);
    const glm::vec3 stopped = a->transform().position();
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    h.run_for(1.0);
    EXPECT_LT(glm::distance(a->transform().position(), stopped), 1e-4f);
    EXPECT_TRUE(a->has_path());
    // Given its speed back it runs on to the same destination.
    a->speed = 3.0f;
    h.run_for(12.0);
    EXPECT_LT(flat_distance(a->transform().position(), {0, 0, 30}), 0.3f);
}

TEST_F(NavigationTest, AgentFacesWhereItRuns) {
    field();
    NavMeshAgent* a = agent("Runner", {0, 0, 10});
    h.run_frames(1);
    a->set_destination({8, 0, 10});  // due +x
    h.run_for(1.5);
    const glm::vec3 f = a->transform().forward();
    EXPECT_GT(f.x, 0.95f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
}

TEST_F(NavigationTest, AgentsStandOnTheGroundItself) {
    // Runners compare their 3D distance to a finish point on the ground against 0.1, so
    // the mesh must not float above the floor (Recast's heights sit a cell or two high).
    struct Case {
        const char* what;
        float top;    // height of the floor's top
        float slope;  // degrees, rising towards +z
    } cases[] = {
        {"floor at 0", 0.0f, 0.0f},
        {"raised floor off the voxel grid", 0.37f, 0.0f},
        {"a ramp", 0.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        GameObject* g = fresh.engine().create_object("Floor");
        g->transform().set_euler_angles({-c.slope, 0, 0});  // negative x turn lifts +z
        g->transform().set_position(glm::vec3(0, c.top, 0) + g->transform().rotation() * glm::vec3(0, -0.5f, 0));
        g->add_component<BoxCollider>(glm::vec3(20, 1, 40));
        g->add_component<NavSurface>();
        GameObject* runner = fresh.engine().create_object("Runner");
        runner->transform().set_position({0, c.top, -5});
        auto* a = runner->add_component<NavMeshAgent>();
        fresh.run_frames(1);
        ASSERT_TRUE(a->set_destination({2, c.top, 6}));
        fresh.run_for(6.0);
        const glm::vec3 p = runner->transform().position();
        const float ground = c.top + std::tan(glm::radians(c.slope)) * p.z;
        EXPECT_NEAR(p.y, ground, 0.02f);
        EXPECT_LT(flat_distance(p, {2, 0, 6}), 0.05f);
    }
}

TEST_F(NavigationTest, TimeScaleZeroFreezesAgents) {
    field();
    NavMeshAgent* a = agent("Runner", {0, 0, 0});
    h.run_frames(1);
    a->set_destination({0, 0, 30});
    h.run_for(0.5);
    engine().time().time_scale = 0.0;
    const glm::vec3 frozen = a->transform().position();
    h.run_for(1.0);
    EXPECT_EQ(a->transform().position(), frozen);
}

TEST_F(NavigationTest, MovedObjectTakesItsAgentAlong) {
    field();
    NavMeshAgent* a = agent("Runner", {0, 0, 0});
    h.run_frames(2);
    a->transform().set_position({5, 0, 20});  // put back to a start line by game code
    h.run_frames(2);
    EXPECT_LT(flat_distance(a->transform().position(), {5, 0, 20}), 0.05f);
    ASSERT_TRUE(a->set_destination({5, 0, 25}));
    h.run_for(4.0);
    EXPECT_LT(flat_distance(a->transform().position(), {5, 0, 25}), 0.3f);
}

// The crowd leaves a standing agent's object alone (its transform keeps its version,
// so readers that skip unchanged objects skip it), yet game code moving that object,
// or the object it hangs under, still takes the agent along; writing the place it
// already has moves nothing and keeps the path.
TEST_F(NavigationTest, StandingAgentsAreLeftAloneButFollowGameCode) {
    field();
    struct Case {
        const char* what;
        bool under_group;          // hangs under a group object
        bool move_group;           // game code shifts the group, not the agent's object
        glm::vec3 moved_to;        // where game code puts the object (world)
        glm::vec3 expected;        // where the agent then stands (world)
    } cases[] = {
        {"own object moved", false, false, {5, 0, 20}, {5, 0, 20}},
        {"own object under a group moved", true, false, {-3, 0, 8}, {-3, 0, 8}},
        {"the group moved", true, true, {2, 0, 4}, {2, 0, 4}},  // group from (0,0,0) to (2,0,4): agent from (0,0,0)
        {"own place written again", false, false, {0, 0, 0}, {0, 0, 0}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* group = engine().create_object(numbered("Group", n));
        NavMeshAgent* a = agent(numbered("Stander", n), {0, 0, 0});
        ++n;
        if (c.under_group) a->game_object().set_parent(group, true);
        h.run_frames(1);
        ASSERT_TRUE(a->set_destination({0, 0, 30}));
        a->speed = 0.0f;  // held: a destination, no walking
        h.run_frames(3);
        const std::uint64_t version = a->transform().version();
        h.run_frames(5);
        EXPECT_EQ(a->transform().version(), version) << "a standing agent's object is not written";
        const float remaining = a->remaining_distance();
        if (c.move_group)
            group->transform().set_position(c.moved_to);
        else
            a->transform().set_position(c.moved_to);
        h.run_frames(2);
        EXPECT_LT(flat_distance(a->transform().position(), c.expected), 0.05f) << "not dragged back";
        EXPECT_TRUE(a->has_path());
        if (c.moved_to == glm::vec3(0.0f) && !c.move_group) {
            EXPECT_NEAR(a->remaining_distance(), remaining, 1e-4f) << "the same place: the same path";
        }
        a->speed = 3.0f;
        h.run_frames(10);
        EXPECT_NE(a->transform().version(), version) << "a walking agent's object is written";
        EXPECT_LT(flat_distance(a->transform().position(), c.expected), 1.0f) << "walks on from where it was put";
        a->game_object().set_active(false);
    }
}

// An agent held at speed 0 on its way (its destination set again every frame, as
// crowd runners do) keeps the path it planned round the wall, standing, and walks on
// along it when given its speed back.
TEST_F(NavigationTest, AStopOnTheWayKeepsThePath) {
    field();
    GameObject* wall = engine().create_object("Wall");
    wall->transform().set_position({-1.5f, 1, 12});
    wall->add_component<BoxCollider>(glm::vec3(17, 2, 1));
    wall->add_component<NavSurface>()->walkable = false;
    NavMeshAgent* a = agent("Runner", {-5, 0, 2});
    h.run_frames(1);
    const glm::vec3 goal{-5, 0, 22};
    ASSERT_TRUE(a->set_destination(goal));
    h.run_frames(1);
    const float planned = a->remaining_distance();
    ASSERT_GT(planned, 30.0f);  // the long way round the wall
    bool stopped = false;
    float at_stop = 0.0f;
    for (int i = 0; i < 60 * 20; ++i) {
        ASSERT_TRUE(a->set_destination(goal));
        if (i == 60) {  // a red light, a second into the run
            a->speed = 0.0f;
            stopped = true;
        }
        if (i == 120) {
            a->speed = 3.0f;
            stopped = false;
        }
        h.run_frames(1);
        const float left = a->remaining_distance();
        ASSERT_GT(left, flat_distance(a->transform().position(), goal) - 0.01f);
        if (i == 61) at_stop = left;
        if (stopped && i > 61) {
            ASSERT_NEAR(left, at_stop, 1e-3f) << "frame " << i << ": standing, the path stays";
        }
        const glm::vec3 p = a->transform().position();
        ASSERT_FALSE(p.x < 7.0f && std::abs(p.z - 12) < 0.5f) << "walked through the wall at " << p.x << "," << p.z;
    }
    EXPECT_GT(at_stop, 25.0f) << "the way round, not as the crow flies";
    EXPECT_LT(flat_distance(a->transform().position(), goal), 0.3f);
}

// Agents turn to face where they run in world space, whether they hang at the top,
// under an object that is only shifted, or under one that is turned.
TEST_F(NavigationTest, AgentsFaceWhereTheyRunUnderAnyParent) {
    field();
    struct Case {
        const char* what;
        bool parent;
        float parent_turn;  // degrees about up
        float z;            // the lane it runs along
    } cases[] = {{"at the top", false, 0.0f, 4.0f}, {"under a shifted object", true, 0.0f, 10.0f}, {"under a turned object", true, 90.0f, 16.0f}};
    std::vector<NavMeshAgent*> agents;
    for (const Case& c : cases) {
        NavMeshAgent* a = agent(c.what, {-6, 0, c.z});
        if (c.parent) {
            GameObject* g = engine().create_object(std::string("Parent of ") + c.what);
            g->transform().set_position({1, 0, 2});
            g->transform().set_rotation(glm::angleAxis(glm::radians(c.parent_turn), glm::vec3(0, 1, 0)));
            a->game_object().set_parent(g, true);
        }
        agents.push_back(a);
    }
    h.run_frames(1);
    for (std::size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->set_destination({6, 0, cases[i].z}));  // due +x
    h.run_for(1.5);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const glm::vec3 f = agents[i]->transform().forward();
        EXPECT_GT(f.x, 0.95f);
        EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    }
}

// An agent turns towards its heading at no more than its angular speed, round the
// shorter side, whichever side that is.
TEST_F(NavigationTest, AgentsTurnAtTheirAngularSpeedTheShorterWayRound) {
    field();
    struct Case {
        const char* what;
        glm::vec3 goal;  // from (0, 0, 10), facing +z
        float side;      // the sign of x it turns towards
    } cases[] = {{"to the left", {-8, 0, 10}, -1.0f}, {"to the right", {8, 0, 10}, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        GameObject* g = fresh.engine().create_object("Field");
        g->transform().set_position({0, -0.5f, 15});
        g->add_component<BoxCollider>(glm::vec3(20, 1, 40));
        g->add_component<NavSurface>();
        GameObject* runner = fresh.engine().create_object("Runner");
        runner->transform().set_position({0, 0, 10});
        auto* a = runner->add_component<NavMeshAgent>();
        a->angular_speed = 90.0f;
        fresh.run_frames(1);
        ASSERT_TRUE(a->set_destination(c.goal));
        fresh.run_for(0.5);
        const glm::vec3 f = runner->transform().forward();
        const float turned = glm::degrees(std::acos(std::clamp(f.z, -1.0f, 1.0f)));
        EXPECT_LE(turned, 45.0f + 1.6f) << "90 degrees a second, for half a second";
        EXPECT_GT(turned, 30.0f);
        EXPECT_GT(f.x * c.side, 0.0f);
        EXPECT_NEAR(glm::length(f), 1.0f, 1e-5f);
        fresh.run_for(2.0);
        EXPECT_GT(runner->transform().forward().x * c.side, 0.99f);
    }
}

// Agents hanging under other objects: a turned and shifted group (one frame of
// reference for the lot), and an agent carried by another agent's object, whose place
// moves within the update itself. Each walks to its goal in world space.
TEST_F(NavigationTest, AgentsUnderOtherObjectsWalkInWorldSpace) {
    field();
    GameObject* group = engine().create_object("Group");
    group->transform().set_position({2, 0, 3});
    group->transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    NavMeshAgent* carrier = agent("Carrier", {-4, 0, 2});
    NavMeshAgent* grouped = agent("Grouped", {4, 0, 2});
    NavMeshAgent* carried = agent("Carried", {-4, 0, 6});
    grouped->game_object().set_parent(group, true);
    carried->game_object().set_parent(&carrier->game_object(), true);
    h.run_frames(2);
    struct Case {
        NavMeshAgent* agent;
        glm::vec3 goal;
    } cases[] = {{carrier, {-4, 0, 20}}, {grouped, {4, 0, 22}}, {carried, {-6, 0, 26}}};
    for (auto& c : cases) ASSERT_TRUE(c.agent->set_destination(c.goal));
    h.run_for(12.0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.agent->name());
        EXPECT_LT(flat_distance(c.agent->transform().position(), c.goal), 0.3f);
        EXPECT_NEAR(c.agent->transform().position().y, 0.0f, 0.05f) << "on the ground";
    }
}

TEST_F(NavigationTest, DestinationsOffTheMeshAreRefused) {
    field();
    NavMeshAgent* a = agent("Runner", {0, 0, 0});
    h.run_frames(1);
    EXPECT_FALSE(a->set_destination({0, 0, 200}));
    EXPECT_FALSE(a->has_path());
    EXPECT_TRUE(a->set_destination({0, 0, 10}));
    EXPECT_FALSE(a->set_destination({500, 0, 10}));
    EXPECT_EQ(a->destination(), glm::vec3(0, 0, 10));  // the old one stands
}

TEST_F(NavigationTest, ObstaclesAreWalkedAround) {
    field();
    // A wall across the middle of the field with a gap only at its right end.
    GameObject* wall = engine().create_object("Wall");
    wall->transform().set_position({-1.5f, 1, 12});
    wall->add_component<BoxCollider>(glm::vec3(17, 2, 1));
    wall->add_component<NavSurface>()->walkable = false;
    auto path = nav().find_path({-5, 0, 2}, {-5, 0, 22});
    ASSERT_GE(path.size(), 3u);  // not a straight line
    for (auto& p : path) EXPECT_FALSE(p.x < 6.0f && std::abs(p.z - 12) < 0.5f);
    NavMeshAgent* a = agent("Runner", {-5, 0, 2});
    h.run_frames(1);
    ASSERT_TRUE(a->set_destination({-5, 0, 22}));
    EXPECT_NEAR(a->remaining_distance(), 20.0f, 0.01f);  // no path planned yet: as the crow flies
    h.run_frames(1);
    EXPECT_GT(a->remaining_distance(), 30.0f);  // planned: the long way round
    for (int i = 0; i < 60 * 20; ++i) {
        h.run_frames(1);
        const glm::vec3 p = a->transform().position();
        ASSERT_FALSE(p.x < 7.0f && std::abs(p.z - 12) < 0.5f) << "walked through the wall at " << p.x << "," << p.z;
    }
    EXPECT_LT(flat_distance(a->transform().position(), {-5, 0, 22}), 0.3f);
}

TEST_F(NavigationTest, GroundFromAMeshOrABox) {
    struct Case {
        const char* what;
        bool mesh_renderer;
    } cases[] = {
        {"a scaled plane mesh", true},
        {"a box collider", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        GameObject* g = fresh.engine().create_object("Ground");
        if (c.mesh_renderer) {
            g->transform().set_local_scale({2, 1, 2});  // the 10 x 10 plane becomes 20 x 20
            g->add_component<MeshRenderer>()->mesh = primitives::plane();
        } else {
            g->transform().set_position({0, -0.5f, 0});
            g->add_component<BoxCollider>(glm::vec3(20, 1, 20));
        }
        g->add_component<NavSurface>();
        auto& n = fresh.engine().system<NavigationSystem>();
        ASSERT_TRUE(n.has_navmesh());
        EXPECT_GT(n.polygon_count(), 0);
        auto inside = n.sample_position({9, 0.5f, 9});
        ASSERT_TRUE(inside);
        EXPECT_NEAR(inside->y, 0.0f, 0.15f);
        EXPECT_FALSE(n.sample_position({15, 0, 15}, 1.0f));
    }
}

TEST_F(NavigationTest, WithoutGroundAgentsStandAndTheLogSaysWhy) {
    NavMeshAgent* a = agent("Runner", {0, 0, 0});
    h.run_frames(2);
    EXPECT_FALSE(a->set_destination({0, 0, 5}));
    EXPECT_FALSE(a->is_on_navmesh());
    EXPECT_TRUE(h.log().contains(
        "Navigation mesh not built: there is no NavSurface in the scene; add a NavSurface to the walkable ground"));
    // Ground arrives later: the mesh is built at the next use.
    field();
    h.run_frames(1);
    EXPECT_TRUE(a->is_on_navmesh());
    EXPECT_TRUE(a->set_destination({0, 0, 5}));
}

TEST_F(NavigationTest, ManyAgentsFitInTheCrowd) {
    field();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i)
        agents.push_back(agent(numbered("A", i), {-9.0f + 0.9f * static_cast<float>(i % 20), 0,
                                                         -4.0f + 0.9f * static_cast<float>(i / 20)},
                               2.0f, 0.3f));
    h.run_frames(1);
    for (auto* a : agents) EXPECT_TRUE(a->is_on_navmesh());
    EXPECT_EQ(nav().agent_count(), 150);
}

}  // namespace
}  // namespace nf::test

namespace nf::test {
namespace {

// The walled field of ObstaclesAreWalkedAround, built by a scene builder so a level can
// be loaded again; `gap_right` puts the wall's gap at the right end or the left.
void walled_field(Engine& e, bool gap_right) {
    GameObject* g = e.create_object("Field");
    g->transform().set_position({0, -0.5f, 15});
    g->add_component<BoxCollider>(glm::vec3(20, 1, 40));
    g->add_component<NavSurface>();
    GameObject* wall = e.create_object("Wall");
    wall->transform().set_position({gap_right ? -1.5f : 1.5f, 1, 12});
    wall->add_component<BoxCollider>(glm::vec3(17, 2, 1));
    wall->add_component<NavSurface>()->walkable = false;
}

TEST(NavigationCache, ALevelLoadedAgainReusesItsMeshAndFindsTheSamePaths) {
    Harness h;
    Engine& e = h.engine();
    const int right = e.scenes().add_scene("GapRight", [](Engine& en) { walled_field(en, true); });
    const int left = e.scenes().add_scene("GapLeft", [](Engine& en) { walled_field(en, false); });
    auto& nav = e.system<NavigationSystem>();
    const glm::vec3 from{-5, 0, 2}, to{-5, 0, 22};

    h.load(right);
    const auto first = nav.find_path(from, to);
    ASSERT_GE(first.size(), 3u);
    const int polygons = nav.polygon_count();
    EXPECT_EQ(h.log().count("Navigation mesh built: " + std::to_string(polygons) + " polygons"), 1u);

    // The same layout again: no Recast build, the same mesh and the same corners.
    h.load(right);
    const auto again = nav.find_path(from, to);
    EXPECT_EQ(h.log().count("Navigation mesh reused: " + std::to_string(polygons) + " polygons"), 1u);
    EXPECT_EQ(nav.polygon_count(), polygons);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].x, first[i].x);
        EXPECT_EQ(again[i].y, first[i].y);
        EXPECT_EQ(again[i].z, first[i].z);
    }

    // A different layout is built afresh: its path goes round the other end of the wall.
    h.load(left);
    const auto other = nav.find_path(from, to);
    EXPECT_EQ(h.log().count("Navigation mesh reused: " + std::to_string(polygons) + " polygons"), 1u);
    ASSERT_GE(other.size(), 3u);
    float min_x = 1e9f;
    for (const glm::vec3& p : other) min_x = std::min(min_x, p.x);
    EXPECT_LT(min_x, -6.0f);

    // And the first layout, loaded once more, is still remembered.
    h.load(right);
    EXPECT_EQ(nav.find_path(from, to).size(), first.size());
    EXPECT_EQ(h.log().count("Navigation mesh reused: " + std::to_string(polygons) + " polygons"), 2u);
}

// A mesh baked for a layout stands in for its build; a bake that does not load, or one
// for another layout, leaves the build to Recast. Each case starts a fresh engine.
TEST(NavigationBake, ABakedMeshIsLoadedOnlyForItsOwnLayoutAndOnlyWhenItLoads) {
    const glm::vec3 from{-5, 0, 2}, to{-5, 0, 22};
    std::uint64_t key = 0;
    std::vector<unsigned char> tile;
    std::vector<glm::vec3> built_path;
    int polygons = 0;
    {
        Harness h;
        walled_field(h.engine(), true);
        auto& nav = h.engine().system<NavigationSystem>();
        key = nav.layout_key();
        built_path = nav.find_path(from, to);
        polygons = nav.polygon_count();
        tile = nav.tile_data();
        ASSERT_GE(built_path.size(), 3u);
        ASSERT_FALSE(tile.empty());
        walled_field(h.engine(), false);
        EXPECT_NE(nav.layout_key(), key) << "more surfaces, another key";
    }
    std::vector<unsigned char> broken = tile;
    broken[0] ^= 0xff;  // the tile's magic number
    struct Case {
        const char* what;
        bool gap_right;
        std::uint64_t key;
        std::vector<unsigned char> data;
        bool loads;
    };
    const Case cases[] = {
        {"its own layout", true, key, tile, true},
        {"another layout", false, key, tile, false},
        {"its layout, data Detour refuses", true, key, broken, false},
        {"its layout, another key", true, key + 1, tile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        auto& nav = h.engine().system<NavigationSystem>();
        nav.add_baked(c.key, c.data);
        walled_field(h.engine(), c.gap_right);
        const auto path = nav.find_path(from, to);
        ASSERT_TRUE(nav.has_navmesh());
        const int n = nav.polygon_count();
        EXPECT_EQ(h.log().count("Navigation mesh baked: " + std::to_string(n) + " polygons"), c.loads ? 1u : 0u);
        EXPECT_EQ(h.log().count("Navigation mesh built: " + std::to_string(n) + " polygons"), c.loads ? 0u : 1u);
        if (!c.gap_right) continue;
        EXPECT_EQ(n, polygons);
        ASSERT_EQ(path.size(), built_path.size());
        for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], built_path[i]);
    }
}

}  // namespace
}  // namespace nf::test
