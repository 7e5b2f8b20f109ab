// The page's offline copy: the whole bundle cached at install, served from the cache first,
// so a second visit starts with no network. The build writes its own version and file list
// in (frontend/web/bundle.mjs): a new build is a new worker whose cache replaces the old one.
const version = "@NINEFOLD_BUILD@";
const files = @NINEFOLD_FILES@;
const cacheName = "ninefold-" + version;
const inBundle = new Set(files.map((f) => new URL(f, self.registration.scope).pathname));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("ninefold-") && n !== cacheName)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  // Anything not in the bundle (the remote configuration, say) goes to the network as usual.
  const page = request.mode === "navigate";
  if (!page && !inBundle.has(url.pathname)) return;
  // The page's address carries its options (?level=, ?seed=): one cached page serves them all.
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(page ? "./" : request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
