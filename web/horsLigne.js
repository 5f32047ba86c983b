// Le travailleur hors ligne : il garde chaque version du site dans un cache à elle et sert chaque page
// depuis la version qu'elle a chargée, sans attendre le réseau.
// - Le nom d'un cache : le dossier du site (deux sites sur une même origine ne se touchent pas) et la
//   version, empreinte des fichiers construits et de ce travailleur (web/nommeCache.cmake remplace les
//   marques ci-dessous, dont l'empreinte de chaque fichier tel qu'il est servi).
// - N'est gardé que ce qui est de la version : chaque fichier vérifié sur son empreinte, la page (qu'un
//   hébergeur peut réécrire) sur les marques de version de ce qu'elle nomme ; la réponse reçue est gardée
//   telle quelle (le navigateur y garde le code compilé des scripts), une copie seulement s'il le faut
//   (redirection, « Vary: * »). Un fichier qui ne va pas fait échouer l'installation, reprise plus tard
//   sans tout télécharger de nouveau à chaque visite.
// - Les en-têtes d'une requête ne changent pas un fichier d'une version : toute recherche ignore « Vary ».
// - La page et ses scripts demandent les fichiers du jeu à leur version (« ?v= ») : chacun vient du cache de
//   cette version, jamais un echecs.js d'une version avec un echecs.wasm d'une autre.
// - Une nouvelle version s'installe en entier à côté ; le chargement suivant sert déjà sa page, de son
//   cache, par l'ancien travailleur ; cette page, une fois montrée, lui demande de prendre la main.
// - Un cache n'est effacé que si aucune page ouverte n'en a besoin (chaque page montrée dit sa version, et
//   de nouveau à chaque changement de travailleur ; une page ouverte qui ne l'a pas dite les garde tous) ;
//   un cache vidé par le navigateur est rempli de nouveau quand une page montrée de sa version le signale ;
//   sans cache ni réseau, une ligne d'erreur.
// Voisins : page.js (inscription, version de la page, relève), index.html, retrait/horsLigne.js.
'use strict';
const version = '@EMPREINTE@';
const empreintes = JSON.parse('@EMPREINTES@'); // nom → sha256, fichiers tels que servis, sauf la page
const marquees = JSON.parse('@MARQUEES@'); // ce que la page demande à sa version (« nom?v= »)
const dossier = new URL(self.registration.scope).pathname;
const prefixe = `echecs ${dossier} `;
const cacheDe = (v) => prefixe + v;
const nomCache = cacheDe(version);
const complet = '.complet'; // posé en dernier, avec la date de l'installation : le cache a tous ses fichiers
const pageDe = (id) => 'page/' + id; // dans le cache d'une version : une page ouverte la joue
// Hors des caches, dans une base à ce dossier (ce ne sont pas des fichiers du site) : la dernière
// installation manquée (« essai »), et les pages ouvertes d'une version qui n'a pas de cache ici, venues
// du réseau (« page/… »).
const nomNotes = `echecs ${dossier}`;
const jour = 24 * 3600 * 1000;
const sansVary = { ignoreVary: true };

const hex = (octets) => [...new Uint8Array(octets)].map((o) => o.toString(16).padStart(2, '0')).join('');

// La page telle qu'un hébergeur la sert (réécrite, allégée, un script ajouté) est de cette version si
// chaque fichier qu'elle nomme y est demandé à celle-ci, et aucun à une autre.
function pageDeLaVersion(texte) {
  const manquent = marquees.filter((nom) => !texte.includes(`${nom}?v=${version}`));
  const autres = [...texte.matchAll(/\?v=([0-9a-f]*)/g)].filter((m) => m[1] !== version);
  if (manquent.length || autres.length)
    return `la page n'est pas celle de la version ${version} (${manquent.concat(autres.map((m) => m[0])).join(', ')})`;
  return null;
}

// La page, à l'adresse du dossier où le joueur la prend ; à index.html si le dossier n'y répond pas.
async function demandePage() {
  const reponse = await fetch(new Request('./', { cache: 'no-cache' }));
  return reponse.ok ? reponse : fetch(new Request('index.html', { cache: 'no-cache' }));
}

