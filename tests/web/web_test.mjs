// The browser build's test: the built page (build/web) served on 127.0.0.1 and driven in
// the system Chromium (headless, software WebGL, touch emulated) through puppeteer-core.
// Checks: the page loads and draws (a canvas that is not one flat colour), the game's
// navigation walks on a Recast/Detour mesh and its crowd keeps runners apart (and it
// falls back to straight walks without the module), a hold on level 1 makes the player
// run, audio is off until the first touch and on after it, hiding the page pauses the
// game, a win reaches the store and IndexedDB, and a reload keeps the stored cash. Prints
// the load time and the level-1 frame time; with --shots DIR saves screenshots of the
// loading scene, a level start and a result panel.
// Usage: node tests/web/web_test.mjs [BUILD_DIR] [--shots DIR]
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve } from "./serve.mjs";

const args = process.argv.slice(2);
const shotsAt = args.indexOf("--shots");
const shots = shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : null;
const buildDir = path.resolve(args[0] || "build/web");
const cache = process.env.NINEFOLD_WEB_CACHE || path.join(os.homedir(), ".cache/ninefold-web");
const require = createRequire(path.join(cache, "npm") + "/");
const puppeteer = require("puppeteer-core");

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(buildDir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "ninefold-web-"));
// Sound waits for the page's first user activation, as on a phone ("user-gesture-required"
// lets a top-level page's audio start at once, so audio would run before any touch).
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, userDataDir: profile,
  args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=document-user-activation-required"] });
const page = await browser.newPage();
await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const errors = [];
page.on("pageerror", (e) => errors.push(e.message));
page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });

// Reads the page as a script of its own would, not as a user: puppeteer's page.evaluate
// runs with a user gesture, which would let the page's sound start before any touch.
const cdp = await page.createCDPSession();
async function read(fn, ...args) {
  const r = await cdp.send("Runtime.evaluate", { expression: `(${fn})(...${JSON.stringify(args)})`,
                                                 returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
  return r.result.value;
}

// Null until the first frame (and while a navigation replaces the page's script context).
const status = () => read(() =>
  (typeof Module !== "undefined" && Module._nf_web_status && Module.nfFirstFrame) ? Module.status() : null)
  .catch(() => null);
async function until(what, test, ms = 20000) {
  const end = Date.now() + ms;
  let s = null;
  while (Date.now() < end) {
    s = await status();
    if (s && test(s)) {
      console.log(`ok   ${what}`);
      return s;
    }
    await sleep(50);
  }
  check(false, what, "timed out; last status " + JSON.stringify(s));
  return s;
}
// Distinct colours on the canvas, read back from the page (?keep=1: the context keeps its buffer).
const colours = () => read(() => {
  const c = document.getElementById("canvas");
  const probe = document.createElement("canvas");
  probe.width = 135; probe.height = 240;
  const g = probe.getContext("2d");
  g.drawImage(c, 0, 0, probe.width, probe.height);
  const d = g.getImageData(0, 0, probe.width, probe.height).data;
  const seen = new Set();
  for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
  return seen.size;
});
// Walks the game's navigation plans from the player (through its find_path): one down
// the field, one to a point far off the ground.
const walks = () => read(() => {
  const p = Module.status().player;
  const path = (b) => JSON.parse(UTF8ToString(Module._nf_web_nav_path(p[0], p[1], p[2], b[0], b[1], b[2])));
  return { module: !!Module.nfNav, player: p, ahead: path([p[0], p[1], p[2] + 20]), off: path([p[0] + 200, p[1], p[2]]) };
});
async function shot(name) {
  if (!shots) return;
  fs.mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name) });
}

