// The browser build's navigation: Recast/Detour/DetourCrowd from the npm registry's wasm
// build, loaded by the page before the game starts (shell.html, navigation.js) and driven
// through its JS API. What does not touch Detour (gathering the ground, the agents'
// bookkeeping, writing the crowd back to the objects) is navigation_common's, as in the
// window build, and the JS side builds and steps with navigation_table.h's table, the
// one the window build takes its numbers from, so a level walks as in the window build.
// Without the module (it failed to load) the straight-line fallback runs, and the log
// says so once.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "engine/nav/navigation_common.h"
#include "engine/nav/navigation_table.h"
#include "engine/nav/navigation_web.h"

namespace nf {

namespace {

constexpr glm::vec3 placement_extents{nav_shared::placement_extents[0], nav_shared::placement_extents[1],
                                       nav_shared::placement_extents[2]};
namespace af = nav_shared::agent_float;

// The module's heap is not the game's: arrays are copied across.
EM_JS(int, js_nav_present, (), { return Module.nfNav ? 1 : 0; });

// Pointers are byte offsets into the game's heap, so >> 2 makes them indices of 4-byte elements;
// obstacle holds one byte per triangle and needs no shift. slice copies, so the module keeps no
// view of the caller's vectors. The result is the polygon count, and zero or less means failure,
// with the reason left for js_nav_error.
EM_JS(int, js_nav_build, (const float* verts, int nv, const int* tris, int nt, const unsigned char* obstacle,
                          const char* table), {
    return Module.nfNav.build(HEAPF32.slice(verts >> 2, (verts >> 2) + nv * 3),
                              HEAP32.slice(tris >> 2, (tris >> 2) + nt * 3), HEAPU8.slice(obstacle, obstacle + nt),
                              UTF8ToString(table));
});

// A running count that build() compares before and after a build to learn whether a remembered
// mesh was used.
EM_JS(int, js_nav_reused, (), { return Module.nfNav.reused; });

// The text is copied into memory from _malloc, with one extra byte for the terminator; the caller
// must free it.
EM_JS(char*, js_nav_error, (), {
    var v = Module.nfNav.error || "unknown";
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// Writes out only when it returns 1.
EM_JS(int, js_nav_nearest, (float x, float y, float z, float ex, float ey, float ez, float* out), {
    var r = Module.nfNav.nearest(x, y, z, ex, ey, ez);
    if (!r) return 0;
    HEAPF32[out >> 2] = r[0];
    HEAPF32[(out >> 2) + 1] = r[1];
    HEAPF32[(out >> 2) + 2] = r[2];
    return 1;
});

// ends: from, to, extents (9 floats); out: up to most points. The number of points.
EM_JS(int, js_nav_path, (const float* ends, float* out, int most), {
    var a = HEAPF32.slice(ends >> 2, (ends >> 2) + 9);
    var p = Module.nfNav.findPath([a[0], a[1], a[2]], [a[3], a[4], a[5]], [a[6], a[7], a[8]]);
    var n = Math.min(p.length / 3, most);
    for (var i = 0; i < n * 3; ++i) HEAPF32[(out >> 2) + i] = p[i];
    return n;
});

EM_JS(int, js_nav_make_crowd, (int cap, float radius), { return Module.nfNav.makeCrowd(cap, radius) ? 1 : 0; });
EM_JS(void, js_nav_free_crowd, (), { Module.nfNav.freeCrowd(); });

// Returns the agent's index in the crowd; place() treats an index outside the crowd's capacity as
// a failure.
EM_JS(int, js_nav_add, (float x, float y, float z, float radius, float height, float accel, float speed,
                        float separation, int flags, int quality, float collision_range, float path_range), {
    return Module.nfNav.addAgent([x, y, z], radius, height, accel, speed, separation, flags, quality, collision_range,
                                 path_range);
});

EM_JS(void, js_nav_params, (int idx, float radius, float height, float accel, float speed, float separation,
                            int flags, int quality, float collision_range, float path_range), {
    Module.nfNav.updateAgent(idx, radius, height, accel, speed, separation, flags, quality, collision_range,
                             path_range);
});

EM_JS(void, js_nav_remove, (int idx), { Module.nfNav.removeAgent(idx); });

EM_JS(int, js_nav_move, (int idx, float x, float y, float z, float ex, float ey, float ez), {
    return Module.nfNav.moveTarget(idx, [x, y, z], [ex, ey, ez]) ? 1 : 0;
});

EM_JS(void, js_nav_reset, (int idx), { Module.nfNav.resetTarget(idx); });
EM_JS(void, js_nav_still, (int idx), { Module.nfNav.still(idx); });
EM_JS(void, js_nav_update, (float dt), { Module.nfNav.update(dt); });
// Hands over the heap view and a float index, so the module writes straight into out, which must
// have room for af::count floats.
EM_JS(void, js_nav_read, (int idx, float* out), { Module.nfNav.read(idx, HEAPF32, out >> 2); });

}  // namespace

// transforms is built from agents, which works because agents is declared, and so constructed,
// before it.
NavigationSystem::Impl::Impl(Engine& e) : engine(e), real(js_nav_present() != 0), transforms(agents) {
    if (real)
        engine.log().info("[nav] Recast/Detour from the page's wasm module (@recast-navigation/wasm)");
    else
        engine.log().error("[nav] the page's Recast/Detour module did not load: using the straight-line fallback "
                          "(agents walk straight to their goals, with no avoidance and no walls)");
}

// ---- the mesh ----

bool NavigationSystem::Impl::ready() {
    // A failed build also clears dirty, so calling this on every frame does not repeat the work
    // until mark_dirty().
    if (dirty) build();
    return built;
}

// Leaves no mesh and no crowd behind. The failed flag keeps the log to one message until a build
// succeeds or mark_dirty() clears it. The result is false so that build() can return it directly.
bool NavigationSystem::Impl::fail(const char* why) {
    free_crowd();
    built = false;
    polys = 0;
    if (!failed) engine.log().error("Navigation mesh not built: {}; add a NavSurface to the walkable ground", why);
    failed = true;
    return false;
}

// Gathers the ground, hands it to the module and records the outcome. The crowd is freed first,
// which also resets the agents' indices, so place_all() has to put them on the new mesh
// afterwards.
bool NavigationSystem::Impl::build() {
    dirty = false;
    free_crowd();
    built = false;
    polys = 0;
    const NavSoup soup = NavigationCommon::gather(engine);
    // The soup is flat, three numbers per vertex and per triangle: 12 vertex floats make 4
    // vertices.
    const int nv = static_cast<int>(soup.verts.size() / 3);
    const int nt = static_cast<int>(soup.tris.size() / 3);
    if (nt == 0) return fail(nav_error::no_surface);
    // Must be read before js_nav_build, which may raise it; the comparison below picks the log
    // message.
    const int reused = js_nav_reused();
    const std::string table = navigation_table(settings);
    const int n = js_nav_build(soup.verts.data(), nv, soup.tris.data(), nt, soup.obstacle.data(), table.c_str());
    if (n <= 0) {
        // Copied into a string before the free, so the text is still alive while fail() logs it.
        char* why = js_nav_error();
        const std::string reason(why);
        std::free(why);
        return fail(reason.c_str());
    }
    built = true;
    polys = n;
    failed = false;
    if (js_nav_reused() != reused)
        engine.log().info("Navigation mesh reused: {} polygons", polys);
    else
        engine.log().info("Navigation mesh built: {} polygons", polys);
    return true;
}

// Leaves out untouched when it returns false.
bool NavigationSystem::Impl::nearest(const glm::vec3& p, const glm::vec3& e, glm::vec3& out) const {
    if (!built) return false;
    float q[3];
    if (!js_nav_nearest(p.x, p.y, p.z, e.x, e.y, e.z, q)) return false;
    out = {q[0], q[1], q[2]};
    return true;
}

// ---- the crowd ----

void NavigationSystem::Impl::free_crowd() {
    // Can be called with no crowd. Agents lose their indices because the slots these point to are
    // gone; a stale index would read outside the empty vector.
    if (crowd) js_nav_free_crowd();
    crowd = false;
    capacity = 0;
    slots.clear();
    for (NavMeshAgent* a : agents) a->m_index = -1;
}

// Keeps the present crowd if it is large enough in both number and radius. Otherwise the whole
// crowd is remade and all agents lose their places, so the caller must place them again, as
// place_all() does. On failure crowd stays false.
void NavigationSystem::Impl::ensure_crowd(int needed, float radius) {
    if (crowd && needed <= capacity && radius <= crowd_radius) return;
    // Worked out before free_crowd(), which sets capacity to zero.
    const int cap = NavigationCommon::crowd_capacity(capacity, needed);
    free_crowd();
    // At least 1.0, so a crowd first made for agents of radius 0.4 also takes one of 0.9 later
    // without being remade.
    crowd_radius = std::max(radius, 1.0f);
    if (!js_nav_make_crowd(cap, crowd_radius)) {
        engine.log().error("Navigation crowd of {} agents could not be made", cap);
        return;
    }
    crowd = true;
    capacity = cap;
    // One slot per possible index, so an index below capacity is valid in slots.
    slots.assign(static_cast<std::size_t>(cap), Slot{});
}

// Refreshes the cached slot from the module. The other methods answer from this copy, so it has to
// be read again after a change on the module's side.
void NavigationSystem::Impl::read(int index) {
    float f[af::count];
    js_nav_read(index, f);
    Slot& s = slots[static_cast<std::size_t>(index)];
    s.active = f[af::active] != 0.0f;
    s.walking = f[af::state] == 1.0f;  // DT_CROWDAGENT_STATE_WALKING
    s.target_valid = f[af::target_valid] != 0.0f;
    // The limit keeps the copy below inside corner, which has room for max_corners points. Two
    // corners copy 6 floats, from slots 14 to 19.
    s.corners = std::min(static_cast<int>(f[af::corner_count]), nav_shared::max_corners);
    s.last_corner_is_end = f[af::last_corner_is_end] != 0.0f;
    s.npos = {f[af::npos], f[af::npos + 1], f[af::npos + 2]};
    s.vel = {f[af::vel], f[af::vel + 1], f[af::vel + 2]};
    s.target = {f[af::target], f[af::target + 1], f[af::target + 2]};
    for (int i = 0; i < s.corners * 3; ++i) s.corner[i] = f[af::corners + i];
}

// Puts the agent in the crowd at the mesh point nearest its object; false if none.
bool NavigationSystem::Impl::place(NavMeshAgent& a) {
    if (!crowd) return false;
    glm::vec3 pos;
    const glm::vec3 at = transforms.position_of(a);
    if (!nearest(at, placement_extents, pos)) return false;
    // There is no crowd position to pass yet, hence the null; sync_in() passes the slot's npos
    // instead.
    const CrowdAgentSettings c = NavigationCommon::push(a, nullptr);
    const int idx = js_nav_add(pos.x, pos.y, pos.z, c.radius, c.height, c.acceleration, c.speed, c.separation_weight,
                               c.update_flags, c.quality, c.collision_query_range, c.path_optimization_range);
    // Checked before read(), which uses the index on slots unchecked.
    if (idx < 0 || idx >= capacity) return false;
    // Receives the object's own position, not the mesh point the agent was added at.
    NavigationCommon::placed(a, idx, at);
    read(idx);
    return true;
}

// Harmless for an agent without a place. Clearing m_requested makes sync_in() send the destination
// again once the agent is back in the crowd.
void NavigationSystem::Impl::unplace(NavMeshAgent& a) {
    if (crowd && a.m_index >= 0) {
        js_nav_remove(a.m_index);
        slots[static_cast<std::size_t>(a.m_index)] = Slot{};
    }
    a.m_index = -1;
    a.m_requested = false;
}

// ensure_crowd() comes first because it may reset the indices; the loop then places those agents
// too. An agent with no mesh nearby keeps -1 and is tried again at the next call.
void NavigationSystem::Impl::place_all() {
    ensure_crowd(static_cast<int>(agents.size()), NavigationCommon::widest(agents));
    for (NavMeshAgent* a : agents)
        if (a->m_index < 0) place(*a);
}

// Passes the destination to the module and marks it as requested only if the module accepts it, so
// a refused one can be retried by sync_in().
bool NavigationSystem::Impl::send(NavMeshAgent& a) {
    if (!crowd || a.m_index < 0) return false;
    const glm::vec3 d = a.m_destination, e = placement_extents;
    if (!js_nav_move(a.m_index, d.x, d.y, d.z, e.x, e.y, e.z)) return false;
    a.m_requested = true;
    a.m_stopped_at_goal = false;
    read(a.m_index);
    return true;
}

// Clears the cached velocity as well, so agent_velocity() reports zero without another read.
void NavigationSystem::Impl::still(int index) {
    js_nav_still(index);
    slots[static_cast<std::size_t>(index)].vel = glm::vec3(0.0f);
}

// Carries the game's changes into the crowd before it steps: first position, then parameters, then
// destination, and last the halt for agents without speed.
void NavigationSystem::Impl::sync_in(NavMeshAgent& a) {
    if (a.m_index < 0) return;
    if (transforms.moved_by_game(a)) {
        // Moved by game code: the agent goes with it.
        unplace(a);
        if (!place(a)) return;
    }
    // Taken after a possible new placement, which may have given the agent another slot.
    const float* npos = &slots[static_cast<std::size_t>(a.m_index)].npos[0];
    if (NavigationCommon::changed(a, npos)) {
        const CrowdAgentSettings c = NavigationCommon::push(a, npos);
        js_nav_params(a.m_index, c.radius, c.height, c.acceleration, c.speed, c.separation_weight, c.update_flags,
                      c.quality, c.collision_query_range, c.path_optimization_range);
    }
    // Sends a destination not yet handed over. m_stopped_at_goal holds back an agent that has
    // arrived, which would otherwise be sent to the same goal again each frame.
    if (a.m_has_destination && !a.m_requested && !a.m_stopped_at_goal) send(a);
    if (a.speed <= 0.0f) still(a.m_index);
}

void NavigationSystem::Impl::sync_out(NavMeshAgent& a, float dt) {
    if (a.m_index < 0) return;
    // Repeated after the crowd's step and before the read, so the slot holds the halted state.
    if (a.speed <= 0.0f) js_nav_still(a.m_index);
    read(a.m_index);
    const Slot& s = slots[static_cast<std::size_t>(a.m_index)];
    if (!s.active) return;
    transforms.follow(a, s.npos, {s.vel.x, s.vel.z}, dt);
    // The distance is passed as a callable, so arrived() can ask for it when it needs it.
    if (NavigationCommon::arrived(a, [&] { return remaining_of(a); })) {
        // The target is dropped in the module and the slot read again, so later queries do not see
        // the old target. The two flags then keep sync_in() from sending it anew.
        js_nav_reset(a.m_index);
        read(a.m_index);
        a.m_requested = false;
        a.m_stopped_at_goal = true;
    }
}

// Zero without a destination. An agent outside the crowd gets the straight-line distance from its
// object; one inside gets the route from its last read slot.
float NavigationSystem::Impl::remaining_of(const NavMeshAgent& a) const {
    if (!a.m_has_destination) return 0.0f;
    if (!crowd || a.m_index < 0) return glm::distance(a.transform().position(), a.m_destination);
    const Slot& s = slots[static_cast<std::size_t>(a.m_index)];
    CrowdRoute r;
    r.here = s.npos;
    r.target_valid = s.target_valid;
    r.target = s.target;
    r.corners = s.corner;
    r.corner_count = std::min(s.corners, nav_shared::max_corners);
    r.last_corner_is_end = s.last_corner_is_end;
    return NavigationCommon::remaining(a, r);
}

// ---- NavigationSystem ----

NavigationSystem::NavigationSystem(Engine& engine) : m_engine(engine), m(std::make_unique<Impl>(engine)) {}

// Agents may outlive the system, so their links to it are cleared.
NavigationSystem::~NavigationSystem() {
    if (m->real) m->free_crowd();
    for (NavMeshAgent* a : m->agents) a->m_link.system = nullptr;
}

NavMeshSettings& NavigationSystem::settings() { return m->settings; }

// Builds at once, dirty or not, and puts the agents back because build() has freed the crowd.
bool NavigationSystem::rebuild() {
    if (!m->real) return false;
    const bool ok = m->build();
    if (ok && !m->agents.empty()) m->place_all();
    return ok;
}

// The page's Recast module builds every layout itself and keeps its meshes per layout
// for reloads; a Detour tile baked by the window build is not data it loads, so offered
// bakes are left unused here and the page has no tiles to hand out.
void NavigationSystem::add_baked(std::uint64_t, std::span<const unsigned char>) {}
std::uint64_t NavigationSystem::layout_key() { return 0; }
std::vector<unsigned char> NavigationSystem::tile_data() { return {}; }
bool NavigationSystem::rebuild_from_scratch() { return rebuild(); }

// Only sets flags; the build waits for the next ready(). Clearing failed lets a new failure be
// logged.
void NavigationSystem::mark_dirty() {
    m->dirty = true;
    m->failed = false;
}

// May build the mesh, as may the other queries that go through ready().
bool NavigationSystem::has_navmesh() { return m->real && m->ready(); }

int NavigationSystem::polygon_count() {
    if (!m->real) return 0;
    m->ready();
    return m->polys;
}

// Without the module the point comes back unchanged.
std::optional<glm::vec3> NavigationSystem::sample_position(const glm::vec3& p, float max_distance) {
    if (!m->real) return p;
    if (!m->ready()) return std::nullopt;
    glm::vec3 q;
    if (!m->nearest(p, glm::vec3(max_distance), q)) return std::nullopt;
    // The search covers a box reaching max_distance along each axis, whose corners lie sqrt(3)
    // times as far away. A max_distance of 2 therefore accepts points up to about 3.46 away.
    if (glm::distance(q, p) > max_distance * 1.7321f) return std::nullopt;
    return q;
}

std::vector<glm::vec3> NavigationSystem::find_path(const glm::vec3& from, const glm::vec3& to) {
    if (!m->real) return {from, to};
    std::vector<glm::vec3> out;
    if (!m->ready()) return out;
    const float in[9] = {from.x, from.y, from.z, to.x, to.y, to.z, placement_extents.x, placement_extents.y,
                         placement_extents.z};
    // A path is cut off after 64 points of three floats; the same limit goes to js_nav_path.
    float pts[64 * 3];
    const int n = js_nav_path(in, pts, 64);
    for (int i = 0; i < n; ++i) out.emplace_back(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    return out;
}

int NavigationSystem::agent_count() const { return static_cast<int>(m->agents.size()); }

void NavigationSystem::on_scene_loaded() { mark_dirty(); }

// One frame runs in a fixed order: place the agents, take in the game's changes, step the crowd,
// write the results back. With dt at zero the step is skipped, but both syncs still run.
void NavigationSystem::frame_update(double dt) {
    if (!m->real) {
        if (dt > 0.0) m->straight_update(static_cast<float>(dt));
        return;
    }
    if (m->agents.empty()) return;
    if (!m->ready()) return;
    m->place_all();
    if (!m->crowd) return;
    m->transforms.begin();
    for (NavMeshAgent* a : m->agents) m->sync_in(*a);
    if (dt > 0.0) js_nav_update(static_cast<float>(dt));
    for (NavMeshAgent* a : m->agents) m->sync_out(*a, static_cast<float>(dt));
    m->transforms.end();
}

// A second add is ignored. velocity grows along with agents because the two are matched by
// position.
void NavigationSystem::add(NavMeshAgent& a) {
    if (a.m_link.system) return;
    a.m_link.system = this;
    a.m_index = -1;
    m->agents.push_back(&a);
    m->velocity.emplace_back(0.0f);
}

void NavigationSystem::remove(NavMeshAgent& a) {
    if (a.m_link.system != this) return;
    // Done while the agent is still registered, so the module's crowd lets go of it too.
    if (m->real) m->unplace(a);
    a.m_link.system = nullptr;
    const int i = m->index_of(a);
    if (i < 0) return;
    m->agents.erase(m->agents.begin() + i);
    m->velocity.erase(m->velocity.begin() + i);
}

// True means that the destination has mesh nearby, not that the agent is on its way: one that
// could not be placed is sent later by sync_in(). The point found serves only as a test, since
// send() passes the original destination.
bool NavigationSystem::request(NavMeshAgent& a) {
    if (!m->real) {
        a.m_requested = true;
        return true;
    }
    if (!m->ready()) return false;
    glm::vec3 pos;
    if (!m->nearest(a.m_destination, placement_extents, pos)) return false;
    m->place_all();
    if (a.m_index >= 0) m->send(a);
    return true;
}

// Drops the module's target and refreshes the slot, so remaining() and agent_velocity() do not
// answer from the state before the stop.
void NavigationSystem::stop(NavMeshAgent& a) {
    if (m->real && m->crowd && a.m_index >= 0) {
        js_nav_reset(a.m_index);
        m->read(a.m_index);
    }
    a.m_requested = false;
}

bool NavigationSystem::warp(NavMeshAgent& a, const glm::vec3& p) {
    if (!m->real) {
        a.transform().set_position(p);
        const int i = m->index_of(a);
        if (i >= 0) m->velocity[static_cast<std::size_t>(i)] = glm::vec3(0.0f);
        return true;
    }
    if (!m->ready()) return false;
    glm::vec3 pos;
    // Tested before anything moves, so a warp to a point off the mesh leaves the agent where it
    // was.
    if (!m->nearest(p, placement_extents, pos)) return false;
    m->place_all();
    // The order matters: place() starts from the object's position, so that is set first, and the
    // old crowd entry is removed before a new one is added. The destination has to be sent again
    // because the new entry has no target.
    m->unplace(a);
    a.transform().set_position(pos);
    if (!m->place(a)) return false;
    if (a.m_has_destination) m->send(a);
    return true;
}

float NavigationSystem::remaining(const NavMeshAgent& a) const {
    return m->real ? m->remaining_of(a) : m->straight_remaining(a);
}

// Comes from the last read slot, or in the fallback from the velocity stored at the agent's
// position in the list.
glm::vec3 NavigationSystem::agent_velocity(const NavMeshAgent& a) const {
    if (!m->real) {
        const int i = m->index_of(a);
        return i < 0 ? glm::vec3(0.0f) : m->velocity[static_cast<std::size_t>(i)];
    }
    if (!m->crowd || a.m_index < 0) return glm::vec3(0.0f);
    return m->slots[static_cast<std::size_t>(a.m_index)].vel;
}

// The fallback has no mesh, so there being registered is enough.
bool NavigationSystem::on_mesh(const NavMeshAgent& a) const {
    if (!m->real) return m->index_of(a) >= 0;
    if (!m->crowd || a.m_index < 0) return false;
    return m->slots[static_cast<std::size_t>(a.m_index)].walking;
}

}  // namespace nf