// Un fichier reçu, vérifié, prêt à garder : la réponse même, sauf redirigée (Chromium refuse de servir à
// une navigation une réponse redirigée) ou marquée « Vary: * » (que le cache refuse) : une copie sans Vary.
async function recois(nom) {
  const reponse = await (nom === 'index.html' ? demandePage() : fetch(new Request(nom, { cache: 'no-cache' })));
  if (!reponse.ok)
    throw new Error(`${nom} : erreur ${reponse.status}`);
  const octets = await reponse.clone().arrayBuffer();
  const faute = nom === 'index.html' ? pageDeLaVersion(new TextDecoder().decode(octets))
    : hex(await crypto.subtle.digest('SHA-256', octets)) !== empreintes[nom] && `pas celui de la version ${version}`;
  if (faute)
    throw new Error(`${nom} : ${faute}`);
  if (!reponse.redirected && !/\*/.test(reponse.headers.get('Vary') || ''))
    return reponse;
  const entetes = new Headers(reponse.headers);
  entetes.delete('Vary');
  return new Response(octets, { status: 200, headers: entetes });
}

// Un cache effacé, chacun de ses fichiers ôté d'abord : Chromium ne rend la place d'un cache effacé
// qu'une fois lâché par tous ceux qui l'ont ouvert.
async function efface(nom) {
  const cache = await caches.open(nom);
  await Promise.all((await cache.keys()).map((r) => cache.delete(r)));
  await caches.delete(nom);
}

// Tous les fichiers, revalidés auprès du serveur et vérifiés, puis mis au cache ; rien n'y est mis si l'un
// d'eux n'est pas de cette version (un déploiement en cours).
async function remplis() {
  const noms = ['index.html', ...Object.keys(empreintes)];
  const recus = await Promise.all(noms.map(async (nom) => [nom, await recois(nom)]));
  const existait = await caches.has(nomCache);
  try {
    const cache = await caches.open(nomCache);
    await Promise.all(recus.map(([nom, reponse]) => cache.put(nom, reponse)));
    await cache.put(complet, new Response(String(Date.now())));
  } catch (erreur) {
    // Quota plein (le cache refuse, quelle qu'en soit la raison dite) : un cache fait ici, et seulement
    // lui, est ôté.
    if (!existait)
      await efface(nomCache);
    throw new DOMException(`le cache refuse la version : ${erreur.message}`, 'QuotaExceededError');
  }
}

// Les notes : lues, écrites (undefined l'efface), toutes les clés. Sans base (refusée, navigation
// privée), rien n'est noté ni lu : le travailleur fait comme avant qu'elles n'existent.
function notes(mode, faire) {
  return new Promise((ok, echec) => {
    const ouverture = indexedDB.open(nomNotes, 1);
    ouverture.onupgradeneeded = () => ouverture.result.createObjectStore('notes');
    ouverture.onerror = () => echec(ouverture.error);
    // Fini quand la transaction l'est, pas sa demande : une note écrite juste avant que l'installation
    // échoue serait perdue avec le travailleur, arrêté avant qu'elle ne soit validée.
    ouverture.onsuccess = () => {
      const base = ouverture.result;
      const transaction = base.transaction('notes', mode);
      const demande = faire(transaction.objectStore('notes'));
      transaction.oncomplete = () => { base.close(); ok(demande.result); };
      transaction.onabort = () => { base.close(); echec(transaction.error || demande.error); };
    };
  });
}
const lisNote = (cle) => notes('readonly', (n) => n.get(cle)).then((v) => v ?? null, () => null);
const ecrisNote = (cle, valeur) => notes('readwrite', (n) => (valeur === undefined ? n.delete(cle) : n.put(valeur, cle)))
  .catch(() => {});
const clesNotes = () => notes('readonly', (n) => n.getAllKeys()).catch(() => []);

// La dernière installation manquée : { version, date, fichier (celui qui n'allait pas), quota, gardees (le
// nombre de versions gardées alors), raison } ; null sinon.
async function dernierEssai() {
  return lisNote('essai');
}

