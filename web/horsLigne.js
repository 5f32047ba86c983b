// Le travailleur hors ligne : il garde tout le site dans un cache et le sert d'abord de là, pour jouer
// sans réseau après une visite. Le nom du cache vient d'une empreinte des fichiers construits
// (web/nommeCache.cmake remplace les deux marques ci-dessous) : une nouvelle construction remplit un
// nouveau cache en entier, puis efface l'ancien ; jamais un echecs.js d'une version avec un echecs.wasm
// d'une autre. Voisins : page.js (inscription, relève d'une version par la suivante), index.html.
'use strict';
const nomCache = 'echecs-@EMPREINTE@';
const fichiers = '@FICHIERS@'.split(' ');

self.addEventListener('install', (e) => {
  // Tout ou rien (addAll) ; revalidés auprès du serveur, jamais tirés du cache HTTP sans le demander.
  e.waitUntil(caches.open(nomCache)
    .then((cache) => cache.addAll(fichiers.map((f) => new Request(f, { cache: 'no-cache' }))))
    .catch((erreur) => caches.delete(nomCache).then(() => { throw erreur; })));
});

// La page demande la relève avant de charger le jeu (page.js).
self.addEventListener('message', (e) => {
  if (e.data === 'prendsLaMain')
    self.skipWaiting();
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((noms) => Promise.all(noms.filter((n) => n.startsWith('echecs-') && n !== nomCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Du cache d'abord, du réseau sinon ; la page d'accueil pour le dossier lui-même.
self.addEventListener('fetch', (e) => {
  const requete = e.request;
  if (requete.method !== 'GET' || new URL(requete.url).origin !== self.location.origin)
    return;
  const cle = requete.mode === 'navigate' && requete.url.split('?')[0].endsWith('/') ? 'index.html' : requete;
  e.respondWith(caches.open(nomCache)
    .then((cache) => cache.match(cle, { ignoreSearch: true }))
    .then((reponse) => reponse || fetch(requete)));
});
