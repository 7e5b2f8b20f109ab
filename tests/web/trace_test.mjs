// The same game as native: a short seeded campaign played by the bots on the command line
// (--headless --autoplay --levels N --seed S --trace) and in the page (?trace=1, the same
// fixed steps, several a frame), and the two traces compared line by line: the levels and
// their results, the stored keys, the analytics events and the game's log lines. Left out
// on both sides: lines a worker thread logs ("log~worker": they race with the main
// thread's within a frame) and the page's own platform lines ("[web] ...", "[nav] ...");
// how the navigation mesh came (baked with the build natively, built at start in the
// page) is read as one word, its polygon count kept.
// Usage: node tests/web/trace_test.mjs [BUILD_DIR] [NATIVE_BIN]
//   SEEDS (default "7"), LEVELS (default 3), GOAL (win|lose, default win)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { openBrowser, sleep } from "./page.mjs";

const buildDir = path.resolve(process.argv[2] || "build/web");
const native = path.resolve(process.argv[3] || "build/release/ninefold");
const seeds = (process.env.SEEDS || "7").split(/[ ,]+/).map(Number);
const levels = Number(process.env.LEVELS || 3);
const goal = process.env.GOAL || "win";
if (!fs.existsSync(native)) {
  console.log(`trace: skipped (no native build at ${native})`);
  process.exit(0);
}

// Lines both runs keep, with the data folder named alike.
function comparable(text, dataDir) {
  return text.split("\n").filter((l) => l && !l.includes(" log~worker ") && !l.includes(" log [web]") &&
                                        !l.includes(" log [nav]"))
    .map((l) => l.split(dataDir).join("DATADIR").replace(/Navigation mesh (baked|built|reused):/, "Navigation mesh ready:"));
}

let failures = 0;
const { browser, base, close } = await openBrowser(buildDir);
try {
  for (const seed of seeds) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ninefold-trace-"));
    const nativeTrace = comparable(execFileSync(native, ["--headless", `--autoplay=${goal}`, "--levels", String(levels),
      "--seed", String(seed), "--trace", "--data-dir", dir], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"],
      maxBuffer: 64 << 20 }), dir);
    fs.rmSync(dir, { recursive: true, force: true });

    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await page.goto(base + `?seed=${seed}&autoplay=${goal}&levels=${levels}&trace=1&steps=8&ads=fill`);
    const end = Date.now() + 300000;
    let done = false;
    while (!done && Date.now() < end) {
      await sleep(500);
      done = await page.evaluate(() => typeof Module !== "undefined" && !!Module._nf_web_done && Module._nf_web_done() === 1)
        .catch(() => false);
    }
    const webTrace = comparable(await page.evaluate(() => UTF8ToString(Module._nf_web_trace())), "/store");
    await context.close();

    let at = 0;
    while (at < nativeTrace.length && at < webTrace.length && nativeTrace[at] === webTrace[at]) at++;
    const same = done && at === nativeTrace.length && at === webTrace.length;
    const results = (t) => t.filter((l) => l.startsWith("level ")).join("; ");
    console.log(`${same ? "ok  " : "FAIL"} seed ${seed}, ${levels} levels (${goal}): ` +
                (same ? `${nativeTrace.length} lines the same`
                      : `${done ? "" : "the page's run did not end; "}first difference at line ${at + 1} of ` +
                        `${nativeTrace.length} native / ${webTrace.length} page`));
    if (!same) {
      failures++;
      console.log(`     native: ${nativeTrace[at] ?? "(end)"}\n     page:   ${webTrace[at] ?? "(end)"}`);
      console.log(`     native results: ${results(nativeTrace)}\n     page results:   ${results(webTrace)}`);
      if (process.env.TRACE_OUT) {
        fs.writeFileSync(`${process.env.TRACE_OUT}/native_${seed}.txt`, nativeTrace.join("\n") + "\n");
        fs.writeFileSync(`${process.env.TRACE_OUT}/page_${seed}.txt`, webTrace.join("\n") + "\n");
      }
    }
  }
} finally {
  await close();
}
process.exit(failures ? 1 : 0);