try {
  // ---- load, first frame, the loading scene drawn ----
  await page.goto(base + "?keep=1&ads=nofill&seed=5");
  let s = await until("first frame", (x) => x.frames >= 1);
  const load = await read(() => Module.nfFirstFrame);
  check(load > 0, "page load to first frame", `${load.toFixed(0)} ms`);
  s = await until("the loading scene", (x) => x.scene > 1);
  await sleep(300);
  const n = await colours();
  check(n > 20, "the canvas is drawn", `${n} distinct colours`);
  check(s.canvas[0] === 540 && s.canvas[1] === 960, "portrait canvas", JSON.stringify(s.canvas));
  await shot("loading.png");

  // ---- the remote configuration, fetched through the browser from the local server ----
  await page.goto(base + "?keep=1&ads=nofill&seed=5&remote=" + encodeURIComponent(base + "remote-config.json"));
  s = await until("remote configuration fetched and activated", (x) => x.remote_activated, 10000);
  check((s.remote_keys || []).includes("config_level_open"), "the remote document's keys", JSON.stringify(s.remote_keys));

  // ---- level 1: a hold makes the player run; a hidden page pauses ----
  await page.goto(base + "?keep=1&level=1&ads=nofill&seed=11");
  s = await until("level 1 loaded", (x) => x.scene === 1 && x.player);
  let w = await walks();
  const end = w.ahead[w.ahead.length - 1] || [NaN, NaN, NaN];
  check(w.module && w.ahead.length >= 2 && Math.hypot(end[0] - w.player[0], end[2] - w.player[2] - 20) < 0.5,
        "navigation: a walk down the field on the Recast/Detour mesh", JSON.stringify(w.ahead));
  check(w.off.length === 0, "navigation: no walk to a point 200 m off the ground", JSON.stringify(w.off));
  await sleep(800);
  await shot("level1-start.png");
  // The browser keeps sound off until the page is touched: nothing may start it before.
  const untouched = await status();
  check(untouched.audio === false, "audio is off before the first touch", `audio ${untouched.audio}`);
  const before = untouched.player[2];
  await page.touchscreen.touchStart(270, 650);
  await sleep(1500);
  const during = (await status()).player[2];
  check(during - before > 1.0, "a hold on level 1 makes the player run", `z ${before.toFixed(2)} -> ${during.toFixed(2)}`);
  // Held through the red light: caught, and the fail panel comes up.
  s = await until("held through a red light: level 1 failed", (x) => x.events.includes("Level_1_Fail"), 20000);
  await sleep(600);
  await shot("result-fail.png");
  await page.touchscreen.touchEnd();
  await until("audio is on after the first touch", (x) => x.audio === true, 3000);

  const hide = (hidden) => read((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await hide(true);
  s = await until("the page hidden sends the game to the background", (x) => x.background, 3000);
  const t0 = s.time, f0 = s.frames;
  await sleep(1000);
  s = await status();
  check(s.time - t0 < 0.05, "game time stands still while hidden", `${(s.time - t0).toFixed(3)} s in 1 s`);
  await hide(false);
  s = await until("shown again: foreground", (x) => !x.background, 3000);
  const t1 = s.time;
  await sleep(500);
  s = await status();
  check(s.time - t1 > 0.2, "game time runs again when shown", `${(s.time - t1).toFixed(2)} s in 0.5 s`);
  check(s.frames > f0, "frames kept coming");

  // ---- a win reaches the store and IndexedDB; a reload keeps the cash ----
  await page.goto(base + "?keep=1&level=1&ads=nofill&seed=3&autoplay=win");
  // Meanwhile the runners' crowd keeps them apart (radius 0.4 m each: touching at 0.8 m;
  // the straight fallback lets them run through each other).
  let gap = Infinity, samples = 0;
  s = await until("level 1 won by the bot", (x) => {
    if (x.scene === 1 && x.agent_gap !== undefined && !x.results.length) {
      gap = Math.min(gap, x.agent_gap);
      ++samples;
    }
    return x.results.length > 0 && x.commits > 0;
  }, 90000);
  check(samples > 20 && gap >= 0.6, "the crowd keeps level 1's runners apart",
        `closest ${gap.toFixed(2)} m over ${samples} samples`);
  const won = s.results[0] || "";
  check(won.includes("win"), "the bot's result", won);
  check(s.cash > 0, "the win paid cash into the store", `cash ${s.cash}, levelshow ${s.levelshow}`);
  await shot("after-win.png");  // the bot has already moved on to level 2
  await sleep(1200);
  s = await status();
  const synced = await read(() => Module.nfSyncs || 0);
  check(synced > 0, "store synced to IndexedDB", `${synced} syncs`);
  const cash = s.cash, levelshow = s.levelshow;
  await page.goto(base + "?keep=1&ads=nofill&seed=5");
  s = await until("reloaded", (x) => x.frames >= 1);
  check(s.cash === cash && s.levelshow === levelshow, "a reload keeps cash and level",
        `cash ${s.cash} (was ${cash}), levelshow ${s.levelshow} (was ${levelshow})`);

  // ---- without the Recast/Detour module: the straight-line fallback, and the level runs ----
  await page.goto(base + "?keep=1&level=1&ads=nofill&seed=11&nav=straight");
  s = await until("level 1 loaded without the navigation module", (x) => x.scene === 1 && x.player);
  w = await walks();
  check(!w.module && w.off.length === 2, "the fallback walks straight, even off the ground", JSON.stringify(w.off));
  const t2 = s.time;
  await sleep(1000);
  s = await status();
  check(s.time - t2 > 0.3, "level 1 runs on the fallback", `${(s.time - t2).toFixed(2)} s in 1 s`);

  // ---- level-1 frame time: fixed 1/60 s steps, each frame's work until the GL finishes ----
  await page.goto(base + "?level=1&ads=nofill&seed=11&bench=1");
  await until("bench level loaded", (x) => x.scene === 1);
  await sleep(1000);
  await read(() => Module._nf_web_bench_reset());
  await sleep(10000);
  s = await status();
  check(s.scene === 1 && s.frame_count > 100, "level 1 frames measured",
        `${s.frame_count} frames: p50 ${s.frame_p50_ms?.toFixed(2)} ms, p95 ${s.frame_p95_ms?.toFixed(2)} ms`);
  console.log(`web frame time level 1: p50 ${s.frame_p50_ms?.toFixed(2)} ms p95 ${s.frame_p95_ms?.toFixed(2)} ms`);
  console.log(`web load to first frame: ${load.toFixed(0)} ms`);
  const real = errors.filter((e) => !e.includes("404") && !e.includes("favicon"));
  check(real.length === 0, "no page errors", real.slice(0, 3).join(" | "));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : "all browser checks passed");
process.exit(failures ? 1 : 0);
