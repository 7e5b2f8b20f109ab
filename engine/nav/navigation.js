// The browser build's Recast/Detour: the npm registry's wasm build (@recast-navigation/wasm)
// in a module of its own, driven from the game's C++ (engine/nav/navigation_web.cpp)
// through this object. It runs the steps of engine/nav/navigation_build.cpp and
// navigation_crowd.cpp with what the C++ hands it at each build: one table
// (navigation_table.h) holding the Recast configuration, the Detour numbers, the
// avoidance presets, where each value of an agent's state goes, and the error texts. A
// table that lacks a field or whose sizes do not add up is refused (the build fails,
// naming the field), so the two sides cannot drift apart unseen.
//
// The game's memory and the module's are two heaps: arrays cross by copying, agents'
// states come back as a few floats each frame.

// The table's fields this file reads, each a number unless listed as an array.
const TABLE_FIELDS = {
  recast: ["cs", "ch", "walkableSlopeAngle", "walkableHeight", "walkableClimb", "walkableRadius", "maxEdgeLen",
           "maxSimplificationError", "minRegionArea", "mergeRegionArea", "maxVertsPerPoly", "detailSampleDist",
           "detailSampleMaxError", "headroom"],
  detour: ["walkableHeight", "walkableRadius", "walkableClimb", "queryNodes"],
  reproject: ["cell", "above", "below"],
  crowd: ["velBias", "collisionQueryRadii", "pathOptimizationRadii"],
  agent: ["active", "state", "targetValid", "cornerCount", "lastCornerIsEnd", "npos", "vel", "target", "corners",
          "maxCorners", "count"],
  errors: ["noArea", "heightfield", "rasterise", "compact", "erosion", "distanceField", "regions", "contours",
           "polygons", "detail", "noPolygon", "detourData", "detourLoad", "query"],
};

