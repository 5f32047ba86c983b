// Pour retirer le site : à poser sur le serveur à la place du horsLigne.js du site (jamais construit
// dans celui-ci). Chez un joueur qui revient, la page gardée vérifie son travailleur une fois montrée et
// trouve celui-ci : il prend la main aussitôt, vide les caches de ce dossier et ceux des versions d'avant
// qu'ils ne portent le dossier, se désinscrit et recharge les pages ouvertes, qui viennent alors du
// serveur comme à une première visite.
// Voisins : web/horsLigne.js (le travailleur qu'il remplace), docs/navigateur.md (comment héberger).
'use strict';
const dossier = new URL(self.registration.scope).pathname;

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (e) => e.waitUntil((async () => {
  const noms = await caches.keys();
  await Promise.all(noms.filter((n) => n.startsWith(`echecs ${dossier} `) || n.startsWith('echecs-'))
    .map((n) => caches.delete(n)));
  await self.registration.unregister();
  for (const fenetre of await self.clients.matchAll({ type: 'window' }))
    fenetre.navigate(fenetre.url);
})()));
