// Keeps the game's files so a page kept on the home screen starts without a network. The build writes the
// files' digest into the cache's name: a new build is a new cache, and the old one goes once the new worker
// takes over. A file the game fetches later (a language's font) is kept once it has come, so the language
// stays readable offline. The game's progress is not here (it lives in IndexedDB).
'use strict';
const kCache = 'millstone-@PAGE_VERSION@';
const kFiles = ['./', 'index.html', 'millstone.js', 'millstone.wasm', 'millstone.data', 'manifest.webmanifest',
                'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                    .then((names) => Promise.all(names.filter((name) => name.startsWith('millstone-') && name !== kCache)
                                                   .map((name) => caches.delete(name))))
                    .then(() => self.clients.claim()));
});

// The kept copy first: the files of one build never change. What is not kept goes to the network, and the
// game's fetched files are kept as they come.
const kFetchedLater = /\/Fonts\/[^/]+$/;
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((kept) => kept || fetch(event.request).then((response) => {
      if (response.ok && kFetchedLater.test(new URL(event.request.url).pathname)) {
        cache.put(event.request, response.clone());
      }
      return response;
    }))));
});
