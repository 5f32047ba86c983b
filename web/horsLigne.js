// Le travailleur hors ligne : il garde chaque version du site dans un cache à elle et sert chaque page
// depuis la version qu'elle a chargée, sans attendre le réseau.
// - Le nom d'un cache : le dossier du site (deux sites sur une même origine ne se touchent pas) et la
//   version, empreinte des fichiers construits et de ce travailleur (web/nommeCache.cmake remplace les
//   marques ci-dessous, dont l'empreinte de chaque fichier tel qu'il est servi).
// - N'est gardé que ce qui est de la version : chaque fichier vérifié sur son empreinte, la réponse
//   nettoyée d'une redirection ; un fichier qui ne va pas fait échouer l'installation, reprise plus tard.
// - La page et ses scripts demandent les fichiers du jeu à leur version (« ?v= ») : chacun vient du cache de
//   cette version, jamais un echecs.js d'une version avec un echecs.wasm d'une autre.
// - Une nouvelle version s'installe en entier à côté ; le chargement suivant sert déjà sa page, de son
//   cache, par l'ancien travailleur ; cette page, une fois montrée, lui demande de prendre la main.
// - Un cache n'est effacé que si aucune page ouverte n'en a besoin (chaque page montrée dit sa version ;
//   une page ouverte qui ne l'a pas dite les garde tous) ; un cache vidé par le navigateur est
//   rempli de nouveau quand une page montrée le signale ; sans cache ni réseau, une ligne d'erreur.
// Voisins : page.js (inscription, version de la page, relève), index.html.
'use strict';
const version = '@EMPREINTE@';
const empreintes = JSON.parse('@EMPREINTES@'); // nom → sha256, fichiers tels que servis
const dossier = new URL(self.registration.scope).pathname;
const prefixe = `echecs ${dossier} `;
const cacheDe = (v) => prefixe + v;
const nomCache = cacheDe(version);
const complet = '.complet'; // posé en dernier, avec la date de l'installation : le cache a tous ses fichiers
const pageDe = (id) => 'page/' + id; // dans le cache d'une version : une page ouverte la joue

const hex = (octets) => [...new Uint8Array(octets)].map((o) => o.toString(16).padStart(2, '0')).join('');

// Tous les fichiers, revalidés auprès du serveur et vérifiés, puis mis au cache ; rien n'y est mis si l'un
// d'eux n'est pas de cette version (un déploiement en cours).
async function remplis() {
  const noms = Object.keys(empreintes);
  const recus = await Promise.all(noms.map(async (nom) => {
    const reponse = await fetch(new Request(nom, { cache: 'no-cache' }));
    if (!reponse.ok)
      throw new Error(`${nom} : erreur ${reponse.status}`);
    const octets = await reponse.arrayBuffer();
    if (hex(await crypto.subtle.digest('SHA-256', octets)) !== empreintes[nom])
      throw new Error(`${nom} : pas celui de la version ${version}`);
    // Une réponse neuve : jamais celle d'une redirection, que Chromium refuse de servir à une navigation.
    return [nom, new Response(octets, { status: 200, headers: reponse.headers })];
  }));
  const existait = await caches.has(nomCache);
  try {
    const cache = await caches.open(nomCache);
    await Promise.all(recus.map(([nom, reponse]) => cache.put(nom, reponse)));
    await cache.put(complet, new Response(String(Date.now())));
  } catch (erreur) {
    // Quota plein : un cache fait ici, et seulement lui, est ôté.
    if (!existait)
      await caches.delete(nomCache);
    throw erreur;
  }
}

// La date d'installation d'une version gardée en entier ; 0 sinon.
const installee = async (v) => {
  const r = await caches.match(complet, { cacheName: cacheDe(v) });
  return r ? Number(await r.text()) : 0;
};
const versionsGardees = async () =>
  (await caches.keys()).filter((n) => n.startsWith(prefixe)).map((n) => n.slice(prefixe.length));

// La version qui attend de prendre la main : la dernière installée en entier.
async function versionEnAttente() {
  if (!self.registration.waiting)
    return null;
  let plusRecente = null;
  let date = 0;
  for (const v of await versionsGardees()) {
    const d = v === version ? 0 : await installee(v);
    if (d > date) {
      plusRecente = v;
      date = d;
    }
  }
  return plusRecente;
}

self.addEventListener('install', (e) => e.waitUntil(remplis()));

