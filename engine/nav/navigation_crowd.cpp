/*
 * Keeps the registered agents walking in a Detour crowd and mirrors the result onto their objects.
 * On a frame update, agents without a slot are placed, changes made by the game go in, the crowd
 * steps, and positions and headings come back out. m_index ties an agent to its crowd slot, -1
 * meaning none, and m_requested tells whether the crowd has been given its target. A registered
 * agent that loses its slot can be placed again later, its target requested anew if it is still on
 * its way.
 */
#include "engine/nav/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <DetourCommon.h>

#include "engine/nav/navigation_internal.h"
#include "engine/nav/navigation_table.h"

namespace nf {

using namespace nav_detail;

// The shared table's Detour numbers are this Detour's.
static_assert(nav_shared::anticipate_turns == DT_CROWD_ANTICIPATE_TURNS &&
              nav_shared::obstacle_avoidance == DT_CROWD_OBSTACLE_AVOIDANCE &&
              nav_shared::separation == DT_CROWD_SEPARATION && nav_shared::optimize_vis == DT_CROWD_OPTIMIZE_VIS &&
              nav_shared::optimize_topo == DT_CROWD_OPTIMIZE_TOPO);
static_assert(nav_shared::max_corners == DT_CROWDAGENT_MAX_CORNERS);
static_assert(nav_shared::max_verts_per_poly <= DT_VERTS_PER_POLYGON);
// ensure_crowd writes preset i into the crowd's slot i, so the table may not outgrow Detour's
// slots.
static_assert(std::size(nav_shared::avoidance_presets) <= DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS);

void NavigationSystem::Impl::free_crowd() {
    if (crowd) dtFreeCrowd(crowd);
    crowd = nullptr;
    capacity = 0;
    for (NavMeshAgent* a : agents) a->m_index = -1;
}

// Detour fixes the agent count and the largest radius at init, so outgrowing either means a new
// crowd in which nobody has a slot yet. With capacity 64, a 65th agent gives 128. The radius is
// taken as at least 1, so agents no wider than that do not force a rebuild.
void NavigationSystem::Impl::ensure_crowd(int needed, float radius) {
    if (crowd && needed <= capacity && radius <= crowd_radius) return;
    // Worked out before free_crowd zeroes capacity, so a rebuild for a wider agent keeps the size
    // already reached.
    const int cap = NavigationCommon::crowd_capacity(capacity, needed);
    free_crowd();
    crowd = dtAllocCrowd();
    crowd_radius = std::max(radius, 1.0f);
    if (!crowd || !crowd->init(cap, crowd_radius, nav)) {
        engine.log().error("Navigation crowd of {} agents could not be made", cap);
        if (crowd) dtFreeCrowd(crowd);
        // With no crowd and capacity still 0, the next call tries again.
        crowd = nullptr;
        return;
    }
    capacity = cap;
    for (int i = 0; i < static_cast<int>(std::size(nav_shared::avoidance_presets)); ++i) {
        const nav_shared::AvoidancePreset& preset = nav_shared::avoidance_presets[i];
        dtObstacleAvoidanceParams op;
        // Slot 0 supplies the fields not set below. The first pass rewrites it, but only in the
        // four fields every preset sets for itself.
        std::memcpy(&op, crowd->getObstacleAvoidanceParams(0), sizeof(op));
        op.velBias = nav_shared::avoidance_velocity_bias;
        op.adaptiveDivs = preset.divs;
        op.adaptiveRings = preset.rings;
        op.adaptiveDepth = preset.depth;
        crowd->setObstacleAvoidanceParams(i, &op);
    }
}

// push also records these settings on the agent as the ones the crowd has, so the result must be
// handed to the crowd, or changed() would miss the difference.
dtCrowdAgentParams NavigationSystem::Impl::params_of(NavMeshAgent& a, const dtCrowdAgent* ag) {
    const CrowdAgentSettings c = NavigationCommon::push(a, ag ? ag->npos : nullptr);
    dtCrowdAgentParams p{};
    p.radius = c.radius;
    p.height = c.height;
    p.maxAcceleration = c.acceleration;
    p.maxSpeed = c.speed;
    p.collisionQueryRange = c.collision_query_range;
    p.pathOptimizationRange = c.path_optimization_range;
    p.separationWeight = c.separation_weight;
    p.updateFlags = static_cast<unsigned char>(c.update_flags);
    p.obstacleAvoidanceType = static_cast<unsigned char>(c.quality);
    p.queryFilterType = 0;
    return p;
}

// Puts the agent in the crowd at the mesh point nearest its object; false if none.
bool NavigationSystem::Impl::place(NavMeshAgent& a) {
    if (!crowd) return false;
    float pos[3];
    const glm::vec3 at = transforms.position_of(a);
    if (!nearest(at, placement_extents, pos)) return false;
    const dtCrowdAgentParams p = params_of(a, nullptr);
    const int idx = crowd->addAgent(pos, &p);
    if (idx < 0) return false;
    // Records the object's own position, not the mesh point: for an object 0.2 above the mesh,
    // moved_by_game would take that gap for a move by the game.
    NavigationCommon::placed(a, idx, at);
    return true;
}

void NavigationSystem::Impl::unplace(NavMeshAgent& a) {
    if (crowd && a.m_index >= 0) crowd->removeAgent(a.m_index);
    a.m_index = -1;
    a.m_requested = false;
}

// Every registered agent is in the crowd (as far as the mesh allows).
void NavigationSystem::Impl::place_all() {
    // Comes first because a rebuild resets every index to -1; the loop then fills the new crowd.
    ensure_crowd(static_cast<int>(agents.size()), NavigationCommon::widest(agents));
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
    if (transforms.moved_by_game(a)) {
        // Moved by game code: the agent goes with it.
        unplace(a);
        if (!place(a)) return;
    }
    // Fetched only now, since placing the agent again may have given it another slot.
    const dtCrowdAgent* ag = crowd->getAgent(a.m_index);
    if (NavigationCommon::changed(a, ag->npos)) {
        const dtCrowdAgentParams p = params_of(a, ag);
        crowd->updateAgentParameters(a.m_index, &p);
    }
    // A target that could not be sent leaves m_requested false and is tried again next frame; an
    // agent stopped at its goal is left there.
    if (a.m_has_destination && !a.m_requested && !a.m_stopped_at_goal) send(a);
    // Detour slows an agent only as fast as its acceleration allows; clearing the velocities makes
    // speed 0 an immediate halt.
    if (a.speed <= 0.0f) still(*crowd->getEditableAgent(a.m_index));
}

void NavigationSystem::Impl::sync_out(NavMeshAgent& a, float dt) {
    if (a.m_index < 0) return;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.m_index);
    if (!ag || !ag->active) return;
    if (a.speed <= 0.0f) still(*ag);
    transforms.follow(a, {ag->npos[0], ag->npos[1], ag->npos[2]}, {ag->vel[0], ag->vel[2]}, dt);
    // With a stopping distance of 0.5 and 0.4 left to walk, the target is dropped;
    // m_stopped_at_goal then keeps sync_in from requesting it again.
    if (NavigationCommon::arrived(a, [&] { return remaining_of(a); })) {
        crowd->resetMoveTarget(a.m_index);
        a.m_requested = false;
        a.m_stopped_at_goal = true;
    }
}

