// Level 1's frame time in headless Chromium (software WebGL): fixed 1/60 s steps, each
// frame timed from the step until its pixels are done, over 10 s of the level after its
// first second, after three page loads timed to their first frame.
// Usage: node tests/web/bench.mjs [BUILD_DIR]
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { serve } from "./serve.mjs";

const cache = process.env.NINEFOLD_WEB_CACHE || path.join(os.homedir(), ".cache/ninefold-web");
const puppeteer = createRequire(path.join(cache, "npm") + "/")("puppeteer-core");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await serve(path.resolve(process.argv[2] || "build/web"), 0);
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", ...(process.env.CHROMIUM_GL || "--use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader").split(" ")] });
let code = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  const base = `http://127.0.0.1:${server.address().port}/`;
  // Page load to the first frame, three times (the server forbids caching: each load
  // fetches and compiles the wasm again).
  const loads = [];
  for (let i = 0; i < 3; i++) {
    await page.goto(base + "?ads=nofill&seed=5");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.nfFirstFrame, { timeout: 20000 });
    loads.push(await page.evaluate(() => Module.nfFirstFrame));
  }
  loads.sort((a, b) => a - b);
  console.log(`web load to first frame: ${loads.map((t) => t.toFixed(0)).join(", ")} ms (median ${loads[1].toFixed(0)} ms)`);
  await page.goto(base + "?level=1&ads=nofill&seed=11&bench=1");
  const status = () => page.evaluate(() => (typeof Module !== "undefined" && Module.nfFirstFrame) ? Module.status() : null);
  let s = null;
  for (let i = 0; i < 400 && !(s && s.scene === 1); i++) { await sleep(50); s = await status(); }
  if (!s || s.scene !== 1) throw new Error("level 1 did not load: " + JSON.stringify(s));
  await sleep(1000);
  await page.evaluate(() => Module._nf_web_bench_reset());
  await sleep(10000);
  s = await status();
  s.unmasked = await page.evaluate(() => {
    const g = document.createElement("canvas").getContext("webgl2");
    const ext = g && g.getExtension("WEBGL_debug_renderer_info");
    return ext ? g.getParameter(ext.UNMASKED_RENDERER_WEBGL) : "";
  });
  console.log(`web level 1: ${s.frame_count} frames at ${s.canvas[0]}x${s.canvas[1]} on ${s.renderer} (${s.unmasked || "?"}), ` +
              `p50 ${s.frame_p50_ms.toFixed(2)} ms, p95 ${s.frame_p95_ms.toFixed(2)} ms ` +
              `(p50 ${s.gpu_wait_p50_ms.toFixed(2)} ms of it waiting for the GPU)`);
  code = 0;
} finally {
  await browser.close();
  server.close();
}
process.exit(code);
