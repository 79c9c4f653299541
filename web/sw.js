// Keeps the lab running offline after the first visit: everything it needs is
// cached at install; the build fills in the version and the file list.
const CACHE = 'mixora-@VERSION@';
const FILES = @FILES@;

// The page has just downloaded these: asked with validators, the server answers 304
// and the browser's own copy goes into the cache, not a second download.
self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE)
    .then((c) => c.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('mixora-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Only the site's own files come from the cache; everything else (the pairing
// service under the same origin, above all) goes to the network untouched.
const OWN = new Set(FILES.map((f) => new URL(f, self.registration.scope).href));
self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  url.search = '';
  url.hash = '';
  if (!OWN.has(url.href)) return;
  e.respondWith(caches.open(CACHE).then((c) => c.match(url.href).then((hit) => hit || fetch(req))));
});
