// Pour retirer le site : à poser sur le serveur à la place du horsLigne.js du site (jamais construit
// dans celui-ci), avec index.html d'ici à la place de la page. Chez un joueur qui revient, la page gardée
// vérifie son travailleur une fois montrée et trouve celui-ci : il prend la main aussitôt, vide les caches
// de ce dossier et ceux des versions d'avant qu'ils ne portent le dossier, se désinscrit et le dit aux
// pages ouvertes : chacune se recharge, sauf une partie en cours, qui continue jusqu'à sa fin ou au mot du
// joueur (page.js). Une page d'une version qui ne sait pas l'entendre est laissée telle quelle : rien ne dit
// qu'elle n'a pas de partie en cours ; elle vient du serveur à son prochain chargement.
// Rechargée, une page vient du serveur : la page d'ici, qui dit le jeu retiré.
// Voisins : web/horsLigne.js (le travailleur qu'il remplace), web/page.js (ce qu'en fait la page),
// index.html, docs/navigateur.md (comment héberger, comment retirer).
'use strict';
const dossier = new URL(self.registration.scope).pathname;

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (e) => e.waitUntil((async () => {
  const noms = await caches.keys();
  await Promise.all(noms.filter((n) => n.startsWith(`echecs ${dossier} `) || n.startsWith('echecs-'))
    .map((n) => caches.delete(n)));
  // Et les notes du travailleur (installations manquées, pages ouvertes).
  await new Promise((fin) => { const r = indexedDB.deleteDatabase(`echecs ${dossier}`); r.onsuccess = r.onerror = r.onblocked = fin; });
  await self.registration.unregister();
  for (const fenetre of await self.clients.matchAll({ type: 'window' }))
    fenetre.postMessage({ retire: true });
})()));
