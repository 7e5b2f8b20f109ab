// The browser build's Recast/Detour: the npm registry's wasm build (@recast-navigation/wasm)
// in a module of its own, driven from the game's C++ (engine/nav/navigation_web.cpp)
// through this object. It mirrors engine/nav/navigation_build.cpp and navigation_crowd.cpp
// step for step, so a level's mesh and its runners behave as in the window build.
//
// The game's memory and the module's are two heaps: arrays cross by copying, agents'
// states come back as a few floats each frame.

// Detour's crowd update flags (DetourCrowd.h); the module exports no names for them.
const ANTICIPATE_TURNS = 1, OBSTACLE_AVOIDANCE = 2, SEPARATION = 4, OPTIMIZE_VIS = 8, OPTIMIZE_TOPO = 16;
const MAX_CORNERS = 4;     // DT_CROWDAGENT_MAX_CORNERS
const CACHED_LAYOUTS = 8;  // the levels of one run, a few of them reloaded often
// One agent's state as read(): active, state, target state, corner count, last corner is
// the end, npos[3], vel[3], targetPos[3], corners[4 * 3].
export const AGENT_FLOATS = 5 + 9 + MAX_CORNERS * 3;

// Detour's height on a triangle below a point (dtClosestHeightPointTriangle, as the
// native build's Detour has it, in float arithmetic): null when the point is not over it.
const f32 = Math.fround;
function heightOnTriangle(p, v, ia, ib, ic) {
  const ax = v[ia], ay = v[ia + 1], az = v[ia + 2];
  const v0x = f32(v[ic] - ax), v0y = f32(v[ic + 1] - ay), v0z = f32(v[ic + 2] - az);
  const v1x = f32(v[ib] - ax), v1y = f32(v[ib + 1] - ay), v1z = f32(v[ib + 2] - az);
  const v2x = f32(p[0] - ax), v2z = f32(p[2] - az);
  let denom = f32(f32(v0x * v1z) - f32(v0z * v1x));
  if (Math.abs(denom) < 1e-6) return null;
  let u = f32(f32(v1z * v2x) - f32(v1x * v2z));
  let w = f32(f32(v0x * v2z) - f32(v0z * v2x));
  if (denom < 0) { denom = -denom; u = -u; w = -w; }
  if (u >= 0 && w >= 0 && f32(u + w) <= denom) return f32(ay + f32(f32(f32(v0y * u) + f32(v1y * w)) / denom));
  return null;
}

class Navigation {
  constructor(R) {
    this.R = R;
    this.recast = new R.Recast();
    this.builder = new R.DetourNavMeshBuilder();
    this.detour = new R.Detour();
    this.filter = new R.dtQueryFilter();
    this.nav = null;
    this.query = null;
    this.crowd = null;
    this.error = "";
    // Meshes of the layouts built before, newest last: a level loaded again gathers the
    // same triangles and gets its Detour data back instead of a Recast build.
    this.cache = [];
    this.reused = 0;
    this.ref = new R.UnsignedIntRef();
    this.point = new R.Vec3();
    this.over = new R.BoolRef();
    this.params = new R.dtCrowdAgentParams();
    this.pathPolys = new R.UnsignedIntArray();
    this.straight = new R.FloatArray();
    this.straightFlags = new R.UnsignedCharArray();
    this.straightRefs = new R.UnsignedIntArray();
    this.straightCount = new R.IntRef();
  }

  // A typed array into one of the module's arrays.
  array(Kind, src, heap) {
    const a = new Kind();
    a.resize(src.length);
    if (src.length) heap.set(src, a.getDataPointer() / heap.BYTES_PER_ELEMENT);
    return a;
  }

  freeMesh() {
    this.freeCrowd();
    if (this.query) this.query.destroy();
    if (this.nav) this.nav.destroy();
    this.query = null;
    this.nav = null;
  }

  fail(why) {
    this.freeMesh();
    this.error = why;
    return 0;
  }