// L'installation : une version manquée n'est reprise en entier qu'un jour plus tard. D'ici là, seul le
// fichier qui n'allait pas est redemandé (un déploiement qui s'achève), et après un quota plein, seulement
// une fois une version gardée partie ; sinon elle échoue aussitôt, sans rien télécharger.
async function installe() {
  const essai = await dernierEssai();
  if (essai && essai.version === version && Date.now() - essai.date < jour) {
    if (essai.quota) {
      await cedePlace();
      if ((await versionsGardees()).length >= essai.gardees)
        throw new Error(`version ${version} : pas de place pour elle à côté de celles gardées`);
    } else {
      await recois(essai.fichier).catch((erreur) => {
        console.warn(`hors ligne : la version ${version} ne s'installe toujours pas : ${erreur.message}`);
        throw erreur;
      });
    }
  }
  try {
    await remplis();
  } catch (erreur) {
    console.warn(`hors ligne : la version ${version} ne s'installe pas : ${erreur.message}`);
    // Une faute de l'hébergeur (un fichier qui ne va pas) ou de la place est notée ; un réseau coupé en
    // route ne l'est pas : la vérification suivante reprend tout.
    const fichier = ['index.html', ...Object.keys(empreintes)].find((n) => erreur.message.startsWith(n + ' : '));
    const quota = erreur.name === 'QuotaExceededError';
    if (fichier || quota) {
      const note = { version, date: essai && essai.version === version ? essai.date : Date.now(), fichier, quota,
        gardees: (await versionsGardees()).length, raison: erreur.message };
      await ecrisNote('essai', note);
    }
    throw erreur;
  }
  await ecrisNote('essai', undefined);
}

// La date d'installation d'une version gardée en entier ; 0 sinon.
const installee = async (v) => {
  const r = await caches.match(complet, { cacheName: cacheDe(v), ...sansVary });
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
  const versions = await versionsGardees();
  const dates = await Promise.all(versions.map((v) => (v === version ? 0 : installee(v)))); // à la fois
  for (const [i, v] of versions.entries()) {
    const d = dates[i];
    if (d > date) {
      plusRecente = v;
      date = d;
    }
  }
  return plusRecente;
}

self.addEventListener('install', (e) => e.waitUntil(installe()));

// Les versions que jouent les pages ouvertes du dossier, et si l'une d'elles ne l'a pas encore dite ; une
// page venue du réseau, d'une version sans cache ici, est notée à part (nomNotes).
async function versionsOuvertes() {
  const fenetres = (await self.clients.matchAll({ type: 'window', includeUncontrolled: true }))
    .filter((c) => new URL(c.url).pathname.startsWith(dossier));
  const versions = await versionsGardees();
  const jouees = new Set();
  let inconnue = false;
  for (const fenetre of fenetres) {
    const siennes = [];
    for (const v of versions)
      if (await caches.match(pageDe(fenetre.id), { cacheName: cacheDe(v) }))
        siennes.push(v);
    siennes.forEach((v) => jouees.add(v));
    inconnue ||= siennes.length === 0 && !(await lisNote(pageDe(fenetre.id)));
  }
  return { fenetres, jouees, inconnue };
}

// Une version qui n'a pas trouvé de place : les caches du dossier qu'aucune page ouverte ne joue lui
// cèdent la leur, celui du travailleur qui tient compris (ses pages viennent alors du réseau).
async function cedePlace() {
  const { jouees, inconnue } = await versionsOuvertes();
  if (inconnue)
    return;
  await Promise.all((await versionsGardees()).filter((v) => v !== version && !jouees.has(v))
    .map((v) => efface(cacheDe(v))));
}

// Les caches de ce dossier dont aucune page ouverte n'a besoin partent, et ceux des versions d'avant qu'ils
// ne portent le dossier (« echecs-… »). Une page ouverte dont on ignore la version les garde tous.
async function nettoie() {
  const { fenetres, jouees, inconnue } = await versionsOuvertes();
  const utiles = new Set([version, await versionEnAttente(), ...jouees]);
  // Les pages fermées ne comptent plus.
  const vivantes = new Set(fenetres.map((f) => pageDe(f.id)));
  const mien = (await caches.has(nomCache)) ? await caches.open(nomCache) : null; // jamais créé vide
  for (const requete of mien ? await mien.keys() : []) {
    const cle = new URL(requete.url).pathname.slice(dossier.length);
    if (cle.startsWith('page/') && !vivantes.has(cle))
      await mien.delete(requete);
  }
  for (const cle of await clesNotes())
    if (cle.startsWith('page/') && !vivantes.has(cle))
      await ecrisNote(cle, undefined);
  const noms = (await caches.keys()).filter((n) => n.startsWith('echecs-') ||
    (!inconnue && n.startsWith(prefixe) && !utiles.has(n.slice(prefixe.length))));
  await Promise.all(noms.map((n) => caches.delete(n)));
}

