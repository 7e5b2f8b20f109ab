// Finishes the built page for serving: the web app manifest and its icons
// (tools/make_icons.mjs), the service worker with this build's version and file list
// (frontend/web/sw.js), and a gzip and a brotli copy of each file the page fetches, so the
// server sends them compressed without compressing on every request.
// Usage: node frontend/web/bundle.mjs BUILD_DIR SOURCE_DIR
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [dir, source] = process.argv.slice(2).map((p) => path.resolve(p));
const { icon } = await import(path.join(source, "tools/make_icons.mjs"));

fs.mkdirSync(path.join(dir, "icons"), { recursive: true });
for (const size of [192, 512]) fs.writeFileSync(path.join(dir, `icons/icon-${size}.png`), icon(size));
const manifest = {
  name: "Ninefold", short_name: "Ninefold", description: "Nine short games, one thumb.",
  start_url: "./", scope: "./", display: "standalone", orientation: "portrait",
  background_color: "#2B2D42", theme_color: "#2B2D42",
  icons: [192, 512].map((s) => ({ src: `icons/icon-${s}.png`, sizes: `${s}x${s}`, type: "image/png", purpose: "any maskable" })),
};
fs.writeFileSync(path.join(dir, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");

// What the page fetches; the page itself is cached as "./".
const bundle = ["index.html", "index.js", "index.wasm", "index.worker.js", "navigation.js",
                "recast/recast-navigation.wasm.js", "recast/recast-navigation.wasm.wasm",
                "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"];
const hash = crypto.createHash("sha256");
for (const f of bundle) hash.update(f).update(fs.readFileSync(path.join(dir, f)));
const version = hash.digest("hex").slice(0, 16);
const files = ["./", ...bundle.filter((f) => f !== "index.html").map((f) => "./" + f)];
const worker = fs.readFileSync(path.join(source, "frontend/web/sw.js"), "utf8")
  .replace("@NINEFOLD_BUILD@", version).replace("@NINEFOLD_FILES@", JSON.stringify(files));
fs.writeFileSync(path.join(dir, "sw.js"), worker);

// Images are compressed already.
for (const f of [...bundle.filter((f) => !f.endsWith(".png")), "sw.js"]) {
  const raw = fs.readFileSync(path.join(dir, f));
  fs.writeFileSync(path.join(dir, f + ".gz"), zlib.gzipSync(raw, { level: 9 }));
  fs.writeFileSync(path.join(dir, f + ".br"), zlib.brotliCompressSync(raw, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } }));
}
console.log(`bundle: ${version}, ${bundle.length} files compressed`);
