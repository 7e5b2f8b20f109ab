// The table both Recast/Detour pipelines build with (engine/nav/navigation_table.h): the
// window build reads it directly, the browser's navigation.js gets it as JSON. What the
// JS side relies on is pinned here against this build's own Recast/Detour.
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation.h"
#include "engine/nav/navigation_internal.h"
#include "engine/nav/navigation_table.h"
#include "engine/physics/collider.h"
#include "engine/testing/harness.h"

namespace nf::test {
namespace {

// Recast counts in cells: heights and radii round up (never less room than asked), a
// climb rounds down (never a higher step), region sizes are squared into areas.
TEST(NavigationTable, RecastConfigRoundsSettingsIntoCells) {
    struct Case {
        NavMeshSettings settings;
        int height, climb, radius, edge, min_area, merge_area;
    } cases[] = {
        // The defaults: 1.8 m / 0.1 = 18 cells up, 0.4 m = 4 cells of climb, 0.3 m = 2 cells out.
        {{}, 18, 4, 2, 48, 64, 400},
        // 1.85 m needs 19 cells, a 0.45 m climb only allows 4, 0.3 m on 0.5 m cells is one cell.
        {{.cell_size = 0.5f, .agent_height = 1.85f, .agent_radius = 0.3f, .agent_max_climb = 0.45f,
          .region_min_size = 3.0f, .region_merge_size = 5.0f, .edge_max_length = 13.0f},
         19, 4, 1, 26, 9, 25},
    };
    for (const Case& c : cases) {
        const RecastConfig r = recast_config(c.settings);
        EXPECT_EQ(r.walkable_height, c.height);
        EXPECT_EQ(r.walkable_climb, c.climb);
        EXPECT_EQ(r.walkable_radius, c.radius);
        EXPECT_EQ(r.max_edge_len, c.edge);
        EXPECT_EQ(r.min_region_area, c.min_area);
        EXPECT_EQ(r.merge_region_area, c.merge_area);
        EXPECT_LE(r.max_verts_per_poly, DT_VERTS_PER_POLYGON);
        EXPECT_FLOAT_EQ(r.detail_sample_dist, c.settings.detail_sample_distance * c.settings.cell_size);
        EXPECT_FLOAT_EQ(r.headroom, c.settings.agent_height);
    }
}

// The JSON the page's navigation.js gets: the configuration of the settings it is made
// from, and sizes that fit this build's Detour.
TEST(NavigationTable, TheJsTableCarriesTheSettingsAndDetoursSizes) {
    NavMeshSettings s;
    s.cell_size = 0.5f;
    s.agent_radius = 0.6f;
    const nlohmann::json t = nlohmann::json::parse(navigation_table(s));
    const RecastConfig r = recast_config(s);
    EXPECT_FLOAT_EQ(t["recast"]["cs"].get<float>(), 0.5f);
    EXPECT_EQ(t["recast"]["walkableRadius"].get<int>(), r.walkable_radius);
    EXPECT_FLOAT_EQ(t["detour"]["walkableRadius"].get<float>(), 0.6f);

    // An agent's state: every slot inside its floats, none shared, none left over, and
    // room for as many corners as Detour's crowd keeps.
    const nlohmann::json& a = t["agent"];
    EXPECT_EQ(a["maxCorners"].get<int>(), DT_CROWDAGENT_MAX_CORNERS);
    const int count = a["count"].get<int>();
    struct Slot {
        const char* name;
        int floats;
    } slots[] = {{"active", 1}, {"state", 1}, {"targetValid", 1}, {"cornerCount", 1}, {"lastCornerIsEnd", 1},
                 {"npos", 3},   {"vel", 3},   {"target", 3},      {"corners", 3 * DT_CROWDAGENT_MAX_CORNERS}};
    std::set<int> used;
    for (const Slot& slot : slots) {
        const int at = a[slot.name].get<int>();
        for (int i = at; i < at + slot.floats; ++i) {
            EXPECT_TRUE(i >= 0 && i < count) << slot.name << " runs past the " << count << " floats";
            EXPECT_TRUE(used.insert(i).second) << slot.name << " shares float " << i;
        }
    }
    EXPECT_EQ(static_cast<int>(used.size()), count) << "floats no value uses";

    // One avoidance preset per avoidance quality (0 to 3), each within what the crowd takes.
    ASSERT_EQ(t["crowd"]["avoidance"].size(), 4u);
    EXPECT_LE(t["crowd"]["avoidance"].size(), static_cast<std::size_t>(DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS));
    for (const auto& p : t["crowd"]["avoidance"]) {
        EXPECT_LE(p["divs"].get<int>(), DT_MAX_PATTERN_DIVS);
        EXPECT_LE(p["rings"].get<int>(), DT_MAX_PATTERN_RINGS);
    }
}

class NavigationTableWorld : public ::testing::Test {
protected:
    Engine& engine() { return h.engine(); }
    NavigationSystem& nav() { return engine().system<NavigationSystem>(); }
    GameObject* ground(glm::vec3 size) {
        GameObject* g = engine().create_object("Ground");
        g->transform().set_position({0, -0.5f * size.y, 0});
        g->add_component<BoxCollider>(size);
        g->add_component<NavSurface>();
        return g;
    }
    Harness h;
};

// The native build logs the error text the JS side is handed for the same failure.
TEST_F(NavigationTableWorld, AFailedBuildLogsTheTablesErrorText) {
    ground({0.4f, 1.0f, 0.4f});  // narrower than an agent: nothing is left after erosion
    EXPECT_FALSE(nav().rebuild());
    const nlohmann::json t = nlohmann::json::parse(navigation_table(nav().settings()));
    const std::string why = t["errors"]["noPolygon"].get<std::string>();
    EXPECT_TRUE(h.log().contains("Navigation mesh not built: " + why + "; add a NavSurface to the walkable ground"))
        << why;
}

// The update flags an agent gets (the ones the page's crowd is handed too) are Detour's
// own: a walking agent far from its goal uses every one; an agent held at speed 0 only
// anticipates turns; a walking agent with no goal does not separate.
TEST_F(NavigationTableWorld, AgentsGetDetoursUpdateFlagsForHowTheyWalk) {
    ground({20.0f, 1.0f, 40.0f});
    const int all = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    struct Case {
        const char* what;
        float speed;
        bool goal;
        int flags;
    } cases[] = {
        {"walking to a far goal", 3.0f, true, all},
        {"held at speed 0", 0.0f, true, DT_CROWD_ANTICIPATE_TURNS},
        {"walking with no goal", 3.0f, false, all & ~DT_CROWD_SEPARATION},
    };
    std::vector<NavMeshAgent*> agents;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        GameObject* g = engine().create_object("Runner" + std::to_string(i));
        g->transform().set_position({-6.0f + 6.0f * static_cast<float>(i), 0, -15});
        auto* a = g->add_component<NavMeshAgent>();
        a->speed = cases[i].speed;
        agents.push_back(a);
    }
    h.run_frames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (!cases[i].goal) continue;
        ASSERT_TRUE(agents[i]->set_destination({agents[i]->transform().position().x, 0, 15}));
    }
    h.run_frames(2);
    dtCrowd* crowd = NavigationInternals::of(nav()).crowd;
    ASSERT_NE(crowd, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(NavigationInternals::crowd_index(*agents[i]));
        EXPECT_EQ(ag->params.updateFlags, cases[i].flags) << cases[i].what;
    }
}

}  // namespace
}  // namespace nf::test
