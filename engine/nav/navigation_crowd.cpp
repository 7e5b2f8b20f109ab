#include "engine/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>

#include "engine/nav/navigation_internal.h"

namespace nf {

using namespace nav_detail;

namespace {

constexpr int initial_capacity = 64;

}  // namespace

const NavigationSystem::Impl::ParentSpace* NavigationSystem::Impl::space_of(const GameObject* parent) {
    if (!updating || !parent) return nullptr;
    for (const ParentSpace& s : spaces)
        if (s.parent == parent) return s.still ? &s : nullptr;
    ParentSpace s;
    s.parent = parent;
    s.still = true;
    for (const GameObject* p = parent; p && s.still; p = p->parent())
        for (const NavMeshAgent* a : agents)
            if (&a->game_object() == p) s.still = false;
    if (s.still) {
        // The very sums Transform::position and set_position do, once.
        s.to_world = parent->transform().local_to_world();
        s.to_local = parent->transform().world_to_local();
        s.upright = true;
        for (const GameObject* p = parent; p && s.upright; p = p->parent())
            s.upright = p->transform().local_rotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    spaces.push_back(s);
    return s.still ? &spaces.back() : nullptr;
}

glm::vec3 NavigationSystem::Impl::position_of(const NavMeshAgent& a) {
    const Transform& t = a.transform();
    if (const ParentSpace* s = space_of(a.game_object().parent()))
        return glm::vec3(s->to_world * glm::vec4(t.local_position(), 1.0f));
    return t.position();
}

void NavigationSystem::Impl::move_to(NavMeshAgent& a, const glm::vec3& world) {
    Transform& t = a.transform();
    if (const ParentSpace* s = space_of(a.game_object().parent()))
        t.set_local_position(glm::vec3(s->to_local * glm::vec4(world, 1.0f)));
    else
        t.set_position(world);
}

// The object is where the crowd last left it: no transform up its chain changed since.
bool NavigationSystem::Impl::untouched(const NavMeshAgent& a) {
    if (a.m_written_version == 0) return false;
    for (const GameObject* p = &a.game_object(); p; p = p->parent())
        if (p->transform().version() > a.m_written_version) return false;
    return true;
}

namespace {

// A heading as a unit vector on the ground, (x, z): yaw 0 faces +z, 90 faces +x.
glm::vec2 heading_of(const glm::vec3& forward) {
    const glm::vec2 h{forward.x, forward.z};
    const float len = glm::length(h);
    return len > 1e-6f ? h / len : glm::vec2(0.0f, 1.0f);
}

// The turn about up that faces +z along the heading: the half-angle sums of a yaw,
// each taken where it is well conditioned.
glm::quat facing(const glm::vec2& h) {
    float w, y;
    if (h.y >= 0.0f) {
        w = std::sqrt(0.5f * (1.0f + h.y));
        y = h.x / (2.0f * w);
    } else {
        const float ya = std::sqrt(0.5f * (1.0f - h.y));
        y = std::copysign(ya, h.x);
        w = std::abs(h.x) / (2.0f * ya);
    }
    return glm::quat(w, 0.0f, y, 0.0f);
}

}  // namespace

// Turns the object towards its heading, at most its angular speed this frame. Worked
// on heading vectors, not angles: a frame's turn costs two square roots, not three
// library calls of trigonometry.
void NavigationSystem::Impl::turn(NavMeshAgent& a, const glm::vec2& v, float dt) {
    Transform& t = a.transform();
    const GameObject* parent = a.game_object().parent();
    const ParentSpace* s = space_of(parent);
    // Under objects that do not turn, the local turn is the world turn: no walk up the
    // chain for it, read or written.
    const bool upright = !parent || (s && s->upright);
    const glm::vec2 current = heading_of(upright ? t.local_rotation() * glm::vec3(0, 0, 1) : t.forward());
    const glm::vec2 wanted = v / glm::length(v);
    const float step = glm::radians(a.angular_speed * dt);
    glm::vec2 h = wanted;
    if (step < glm::pi<float>()) {
        if (step != turn_step) {
            turn_step = step;
            turn_cos = std::cos(step);
            turn_sin = std::sin(step);
        }
        if (glm::dot(current, wanted) < turn_cos) {
            // Too far round for one frame: the most it turns, on the shorter side.
            const float side = wanted.x * current.y - wanted.y * current.x >= 0.0f ? turn_sin : -turn_sin;
            h = {current.x * turn_cos + current.y * side, current.y * turn_cos - current.x * side};
        }
    }
    const glm::quat q = facing(h);
    if (upright)
        t.set_local_rotation(q);
    else
        t.set_rotation(q);
}

void NavigationSystem::Impl::free_crowd() {
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    capacity = 0;
    for (NavMeshAgent* a : agents) a->m_index = -1;
}

void NavigationSystem::Impl::ensure_crowd(int needed, float radius) {
    if (crowd && needed <= capacity && radius <= crowd_radius) return;
    int cap = std::max(capacity, initial_capacity);
    while (cap < needed) cap *= 2;
    free_crowd();
    crowd = dtAllocCrowd();
    crowd_radius = std::max(radius, 1.0f);
    if (!crowd || !crowd->init(cap, crowd_radius, nav)) {
        engine.log().error("Navigation crowd of {} agents could not be made", cap);
        if (crowd) dtFreeCrowd(crowd);
        crowd = nullptr;
        return;
    }
    capacity = cap;
    // Avoidance presets, cheapest first.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams op;
        std::memcpy(&op, crowd->getObstacleAvoidanceParams(0), sizeof(op));
        op.velBias = 0.5f;
        op.adaptiveDivs = divs[i];
        op.adaptiveRings = rings[i];
        op.adaptiveDepth = depth[i];
        crowd->setObstacleAvoidanceParams(i, &op);
    }
}

// Separation keeps runners apart on the way, but it would also push an agent off a
// goal it has reached (and a neighbour's goal next to it); near its goal, or at
// speed 0, an agent only avoids and resolves real overlaps.
bool NavigationSystem::Impl::separating(const NavMeshAgent& a, const dtCrowdAgent* ag) {
    if (a.speed <= 0.0f || !a.m_has_destination || a.m_stopped_at_goal) return false;
    if (!ag) return true;
    const float dx = ag->npos[0] - a.m_destination.x, dz = ag->npos[2] - a.m_destination.z;
    const float near = std::max(2.0f * a.radius, a.stopping_distance + a.radius);
    return dx * dx + dz * dz > near * near;
}

dtCrowdAgentParams NavigationSystem::Impl::params_of(NavMeshAgent& a, const dtCrowdAgent* ag) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = a.separation_weight;
    a.m_pushed_separating = separating(a, ag);
    // An agent held at speed 0 has only the zero velocity to choose from: sampling the
    // avoidance pattern around it (the crowd's dearest part) would find that same zero.
    // Others still steer round it. Nor does it shorten the path it is not walking (a ray
    // cast every frame, a local replan every half second): it keeps its path as it was
    // and shortens it once it walks on from there.
    const bool walking = a.speed > 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS |
                    (walking ? DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE : 0) |
                    (a.m_pushed_separating ? DT_CROWD_SEPARATION : 0);
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(a.avoidance_quality, 0, 3));
    p.queryFilterType = 0;
    a.m_pushed_speed = a.speed;
    a.m_pushed_acceleration = a.acceleration;
    a.m_pushed_radius = a.radius;
    a.m_pushed_height = a.height;
    a.m_pushed_separation = a.separation_weight;
    a.m_pushed_quality = a.avoidance_quality;
    return p;
}

