// What the browser tools share: the page served from a build folder, the system Chromium
// (headless, software WebGL, touch emulated) and a portrait phone-sized page.
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { serve } from "./serve.mjs";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// CHROMIUM_GL replaces Chromium's GL switches (default: SwiftShader through ANGLE).
export async function openBrowser(buildDir) {
  const cache = process.env.NINEFOLD_WEB_CACHE || path.join(os.homedir(), ".cache/ninefold-web");
  const puppeteer = createRequire(path.join(cache, "npm") + "/")("puppeteer-core");
  const server = await serve(path.resolve(buildDir || "build/web"), 0);
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
    args: ["--no-sandbox", ...(process.env.CHROMIUM_GL || "--use-gl=angle --use-angle=swiftshader --enable-unsafe-swiftshader").split(" ")] });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return { browser, server, base, close: async () => { await browser.close(); server.close(); } };
}

export async function phonePage(browser, width = 540, height = 960) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
  return page;
}

// The game's status once its first frame is drawn, else null.
export const status = (page) =>
  page.evaluate(() => (typeof Module !== "undefined" && Module.nfFirstFrame) ? Module.status() : null);

// Waits up to 20 s for the page to show scene `scene`; throws with the last status if not.
export async function waitForScene(page, scene) {
  let s = null;
  for (let i = 0; i < 400 && !(s && s.scene === scene); i++) { await sleep(50); s = await status(page); }
  if (!s || s.scene !== scene) throw new Error(`scene ${scene} did not load: ` + JSON.stringify(s));
  return s;
}
