#include "engine/nav/navigation_common.h"
#include "engine/nav/navigation_table.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/render.h"

namespace nf {

namespace {

constexpr int initial_capacity = 64;

void add_mesh(NavSoup& soup, const Mesh& mesh, const glm::mat4& to_world, bool walkable) {
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const glm::vec3& p : mesh.positions) {
        const glm::vec3 w = glm::vec3(to_world * glm::vec4(p, 1.0f));
        soup.verts.insert(soup.verts.end(), {w.x, w.y, w.z});
    }
    // A mirroring transform flips the winding; Recast wants the outward normal upwards.
    const bool flip = glm::determinant(glm::mat3(to_world)) < 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const int a = base + static_cast<int>(mesh.indices[i]);
        int b = base + static_cast<int>(mesh.indices[i + 1]);
        int c = base + static_cast<int>(mesh.indices[i + 2]);
        if (flip) std::swap(b, c);
        soup.tris.insert(soup.tris.end(), {a, b, c});
        soup.obstacle.push_back(walkable ? 0 : 1);
    }
}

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

NavSoup NavigationCommon::gather(Engine& engine) {
    NavSoup soup;
    for (NavSurface* s : engine.find_components<NavSurface>()) {
        if (!s->is_active_and_enabled()) continue;
        const GameObject& g = s->game_object();
        const glm::mat4 to_world = g.transform().local_to_world();
        std::shared_ptr<const Mesh> mesh = s->mesh;
        if (!mesh)
            if (auto* r = g.get_component<MeshRenderer>()) mesh = r->mesh;
        if (mesh) {
            add_mesh(soup, *mesh, to_world, s->walkable);
        } else if (auto* box = g.get_component<BoxCollider>()) {
            glm::mat4 m = glm::translate(to_world, box->center());
            m = glm::scale(m, box->size());
            add_mesh(soup, *primitives::cube(), m, s->walkable);
        } else {
            engine.log().error("NavSurface on {} has nothing to walk on: give it a mesh, a MeshRenderer or a BoxCollider",
                               g.name());
        }
    }
    return soup;
}

int NavigationCommon::crowd_capacity(int capacity, int needed) {
    int cap = std::max(capacity, initial_capacity);
    while (cap < needed) cap *= 2;
    return cap;
}

float NavigationCommon::widest(const std::vector<NavMeshAgent*>& agents) {
    float radius = 0.0f;
    for (const NavMeshAgent* a : agents) radius = std::max(radius, a->radius);
    return radius;
}

// Separation keeps runners apart on the way, but it would also push an agent off a
// goal it has reached (and a neighbour's goal next to it); near its goal, or at
// speed 0, an agent only avoids and resolves real overlaps.
bool NavigationCommon::separating(const NavMeshAgent& a, const float* npos) {
    if (a.speed <= 0.0f || !a.m_has_destination || a.m_stopped_at_goal) return false;
    if (!npos) return true;
    const float dx = npos[0] - a.m_destination.x, dz = npos[2] - a.m_destination.z;
    const float near = std::max(2.0f * a.radius, a.stopping_distance + a.radius);
    return dx * dx + dz * dz > near * near;
}

CrowdAgentSettings NavigationCommon::push(NavMeshAgent& a, const float* npos) {
    CrowdAgentSettings s;
    s.radius = std::max(a.radius, 0.01f);
    s.height = std::max(a.height, 0.01f);
    s.acceleration = std::max(a.acceleration, 0.0f);
    s.speed = std::max(a.speed, 0.0f);
    s.separation_weight = a.separation_weight;
    s.separating = separating(a, npos);
    s.quality = std::clamp(a.avoidance_quality, 0, 3);
    s.collision_query_range = s.radius * nav_shared::collision_query_radii;
    s.path_optimization_range = s.radius * nav_shared::path_optimization_radii;
    // An agent held at speed 0 has only the zero velocity to choose from: sampling the
    // avoidance pattern around it (the crowd's dearest part) would find that same zero.
    // Others still steer round it. Nor does it shorten the path it is not walking (a ray
    // cast every frame, a local replan every half second): it keeps its path as it was
    // and shortens it once it walks on from there.
    const bool walking = a.speed > 0.0f;
    s.update_flags = nav_shared::anticipate_turns |
                     (walking ? nav_shared::optimize_vis | nav_shared::optimize_topo | nav_shared::obstacle_avoidance : 0) |
                     (s.separating ? nav_shared::separation : 0);
    a.m_pushed_separating = s.separating;
    a.m_pushed_speed = a.speed;
    a.m_pushed_acceleration = a.acceleration;
    a.m_pushed_radius = a.radius;
    a.m_pushed_height = a.height;
    a.m_pushed_separation = a.separation_weight;
    a.m_pushed_quality = a.avoidance_quality;
    return s;
}

