// WebGL calls per frame of the browser build, by kind: every WebGL 2 method is wrapped
// with a counter before the page's script runs, and the count over a few seconds of a
// running scene is divided by the frames drawn meanwhile. In Chromium each call is
// validated and crosses to the GPU process, so this is what a frame costs there beyond
// its pixels.
// Usage: node tests/web/gl_calls.mjs [BUILD_DIR] [QUERY ...]   e.g. "level=1" "level=0"
//   (each QUERY is a page address's query; default "level=1"; ads=nofill and seed=11
//   are added unless given)
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { serve } from "./serve.mjs";

const args = process.argv.slice(2);
const buildDir = path.resolve(args[0] || "build/web");
const queries = args.length > 1 ? args.slice(1) : ["level=1"];
const cache = process.env.NINEFOLD_WEB_CACHE || path.join(os.homedir(), ".cache/ninefold-web");
const puppeteer = createRequire(path.join(cache, "npm") + "/")("puppeteer-core");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await serve(buildDir, 0);
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", ...(process.env.CHROMIUM_GL || "--use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader").split(" ")] });
let code = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(() => {
    const counts = {};
    window.nfGlCalls = counts;
    const proto = WebGL2RenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
      const d = Object.getOwnPropertyDescriptor(proto, name);
      if (!d || typeof d.value !== "function" || name === "constructor") continue;
      const f = d.value;
      proto[name] = function (...a) {
        counts[name] = (counts[name] || 0) + 1;
        return f.apply(this, a);
      };
    }
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  for (const q of queries) {
    const params = new URLSearchParams(q);
    if (!params.has("ads")) params.set("ads", "nofill");
    if (!params.has("seed")) params.set("seed", "11");
    await page.goto(base + "?" + params.toString());
    const level = params.has("level") ? Number(params.get("level")) : 0;
    const status = () => page.evaluate(() => (typeof Module !== "undefined" && Module.nfFirstFrame) ? Module.status() : null);
    let s = null;
    for (let i = 0; i < 400 && !(s && s.scene === level); i++) { await sleep(50); s = await status(); }
    if (!s || s.scene !== level) throw new Error(`scene ${level} did not load: ` + JSON.stringify(s));
    await sleep(1500);
    const before = await page.evaluate(() => ({ frames: Module.status().frames, counts: { ...window.nfGlCalls } }));
    await sleep(3000);
    const after = await page.evaluate(() => ({ frames: Module.status().frames, counts: { ...window.nfGlCalls } }));
    const frames = after.frames - before.frames;
    const rows = Object.keys(after.counts)
      .map((k) => [k, (after.counts[k] - (before.counts[k] || 0)) / frames])
      .filter(([, n]) => n > 0)
      .sort((a, b) => b[1] - a[1]);
    const total = rows.reduce((t, [, n]) => t + n, 0);
    console.log(`web ${q}: ${total.toFixed(1)} WebGL calls per frame over ${frames} frames`);
    for (const [k, n] of rows) console.log(`  ${n.toFixed(1).padStart(7)}  ${k}`);
  }
  code = 0;
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
