// The page as a phone meets it (390 x 844 CSS px at 3x, touch), in headless Chromium:
// what every failure shows (no IndexedDB, IndexedDB refusing to open or to write, a
// sideways phone, WebGL 2 missing, the game's module failing to load), the compressed
// responses and the page's font shipped as its atlas alone, the canvas's capped backing
// scale, the server taking the next port, the manifest and its icons, and the offline
// second visit through the service worker (and an update replacing its cache).
// Usage: node tests/web/phone_test.mjs [BUILD_DIR]
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { openBrowser, sleep } from "./page.mjs";
import { serve } from "./serve.mjs";

const buildDir = path.resolve(process.argv[2] || "build/web");
const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const sideways = { ...phone, width: 844, height: 390 };

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) failures++;
}

const { browser, base, close } = await openBrowser(buildDir);

// A fresh page (its own profile: no service worker, no stored data) with `setup` run
// before the page's own scripts.
async function phonePage(setup, viewport = phone) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (setup) await page.evaluateOnNewDocument(setup);
  return { page, context, errors };
}
const state = (page) => page.evaluate(() => ({
  frames: typeof Module !== "undefined" && Module.nfFirstFrame && Module._nf_web_status ? Module.status().frames : 0,
  status: typeof Module !== "undefined" && Module.nfFirstFrame && Module._nf_web_status ? Module.status() : null,
  notice: document.getElementById("notice").classList.contains("shown") ? document.getElementById("notice").textContent : "",
  error: document.getElementById("error").classList.contains("shown") ? document.getElementById("error").textContent : "",
  turn: getComputedStyle(document.getElementById("turn")).display !== "none",
  loading: getComputedStyle(document.getElementById("status")).display !== "none",
}));
async function until(page, test, ms = 20000) {
  const end = Date.now() + ms;
  let s = null;
  while (Date.now() < end) {
    s = await state(page).catch(() => null);
    if (s && test(s)) return { ok: true, s };
    await sleep(100);
  }
  return { ok: false, s };
}
const brief = (s) => JSON.stringify(s && { frames: s.frames, notice: s.notice, error: s.error.slice(0, 120), turn: s.turn,
                                          background: s.status?.background });