bool NavigationCommon::changed(const NavMeshAgent& a, const float* npos) {
    return separating(a, npos) != a.m_pushed_separating || a.speed != a.m_pushed_speed ||
           a.acceleration != a.m_pushed_acceleration || a.radius != a.m_pushed_radius ||
           a.height != a.m_pushed_height || a.separation_weight != a.m_pushed_separation ||
           a.avoidance_quality != a.m_pushed_quality;
}

void NavigationCommon::placed(NavMeshAgent& a, int index, const glm::vec3& at) {
    a.m_index = index;
    a.m_written = at;
    a.m_written_version = 0;
    a.m_requested = false;
}

float NavigationCommon::remaining(const NavMeshAgent& a, const CrowdRoute& r) {
    if (a.m_stopped_at_goal || !r.target_valid || r.corner_count == 0)
        return glm::distance(r.here, r.target_valid ? r.target : a.m_destination);
    float total = 0.0f;
    glm::vec3 prev = r.here;
    for (int i = 0; i < r.corner_count; ++i) {
        const glm::vec3 c{r.corners[i * 3], r.corners[i * 3 + 1], r.corners[i * 3 + 2]};
        total += glm::distance(prev, c);
        prev = c;
    }
    if (!r.last_corner_is_end) total += glm::distance(prev, r.target);
    return total;
}

// ---- AgentTransforms ----

void AgentTransforms::begin() {
    m_spaces.clear();
    m_updating = true;
}

const AgentTransforms::ParentSpace* AgentTransforms::space_of(const GameObject* parent) {
    if (!m_updating || !parent) return nullptr;
    for (const ParentSpace& s : m_spaces)
        if (s.parent == parent) return s.still ? &s : nullptr;
    ParentSpace s;
    s.parent = parent;
    s.still = true;
    for (const GameObject* p = parent; p && s.still; p = p->parent())
        for (const NavMeshAgent* a : m_agents)
            if (&a->game_object() == p) s.still = false;
    if (s.still) {
        // The very sums Transform::position and set_position do, once.
        s.to_world = parent->transform().local_to_world();
        s.to_local = parent->transform().world_to_local();
        s.upright = true;
        for (const GameObject* p = parent; p && s.upright; p = p->parent())
            s.upright = p->transform().local_rotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    m_spaces.push_back(s);
    return s.still ? &m_spaces.back() : nullptr;
}

glm::vec3 AgentTransforms::position_of(const NavMeshAgent& a) {
    const Transform& t = a.transform();
    if (const ParentSpace* s = space_of(a.game_object().parent()))
        return glm::vec3(s->to_world * glm::vec4(t.local_position(), 1.0f));
    return t.position();
}

void AgentTransforms::move_to(NavMeshAgent& a, const glm::vec3& world) {
    Transform& t = a.transform();
    if (const ParentSpace* s = space_of(a.game_object().parent()))
        t.set_local_position(glm::vec3(s->to_local * glm::vec4(world, 1.0f)));
    else
        t.set_position(world);
}

// The object is where the crowd last left it: no transform up its chain changed since.
bool AgentTransforms::untouched(const NavMeshAgent& a) {
    if (a.m_written_version == 0) return false;
    for (const GameObject* p = &a.game_object(); p; p = p->parent())
        if (p->transform().version() > a.m_written_version) return false;
    return true;
}

bool AgentTransforms::moved_by_game(const NavMeshAgent& a) {
    return !untouched(a) && glm::distance(position_of(a), a.m_written) > 1e-4f;
}

// Turns the object towards its heading, at most its angular speed this frame. Worked
// on heading vectors, not angles: a frame's turn costs two square roots, not three
// library calls of trigonometry.
void AgentTransforms::turn(NavMeshAgent& a, const glm::vec2& v, float dt) {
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
        if (step != m_turn_step) {
            m_turn_step = step;
            m_turn_cos = std::cos(step);
            m_turn_sin = std::sin(step);
        }
        if (glm::dot(current, wanted) < m_turn_cos) {
            // Too far round for one frame: the most it turns, on the shorter side.
            const float side = wanted.x * current.y - wanted.y * current.x >= 0.0f ? m_turn_sin : -m_turn_sin;
            h = {current.x * m_turn_cos + current.y * side, current.y * m_turn_cos - current.x * side};
        }
    }
    const glm::quat q = facing(h);
    if (upright)
        t.set_local_rotation(q);
    else
        t.set_rotation(q);
}

void AgentTransforms::follow(NavMeshAgent& a, const glm::vec3& np, const glm::vec2& v, float dt) {
    // An agent standing where it stood, its object untouched, would be written the very
    // numbers it has: most of a stopped crowd costs nothing here.
    const bool moved = !untouched(a) || np != a.m_written_npos;
    if (moved) {
        move_to(a, np);
        a.m_written = position_of(a);
        a.m_written_npos = np;
    }
    const bool turning = a.update_rotation && glm::length(v) > 0.1f && dt > 0.0f;
    if (turning) turn(a, v, dt);
    if (moved || turning) a.m_written_version = Transform::latest_version();
}

}  // namespace nf
