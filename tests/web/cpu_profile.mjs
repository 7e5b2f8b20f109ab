// Where the page's main thread spends a bench frame: V8's sampling profile over a few
// seconds of level 1, as milliseconds per frame, self time per function and inclusive
// time for names matched by part (INCL). Wasm functions have names only in a build
// configured with -DNINEFOLD_WEB_FUNCTION_NAMES=ON (a relink, no recompile).
// Usage: node tests/web/cpu_profile.mjs [BUILD_DIR] [SECONDS]
//   INCL=a,b,c   inclusive time of every function whose name contains a, b or c
//   CALLERS=name the call chains (innermost first) under a function with exactly that name
//   TOP=n        how many self-time rows (default 30)
import { openBrowser, phonePage, sleep, status, waitForScene } from "./page.mjs";

const [dirArg, secondsArg] = process.argv.slice(2);
const { browser, base, close } = await openBrowser(dirArg);
let code = 1;
try {
  const page = await phonePage(browser);
  await page.goto(base + "?level=1&ads=nofill&seed=11&bench=1");
  await waitForScene(page, 1);
  await sleep(1000);
  const cdp = await page.target().createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  const f0 = (await status(page)).frames;
  await sleep(1000 * Number(secondsArg || 4));
  const f1 = (await status(page)).frames;
  const { profile } = await cdp.send("Profiler.stop");
  const frames = Math.max(1, f1 - f0);
  const perFrame = (us) => (us / 1000 / frames).toFixed(3).padStart(8);
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n);
  const name = (n) => n.callFrame.functionName || "(anonymous)";
  const self = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    const k = name(byId.get(profile.samples[i]));
    self.set(k, (self.get(k) || 0) + (profile.timeDeltas[i] || 0));
  }
  console.log(`${frames} frames profiled; ms per frame, self time:`);
  for (const [k, us] of [...self].sort((a, b) => b[1] - a[1]).slice(0, Number(process.env.TOP || 30)))
    console.log(perFrame(us), k.slice(0, 140));
  const parts = (process.env.INCL || "").split(",").filter(Boolean);
  if (parts.length) {
    // A sample counts once for a part however often the part recurs on its stack.
    const incl = new Map(parts.map((p) => [p, 0]));
    for (let i = 0; i < profile.samples.length; i++) {
      const hit = new Set();
      for (let n = byId.get(profile.samples[i]); n; n = parent.get(n.id))
        for (const p of parts) if (name(n).includes(p)) hit.add(p);
      for (const p of hit) incl.set(p, incl.get(p) + (profile.timeDeltas[i] || 0));
    }
    console.log("inclusive:");
    for (const [p, us] of incl) console.log(perFrame(us), p);
  }
  if (process.env.CALLERS) {
    const chains = new Map();
    for (let i = 0; i < profile.samples.length; i++) {
      const n = byId.get(profile.samples[i]);
      if (name(n) !== process.env.CALLERS) continue;
      const up = [];
      for (let p = parent.get(n.id); p && up.length < 8; p = parent.get(p.id)) up.push(name(p));
      const k = up.join(" < ");
      chains.set(k, (chains.get(k) || 0) + (profile.timeDeltas[i] || 0));
    }
    console.log(`callers of ${process.env.CALLERS}:`);
    for (const [k, us] of [...chains].sort((a, b) => b[1] - a[1]).slice(0, 10)) console.log(perFrame(us), k.slice(0, 400));
  }
  code = 0;
} finally {
  await close();
}
process.exit(code);
