// Le travailleur hors ligne : il garde chaque version du site dans un cache à elle et sert chaque page
// depuis la version qu'elle a chargée, sans attendre le réseau.
// - Le nom d'un cache : le dossier du site (deux sites sur une même origine ne se touchent pas) et
//   l'empreinte des fichiers construits (web/nommeCache.cmake remplace les deux marques ci-dessous).
// - La page et ses scripts demandent les fichiers du jeu à leur version (« ?v= » de page.js) : chacun
//   vient du cache de cette version, jamais un echecs.js d'une version avec un echecs.wasm d'une autre.
// - Une nouvelle version s'installe en entier à côté, puis prend la main au chargement suivant, avant
//   que la page ne soit servie : sans réseau, donc aussitôt.
// Voisins : page.js (inscription une fois le jeu au repos), index.html.
'use strict';
const version = '@EMPREINTE@';
const fichiers = '@FICHIERS@'.split(' ');
const dossier = new URL(self.registration.scope).pathname;
const prefixe = `echecs ${dossier} `;
const cacheDe = (v) => prefixe + v;
const nomCache = cacheDe(version);

self.addEventListener('install', (e) => {
  // Tout ou rien (addAll) ; revalidés auprès du serveur, jamais tirés du cache HTTP sans le demander.
  // Une version plus ancienne qui prend la main pendant ce temps efface les autres caches du dossier,
  // celui-ci compris : l'installation échoue alors, et sera reprise à la prochaine vérification.
  e.waitUntil(caches.open(nomCache)
    .then((cache) => cache.addAll(fichiers.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => caches.has(nomCache))
    .then((garde) => { if (!garde) throw new Error('cache effacé pendant son remplissage'); })
    .catch((erreur) => caches.delete(nomCache).then(() => { throw erreur; })));
});

// L'ancienne version, au chargement d'une page, demande la relève : la nouvelle dit son cache et la prend.
self.addEventListener('message', (e) => {
  if (e.data !== 'prendsLaMain')
    return;
  if (e.ports[0]) // une page d'avant ne demande pas de réponse
    e.ports[0].postMessage(nomCache);
  self.skipWaiting();
});

// Seuls les autres caches de ce dossier partent.
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((noms) => Promise.all(noms.filter((n) => n.startsWith(prefixe) && n !== nomCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Le cache de la version qui attend, installée en entier ; null sans elle, ou si elle ne répond pas.
function cacheEnAttente() {
  const neuf = self.registration.waiting;
  if (!neuf)
    return Promise.resolve(null);
  return new Promise((ok) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = (m) => ok(m.data);
    neuf.postMessage('prendsLaMain', [canal.port2]);
    setTimeout(() => ok(null), 1000);
  }).then((nom) => nom && caches.has(nom).then((plein) => (plein ? nom : null)));
}

// Une réponse du cache nommé, en un seul appel ; un cache absent n'est pas créé vide.
const duCache = (nom, requete) => caches.match(requete, { cacheName: nom, ignoreSearch: true });

// La page d'accueil : le dossier lui-même, ou index.html, avec ou sans « ? » ni « # ». Une version qui
// attend la sert déjà.
async function pageAccueil(requete) {
  const nom = (await cacheEnAttente()) || nomCache;
  return (await duCache(nom, 'index.html')) || fetch(requete);
}

self.addEventListener('fetch', (e) => {
  const requete = e.request;
  const adresse = new URL(requete.url);
  if (requete.method !== 'GET' || adresse.origin !== self.location.origin)
    return;
  if (requete.mode === 'navigate' && (adresse.pathname === dossier || adresse.pathname === dossier + 'index.html')) {
    e.respondWith(pageAccueil(requete));
    return;
  }
  // Un fichier demandé à sa version vient de son cache, ou d'aucun : le réseau pourrait en donner une autre.
  const sienne = adresse.searchParams.get('v');
  if (sienne) {
    e.respondWith(duCache(cacheDe(sienne), requete).then((r) => r || (sienne === version ? fetch(requete) : Response.error())));
    return;
  }
  e.respondWith(duCache(nomCache, requete).then((r) => r || fetch(requete)));
});
