// Where a browser frame's time goes: a Chromium trace over a few seconds of level 1 in
// bench mode, summed per process and thread and, within each, per event name (time per
// frame), so the page's own work, the GPU process's command decoding and the software
// rasteriser's threads can be told apart.
// Usage: node tests/web/trace.mjs [BUILD_DIR] [QUERY] [OUT.json]
//   QUERY is added to "level=1&ads=nofill&seed=11&bench=1"; OUT keeps the raw trace.
//   VIEW_W / VIEW_H set the page's size (default 540x960): at a tenth of each, what is
//   left of ContextVk::finishImpl (the GPU process waiting for SwiftShader) is the part
//   that does not grow with pixels (vertices, draws, the frame's own round trip).
import fs from "node:fs";
import { openBrowser, phonePage, sleep, status, waitForScene } from "./page.mjs";

const [dirArg, extra, out] = process.argv.slice(2);
const { browser, base, close } = await openBrowser(dirArg);
let code = 1;
try {
  const page = await phonePage(browser, Number(process.env.VIEW_W || 540), Number(process.env.VIEW_H || 960));
  await page.goto(base + "?level=1&ads=nofill&seed=11&bench=1" + (extra ? "&" + extra : ""));
  await waitForScene(page, 1);
  await sleep(1000);
  const cats = ["devtools.timeline", "gpu.angle", "disabled-by-default-gpu.angle", "disabled-by-default-gpu.debug", "toplevel", "gpu", "gpu.service", "viz", "cc", "blink", "v8",
                "disabled-by-default-gpu.service", "disabled-by-default-gpu.decoder", "disabled-by-default-devtools.timeline"];
  await page.tracing.start({ categories: cats });
  const f0 = (await status(page)).frames;
  await sleep(3000);
  const f1 = (await status(page)).frames;
  const buf = Buffer.from(await page.tracing.stop());
  if (out) fs.writeFileSync(out, buf);
  const frames = f1 - f0;
  const events = JSON.parse(buf.toString()).traceEvents;
  const names = {};
  for (const e of events) {
    if (e.ph === "M" && e.name === "thread_name") names[`${e.pid}/${e.tid}`] = e.args.name;
    if (e.ph === "M" && e.name === "process_name") names[`${e.pid}`] = e.args.name;
  }
  // Self time per (thread, name): complete events nest by time on one thread.
  const byThread = {};
  for (const e of events) if (e.ph === "X" && e.dur !== undefined) (byThread[`${e.pid}/${e.tid}`] ||= []).push(e);
  const rows = [];
  for (const [key, list] of Object.entries(byThread)) {
    list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const self = {};
    let top = 0;
    const stack = [];
    for (const e of list) {
      while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
      if (stack.length) self[stack[stack.length - 1].name] -= e.dur; else top += e.dur;
      self[e.name] = (self[e.name] || 0) + e.dur;
      stack.push(e);
    }
    rows.push({ key, top, self });
  }
  rows.sort((a, b) => b.top - a.top);
  console.log(`${frames} frames traced (${(3000 / frames).toFixed(2)} ms each)`);
  for (const r of rows.slice(0, 12)) {
    const pid = r.key.split("/")[0];
    console.log(`${(r.top / 1000 / frames).toFixed(2).padStart(7)} ms/frame  ${names[pid] || pid} / ${names[r.key] || r.key}`);
    const top = Object.entries(r.self).sort((a, b) => b[1] - a[1]).slice(0, 8);
    for (const [n, us] of top) if (us / 1000 / frames >= 0.05) console.log(`      ${(us / 1000 / frames).toFixed(2).padStart(6)}  ${n}`);
  }
  code = 0;
} finally {
  await close();
}
process.exit(code);
