// The web app's offline start. scripts/web.sh writes this build's files and their hashes into BUILD;
// the cache is named for them, so each build has its own. Installing fills it with what the game
// needs to start (the page, the game, the first content) and takes over every other file of this
// build that an older cache already holds unchanged; content packages fetched later are kept as they
// come. A new build waits until the page's next start (the page then asks it to take over), so a
// level in play never changes under the player; taking over drops the older caches. Addresses that
// are not files of the build (remote settings, analytics, the content catalogue, other sites) are
// left to the network.
"use strict";
const BUILD = /*BUILD*/ { id: "dev", version: "", core: {}, content: {} };
const CACHE = "mosivo-" + BUILD.id;
const TABLE = "build-files.json";  // this build's table, kept in its cache for the next build
const FILES = Object.assign({}, BUILD.content, BUILD.core);

function fileName(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || "index.html";
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

// The older caches of this game, each with its table of files.
async function olderCaches() {
  const found = [];
  for (const key of await caches.keys()) {
    if (!key.startsWith("mosivo-") || key === CACHE) continue;
    const cache = await caches.open(key);
    const table = await cache.match(TABLE);
    if (!table) continue;
    try {
      found.push({ cache: cache, files: await table.json() });
    } catch (error) {
      // a damaged table: nothing is taken over from that cache
    }
  }
  return found;
}

// The first 16 hexadecimal digits of the SHA-256 of a response's body, as the build's table has them.
async function hashOf(response) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await response.arrayBuffer()));
  return Array.from(digest.slice(0, 8), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function install() {
  const cache = await caches.open(CACHE);
  const older = await olderCaches();
  const takeOver = async (name) => {
    for (const old of older) {
      if (old.files[name] !== FILES[name]) continue;
      const response = await old.cache.match(name);
      if (response) {
        await cache.put(name, response);
        return true;
      }
    }
    return false;
  };
  for (const name of Object.keys(BUILD.core)) {
    if (!(await takeOver(name))) {
      // Asked again of the server, which answers "not modified" for what the page has just loaded.
      const response = await fetch(new Request(name, { cache: "no-cache" }));
      if (!response.ok) throw new Error(name + ": HTTP " + response.status);
      // A file of another build (the server changed under the install): this one is not kept.
      if ((await hashOf(response.clone())) !== FILES[name]) throw new Error(name + ": not this build's file");
      await cache.put(name, response);
    }
  }
  for (const name of Object.keys(BUILD.content)) await takeOver(name);
  await cache.put(TABLE, new Response(JSON.stringify(FILES), { headers: { "Content-Type": "application/json" } }));
}

self.addEventListener("install", (event) => event.waitUntil(install()));

self.addEventListener("message", (event) => {
  if (event.data === "activate") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith("mosivo-") && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const name = fileName(new URL(request.url));
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(name);
    if (kept) return kept;
    const response = await fetch(request);
    // Kept only when it is this build's file: a newer build on the server (found at the next start)
    // or a broken download is used once and not kept.
    if (response.ok && response.type === "basic" && (await hashOf(response.clone())) === FILES[name])
      await cache.put(name, response.clone());
    return response;
  })());
});