bool NavigationSystem::Impl::params_changed(const NavMeshAgent& a, const dtCrowdAgent* ag) {
    return separating(a, ag) != a.m_pushed_separating || a.speed != a.m_pushed_speed || a.acceleration != a.m_pushed_acceleration || a.radius != a.m_pushed_radius ||
           a.height != a.m_pushed_height || a.separation_weight != a.m_pushed_separation ||
           a.avoidance_quality != a.m_pushed_quality;
}

// Puts the agent in the crowd at the mesh point nearest its object; false if none.
bool NavigationSystem::Impl::place(NavMeshAgent& a) {
    if (!crowd) return false;
    float pos[3];
    const glm::vec3 at = position_of(a);
    if (!nearest(at, placement_extents, pos)) return false;
    const dtCrowdAgentParams p = params_of(a, nullptr);
    const int idx = crowd->addAgent(pos, &p);
    if (idx < 0) return false;
    a.m_index = idx;
    a.m_written = at;
    a.m_written_version = 0;
    a.m_requested = false;
    return true;
}

void NavigationSystem::Impl::unplace(NavMeshAgent& a) {
    if (crowd && a.m_index >= 0) crowd->removeAgent(a.m_index);
    a.m_index = -1;
    a.m_requested = false;
}

// Every registered agent is in the crowd (as far as the mesh allows).
void NavigationSystem::Impl::place_all() {
    float radius = 0.0f;
    int count = 0;
    for (NavMeshAgent* a : agents) {
        radius = std::max(radius, a->radius);
        ++count;
    }
    ensure_crowd(count, radius);
    for (NavMeshAgent* a : agents)
        if (a->m_index < 0) place(*a);
}

bool NavigationSystem::Impl::send(NavMeshAgent& a) {
    if (!crowd || a.m_index < 0) return false;
    float pos[3];
    const dtPolyRef ref = nearest(a.m_destination, placement_extents, pos);
    if (!ref || !crowd->requestMoveTarget(a.m_index, ref, pos)) return false;
    a.m_requested = true;
    a.m_stopped_at_goal = false;
    return true;
}

void NavigationSystem::Impl::still(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
}

