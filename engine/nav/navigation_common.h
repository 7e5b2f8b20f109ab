#pragma once
// What the window build's navigation (Recast/Detour linked in: navigation_build.cpp,
// navigation_crowd.cpp) and the browser's (the page's wasm module:
// navigation_web.cpp) do alike. Nothing here knows Detour, so both builds
// compile it, and a level gathers, books and walks its agents the same way in both.

#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"

namespace nf {

// The input triangles of a build, in world space.
struct NavSoup {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> obstacle;  // per triangle: 1 where nothing may walk
};

// The settings a crowd agent gets, clamped as the crowd takes them.
struct CrowdAgentSettings {
    float radius = 0.0f, height = 0.0f, acceleration = 0.0f, speed = 0.0f, separation_weight = 0.0f;
    bool separating = false;
    int quality = 0;
    float collision_query_range = 0.0f, path_optimization_range = 0.0f;
    int update_flags = 0;  // Detour's crowd update flags (nav_shared in navigation_table.h)
};

// A crowd agent's way to its goal, as the crowd last left it.
struct CrowdRoute {
    glm::vec3 here{0.0f};
    bool target_valid = false;
    glm::vec3 target{0.0f};
    const float* corners = nullptr;  // x, y, z each
    int corner_count = 0;
    bool last_corner_is_end = false;
};

struct NavigationCommon {
    // Every active NavSurface's triangles; the log names a surface with nothing to walk on.
    static NavSoup gather(Engine& engine);

    // The crowd's size for `needed` agents, grown from `capacity` by doubling.
    static int crowd_capacity(int capacity, int needed);
    // The widest agent's radius (0 for none).
    static float widest(const std::vector<NavMeshAgent*>& agents);

    // npos: the agent's crowd position (x, y, z), or null before it has one.
    static bool separating(const NavMeshAgent& a, const float* npos);
    // The settings for the crowd, remembered on the agent as the ones it has now.
    static CrowdAgentSettings push(NavMeshAgent& a, const float* npos);
    static bool changed(const NavMeshAgent& a, const float* npos);

    // An agent just put in the crowd, its object at `at`.
    static void placed(NavMeshAgent& a, int index, const glm::vec3& at);
    // Along the path still to walk, for an agent in the crowd.
    static float remaining(const NavMeshAgent& a, const CrowdRoute& r);
    // The crowd has brought the agent as near its goal as it stops at; remaining() is
    // asked only when that can be so.
    template <class Remaining>
    static bool arrived(const NavMeshAgent& a, Remaining remaining) {
        return a.m_has_destination && a.m_requested && a.stopping_distance > 0.0f && remaining() <= a.stopping_distance;
    }
};

// Reads the agents' objects into the crowd and writes the crowd back to them.
class AgentTransforms {
public:
    explicit AgentTransforms(const std::vector<NavMeshAgent*>& agents) : m_agents(agents) {}

    // Between begin and end only the agents' own objects move (the crowd update).
    void begin();
    void end() { m_updating = false; }

    glm::vec3 position_of(const NavMeshAgent& a);
    // Moved by game code since the crowd last wrote it.
    bool moved_by_game(const NavMeshAgent& a);
    // The object goes where its crowd agent is and turns towards its heading.
    void follow(NavMeshAgent& a, const glm::vec3& npos, const glm::vec2& velocity, float dt);

private:
    // While the crowd update runs only the agents' own objects move, so the matrices of
    // the objects they hang under are worked out once per update, not twice per agent.
    struct ParentSpace {
        const GameObject* parent = nullptr;
        bool still = false;    // neither it nor an object above it carries an agent
        bool upright = false;  // no object up the chain turns: world and local turns are one
        glm::mat4 to_world{1.0f}, to_local{1.0f};
    };
    const ParentSpace* space_of(const GameObject* parent);
    void move_to(NavMeshAgent& a, const glm::vec3& world);
    static bool untouched(const NavMeshAgent& a);
    void turn(NavMeshAgent& a, const glm::vec2& velocity, float dt);

    const std::vector<NavMeshAgent*>& m_agents;
    std::vector<ParentSpace> m_spaces;
    bool m_updating = false;  // inside the crowd update: spaces may be used
    float m_turn_step = -1.0f, m_turn_cos = 1.0f, m_turn_sin = 0.0f;  // the last frame's greatest turn (radians)
};

}  // namespace nf
