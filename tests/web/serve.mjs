// The browser build's local server: the built page on 127.0.0.1 only, with the
// cross-origin isolation headers that wasm threads (SharedArrayBuffer) need, and a
// remote-configuration document at /remote-config.json for ?remote=. Each file goes out
// as the build's brotli or gzip copy when the browser takes it (frontend/web/bundle.mjs
// makes them), and is revalidated on each visit (the service worker keeps the offline copy).
// Usage: node tests/web/serve.mjs DIR [PORT]   (PORT 0: any free port; a taken port: the
//        next free one; prints the address)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".png": "image/png", ".webmanifest": "application/manifest+json" };
const remote = JSON.stringify({ config_level_open: "1,2,3,4,5,6,7,8,9" });

// The encodings a request accepts, best first, among those the build stores.
function encodings(req) {
  const accepted = String(req.headers["accept-encoding"] || "").split(",").map((e) => e.trim().split(";")[0]);
  return [["br", ".br"], ["gzip", ".gz"]].filter(([name]) => accepted.includes(name));
}

export function serve(dir, listenPort, tries = 20) {
  dir = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const headers = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp",
                      "Cache-Control": "no-cache" };
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname === "/remote-config.json") {
      res.writeHead(200, { ...headers, "Cache-Control": "no-store", "Content-Type": types[".json"] });
      res.end(remote);
      return;
    }
    const file = path.join(dir, url.pathname === "/" ? "index.html" : path.normalize(url.pathname));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, headers);
      res.end("not found");
      return;
    }
    const type = types[path.extname(file)] || "application/octet-stream";
    let send = file;
    const out = { ...headers, "Content-Type": type, "Vary": "Accept-Encoding" };
    for (const [name, suffix] of encodings(req)) {
      if (fs.existsSync(file + suffix) && fs.statSync(file + suffix).mtimeMs >= fs.statSync(file).mtimeMs) {
        send = file + suffix;
        out["Content-Encoding"] = name;
        break;
      }
    }
    out["Content-Length"] = fs.statSync(send).size;
    res.writeHead(200, out);
    if (req.method === "HEAD") res.end(); else fs.createReadStream(send).pipe(res);
  });
  return new Promise((resolve, reject) => {
    let port = listenPort;
    server.on("error", (err) => {
      if (err.code === "EADDRINUSE" && port !== 0 && port < listenPort + tries) {
        console.error(`port ${port} is taken; trying ${port + 1}`);
        server.listen(++port, "127.0.0.1");
      } else {
        reject(err);
      }
    });
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = path.resolve(process.argv[2] || "build/web");
  const port = Number(process.argv[3] ?? 8080);
  try {
    const server = await serve(root, port);
    console.log(`Ninefold in the browser: http://127.0.0.1:${server.address().port}/  (serving ${root}; Ctrl-C stops)`);
  } catch (err) {
    console.error(`cannot serve on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  }
}
