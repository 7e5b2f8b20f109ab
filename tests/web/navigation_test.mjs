// The page's Recast/Detour glue (engine/nav/navigation.js) on the npm module from the
// cache, in node, with the navigation table the page's C++ hands it (written by the web
// build from engine/nav/navigation_table.h): the scene of the native navigation test's
// walk around a wall (a 20 x 40 field, a wall across it with a gap at its right end), so
// the browser build is seen to plan and walk around an obstacle as the window build does,
// and a table that does not fit is refused. No browser needed.
// Usage: node tests/web/navigation_test.mjs [BUILD_DIR]     (default build/web)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const cache = process.env.NINEFOLD_WEB_CACHE || path.join(os.homedir(), ".cache/ninefold-web");
const dist = path.join(cache, "npm/node_modules/@recast-navigation/wasm/dist");
const here = path.dirname(new URL(import.meta.url).pathname);
const tableFile = path.join(path.resolve(process.argv[2] || "build/web"), "navigation_table.json");
if (!fs.existsSync(tableFile)) {
  console.log(`FAIL no navigation table at ${tableFile}: build the page first (cmake --build --preset web)`);
  process.exit(1);
}
const tableText = fs.readFileSync(tableFile, "utf8").trim();
const table = JSON.parse(tableText);
const { load } = await import(pathToFileURL(path.join(here, "../../engine/nav/navigation.js")).href);
const nav = await load(pathToFileURL(path.join(dist, "recast-navigation.wasm.js")).href,
                       { wasmBinary: fs.readFileSync(path.join(dist, "recast-navigation.wasm.wasm")) });

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
}

// A box's twelve triangles, each wound so its normal points out of the box (Recast takes
// an upward normal as ground).
function box(soup, centre, size, obstacle) {
  const base = soup.verts.length / 3;
  for (let i = 0; i < 8; ++i)
    for (let k = 0; k < 3; ++k) soup.verts.push(centre[k] + ((i >> k) & 1 ? 0.5 : -0.5) * size[k]);
  const faces = [[0, 2, 6, 4], [1, 3, 7, 5], [0, 1, 5, 4], [2, 3, 7, 6], [0, 1, 3, 2], [4, 5, 7, 6]];
  const v = (i) => soup.verts.slice((base + i) * 3, (base + i) * 3 + 3);
  for (const f of faces) {
    const a = v(f[0]), b = v(f[1]), c = v(f[2]);
    const mid = [0, 1, 2].map((k) => (a[k] + c[k]) / 2 - centre[k]);  // outwards
    const e1 = [0, 1, 2].map((k) => b[k] - a[k]), e2 = [0, 1, 2].map((k) => c[k] - a[k]);
    const n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]];
    const out = n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] > 0;
    const q = out ? f : [f[0], f[3], f[2], f[1]];
    soup.tris.push(base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]);
    soup.obstacle.push(obstacle, obstacle);
  }
}

const soup = { verts: [], tris: [], obstacle: [] };
box(soup, [0, -0.5, 15], [20, 1, 40], 0);
box(soup, [-1.5, 1, 12], [17, 2, 1], 1);
const build = (text = tableText) => nav.build(new Float32Array(soup.verts), new Int32Array(soup.tris),
                                              new Uint8Array(soup.obstacle), text);
const ext = [2, 4, 2];
const inWall = (x, z, reach) => x < reach && Math.abs(z - 12) < 0.5;
const points = (flat) => Array.from({ length: flat.length / 3 }, (_, i) => flat.slice(i * 3, i * 3 + 3));

