// WebGL calls per frame of the browser build, by kind: every WebGL 2 method is wrapped
// with a counter before the page's script runs, and the count over a few seconds of a
// running scene is divided by the frames drawn meanwhile. In Chromium each call is
// validated and crosses to the GPU process, so this is what a frame costs there beyond
// its pixels.
// Usage: node tests/web/gl_calls.mjs [BUILD_DIR] [QUERY ...]   e.g. "level=1" "level=0"
//   (each QUERY is a page address's query; default "level=1"; ads=nofill and seed=11
//   are added unless given)
import { openBrowser, phonePage, sleep, waitForScene } from "./page.mjs";

const args = process.argv.slice(2);
const queries = args.length > 1 ? args.slice(1) : ["level=1"];
const { browser, base, close } = await openBrowser(args[0]);
let code = 1;
try {
  const page = await phonePage(browser);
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
  for (const q of queries) {
    const params = new URLSearchParams(q);
    if (!params.has("ads")) params.set("ads", "nofill");
    if (!params.has("seed")) params.set("seed", "11");
    await page.goto(base + "?" + params.toString());
    const level = params.has("level") ? Number(params.get("level")) : 0;
    await waitForScene(page, level);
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
  await close();
}
process.exit(code);