// Les caches de ce dossier dont aucune page ouverte n'a besoin partent, et ceux des versions d'avant qu'ils
// ne portent le dossier (« echecs-… »). Une page ouverte dont on ignore la version les garde tous.
async function nettoie() {
  const fenetres = (await self.clients.matchAll({ type: 'window', includeUncontrolled: true }))
    .filter((c) => new URL(c.url).pathname.startsWith(dossier));
  const versions = await versionsGardees();
  const utiles = new Set([version, await versionEnAttente()]);
  let inconnue = false;
  for (const fenetre of fenetres) {
    const siennes = [];
    for (const v of versions)
      if (await caches.match(pageDe(fenetre.id), { cacheName: cacheDe(v) }))
        siennes.push(v);
    siennes.forEach((v) => utiles.add(v));
    inconnue ||= siennes.length === 0;
  }
  // Les pages fermées ne comptent plus.
  const vivantes = new Set(fenetres.map((f) => pageDe(f.id)));
  const mien = await caches.open(nomCache);
  for (const requete of await mien.keys()) {
    const cle = new URL(requete.url).pathname.slice(dossier.length);
    if (cle.startsWith('page/') && !vivantes.has(cle))
      await mien.delete(requete);
  }
  const noms = (await caches.keys()).filter((n) => n.startsWith('echecs-') ||
    (!inconnue && n.startsWith(prefixe) && !utiles.has(n.slice(prefixe.length))));
  await Promise.all(noms.map((n) => caches.delete(n)));
}

self.addEventListener('activate', (e) => e.waitUntil(nettoie().then(() => self.clients.claim())));

// Ce que dit une page montrée (page.js), sa version : notée dans le cache de celle-ci, pour le ménage (hors
// du chemin de la première image). Puis, à la version qui attend, s'il s'agit d'elle, de prendre la main ;
// à celle qui tient la page, de remplir de nouveau son propre cache s'il a été vidé, et de faire le ménage.
self.addEventListener('message', (e) => {
  const { montree, prendsLaMain } = e.data || {};
  if (!montree)
    return;
  const notee = notePage(e.source.id, montree).catch(() => {});
  if (prendsLaMain)
    e.waitUntil(notee.then(() => (montree === version ? self.skipWaiting() : null)));
  else
    e.waitUntil(notee.then(() => installee(version)).then((d) => (d ? null : remplis())).catch(() => {}).then(nettoie));
});

// Une page ouverte joue cette version : notée dans son cache, s'il est là.
async function notePage(id, sienne) {
  if (await caches.has(cacheDe(sienne)))
    await (await caches.open(cacheDe(sienne))).put(pageDe(id), new Response(''));
}

// Une réponse du cache nommé, en un seul appel ; un cache absent n'est pas créé vide.
const duCache = (nom, requete) => caches.match(requete, { cacheName: nom, ignoreSearch: true });

// Faute de page, celle-ci : la ligne d'erreur de la page, en français, et « Réessayer ».
const pageSansReseau = () => new Response('<!DOCTYPE html><html lang="fr"><meta charset="utf-8">' +
  '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Jeux d\'échec - Orbu 1A</title>' +
  '<body style="background:#ddd;font-family:sans-serif;text-align:center">' +
  '<p>Le jeu ne peut pas démarrer : pas de réseau, et ses fichiers ne sont pas gardés sur cet appareil.</p>' +
  '<p><a href="./">Réessayer</a></p></body></html>',
{ headers: { 'Content-Type': 'text/html; charset=utf-8' } });

// La page d'accueil : celle de la version qui attend, installée en entier, sinon la mienne ; le réseau
// si aucune n'est gardée en entier.
async function pageAccueil(requete) {
  for (const v of [await versionEnAttente(), version]) {
    if (v && await installee(v)) {
      const page = await duCache(cacheDe(v), 'index.html');
      if (page)
        return page;
    }
  }
  return fetch(requete).catch(pageSansReseau);
}

// Un fichier demandé à sa version : de son cache ; du réseau si aucun cache ne la garde (la page elle-même
// en est venue).
const fichierVersionne = async (requete, sienne) => (await duCache(cacheDe(sienne), requete)) || fetch(requete);

self.addEventListener('fetch', (e) => {
  const requete = e.request;
  const adresse = new URL(requete.url);
  if (requete.method !== 'GET' || adresse.origin !== self.location.origin)
    return;
  if (requete.mode === 'navigate' && (adresse.pathname === dossier || adresse.pathname === dossier + 'index.html')) {
    e.respondWith(pageAccueil(requete));
    return;
  }
  const sienne = adresse.searchParams.get('v');
  if (sienne) {
    e.respondWith(fichierVersionne(requete, sienne));
    return;
  }
  e.respondWith(duCache(nomCache, requete).then((r) => r || fetch(requete)));
});