void NavigationSystem::Impl::sync_in(NavMeshAgent& a) {
    if (a.m_index < 0) return;
    if (!untouched(a) && glm::distance(position_of(a), a.m_written) > 1e-4f) {
        // Moved by game code: the agent goes with it.
        unplace(a);
        if (!place(a)) return;
    }
    const dtCrowdAgent* ag = crowd->getAgent(a.m_index);
    if (params_changed(a, ag)) {
        const dtCrowdAgentParams p = params_of(a, ag);
        crowd->updateAgentParameters(a.m_index, &p);
    }
    if (a.m_has_destination && !a.m_requested && !a.m_stopped_at_goal) send(a);
    if (a.speed <= 0.0f) still(*crowd->getEditableAgent(a.m_index));
}

void NavigationSystem::Impl::sync_out(NavMeshAgent& a, float dt) {
    if (a.m_index < 0) return;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.m_index);
    if (!ag || !ag->active) return;
    if (a.speed <= 0.0f) still(*ag);
    const glm::vec3 np{ag->npos[0], ag->npos[1], ag->npos[2]};
    // An agent standing where it stood, its object untouched, would be written the very
    // numbers it has: most of a stopped crowd costs nothing here.
    const bool moved = !untouched(a) || np != a.m_written_npos;
    if (moved) {
        move_to(a, np);
        a.m_written = position_of(a);
        a.m_written_npos = np;
    }
    const glm::vec2 v{ag->vel[0], ag->vel[2]};
    const bool turning = a.update_rotation && glm::length(v) > 0.1f && dt > 0.0f;
    if (turning) turn(a, v, dt);
    if (moved || turning) a.m_written_version = Transform::latest_version();
    if (a.m_has_destination && a.m_requested && a.stopping_distance > 0.0f &&
        remaining_of(a) <= a.stopping_distance) {
        crowd->resetMoveTarget(a.m_index);
        a.m_requested = false;
        a.m_stopped_at_goal = true;
    }
}

float NavigationSystem::Impl::remaining_of(const NavMeshAgent& a) const {
    if (!a.m_has_destination) return 0.0f;
    if (!crowd || a.m_index < 0) return glm::distance(a.transform().position(), a.m_destination);
    const dtCrowdAgent* ag = crowd->getAgent(a.m_index);
    const glm::vec3 here{ag->npos[0], ag->npos[1], ag->npos[2]};
    if (a.m_stopped_at_goal || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) {
        const glm::vec3 goal = ag->targetState == DT_CROWDAGENT_TARGET_VALID
                                   ? glm::vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2])
                                   : a.m_destination;
        return glm::distance(here, goal);
    }
    float total = 0.0f;
    glm::vec3 prev = here;
    for (int i = 0; i < ag->ncorners; ++i) {
        const glm::vec3 c{ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]};
        total += glm::distance(prev, c);
        prev = c;
    }
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        total += glm::distance(prev, glm::vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]));
    return total;
}

// ---- NavigationSystem ----

int NavigationSystem::agent_count() const { return static_cast<int>(m->agents.size()); }

void NavigationSystem::frame_update(double dt) {
    if (m->agents.empty()) return;
    if (!m->ready()) return;
    m->place_all();
    if (!m->crowd) return;
    m->spaces.clear();
    m->updating = true;
    for (NavMeshAgent* a : m->agents) m->sync_in(*a);
    if (dt > 0.0) m->crowd->update(static_cast<float>(dt), nullptr);
    for (NavMeshAgent* a : m->agents) m->sync_out(*a, static_cast<float>(dt));
    m->updating = false;
}

void NavigationSystem::add(NavMeshAgent& a) {
    if (a.m_link.system) return;
    a.m_link.system = this;
    a.m_index = -1;
    m->agents.push_back(&a);
}

void NavigationSystem::remove(NavMeshAgent& a) {
    if (a.m_link.system != this) return;
    m->unplace(a);
    a.m_link.system = nullptr;
    std::erase(m->agents, &a);
}

bool NavigationSystem::request(NavMeshAgent& a) {
    if (!m->ready()) return false;
    float pos[3];
    if (!m->nearest(a.m_destination, placement_extents, pos)) return false;
    m->place_all();
    if (a.m_index >= 0) m->send(a);
    return true;
}

void NavigationSystem::stop(NavMeshAgent& a) {
    if (m->crowd && a.m_index >= 0) m->crowd->resetMoveTarget(a.m_index);
    a.m_requested = false;
}

bool NavigationSystem::warp(NavMeshAgent& a, const glm::vec3& p) {
    if (!m->ready()) return false;
    float pos[3];
    if (!m->nearest(p, placement_extents, pos)) return false;
    m->place_all();
    m->unplace(a);
    a.transform().set_position({pos[0], pos[1], pos[2]});
    if (!m->place(a)) return false;
    if (a.m_has_destination) m->send(a);
    return true;
}

float NavigationSystem::remaining(const NavMeshAgent& a) const { return m->remaining_of(a); }

glm::vec3 NavigationSystem::agent_velocity(const NavMeshAgent& a) const {
    if (!m->crowd || a.m_index < 0) return glm::vec3(0.0f);
    const dtCrowdAgent* ag = m->crowd->getAgent(a.m_index);
    return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

bool NavigationSystem::on_mesh(const NavMeshAgent& a) const {
    if (!m->crowd || a.m_index < 0) return false;
    return m->crowd->getAgent(a.m_index)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace nf