// Why the table cannot be built with, or "" when it can.
export function checkTable(t) {
  if (!t || typeof t !== "object") return "the navigation table is not an object";
  for (const [group, fields] of Object.entries(TABLE_FIELDS)) {
    if (!t[group] || typeof t[group] !== "object") return `the navigation table has no ${group}`;
    const kind = group === "errors" ? "string" : "number";
    for (const f of fields)
      if (typeof t[group][f] !== kind || (kind === "number" && !Number.isFinite(t[group][f])))
        return `the navigation table's ${group}.${f} is not a ${kind}`;
  }
  if (!Number.isInteger(t.cachedLayouts) || t.cachedLayouts < 1) return "the navigation table's cachedLayouts is not a count";
  const presets = t.crowd.avoidance;
  if (!Array.isArray(presets) || presets.length === 0 ||
      !presets.every((p) => ["divs", "rings", "depth"].every((k) => Number.isInteger(p[k]) && p[k] > 0)))
    return "the navigation table's crowd.avoidance is not a list of presets";
  // An agent's state: five single values, three points, then the corners, in count floats.
  const a = t.agent;
  const slots = [[a.active, 1], [a.state, 1], [a.targetValid, 1], [a.cornerCount, 1], [a.lastCornerIsEnd, 1],
                 [a.npos, 3], [a.vel, 3], [a.target, 3], [a.corners, 3 * a.maxCorners]];
  const used = new Array(a.count).fill(false);
  for (const [at, n] of slots) {
    if (!Number.isInteger(at) || at < 0 || at + n > a.count) return `the navigation table's agent slots overrun its ${a.count} floats`;
    for (let i = at; i < at + n; ++i) {
      if (used[i]) return "the navigation table's agent slots overlap";
      used[i] = true;
    }
  }
  if (used.includes(false)) return "the navigation table's agent count leaves floats unused";
  return "";
}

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
  // tableText: navigation_table()'s JSON. The polygon count, or 0 (see error).
  build(verts, tris, obstacle, tableText) {
    const R = this.R, rc = this.recast;
    this.freeMesh();
    let t;
    try {
      t = JSON.parse(tableText);
    } catch (e) {
      return this.fail("the navigation table is not JSON (" + e.message + ")");
    }
    const wrong = checkTable(t);
    if (wrong) return this.fail(wrong);
    this.table = t;
    const same = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
    const hit = this.cache.findIndex((c) => c.table === tableText && same(c.verts, verts) && same(c.tris, tris) &&
                                            same(c.obstacle, obstacle));
    if (hit >= 0) {
      const c = this.cache.splice(hit, 1)[0];
      this.cache.push(c);  // most recently used last
      ++this.reused;
      return this.load(c.data) ? c.polys : 0;
    }
    const { cs, ch, walkableSlopeAngle, walkableHeight, walkableClimb, walkableRadius, maxEdgeLen,
            maxSimplificationError, minRegionArea, mergeRegionArea, maxVertsPerPoly, detailSampleDist,
            detailSampleMaxError, headroom } = t.recast;
    const E = t.errors;
    const nv = verts.length / 3, nt = tris.length / 3;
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
      const bmax = [bounds.get_bmax(0), bounds.get_bmax(1) + headroom, bounds.get_bmax(2)];
      const grid = rc.calcGridSize(bmin, bmax, cs);
      const width = grid.get_width(), height = grid.get_height();
      if (width <= 0 || height <= 0) return this.fail(E.noArea);
      const hf = rc.allocHeightfield();
      parts.push([rc.freeHeightfield, hf]);
      if (!rc.createHeightfield(ctx, hf, width, height, bmin, bmax, cs, ch))
        return this.fail(E.heightfield);
      R.HEAPU8.fill(0, areas.getDataPointer(), areas.getDataPointer() + nt);
      rc.markWalkableTriangles(ctx, walkableSlopeAngle, fv, nv, it, nt, areas);
      const ap = areas.getDataPointer();
      for (let i = 0; i < nt; ++i) if (obstacle[i]) R.HEAPU8[ap + i] = 0;
      const areaCopy = R.HEAPU8.slice(ap, ap + nt);  // for the height reprojection below
      if (!rc.rasterizeTriangles(ctx, fv, nv, it, areas, nt, hf, walkableClimb))
        return this.fail(E.rasterise);
      rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, hf);
      rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, hf);
      rc.filterWalkableLowHeightSpans(ctx, walkableHeight, hf);
      const chf = rc.allocCompactHeightfield();
      parts.push([rc.freeCompactHeightfield, chf]);
      if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, hf, chf))
        return this.fail(E.compact);
      if (!rc.erodeWalkableArea(ctx, walkableRadius, chf)) return this.fail(E.erosion);
      if (!rc.buildDistanceField(ctx, chf)) return this.fail(E.distanceField);
      if (!rc.buildRegions(ctx, chf, 0, minRegionArea, mergeRegionArea)) return this.fail(E.regions);
      const cset = rc.allocContourSet();
      parts.push([rc.freeContourSet, cset]);
      if (!rc.buildContours(ctx, chf, maxSimplificationError, maxEdgeLen, cset, R.RC_CONTOUR_TESS_WALL_EDGES))
        return this.fail(E.contours);
      const pmesh = rc.allocPolyMesh();
      parts.push([rc.freePolyMesh, pmesh]);
      if (!rc.buildPolyMesh(ctx, cset, maxVertsPerPoly, pmesh)) return this.fail(E.polygons);
      const dmesh = rc.allocPolyMeshDetail();
      parts.push([rc.freePolyMeshDetail, dmesh]);
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, detailSampleDist, detailSampleMaxError, dmesh))
        return this.fail(E.detail);
      const npolys = pmesh.get_npolys();
      if (npolys === 0) return this.fail(E.noPolygon);

      // Detour rejects polygons whose flags are zero, so every walkable one gets a flag.
      const walkable = rc.get_WALKABLE_AREA();
      for (let i = 0; i < npolys; ++i) {
        pmesh.set_flags(i, 1);
        if (pmesh.get_areas(i) === walkable) pmesh.set_areas(i, 0);
      }
      const p = new R.dtNavMeshCreateParams();
      this.builder.setPolyMeshCreateParams(p, pmesh);
      this.builder.setPolyMeshDetailCreateParams(p, dmesh);
      p.set_walkableHeight(t.detour.walkableHeight);
      p.set_walkableRadius(t.detour.walkableRadius);
      p.set_walkableClimb(t.detour.walkableClimb);
      for (let k = 0; k < 3; ++k) {
        p.set_bmin(k, pmesh.get_bmin(k));
        p.set_bmax(k, pmesh.get_bmax(k));
      }
      p.set_cs(cs);
      p.set_ch(ch);
      p.set_buildBvTree(true);
      const made = this.builder.createNavMeshData(p);
      R.destroy(p);
      if (!made.get_success()) return this.fail(E.detourData);
      const data = made.get_navMeshData();
      this.nav = new R.NavMesh();
      if (!this.nav.initSolo(data)) return this.fail(E.detourLoad);
      const tile = this.nav.getTile(0);
      const header = tile.get_header();
      this.reproject(tile, "verts", header.get_vertCount(), verts, tris, areaCopy, walkable, ch, t.reproject);
      this.reproject(tile, "detailVerts", header.get_detailVertCount(), verts, tris, areaCopy, walkable, ch, t.reproject);
      if (!this.makeQuery()) return 0;
      // The mesh owns the data it was given (the tile's header is its first bytes): that
      // block, heights reprojected, is what a later build of the same layout loads.
      const at = data.getDataPointer();
      if (R.getPointer(header) === at) {
        const size = tile.get_dataSize();
        if (this.cache.length >= t.cachedLayouts) this.cache.shift();
        this.cache.push({ verts: verts.slice(), tris: tris.slice(), obstacle: obstacle.slice(), table: tableText,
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
    if (this.detour.statusSucceed(this.query.init(this.nav, this.table.detour.queryNodes))) return true;
    this.fail(this.table.errors.query);
    return false;
  }

  // A mesh from the data of an earlier build (copied: the mesh owns what it loads).
  load(bytes) {
    const R = this.R;
    const data = new R.UnsignedCharArray();
    data.resize(bytes.length);
    R.HEAPU8.set(bytes, data.getDataPointer());
    this.nav = new R.NavMesh();
    if (!this.nav.initSolo(data)) return this.fail(this.table.errors.detourLoad);
    return this.makeQuery();
  }

  // Recast's detail heights sit up to two cell heights above the ground; each vertex is
  // put back on the highest walkable input triangle just below it (as the native build).
  reproject(tile, field, n, verts, tris, areas, walkable, ch, { cell, above, below }) {
    if (n === 0) return;
    const get = tile["get_" + field].bind(tile), set = tile["set_" + field].bind(tile);
    const pts = new Float32Array(n * 3);
    for (let i = 0; i < n * 3; ++i) pts[i] = get(i);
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
        if (h !== null && h <= p[1] + above * ch && h >= p[1] - below * ch) best = Math.max(best, h);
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
    // The avoidance presets, cheapest first, over the crowd's own defaults.
    const { avoidance, velBias } = this.table.crowd;
    const base = crowd.getObstacleAvoidanceParams(0);
    const fields = ["velBias", "weightDesVel", "weightCurVel", "weightSide", "weightToi", "horizTime", "gridSize",
                    "adaptiveDivs", "adaptiveRings", "adaptiveDepth"];
    avoidance.forEach((preset, i) => {
      const op = new R.dtObstacleAvoidanceParams();
      for (const f of fields) op["set_" + f](base["get_" + f]());
      op.set_velBias(velBias);
      op.set_adaptiveDivs(preset.divs);
      op.set_adaptiveRings(preset.rings);
      op.set_adaptiveDepth(preset.depth);
      crowd.setObstacleAvoidanceParams(i, op);
      R.destroy(op);
    });
    this.crowd = crowd;
    return true;
  }

  // p: as CrowdAgentSettings (navigation_common.h) has them, update flags and ranges
  // worked out by the C++.
  setParams(radius, height, accel, speed, separation, flags, quality, collisionRange, pathRange) {
    const q = this.params;
    q.set_radius(radius);
    q.set_height(height);
    q.set_maxAcceleration(accel);
    q.set_maxSpeed(speed);
    q.set_collisionQueryRange(collisionRange);
    q.set_pathOptimizationRange(pathRange);
    q.set_separationWeight(separation);
    q.set_updateFlags(flags);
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

  // Agent idx's state into out (the table's agent.count numbers from offset o, each in
  // its slot).
  read(idx, out, o) {
    const R = this.R, L = this.table.agent, ag = this.crowd.getAgent(idx);
    const n = Math.min(ag.get_ncorners(), L.maxCorners);
    out[o + L.active] = ag.get_active() ? 1 : 0;
    out[o + L.state] = ag.get_state();
    out[o + L.targetValid] = ag.get_targetState() === R.DT_CROWDAGENT_TARGET_VALID ? 1 : 0;
    out[o + L.cornerCount] = n;
    out[o + L.lastCornerIsEnd] = n > 0 && (ag.get_cornerFlags(n - 1) & R.DT_STRAIGHTPATH_END) ? 1 : 0;
    for (let k = 0; k < 3; ++k) {
      out[o + L.npos + k] = ag.get_npos(k);
      out[o + L.vel + k] = ag.get_vel(k);
      out[o + L.target + k] = ag.get_targetPos(k);
    }
    for (let i = 0; i < n * 3; ++i) out[o + L.corners + i] = ag.get_cornerVerts(i);
  }
}

// Loads the wasm module (its .wasm beside it) and gives the object the game drives.
export async function load(moduleUrl, options = {}) {
  const factory = (await import(moduleUrl)).default;
  const R = await factory(options);
  return new Navigation(R);
}