self.addEventListener('activate', (e) => e.waitUntil(nettoie().then(() => self.clients.claim())));

// Ce que dit une page montrée (page.js), sa version : notée dans le cache de celle-ci, pour le ménage (hors
// du chemin de la première image). Puis, à la version qui attend, s'il s'agit d'elle, de prendre la main ;
// à celle qui tient la page, de remplir de nouveau son propre cache s'il a été vidé (une page de sa
// version le dit), et de faire le ménage.
self.addEventListener('message', (e) => {
  const { montree, prendsLaMain } = e.data || {};
  if (!montree)
    return;
  const notee = notePage(e.source.id, montree).catch(() => {});
  if (prendsLaMain)
    e.waitUntil(notee.then(() => (montree === version ? self.skipWaiting() : null)));
  else
    e.waitUntil(notee.then(() => (montree === version ? installee(version) : 1))
      .then((d) => (d ? null : remplis())).catch(() => {}).then(nettoie));
});

// Une page ouverte joue cette version : notée dans son cache, s'il est là ; à part sinon.
async function notePage(id, sienne) {
  if (await caches.has(cacheDe(sienne)))
    await (await caches.open(cacheDe(sienne))).put(pageDe(id), new Response(''));
  else
    await ecrisNote(pageDe(id), sienne);
}

// Une réponse du cache nommé, en un seul appel ; un cache absent n'est pas créé vide. Les fichiers y sont
// rangés sans recherche : elle est ôtée de l'adresse, plutôt qu'ignorée (ignoreSearch fait relire au
// navigateur chaque entrée du cache, à chaque requête).
function duCache(nom, requete) {
  const adresse = new URL(typeof requete === 'string' ? requete : requete.url, self.location);
  adresse.search = '';
  return caches.match(adresse.href, { cacheName: nom, ...sansVary });
}

// Faute de page, celle-ci : la ligne d'erreur de la page, en français, et « Réessayer ».
const pageSansReseau = () => new Response('<!DOCTYPE html><html lang="fr"><meta charset="utf-8">' +
  '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Jeux d\'échec - Orbu 1A</title>' +
  '<body style="background:#ddd;font-family:sans-serif;text-align:center">' +
  '<p>Le jeu ne peut pas démarrer : pas de réseau, et ses fichiers ne sont pas gardés sur cet appareil.</p>' +
  '<p><a href="./">Réessayer</a></p></body></html>',
{ headers: { 'Content-Type': 'text/html; charset=utf-8' } });

// La page d'accueil : celle de la version qui attend, installée en entier, sinon la mienne ; le réseau
// si aucune n'est gardée en entier. Une version qui n'a pas trouvé de place à côté de la mienne est
// d'abord demandée au réseau : venue de lui, sa page laisse partir mon cache, et elle s'installe.
// Tout est lu à la fois (la note, la version qui attend, chaque cache) : une seule attente avant que la
// page parte, et non une par lecture.
async function pageAccueil(requete) {
  const gardee = (v) => (v ? Promise.all([installee(v), duCache(cacheDe(v), 'index.html')])
    .then(([date, page]) => (date ? page : null)) : null);
  const [essai, enAttente, mienne] = await Promise.all([
    self.registration.waiting ? null : dernierEssai().catch(() => null),
    versionEnAttente().then(gardee),
    gardee(version),
  ]);
  if (essai && essai.quota && essai.version !== version) {
    const reponse = await fetch(requete).catch(() => null);
    if (reponse && reponse.ok)
      return reponse;
  }
  return enAttente || mienne || fetch(requete).catch(pageSansReseau);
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
