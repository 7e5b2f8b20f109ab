// The browser build's local server: the built page on 127.0.0.1 only, with the
// cross-origin isolation headers that wasm threads (SharedArrayBuffer) need, and a
// remote-configuration document at /remote-config.json for ?remote=.
// Usage: node tests/web/serve.mjs DIR [PORT]   (PORT 0: any free port; prints the address)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const root = path.resolve(process.argv[2] || "build/web");
const port = Number(process.argv[3] ?? 8080);
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".json": "application/json", ".png": "image/png" };
const remote = JSON.stringify({ config_level_open: "1,2,3,4,5,6,7,8,9" });

export function serve(dir, listenPort) {
  const server = http.createServer((req, res) => {
    const headers = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp",
                      "Cache-Control": "no-store" };
    const url = new URL(req.url, "http://127.0.0.1");
    if (url.pathname === "/remote-config.json") {
      res.writeHead(200, { ...headers, "Content-Type": types[".json"] });
      res.end(remote);
      return;
    }
    const file = path.join(dir, url.pathname === "/" ? "index.html" : path.normalize(url.pathname));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404, headers);
      res.end("not found");
      return;
    }
    res.writeHead(200, { ...headers, "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(listenPort, "127.0.0.1", () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(root, port);
  console.log(`Ninefold in the browser: http://127.0.0.1:${server.address().port}/  (serving ${root}; Ctrl-C stops)`);
}
