'use strict';
// Keeps the page and the program in the browser, so that the page starts with its paintings when
// the server cannot be reached. The cache is named after this build's files: a new build comes
// with a new name, its files are cached on the next visit and the old cache goes.
const CACHE = 'quilla-dotwork-@QD_BUILD_VERSION@';
const FILES = ['./', 'index.html', 'page.js', 'app.js', 'app.wasm', 'manifest.webmanifest',
  'quilla-dotwork-32.png', 'quilla-dotwork-192.png', 'quilla-dotwork-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('quilla-dotwork-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cached copy first: it is the build this page was made with.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
