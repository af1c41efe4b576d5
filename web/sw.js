// The web game's service worker: it keeps every file of one build in a cache named after
// the build, so that the game starts and plays its single-player modes with the network
// off. The page is asked of the network first (a new build is seen at once) and taken from
// the cache when the network fails or hangs; every other file of the build has a
// content-hashed name and is answered from the cache. A new build brings a new worker,
// which caches its files, takes over and removes the caches of older builds. The game
// server's endpoints, its catalogue and their pictures are never cached here.
"use strict";

const CACHE = "quillmere-" + BUILD;
const PAGE = new URL("./", self.location).href;
const KEPT = new Set(FILES.map((file) => new URL(file, self.location).href));
// How long the page may take from the network before the cached one is shown.
const PAGE_WAIT_MS = 3000;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll([...KEPT])).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith("quillmere-") && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

function pageFromNetwork(request) {
  const cached = () => caches.open(CACHE).then((cache) => cache.match(PAGE));
  // The cache keeps the page of its own build, whose files it holds; a newer page from the
  // network comes with its own worker and cache.
  const network = fetch(request).then((answer) => {
    if (!answer.ok) throw new Error("status " + answer.status);
    return answer;
  });
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS));
  return Promise.race([network, late.then(cached).then((page) => page || network)])
    .catch(() => cached().then((page) => page || Response.error()));
}

function fromCache(request) {
  return caches.open(CACHE).then((cache) => cache.match(request).then((hit) => hit || fetch(request).then((answer) => {
    if (answer.ok) cache.put(request, answer.clone());
    return answer;
  })));
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(pageFromNetwork(request));
  } else if (KEPT.has(url.href)) {
    event.respondWith(fromCache(request));
  }
});
