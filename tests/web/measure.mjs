// The page's figures as a phone sees them (390 x 844 CSS px at 3x, touch), for before/after
// notes: bytes transferred by an uncached load, page load to first frame (median of 5
// uncached loads), the renderer's and the GPU process's memory on level 1 (in a browser
// that has loaded nothing else, and again in the tab that made the five loads, whose
// processes still hold some of the earlier pages), the wasm heap, level 1's frame time in
// bench mode (p50 / p95), and level 1's frame rate with the CPU slowed 4x.
// Memory is read from /proc/PID/smaps_rollup: Rss (counts the pages of the browser's own
// binary that every process maps), Pss (shares them out) and private (Private_Clean +
// Private_Dirty: what the page's processes alone hold).
// Usage: node tests/web/measure.mjs [BUILD_DIR]   (QUERY=... is added to the level's address)
import fs from "node:fs";
import { openBrowser, sleep, status, waitForScene } from "./page.mjs";

const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

// Memory of the browser's largest child process of one --type: the game's own renderer
// (the browser keeps a few more, for its own pages and the service worker), or the GPU
// process. MB.
function processMemory(browser, type) {
  const root = browser.process().pid;
  let best = { rss: 0, pss: 0, priv: 0 };
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    let cmd;
    try { cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"); } catch { continue; }
    if (!cmd.includes(`--type=${type}`) || cmd.includes("--extension-process")) continue;
    const ppid = Number(fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
    const up = Number(fs.readFileSync(`/proc/${ppid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
    if (ppid !== root && up !== root) continue;
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const kib = (k) => Number(new RegExp(`^${k}:\\s+(\\d+)`, "m").exec(rollup)?.[1] || 0);
    if (kib("Rss") / 1024 > best.rss)
      best = { rss: kib("Rss") / 1024, pss: kib("Pss") / 1024, priv: (kib("Private_Clean") + kib("Private_Dirty")) / 1024 };
  }
  return best;
}

const mb = (x) => `${x.toFixed(0)} MB`;
function memoryLine(label, browser) {
  const r = processMemory(browser, "renderer"), g = processMemory(browser, "gpu-process");
  const one = (m) => `${mb(m.rss)} rss / ${mb(m.pss)} pss / ${mb(m.priv)} private`;
  console.log(`memory on level 1, ${label}: renderer ${one(r)}; gpu ${one(g)}; ` +
              `sum ${mb(r.rss + g.rss)} rss / ${mb(r.pss + g.pss)} pss / ${mb(r.priv + g.priv)} private`);
}

// Level 1 as a player first opens it, in a browser of its own: its memory and its heap.
async function freshMemory(buildDir, query) {
  const { browser, base, close } = await openBrowser(buildDir);
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    await page.goto(base + "?level=1&ads=nofill&seed=11" + query);
    await waitForScene(page, 1);
    await sleep(4000);
    memoryLine("one load in a new browser", browser);
    const h = (await status(page)).heap;
    const bytes = await page.evaluate(() => Module.wasmMemory.buffer.byteLength);
    console.log(`wasm heap: ${mb(bytes / 1048576)}` + (h ? `, of which malloc holds ${mb(h.malloc_arena / 1048576)} ` +
                `and has handed out ${mb(h.malloc_in_use / 1048576)}` : " (this build reports no more)"));
  } finally {
    await close();
  }
}

const extra = process.env.QUERY ? "&" + process.env.QUERY : "";
let code = 1;
await freshMemory(process.argv[2], extra);
const { browser, base, close } = await openBrowser(process.argv[2]);
try {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.setBypassServiceWorker", { bypass: true });
  let bytes = 0;
  cdp.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });

  const loads = [];
  let transferred = 0;
  for (let i = 0; i < 5; i++) {
    bytes = 0;
    await page.goto(base + "?ads=nofill&seed=5");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.nfFirstFrame, { timeout: 30000 });
    loads.push(await page.evaluate(() => Module.nfFirstFrame));
    await sleep(500);
    transferred = Math.max(transferred, bytes);
  }
  loads.sort((a, b) => a - b);
  console.log(`transferred: ${(transferred / 1e6).toFixed(2)} MB in an uncached load`);
  console.log(`first frame: median ${loads[2].toFixed(0)} ms (${loads.map((t) => t.toFixed(0)).join(", ")})`);

  await page.goto(base + "?level=1&ads=nofill&seed=11&bench=1" + extra);
  await waitForScene(page, 1);
  await sleep(1000);
  await page.evaluate(() => Module._nf_web_bench_reset());
  await sleep(6000);
  const s = await status(page);
  memoryLine("after the five loads in the same tab", browser);
  console.log(`phone-size frame (level 1, ${s.canvas[0]}x${s.canvas[1]} canvas): ${s.frame_count} frames, ` +
              `p50 ${s.frame_p50_ms.toFixed(2)} ms, p95 ${s.frame_p95_ms.toFixed(2)} ms`);

  // Frame rate as the player gets it: real time steps, the CPU slowed 4x.
  await page.goto(base + "?level=1&ads=nofill&seed=11" + extra);
  await waitForScene(page, 1);
  await sleep(1000);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  await sleep(1000);
  const f0 = (await status(page)).frames, t0 = Date.now();
  await sleep(5000);
  const f1 = (await status(page)).frames, t1 = Date.now();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  console.log(`4x CPU throttling: ${((f1 - f0) * 1000 / (t1 - t0)).toFixed(1)} fps on level 1`);
  code = 0;
} finally {
  await close();
}
process.exit(code);