// ---- a table the JS side cannot build with is refused, naming what is wrong ----
const altered = (change) => {
  const t = JSON.parse(tableText);
  change(t);
  return JSON.stringify(t);
};
const refused = [
  { what: "a table without a Recast field", text: altered((t) => delete t.recast.cs), names: "recast.cs" },
  { what: "an error text that is not text", text: altered((t) => { t.errors.noArea = 3; }), names: "errors.noArea" },
  { what: "agent slots past the agent's floats", text: altered((t) => { t.agent.count -= 1; }), names: "overrun" },
  { what: "agent floats left unused", text: altered((t) => { t.agent.count += 1; }), names: "unused" },
  { what: "two agent values in one slot", text: altered((t) => { t.agent.vel = t.agent.npos; }), names: "overlap" },
  { what: "no avoidance presets", text: altered((t) => { t.crowd.avoidance = []; }), names: "crowd.avoidance" },
  { what: "not JSON", text: "{", names: "not JSON" },
];
for (const r of refused) {
  const n = build(r.text);
  check(n === 0 && nav.error.includes(r.names), `refused: ${r.what}`, nav.error);
}

const polys = build();
check(polys > 0, "the field and its wall build a mesh", `${polys} polygons${nav.error ? ", " + nav.error : ""}`);

// ---- plans ----
const around = points(nav.findPath([-5, 0, 2], [-5, 0, 22], ext));
const cases = [
  { what: "a walk across the wall bends round its open end", path: around,
    ok: (p) => p.length >= 3 && p.every(([x, , z]) => !inWall(x, z, 6)) },
  { what: "a walk on one side of the wall is straight", path: points(nav.findPath([-5, 0, 2], [5, 0, 8], ext)),
    ok: (p) => p.length === 2 },
  { what: "no walk to a point off the field", path: points(nav.findPath([-5, 0, 2], [0, 0, 200], ext)),
    ok: (p) => p.length === 0 },
];
for (const c of cases) check(c.ok(c.path), c.what, JSON.stringify(c.path.map((p) => p.map((v) => +v.toFixed(2)))));
const over = nav.nearest(-5, 0.5, 2, 2, 4, 2);
check(over && Math.abs(over[1]) < 0.05, "mesh heights put back on the ground", over && `y ${over[1].toFixed(3)}`);

// ---- a crowd agent walks it ----
check(nav.makeCrowd(64, 1), "a crowd");
// As CrowdAgentSettings has them for a walking, separating agent of radius 0.4 (avoidance
// quality 2): every update flag, and the ranges in the table's radii.
const flags = 1 | 2 | 4 | 8 | 16;
const idx = nav.addAgent([-5, 0, 2], 0.4, 2, 8, 3, 2, flags, 2, 0.4 * table.crowd.collisionQueryRadii,
                         0.4 * table.crowd.pathOptimizationRadii);
check(idx >= 0 && nav.moveTarget(idx, [-5, 0, 22], ext), "the agent is sent across the wall");
const st = new Float32Array(table.agent.count);
const at = (st, slot) => st.subarray(slot, slot + 3);
let through = null, farthest = -Infinity;
for (let i = 0; i < 60 * 20; ++i) {
  nav.update(1 / 60);
  nav.read(idx, st, 0);
  const [x, , z] = at(st, table.agent.npos);
  farthest = Math.max(farthest, x);
  if (!through && inWall(x, z, 7)) through = [x, z];
}
const end = at(st, table.agent.npos);
check(!through, "the agent never walks through the wall", through ? `at ${through}` : `as far right as x ${farthest.toFixed(1)}`);
check(farthest > 6, "the agent goes round the open end", `x reached ${farthest.toFixed(1)}`);
check(Math.hypot(end[0] + 5, end[2] - 22) < 0.3, "the agent arrives", `at ${end[0].toFixed(2)}, ${end[2].toFixed(2)}`);

// ---- the same layout again: the mesh comes back from the cache ----
const before = nav.reused;
check(build() === polys && nav.reused === before + 1, "the same layout again reuses its mesh", `reused ${nav.reused}`);
check(JSON.stringify(points(nav.findPath([-5, 0, 2], [-5, 0, 22], ext))) === JSON.stringify(around),
      "the reused mesh plans the same walk");

console.log(failures ? `${failures} check(s) failed` : "all navigation checks passed");
process.exit(failures ? 1 : 0);