float NavigationSystem::Impl::remaining_of(const NavMeshAgent& a) const {
    if (!a.m_has_destination) return 0.0f;
    if (!crowd || a.m_index < 0) return glm::distance(a.transform().position(), a.m_destination);
    const dtCrowdAgent* ag = crowd->getAgent(a.m_index);
    CrowdRoute r;
    r.here = {ag->npos[0], ag->npos[1], ag->npos[2]};
    r.target_valid = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    r.target = {ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
    r.corners = ag->cornerVerts;
    r.corner_count = ag->ncorners;
    // Tells whether the corners reach the goal. From (0,0,0) by corners (3,0,0) and (3,0,4), 7
    // remain if the last is the end; otherwise the stretch from there to the target is added.
    r.last_corner_is_end = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    return NavigationCommon::remaining(a, r);
}

// ---- NavigationSystem ----

int NavigationSystem::agent_count() const { return static_cast<int>(m->agents.size()); }

void NavigationSystem::frame_update(double dt) {
    if (m->agents.empty()) return;
    if (!m->ready()) return;
    m->place_all();
    if (!m->crowd) return;
    m->transforms.begin();
    for (NavMeshAgent* a : m->agents) m->sync_in(*a);
    // At dt 0 the crowd does not step, but settings and targets still go in.
    if (dt > 0.0) m->crowd->update(static_cast<float>(dt), nullptr);
    for (NavMeshAgent* a : m->agents) m->sync_out(*a, static_cast<float>(dt));
    m->transforms.end();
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

// Expects m_destination to be set already. True means the goal has mesh near it, even if the agent
// itself has no slot yet.
bool NavigationSystem::request(NavMeshAgent& a) {
    if (!m->ready()) return false;
    float pos[3];
    if (!m->nearest(a.m_destination, placement_extents, pos)) return false;
    m->place_all();
    if (a.m_index >= 0) m->send(a);
    return true;
}

// Leaves m_has_destination alone; while that is set, sync_in may request the target again.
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
    // The object must move before place, which reads its position to choose the mesh point.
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

// Detour has a separate state for crossing an off-mesh link, so an agent on one counts as off the
// mesh.
bool NavigationSystem::on_mesh(const NavMeshAgent& a) const {
    if (!m->crowd || a.m_index < 0) return false;
    return m->crowd->getAgent(a.m_index)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace nf
