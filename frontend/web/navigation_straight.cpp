// The browser build's navigation backend. Recast/Detour has no source package that the
// wasm build can be compiled from here, so this backend has no mesh at all: every point
// counts as walkable, a path is the straight segment, and agents walk straight at their
// destination with their speed, acceleration and stopping distance, but with no
// avoidance and no walls. It says so once in the log, so a level whose runners pass
// through each other or through scenery is understood as this backend's doing.

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation.h"

namespace nf {

struct NavigationSystem::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    NavMeshSettings settings;
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> velocity;  // per agent, in the order of `agents`
    bool told = false;

    void tell() {
        if (told) return;
        told = true;
        engine.log().info("[nav] no navigation mesh in this build (straight-line backend): agents walk straight "
                          "to their goals, with no avoidance and no walls");
    }
    int index_of(const NavMeshAgent& a) const {
        auto it = std::find(agents.begin(), agents.end(), &a);
        return it == agents.end() ? -1 : static_cast<int>(it - agents.begin());
    }
};

NavigationSystem::NavigationSystem(Engine& engine) : m_engine(engine), m(std::make_unique<Impl>(engine)) {}

NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* a : m->agents) a->m_link.system = nullptr;
}

NavMeshSettings& NavigationSystem::settings() { return m->settings; }
bool NavigationSystem::rebuild() {
    m->tell();
    return false;
}
void NavigationSystem::mark_dirty() {}
bool NavigationSystem::has_navmesh() { return false; }
int NavigationSystem::polygon_count() { return 0; }

std::optional<glm::vec3> NavigationSystem::sample_position(const glm::vec3& p, float) {
    m->tell();
    return p;
}

std::vector<glm::vec3> NavigationSystem::find_path(const glm::vec3& from, const glm::vec3& to) {
    m->tell();
    return {from, to};
}

int NavigationSystem::agent_count() const { return static_cast<int>(m->agents.size()); }

void NavigationSystem::on_scene_loaded() {}

void NavigationSystem::frame_update(double dt) {
    if (dt <= 0.0) return;
    const float step = static_cast<float>(dt);
    for (std::size_t i = 0; i < m->agents.size(); ++i) {
        NavMeshAgent& a = *m->agents[i];
        glm::vec3& v = m->velocity[i];
        Transform& t = a.transform();
        glm::vec3 wanted(0.0f);
        if (a.m_has_destination && !a.m_stopped_at_goal && a.speed > 0.0f) {
            glm::vec3 to = a.m_destination - t.position();
            to.y = 0.0f;
            const float left = glm::length(to);
            if (left <= std::max(a.stopping_distance, 0.05f)) {
                a.m_stopped_at_goal = a.stopping_distance > 0.0f;
            } else {
                // Brakes over the distance it needs at its acceleration, as the crowd does.
                const float brake = std::sqrt(2.0f * std::max(a.acceleration, 0.1f) * left);
                wanted = to / left * std::min(a.speed, brake);
            }
        }
        if (a.speed <= 0.0f) {
            v = glm::vec3(0.0f);
            continue;
        }
        const glm::vec3 dv = wanted - v;
        const float most = a.acceleration * step;
        v += glm::length(dv) > most ? dv / glm::length(dv) * most : dv;
        t.set_position(t.position() + v * step);
        const glm::vec2 flat{v.x, v.z};
        if (a.update_rotation && glm::length(flat) > 0.1f) {
            const glm::vec3 f = t.forward();
            const float current = glm::degrees(std::atan2(f.x, f.z));
            const float heading = glm::degrees(std::atan2(flat.x, flat.y));
            const float turn = std::clamp(std::remainder(heading - current, 360.0f), -a.angular_speed * step,
                                          a.angular_speed * step);
            t.set_rotation(glm::angleAxis(glm::radians(current + turn), glm::vec3(0, 1, 0)));
        }
    }
}

void NavigationSystem::add(NavMeshAgent& a) {
    if (a.m_link.system) return;
    m->tell();
    a.m_link.system = this;
    m->agents.push_back(&a);
    m->velocity.emplace_back(0.0f);
}

void NavigationSystem::remove(NavMeshAgent& a) {
    const int i = m->index_of(a);
    if (i < 0) return;
    a.m_link.system = nullptr;
    m->agents.erase(m->agents.begin() + i);
    m->velocity.erase(m->velocity.begin() + i);
}

bool NavigationSystem::request(NavMeshAgent& a) {
    a.m_requested = true;
    return true;
}

void NavigationSystem::stop(NavMeshAgent& a) { a.m_requested = false; }

bool NavigationSystem::warp(NavMeshAgent& a, const glm::vec3& p) {
    a.transform().set_position(p);
    const int i = m->index_of(a);
    if (i >= 0) m->velocity[i] = glm::vec3(0.0f);
    return true;
}

float NavigationSystem::remaining(const NavMeshAgent& a) const {
    if (!a.m_has_destination) return 0.0f;
    glm::vec3 to = a.m_destination - const_cast<NavMeshAgent&>(a).transform().position();
    to.y = 0.0f;
    return glm::length(to);
}

glm::vec3 NavigationSystem::agent_velocity(const NavMeshAgent& a) const {
    const int i = m->index_of(a);
    return i < 0 ? glm::vec3(0.0f) : m->velocity[i];
}

bool NavigationSystem::on_mesh(const NavMeshAgent& a) const { return m->index_of(a) >= 0; }

}  // namespace nf