try {
  // ---- the store: the game plays on, and says progress is not kept ----
  const stores = [
    { what: "no IndexedDB", setup: () => Object.defineProperty(window, "indexedDB", { value: undefined }) },
    { what: "IndexedDB refuses to open (throws)",
      setup: () => { IDBFactory.prototype.open = function() { throw new DOMException("refused", "SecurityError"); }; } },
    { what: "IndexedDB refuses to open (an error event)",
      setup: () => {
        IDBFactory.prototype.open = function() {
          const req = { error: new DOMException("refused", "UnknownError") };
          setTimeout(() => req.onerror && req.onerror({ target: req, preventDefault() {} }), 10);
          return req;
        };
      } },
  ];
  for (const c of stores) {
    const { page, context, errors } = await phonePage(c.setup);
    await page.goto(base + "?ads=nofill&seed=5");
    const first = await until(page, (s) => s.frames > 0 && s.notice);
    await sleep(1000);
    const later = await state(page);
    check(first.ok && later.frames > first.s.frames + 10 && !later.error && !later.loading,
          `${c.what}: the game plays on`, brief(later));
    check(later.notice === "Progress can't be saved right now", `${c.what}: the notice`, JSON.stringify(later.notice));
    check(errors.length === 0, `${c.what}: no page errors`, errors.slice(0, 2).join(" | "));
    await context.close();
  }
  {
    // IndexedDB read the store in, then refuses a write: the notice comes up with the
    // save, and goes when a later write goes through.
    const { page, context } = await phonePage(null);
    await page.goto(base + "?ads=nofill&seed=5&level=1&autoplay=win");
    const up = await until(page, (s) => s.frames > 0);
    check(up.ok && !up.s.notice, "IndexedDB at hand: no notice", brief(up.s));
    await page.evaluate(() => {
      window.nfRealTransaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function() { throw new DOMException("refused", "QuotaExceededError"); };
    });
    const refused = await until(page, (s) => s.notice, 90000);
    const failed = await page.evaluate(() => Module.nfSyncFailures || 0);
    check(refused.ok && failed > 0 && refused.s.notice === "Progress can't be saved right now",
          "a write IndexedDB refuses shows the notice", `${failed} failed syncs; ${brief(refused.s)}`);
    await page.evaluate(() => {
      IDBDatabase.prototype.transaction = window.nfRealTransaction;
      // The next save writes again (the bot plays on: its results are saves).
    });
    const cleared = await until(page, (s) => !s.notice, 90000);
    check(cleared.ok, "the notice goes when a write goes through", brief(cleared.s));
    await context.close();
  }

  // ---- a phone held sideways: the card, the game waiting behind it ----
  {
    const { page, context } = await phonePage(null, sideways);
    await page.goto(base + "?ads=nofill&seed=5&level=1");
    // The level waits behind the card too: only frames come.
    const turned = await until(page, (s) => s.frames > 0);
    await sleep(500);
    let s = await state(page);
    check(turned.ok && s.turn && s.status.turned && s.status.background, "sideways: the turn card, the game paused",
          brief(s));
    const t0 = s.status.time;
    await sleep(700);
    s = await state(page);
    check(s.status.time - t0 < 0.05, "sideways: game time stands still", `${(s.status.time - t0).toFixed(3)} s`);
    await page.setViewport(phone);
    const upright = await until(page, (x) => !x.turn && !x.status.background, 5000);
    const t1 = upright.s.status.time;
    await sleep(700);
    s = await state(page);
    check(upright.ok && s.status.time - t1 > 0.3, "turned upright: the card goes, the game runs", brief(s));
    await context.close();
  }

  // ---- a start that fails shows why and what to do, never a blank canvas ----
  const starts = [
    { what: "no WebGL 2", expect: /WebGL 2/,
      setup: () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
          return kind === "webgl2" ? null : real.call(this, kind, ...rest);
        };
      } },
    { what: "the game's module does not load", expect: /Reload the page/, block: /index\.wasm/ },
  ];
  for (const c of starts) {
    const { page, context } = await phonePage(c.setup);
    if (c.block) {
      await page.setRequestInterception(true);
      page.on("request", (r) => (c.block.test(r.url()) ? r.abort() : r.continue()));
    }
    await page.goto(base + "?ads=nofill&seed=5");
    const shown = await until(page, (s) => s.error, 15000);
    check(shown.ok && c.expect.test(shown.s.error) && !shown.s.loading, `${c.what}: the page says what to do`,
          brief(shown.s));
    await context.close();
  }

  // ---- compressed responses; the font shipped as its atlas alone ----
  const get = (url, encoding) => new Promise((resolve, reject) => {
    http.get(url, { headers: { "Accept-Encoding": encoding } }, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
  const wasm = fs.readFileSync(path.join(buildDir, "index.wasm"));
  for (const [encoding, expect, decode] of [["br, gzip", "br", zlib.brotliDecompressSync],
                                            ["gzip", "gzip", zlib.gunzipSync],
                                            ["identity", undefined, (b) => b]]) {
    const r = await get(base + "index.wasm", encoding);
    const same = r.body.length > 0 && decode(r.body).equals(wasm);
    check(r.headers["content-encoding"] === expect && same && r.headers.vary === "Accept-Encoding",
          `index.wasm asked with ${encoding}`,
          `${r.headers["content-encoding"] || "plain"}, ${r.body.length} bytes (${wasm.length} raw), body ${same ? "same" : "differs"}`);
  }
  {
    const { page, context } = await phonePage(null);
    const sent = {};
    page.on("response", (r) => { sent[new URL(r.url()).pathname] = r.headers()["content-encoding"] || "plain"; });
    await page.goto(base + "?ads=nofill&seed=5");
    await until(page, (s) => s.frames > 0);
    const names = ["/", "/index.js", "/index.wasm", "/recast/recast-navigation.wasm.wasm"];
    check(names.every((n) => sent[n] === "br"), "the page's files come brotli-compressed",
          names.map((n) => `${n} ${sent[n]}`).join(", "));
    // A run of the font file's glyph outlines would be in the wasm if the file were embedded.
    const ttf = fs.readFileSync("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const probe = ttf.subarray(Math.floor(ttf.length / 2), Math.floor(ttf.length / 2) + 64);
    const text = await page.evaluate(() => ({ canvas: Module.status().canvas }));
    check(wasm.indexOf(probe) < 0, "the wasm holds no font file (its atlas alone)");
    // The backing store stops at 2x CSS pixels on a 3x screen.
    const css = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return [r.width, r.height];
    });
    check(text.canvas[0] === Math.round(css[0] * 2) && text.canvas[1] === Math.round(css[1] * 2),
          "canvas pixels at 2x CSS on a 3x phone", `${text.canvas} for ${css} CSS px`);
    await context.close();
  }

  // ---- the scene's scale follows the frames' pace; the interface stays at the canvas's ----
  {
    const { page, context } = await phonePage(null);
    await page.goto(base + "?ads=nofill&seed=11&level=1");
    const up = await until(page, (s) => s.frames > 0 && s.status.scene === 1);
    // Frames made late by a fixed 30 ms of work on the page's own thread each frame: a CPU
    // throttle would leave a fast machine's frames on time, and a very slow one's past the
    // stall cut-off, where pace is not judged.
    await page.evaluate(() => {
      window.__spin = true;
      const spin = () => {
        if (!window.__spin) return;
        const t = performance.now();
        while (performance.now() - t < 30) {}
        requestAnimationFrame(spin);
      };
      requestAnimationFrame(spin);
    });
    const slowed = await until(page, (s) => s.status.scene_pixels[0] < s.status.canvas[0], 30000);
    await page.evaluate(() => { window.__spin = false; });
    check(up.ok && slowed.ok && slowed.s.status.scene_pixels[0] >= slowed.s.status.canvas[0] / 2,
          "frames behind (30 ms of other work a frame): the scene drops below the canvas's pixels, not under 1 a CSS pixel",
          `scene ${slowed.s?.status.scene_pixels}, canvas ${slowed.s?.status.canvas}`);
    // A fixed scale, smaller than the canvas: still drawn, stretched over it.
    await page.goto(base + "?ads=nofill&seed=11&level=1&scene_ratio=1&keep=1");
    const fixed = await until(page, (s) => s.frames > 30 && s.status.scene === 1);
    await sleep(500);
    const look = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const probe = document.createElement("canvas");
      probe.width = c.width; probe.height = c.height;
      const g = probe.getContext("2d");
      g.drawImage(c, 0, 0);
      // The scene's rows: distinct colours, and no black band where a stretch fell short.
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      let black = 0;
      for (let y = Math.floor(c.height * 0.35); y < c.height * 0.65; y += 3)
        for (let x = 0; x < c.width; x += 3) {
          const i = (y * c.width + x) * 4;
          seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
          if (d[i] + d[i + 1] + d[i + 2] < 10) black++;
        }
      const right = (Math.floor(c.height / 2) * c.width + c.width - 2) * 4;
      return { colours: seen.size, black, edge: d[right] + d[right + 1] + d[right + 2] };
    });
    check(fixed.ok && fixed.s.status.scene_pixels[0] * 2 === fixed.s.status.canvas[0] && look.colours > 20 && look.edge > 10,
          "a scene at 1 pixel per CSS pixel fills the 2x canvas",
          `scene ${fixed.s?.status.scene_pixels}, canvas ${fixed.s?.status.canvas}, ${JSON.stringify(look)}`);
    await context.close();
  }

  // ---- the server takes the next port when its own is taken ----
  {
    const first = await serve(buildDir, 0);
    const taken = first.address().port;
    const second = await serve(buildDir, taken);
    check(second.address().port > taken && second.address().port <= taken + 20,
          "a taken port: the server takes the next free one", `${taken} -> ${second.address().port}`);
    first.close();
    second.close();
  }

  // ---- installable: the manifest and its icons ----
  {
    const { page, context } = await phonePage(null);
    await page.goto(base + "?ads=nofill&seed=5");
    await until(page, (s) => s.frames > 0);
    const m = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const icons = [];
      for (const i of manifest.icons) {
        const img = new Image();
        img.src = new URL(i.src, link.href).href;
        await img.decode();
        icons.push({ sizes: i.sizes, got: `${img.naturalWidth}x${img.naturalHeight}` });
      }
      return { manifest, icons };
    });
    check(m.manifest.name === "Ninefold" && m.manifest.display === "standalone" && m.manifest.orientation === "portrait",
          "the manifest: name, standalone, portrait", JSON.stringify(m.manifest).slice(0, 160));
    check(m.icons.length >= 2 && m.icons.some((i) => i.sizes === "512x512") && m.icons.every((i) => i.sizes === i.got),
          "the manifest's icons load at their sizes", JSON.stringify(m.icons));
    await context.close();
  }

  // ---- offline: a second visit with no network draws the game; an update replaces the cache ----
  {
    // A copy of the bundle, so the update can be made without touching the build.
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), "ninefold-offline-"));
    fs.cpSync(buildDir, copy, { recursive: true, filter: (f) => !/CMakeFiles|\.a$|embedded|host|\.ninja/.test(f) });
    const server = await serve(copy, 0);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const { page, context } = await phonePage(null);
    const cdp = await page.createCDPSession();
    await page.goto(url + "?ads=nofill&seed=5&keep=1");
    const ready = await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === "activated" && (await caches.keys()).length > 0;
    }, { timeout: 30000 }).then(() => true, () => false);
    const firstCaches = await page.evaluate(() => caches.keys());
    check(ready && firstCaches.length === 1, "the service worker cached the bundle", JSON.stringify(firstCaches));
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload();
    const drawn = await until(page, (s) => s.frames > 30 && s.status.scene > 1);
    const colours = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const probe = document.createElement("canvas");
      probe.width = 130; probe.height = 231;
      const g = probe.getContext("2d");
      g.drawImage(c, 0, 0, probe.width, probe.height);
      const d = g.getImageData(0, 0, probe.width, probe.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      return seen.size;
    });
    const isolated = await page.evaluate(() => crossOriginIsolated);
    check(drawn.ok && colours > 20 && isolated, "offline second visit: the game draws",
          `${colours} colours, isolated ${isolated}, ${brief(drawn.s)}`);
    // A new build: its worker's cache replaces the old one.
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const sw = path.join(copy, "sw.js");
    fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/const version = "([0-9a-f]+)"/, 'const version = "$1next"'));
    for (const suffix of [".gz", ".br"]) fs.rmSync(sw + suffix, { force: true });
    await page.reload();
    const replaced = await page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old ? names : null;
    }, { timeout: 30000 }, firstCaches[0]).then((h) => h.jsonValue(), () => null);
    const after = await page.evaluate(() => caches.keys());
    check(!!replaced && after[0] === firstCaches[0] + "next", "an update's worker replaces the cache",
          `${JSON.stringify(firstCaches)} -> ${JSON.stringify(after)}`);
    await context.close();
    server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
} finally {
  await close();
}
console.log(failures ? `${failures} phone check(s) failed` : "all phone checks passed");
process.exit(failures ? 1 : 0);
