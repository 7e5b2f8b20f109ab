// Level 1's frame time in headless Chromium (software WebGL): fixed 1/60 s steps, each
// frame timed from the step until its pixels are done, over 10 s of the level after its
// first second, after three page loads timed to their first frame.
// Usage: node tests/web/bench.mjs [BUILD_DIR]
import { openBrowser, phonePage, sleep, status, waitForScene } from "./page.mjs";

const { browser, base, close } = await openBrowser(process.argv[2]);
let code = 1;
try {
  const page = await phonePage(browser);
  // Page load to the first frame, three times, each fetching and compiling the wasm again
  // (no HTTP cache, and past the service worker's offline copy).
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.setBypassServiceWorker", { bypass: true });
  const loads = [];
  for (let i = 0; i < 3; i++) {
    await page.goto(base + "?ads=nofill&seed=5");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.nfFirstFrame, { timeout: 20000 });
    loads.push(await page.evaluate(() => Module.nfFirstFrame));
  }
  loads.sort((a, b) => a - b);
  console.log(`web load to first frame: ${loads.map((t) => t.toFixed(0)).join(", ")} ms (median ${loads[1].toFixed(0)} ms)`);
  await page.goto(base + "?level=1&ads=nofill&seed=11&bench=1");
  let s = await waitForScene(page, 1);
  await sleep(1000);
  await page.evaluate(() => Module._nf_web_bench_reset());
  await sleep(10000);
  s = await status(page);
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
  await close();
}
process.exit(code);