  // verts: Float32Array (x, y, z), tris: Int32Array, obstacle: Uint8Array per triangle,
  // s: Float32Array of NavMeshSettings in its order. The polygon count, or 0 (see error).
  build(verts, tris, obstacle, s) {
    const R = this.R, rc = this.recast;
    this.freeMesh();
    const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
    const hit = this.cache.findIndex((c) => same(c.settings, s) && same(c.verts, verts) && same(c.tris, tris) &&
                                            same(c.obstacle, obstacle));
    if (hit >= 0) {
      const c = this.cache.splice(hit, 1)[0];
      this.cache.push(c);  // most recently used last
      ++this.reused;
      return this.load(c.data) ? c.polys : 0;
    }
    const [cs, ch, agentHeight, agentRadius, agentClimb, agentSlope, regionMin, regionMerge, edgeLen, edgeError,
           detailDist, detailError] = s;
    const nv = verts.length / 3, nt = tris.length / 3;
    const walkableHeight = Math.ceil(agentHeight / ch);
    const walkableClimb = Math.floor(agentClimb / ch);
    const walkableRadius = Math.ceil(agentRadius / cs);
    const maxEdgeLen = Math.trunc(edgeLen / cs);
    const minRegionArea = Math.trunc(regionMin * regionMin);
    const mergeRegionArea = Math.trunc(regionMerge * regionMerge);
    const nvp = 6;
    const ctx = new R.rcContext();
    const fv = this.array(R.FloatArray, verts, R.HEAPF32);
    const it = this.array(R.IntArray, tris, R.HEAP32);
    const areas = new R.UnsignedCharArray();
    areas.resize(nt);
    const parts = [];
    const cleanup = () => {
      for (const [free, obj] of parts) free.call(rc, obj);
      fv.free(); it.free(); areas.free();
      R.destroy(fv); R.destroy(it); R.destroy(areas); R.destroy(ctx);
    };
    try {
      const bounds = rc.calcBounds(fv, nv);
      const bmin = [bounds.get_bmin(0), bounds.get_bmin(1), bounds.get_bmin(2)];
      const bmax = [bounds.get_bmax(0), bounds.get_bmax(1) + agentHeight, bounds.get_bmax(2)];
      const grid = rc.calcGridSize(bmin, bmax, cs);
      const width = grid.get_width(), height = grid.get_height();
      if (width <= 0 || height <= 0) return this.fail("the walkable ground has no area");
      const hf = rc.allocHeightfield();
      parts.push([rc.freeHeightfield, hf]);
      if (!rc.createHeightfield(ctx, hf, width, height, bmin, bmax, cs, ch))
        return this.fail("the height field could not be made");
      R.HEAPU8.fill(0, areas.getDataPointer(), areas.getDataPointer() + nt);
      rc.markWalkableTriangles(ctx, agentSlope, fv, nv, it, nt, areas);
      const ap = areas.getDataPointer();
      for (let i = 0; i < nt; ++i) if (obstacle[i]) R.HEAPU8[ap + i] = 0;
      const areaCopy = R.HEAPU8.slice(ap, ap + nt);  // for the height reprojection below
      if (!rc.rasterizeTriangles(ctx, fv, nv, it, areas, nt, hf, walkableClimb))
        return this.fail("the ground could not be rasterised");
      rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, hf);
      rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, hf);
      rc.filterWalkableLowHeightSpans(ctx, walkableHeight, hf);
      const chf = rc.allocCompactHeightfield();
      parts.push([rc.freeCompactHeightfield, chf]);
      if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, hf, chf))
        return this.fail("the compact height field could not be made");
      if (!rc.erodeWalkableArea(ctx, walkableRadius, chf)) return this.fail("erosion failed");
      if (!rc.buildDistanceField(ctx, chf)) return this.fail("the distance field failed");
      if (!rc.buildRegions(ctx, chf, 0, minRegionArea, mergeRegionArea)) return this.fail("regions failed");
      const cset = rc.allocContourSet();
      parts.push([rc.freeContourSet, cset]);
      if (!rc.buildContours(ctx, chf, edgeError, maxEdgeLen, cset, R.RC_CONTOUR_TESS_WALL_EDGES))
        return this.fail("contours failed");
      const pmesh = rc.allocPolyMesh();
      parts.push([rc.freePolyMesh, pmesh]);
      if (!rc.buildPolyMesh(ctx, cset, nvp, pmesh)) return this.fail("polygons failed");
      const dmesh = rc.allocPolyMeshDetail();
      parts.push([rc.freePolyMeshDetail, dmesh]);
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, detailDist * cs, detailError * ch, dmesh))
        return this.fail("the detail mesh failed");
      const npolys = pmesh.get_npolys();
      if (npolys === 0) return this.fail("no walkable polygon is left (the ground may be too small or too steep)");

      // Detour rejects polygons whose flags are zero, so every walkable one gets a flag.
      const walkable = rc.get_WALKABLE_AREA();
      for (let i = 0; i < npolys; ++i) {
        pmesh.set_flags(i, 1);
        if (pmesh.get_areas(i) === walkable) pmesh.set_areas(i, 0);
      }
      const p = new R.dtNavMeshCreateParams();
      this.builder.setPolyMeshCreateParams(p, pmesh);
      this.builder.setPolyMeshDetailCreateParams(p, dmesh);
      p.set_walkableHeight(agentHeight);
      p.set_walkableRadius(agentRadius);
      p.set_walkableClimb(agentClimb);
      for (let k = 0; k < 3; ++k) {
        p.set_bmin(k, pmesh.get_bmin(k));
        p.set_bmax(k, pmesh.get_bmax(k));
      }
      p.set_cs(cs);
      p.set_ch(ch);
      p.set_buildBvTree(true);
      const made = this.builder.createNavMeshData(p);
      R.destroy(p);
      if (!made.get_success()) return this.fail("the Detour mesh could not be made");
      const data = made.get_navMeshData();
      this.nav = new R.NavMesh();
      if (!this.nav.initSolo(data)) return this.fail("the Detour mesh could not be loaded");
      const tile = this.nav.getTile(0);
      const header = tile.get_header();
      this.reproject(tile, "verts", header.get_vertCount(), verts, tris, areaCopy, walkable, ch);
      this.reproject(tile, "detailVerts", header.get_detailVertCount(), verts, tris, areaCopy, walkable, ch);
      if (!this.makeQuery()) return 0;
      // The mesh owns the data it was given (the tile's header is its first bytes): that
      // block, heights reprojected, is what a later build of the same layout loads.
      const at = data.getDataPointer();
      if (R.getPointer(header) === at) {
        const size = tile.get_dataSize();
        if (this.cache.length >= CACHED_LAYOUTS) this.cache.shift();
        this.cache.push({ verts: verts.slice(), tris: tris.slice(), obstacle: obstacle.slice(), settings: s.slice(),
                          data: R.HEAPU8.slice(at, at + size), polys: npolys });
      }
      this.error = "";
      return npolys;
    } finally {
      cleanup();
    }
  }

  makeQuery() {
    this.query = new this.R.NavMeshQuery();
    if (this.detour.statusSucceed(this.query.init(this.nav, 2048))) return true;
    this.fail("the mesh query could not be made");
    return false;
  }

  // A mesh from the data of an earlier build (copied: the mesh owns what it loads).
  load(bytes) {
    const R = this.R;
    const data = new R.UnsignedCharArray();
    data.resize(bytes.length);
    R.HEAPU8.set(bytes, data.getDataPointer());
    this.nav = new R.NavMesh();
    if (!this.nav.initSolo(data)) return this.fail("the Detour mesh could not be loaded");
    return this.makeQuery();
  }

  // Recast's detail heights sit up to two cell heights above the ground; each vertex is
  // put back on the highest walkable input triangle just below it (as the native build).
  reproject(tile, field, n, verts, tris, areas, walkable, ch) {
    if (n === 0) return;
    const get = tile["get_" + field].bind(tile), set = tile["set_" + field].bind(tile);
    const pts = new Float32Array(n * 3);
    for (let i = 0; i < n * 3; ++i) pts[i] = get(i);
    const cell = 2.0;
    let loX = 1e30, loZ = 1e30, hiX = -1e30, hiZ = -1e30;
    for (let i = 0; i < n; ++i) {
      loX = Math.min(loX, pts[i * 3]); hiX = Math.max(hiX, pts[i * 3]);
      loZ = Math.min(loZ, pts[i * 3 + 2]); hiZ = Math.max(hiZ, pts[i * 3 + 2]);
    }
    const w = Math.trunc((hiX - loX) / cell) + 1, d = Math.trunc((hiZ - loZ) / cell) + 1;
    const grid = Array.from({ length: w * d }, () => []);
    const clampi = (v, m) => Math.min(Math.max(v, 0), m - 1);
    const nt = tris.length / 3;
    for (let t = 0; t < nt; ++t) {
      if (areas[t] !== walkable) continue;
      let x0 = 1e30, x1 = -1e30, z0 = 1e30, z1 = -1e30;
      for (let k = 0; k < 3; ++k) {
        const o = tris[t * 3 + k] * 3;
        x0 = Math.min(x0, verts[o]); x1 = Math.max(x1, verts[o]);
        z0 = Math.min(z0, verts[o + 2]); z1 = Math.max(z1, verts[o + 2]);
      }
      if (x1 < loX || x0 > hiX || z1 < loZ || z0 > hiZ) continue;
      const ax = clampi(Math.trunc((x0 - loX) / cell), w), bx = clampi(Math.trunc((x1 - loX) / cell), w);
      const az = clampi(Math.trunc((z0 - loZ) / cell), d), bz = clampi(Math.trunc((z1 - loZ) / cell), d);
      for (let gz = az; gz <= bz; ++gz) for (let gx = ax; gx <= bx; ++gx) grid[gz * w + gx].push(t);
    }
    const p = [0, 0, 0];
    for (let i = 0; i < n; ++i) {
      p[0] = pts[i * 3]; p[1] = pts[i * 3 + 1]; p[2] = pts[i * 3 + 2];
      const gx = clampi(Math.trunc((p[0] - loX) / cell), w), gz = clampi(Math.trunc((p[2] - loZ) / cell), d);
      let best = -1e30;
      for (const t of grid[gz * w + gx]) {
        const h = heightOnTriangle(p, verts, tris[t * 3] * 3, tris[t * 3 + 1] * 3, tris[t * 3 + 2] * 3);
        if (h !== null && h <= p[1] + 0.5 * ch && h >= p[1] - 3.0 * ch) best = Math.max(best, h);
      }
      set(i * 3 + 1, best > -1e29 ? best : p[1] - ch);
    }
  }

  // The nearest mesh point within the extents: [x, y, z] or null.
  nearest(x, y, z, ex, ey, ez) {
    if (!this.query) return null;
    const st = this.query.findNearestPoly([x, y, z], [ex, ey, ez], this.filter, this.ref, this.point, this.over);
    if (this.detour.statusFailed(st) || this.ref.get_value() === 0) return null;
    return [this.point.get_x(), this.point.get_y(), this.point.get_z(), this.ref.get_value()];
  }

  // Corner points of the shortest walk (flat x, y, z), [] when either end is off the mesh
  // or the goal cannot be reached.
  findPath(a, b, ext) {
    const s = this.nearest(a[0], a[1], a[2], ext[0], ext[1], ext[2]);
    const e = this.nearest(b[0], b[1], b[2], ext[0], ext[1], ext[2]);
    if (!s || !e) return [];
    const q = this.query;
    const st = q.findPath(s[3], e[3], s.slice(0, 3), e.slice(0, 3), this.filter, this.pathPolys, 256);
    const np = this.pathPolys.get_size();
    if (this.detour.statusFailed(st) || np === 0 || this.pathPolys.get(np - 1) !== e[3]) return [];
    q.findStraightPath(s.slice(0, 3), e.slice(0, 3), this.pathPolys, this.straight, this.straightFlags,
                       this.straightRefs, this.straightCount, 64, 0);
    const out = [];
    for (let i = 0; i < this.straightCount.get_value() * 3; ++i) out.push(this.straight.get(i));
    return out;
  }

  // ---- the crowd ----

  freeCrowd() {
    if (this.crowd) this.detour.freeCrowd(this.crowd);
    this.crowd = null;
  }

  // A crowd for cap agents (dropping any earlier one); false if it could not be made.
  makeCrowd(cap, radius) {
    const R = this.R;
    this.freeCrowd();
    if (!this.nav) return false;
    const crowd = this.detour.allocCrowd();
    if (!crowd.init(cap, radius, this.nav.getNavMesh())) {
      this.detour.freeCrowd(crowd);
      return false;
    }
    // Avoidance presets, cheapest first.
    const divs = [5, 5, 7, 7], rings = [2, 2, 2, 3], depth = [1, 2, 3, 3];
    const base = crowd.getObstacleAvoidanceParams(0);
    const fields = ["velBias", "weightDesVel", "weightCurVel", "weightSide", "weightToi", "horizTime", "gridSize",
                    "adaptiveDivs", "adaptiveRings", "adaptiveDepth"];
    for (let i = 0; i < 4; ++i) {
      const op = new R.dtObstacleAvoidanceParams();
      for (const f of fields) op["set_" + f](base["get_" + f]());
      op.set_velBias(0.5);
      op.set_adaptiveDivs(divs[i]);
      op.set_adaptiveRings(rings[i]);
      op.set_adaptiveDepth(depth[i]);
      crowd.setObstacleAvoidanceParams(i, op);
      R.destroy(op);
    }
    this.crowd = crowd;
    return true;
  }

  // p: radius, height, acceleration, speed, separation weight, separating, quality.
  setParams(radius, height, accel, speed, separation, separating, quality) {
    const q = this.params;
    q.set_radius(radius);
    q.set_height(height);
    q.set_maxAcceleration(accel);
    q.set_maxSpeed(speed);
    q.set_collisionQueryRange(radius * 12);
    q.set_pathOptimizationRange(radius * 30);
    q.set_separationWeight(separation);
    q.set_updateFlags(ANTICIPATE_TURNS | OPTIMIZE_VIS | OPTIMIZE_TOPO | OBSTACLE_AVOIDANCE |
                      (separating ? SEPARATION : 0));
    q.set_obstacleAvoidanceType(quality);
    q.set_queryFilterType(0);
    return q;
  }

  addAgent(pos, ...p) { return this.crowd ? this.crowd.addAgent(pos, this.setParams(...p)) : -1; }
  updateAgent(idx, ...p) { if (this.crowd) this.crowd.updateAgentParameters(idx, this.setParams(...p)); }
  removeAgent(idx) { if (this.crowd) this.crowd.removeAgent(idx); }
  moveTarget(idx, pos, ext) {
    const at = this.nearest(pos[0], pos[1], pos[2], ext[0], ext[1], ext[2]);
    return !!(at && this.crowd && this.crowd.requestMoveTarget(idx, at[3], at.slice(0, 3)));
  }
  resetTarget(idx) { if (this.crowd) this.crowd.resetMoveTarget(idx); }
  still(idx) {
    const ag = this.crowd.getEditableAgent(idx);
    for (let k = 0; k < 3; ++k) { ag.set_vel(k, 0); ag.set_dvel(k, 0); ag.set_nvel(k, 0); }
  }
  update(dt) { if (this.crowd) this.crowd.update(dt, null); }

  // Agent idx's state into out (AGENT_FLOATS numbers from offset o).
  read(idx, out, o) {
    const R = this.R, ag = this.crowd.getAgent(idx);
    const n = ag.get_ncorners();
    out[o] = ag.get_active() ? 1 : 0;
    out[o + 1] = ag.get_state();
    out[o + 2] = ag.get_targetState() === R.DT_CROWDAGENT_TARGET_VALID ? 1 : 0;
    out[o + 3] = n;
    out[o + 4] = n > 0 && (ag.get_cornerFlags(n - 1) & R.DT_STRAIGHTPATH_END) ? 1 : 0;
    for (let k = 0; k < 3; ++k) {
      out[o + 5 + k] = ag.get_npos(k);
      out[o + 8 + k] = ag.get_vel(k);
      out[o + 11 + k] = ag.get_targetPos(k);
    }
    for (let i = 0; i < n * 3; ++i) out[o + 14 + i] = ag.get_cornerVerts(i);
  }
}

// Loads the wasm module (its .wasm beside it) and gives the object the game drives.
export async function load(moduleUrl, options = {}) {
  const factory = (await import(moduleUrl)).default;
  const R = await factory(options);
  return new Navigation(R);
}
