// Les pannes du travailleur hors ligne (web/horsLigne.js) autour d'une relève, une ligne du tableau
// chacune : ce qu'elle prépare, ses chargements, en ligne ou non, et ce que chacun doit montrer. Tout
// chargement montre l'échiquier d'une seule version entière (ses fichiers demandés à la version de la
// page, echecs.js marqué d'elle), jamais une page vide ni la page d'erreur du navigateur ; chaque cache
// du dossier garde sa version entière, et il n'y en a jamais plus de deux.
// Voisins : navigateur.js (qui les passe), casHorsLigne.js (le hors ligne ordinaire), outils.js (les
// copies servies, l'état des caches), pages.js (le serveur : redirection, déploiement en cours, requêtes
// retenues).
'use strict';
const fs = require('fs');
const path = require('path');
const {
  delai, verifie, image, ecarts, largeur, decalage, attendCalme, surSites, premiereVisite, versionsDe, uneVersion,
  retiensOnglet, etatDuSite, attendsEtat,
} = require('./outils');

const racine = path.resolve(__dirname, '..', '..');
const ancienNom = 'echecs-0123456789abcdef'; // un cache nommé comme avant que le dossier n'y soit
const maintenant = () => true; // un état lu tel quel, sans l'attendre

// Ce que montre la page après « action » : 'plateau' (la première image du jeu), 'ligne' (la ligne
// d'erreur de la page, ou celle de secours), 'travailleur' (la page d'erreur du travailleur),
// 'navigateur' (celle du navigateur), 'vide' (rien de cela dans le délai). Pour l'échiquier : les pixels
// qui diffèrent de celui de départ, ses versions, la ligne d'erreur.
async function montre(page, attendu, action) {
  let rate = '';
  await action().catch((e) => { rate = e.message.split('\n')[0]; });
  if (/net::ERR_|NS_ERROR_/.test(rate) || /^(chrome-error|about:neterror)/.test(page.url()))
    return { sorte: 'navigateur', detail: rate || page.url() };
  const sorte = await page.waitForFunction(() => {
    const corps = document.body;
    const secours = document.getElementById('secours');
    if (window.premiereImage !== undefined)
      return 'plateau';
    if (corps && (corps.dataset.erreur !== undefined || (secours && getComputedStyle(secours).visibility === 'visible')))
      return 'ligne';
    return corps && !document.getElementById('canvas') && corps.innerText.includes('Réessayer') && 'travailleur';
  }, { timeout: delai, polling: 100 }).then((h) => h.jsonValue(), () => 'vide');
  if (sorte !== 'plateau')
    return { sorte, detail: await page.evaluate(() => document.body && document.body.innerText).catch(() => rate) };
  await attendCalme(page);
  const ecart = ecarts(await image(page), largeur, attendu, 640, 0, decalage, 640, 640, 0, 0).pixels;
  const erreur = await page.evaluate(() => document.body.dataset.erreur);
  return { sorte, ecart, erreur, v: await versionsDe(page) };
}

// Le déroulé d'une ligne : « t » garde les versions publiées (numéro → empreinte, empreinte → marque de son
// echecs.js), la page, l'onglet retenu, la requête retenue.
const duDossier = (e) => Object.entries(e.caches).filter(([nom]) => nom.startsWith(`echecs ${e.dossier} `));
const outilsLigne = (t) => Object.assign(t, {
  numero: (empreinte) => Number(Object.keys(t.empreintes).find((n) => t.empreintes[n] === empreinte)) || '?',
  // Les versions dont un cache est gardé, en ordre ; celles dont le cache est complet.
  gardees: (e) => duDossier(e).map(([nom]) => t.numero(nom.slice(-16))).sort(),
  completes: (e) => duDossier(e).filter(([, c]) => c.complet).map(([nom]) => t.numero(nom.slice(-16))).sort(),
  sains: (e) => duDossier(e).length <= 2 &&
    duDossier(e).every(([nom, c]) => c.marque === null || c.marque === t.marques[nom.slice(-16)]),
});

// Ce que fait chaque étape : la clé qui la nomme, ses options à côté.
const etapes = {
  // La première visite : l'échiquier, puis le travailleur qui tient la page.
  async visite(t, { visite }) {
    ({ page: t.page, fin: t.fin } = await t.ctx.ouvre({ adresse: t.sites.adresse('') }));
    await charge(t, { charge: visite }, async () => {});
    await premiereVisite(t.page);
  },
  // Un chargement (rechargement, ou « adresse » dans le dossier) qui doit montrer la version « charge »
  // (une liste : l'une d'elles) ; « attente » : s'il montre une version plus ancienne que la dernière
  // publiée, celle-ci doit ensuite s'installer et attendre ; « duServeur » : la page et ses fichiers
  // venus du réseau (du serveur, ou du cache HTTP du navigateur, que l'hébergeur de pages.js permet),
  // aucun travailleur ne la tenant ni ne servant rien, sans cache ni inscription.
  charge: (t, etape) => charge(t, etape, () => (etape.adresse === undefined ? t.page.reload({ waitUntil: 'load' })
    : t.page.goto(t.sites.adresse('') + etape.adresse, { waitUntil: 'load' }))),
  // Le serveur sans réseau (chaque connexion fermée aussitôt), ou de nouveau là.
  async horsLigne(t, { horsLigne }) {
    t.srv.reseau.horsLigne = horsLigne;
    t.srv.closeAllConnections();
  },
  // Une nouvelle version : echecs.js marqué de son numéro, ou, avec « modele », seulement le travailleur
  // changé (une ligne de commentaire de plus) ; « enCours » : ces fichiers encore servis tels qu'avant.
  async publie(t, { publie, modele, enCours }) {
    const texte = modele &&
      `${fs.readFileSync(path.join(racine, 'web/horsLigne.js'), 'utf8')}\n// Le travailleur seul change.\n`;
    const empreinte = t.sites.publie('', modele ? null : publie, { modele: texte, enCours });
    t.marques[empreinte] = modele ? t.marques[t.empreintes[publie - 1]] : publie;
    t.empreintes[publie] = empreinte;
    t.derniere = publie;
  },
  // Des règles du serveur pour un fichier (pages.js) ; null l'ôte.
  async regle(t, { regle }) {
    for (const [nom, r] of Object.entries(regle)) {
      if (r === null)
        delete t.srv.reseau.fichiers[nom];
      else
        t.srv.reseau.fichiers[nom] = r;
    }
  },
  // Les requêtes de ce fichier retenues par le serveur : l'installation qui le demande ne finira pas avant
  // l'étape « installation ».
  async retiens(t, { retiens }) {
    t.retenue = { nom: retiens, arrivee: t.srv.retiens(retiens) };
  },
  // Les requêtes retenues de ce fichier relâchées, sans rien attendre d'elles.
  relache: async (t, { relache }) => t.srv.relache(relache),
  // L'installation qui a demandé le fichier retenu, suivie depuis la page, le fichier relâché : elle doit
  // finir dans l'état « installation ».
  async installation(t, { installation }) {
    await t.retenue.arrivee;
    await t.page.waitForFunction(async () => {
      const travailleur = (await navigator.serviceWorker.getRegistration()).installing;
      if (travailleur) {
        window.issueInstallation = travailleur.state;
        travailleur.addEventListener('statechange', () => { window.issueInstallation = travailleur.state; });
      }
      return travailleur !== null;
    }, { timeout: delai, polling: 100 });
    t.srv.relache(t.retenue.nom);
    const issue = await t.page.waitForFunction(() => ['installed', 'redundant'].includes(window.issueInstallation) &&
      window.issueInstallation, { timeout: delai, polling: 100 }).then((h) => h.jsonValue(), () => 'aucune');
    verifie(`${t.nom} : l'installation de la version ${t.derniere} finit « ${installation} »`, issue === installation,
      issue);
  },
  // Tous les caches de l'origine effacés par un script de la page ; le travailleur reste inscrit.
  videCaches: (t) => t.page.evaluate(async () => { for (const nom of await caches.keys()) await caches.delete(nom); }),
  // Un cache nommé comme avant, laissé par une version d'avant.
  ancienCache: (t) => t.page.evaluate((nom) => caches.open(nom).then((c) => c.put('index.html', new Response('avant'))),
    ancienNom),
  // Un onglet retenu à la première ligne d'echecs.js ('retiens'), relâché ('relache' : il doit montrer la
  // version « montre »), fermé ('ferme').
  async onglet(t, { onglet, montre: n }) {
    if (onglet === 'retiens') {
      t.onglet = await retiensOnglet(t.ctx, t.sites.adresse(''));
      await t.page.bringToFront(); // un onglet caché ne peint pas
    } else if (onglet === 'relache') {
      juge(t, "l'onglet retenu, relâché", [n], await montre(t.onglet.page, t.ctx.attendu, () => t.onglet.relache()));
    } else {
      await t.onglet.fin();
      await t.page.bringToFront();
    }
  },
  // Le travailleur qui retire le site posé à la place de celui du site.
  retire: (t) => fs.copyFileSync(path.join(racine, 'web/retrait/horsLigne.js'),
    path.join(t.sites.dossier(''), 'horsLigne.js')),
  // Une fois « quand » vrai (par défaut « vrai » lui-même), « vrai » doit tenir.
  async etat(t, { etat, quand, vrai }) {
    const e = await attendsEtat(t.page, (lu) => (quand || vrai)(lu, t));
    verifie(`${t.nom} : ${etat}`, e !== null && vrai(e, t), JSON.stringify(e));
  },
};

// Un chargement jugé : la version montrée, les caches ; ensuite, au besoin, la dernière version qui attend.
async function charge(t, { charge: attendus, adresse, attente, duServeur }, action) {
  t.charges++;
  const libelle = `chargement ${t.charges} (${t.srv.reseau.horsLigne ? 'hors ligne' : 'en ligne'}` +
    `${adresse === undefined ? '' : ', ' + adresse})`;
  // Les réponses venues d'un travailleur pendant ce chargement, vues par le pilote.
  const parTravailleur = [];
  const guette = (r) => { if (r.fromServiceWorker()) parTravailleur.push(new URL(r.url()).pathname); };
  if (duServeur)
    t.page.on('response', guette);
  const vu = await montre(t.page, t.ctx.attendu, action).finally(() => duServeur && t.page.off('response', guette));
  const n = juge(t, libelle, [attendus].flat(), vu);
  if (vu.sorte !== 'plateau')
    return;
  const e = await etatDuSite(t.page);
  verifie(`${t.nom}, ${libelle} : chaque cache garde sa version entière, au plus deux`, t.sains(e),
    JSON.stringify(e.caches));
  if (duServeur) {
    // Rien servi par un travailleur : ni la page (son entrée de navigation), ni ses fichiers (workerStart nul,
    // et aucune réponse du pilote marquée fromServiceWorker) ; ni cache du dossier ni inscription.
    const servies = await t.page.evaluate(() => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource')).filter((r) => r.workerStart > 0)
      .map((r) => new URL(r.name).pathname));
    verifie(`${t.nom}, ${libelle} : la page et ses fichiers viennent du réseau, rien d'un travailleur`, !e.tenue &&
      !e.inscrit && t.gardees(e).length === 0 && servies.length === 0 && parTravailleur.length === 0,
    JSON.stringify({ tenue: e.tenue, inscrit: e.inscrit, gardees: t.gardees(e), servies, parTravailleur }));
  }
  if (attente && n < t.derniere) {
    const attend = await t.page.waitForFunction(
      async () => (await navigator.serviceWorker.getRegistration()).waiting !== null, { timeout: delai, polling: 100 })
      .then(() => true, () => false);
    verifie(`${t.nom}, ${libelle} : la version ${t.derniere} installée attend`, attend);
  }
}

// Ce qu'a montré un chargement contre ce qui était attendu ; rend le numéro de la version montrée.
function juge(t, libelle, attendus, vu) {
  const n = vu.v ? t.numero(vu.v.page) : null;
  verifie(`${t.nom}, ${libelle} : l'échiquier de la version ${attendus.join(' ou ')} entière`, vu.sorte === 'plateau' &&
    vu.ecart === 0 && vu.erreur === undefined && attendus.includes(n) && uneVersion(vu.v, t.marques),
  JSON.stringify({ ...vu, v: vu.v && { ...vu.v, numero: n } }));
  return n;
}

// Les pannes. Les versions sont numérotées dans l'ordre de leur publication ; 1 est le site construit.
const pannes = [
  // L'hébergeur renvoie /index.html vers le dossier (adresses nues) : le cache garde la page sans la
  // redirection, qu'un navigateur refuse de servir à une navigation ; une nouvelle version s'y installe.
  { nom: 'releveRedirigee', moteurs: ['chromium'], reseau: { redirige: true }, etapes: [
    { visite: 1 },
    { horsLigne: true }, { charge: 1 }, { charge: 1, adresse: 'index.html' }, { horsLigne: false },
    { publie: 2 }, { charge: [1, 2], attente: true }, { charge: 2 },
    { etat: 'la version 2 a pris la main, seule gardée', vrai: (e, t) => !e.attente && t.gardees(e).join() === '2' },
    { horsLigne: true }, { charge: 2 },
  ] },
  // Le chargement de la relève, sans réseau : la version qui attend, de son cache seul.
  { nom: 'releveHorsLigne', moteurs: ['chromium', 'firefox'], etapes: [
    { visite: 1 }, { publie: 2 }, { charge: [1, 2], attente: true }, { horsLigne: true }, { charge: 2 },
  ] },
  // Une version où seul le travailleur change, dont l'installation échoue (echecs.data absent) : le cache
  // qui sert reste entier, et le jeu démarre ensuite sans réseau.
  { nom: 'releveTravailleurSeul', moteurs: ['chromium'], etapes: [
    { visite: 1 }, { publie: 2, modele: true }, { regle: { 'echecs.data': 'absent' } }, { retiens: 'echecs.data' },
    { charge: 1 }, { installation: 'redundant' },
    { etat: "l'installation échouée, le cache de la version 1 gardé complet", quand: maintenant,
      vrai: (e, t) => t.gardees(e).join() === '1' && t.completes(e).join() === '1' },
    { horsLigne: true }, { charge: 1 },
  ] },
  // Les caches effacés par un script, le travailleur inscrit : le chargement suivant vient du réseau et
  // le cache est rempli de nouveau ; effacés encore, une nouvelle version sur le serveur est montrée.
  { nom: 'releveCachesVides', moteurs: ['chromium', 'firefox'], etapes: [
    { visite: 1 }, { videCaches: true }, { charge: 1 },
    { etat: 'le cache de la version 1 rempli de nouveau', vrai: (e, t) => t.completes(e).includes(1) },
    { horsLigne: true }, { charge: 1 }, { horsLigne: false },
    { videCaches: true }, { publie: 2 }, { charge: 2 },
  ] },
  // Un déploiement en cours : la version 2 publiée, son echecs.js encore l'ancien. Son installation
  // échoue, rien de mêlé n'est gardé ; l'echecs.js neuf en place, elle s'installe puis joue.
  { nom: 'releveDeploiement', moteurs: ['chromium'], etapes: [
    { visite: 1 }, { publie: 2, enCours: ['echecs.js'] }, { retiens: 'echecs.js' }, { charge: 1 },
    { installation: 'redundant' },
    { etat: 'aucun cache de la version 2 avec un echecs.js d\'avant', quand: maintenant,
      vrai: (e, t) => !t.gardees(e).includes(2) },
    { charge: 1 }, { regle: { 'echecs.js': null } }, { charge: [1, 2], attente: true }, { charge: 2 },
  ] },
  // Un onglet encore sur la version 1 pendant qu'un autre prend la 2 : il la joue entière, son cache gardé
  // tant qu'il est ouvert, effacé après.
  { nom: 'releveOngletOuvert', moteurs: ['chromium'], etapes: [
    { visite: 1 }, { onglet: 'retiens' }, { publie: 2 }, { charge: [1, 2], attente: true }, { charge: 2 },
    { etat: "la version 2 a pris la main, le cache de la version 1 gardé pour l'onglet ouvert",
      quand: (e) => !e.attente && e.actif === 'activated', vrai: (e, t) => t.gardees(e).join() === '1,2' },
    { onglet: 'relache', montre: 1 },
    { etat: "l'onglet relâché ouvert : le cache de la version 1 gardé", quand: maintenant,
      vrai: (e, t) => t.gardees(e).join() === '1,2' },
    { onglet: 'ferme' }, { charge: 2 },
    { etat: "l'onglet fermé, un chargement plus tard : seul le cache de la version 2",
      vrai: (e, t) => t.gardees(e).join() === '2' },
  ] },
  // Un cache au nom d'avant le dossier (« echecs-… ») : effacé une fois la version suivante en place.
  { nom: 'releveAncienNom', moteurs: ['chromium'], etapes: [
    { visite: 1 }, { ancienCache: true }, { publie: 2 }, { charge: [1, 2], attente: true }, { charge: 2 },
    { etat: `la version 2 en place, le cache ${ancienNom} effacé`, vrai: (e) => !(ancienNom in e.caches) },
  ] },
  // Le site retiré (web/retrait/horsLigne.js à la place du travailleur) : après le chargement suivant, ni
  // cache ni inscription, et la page vient du serveur. Le travailleur qui retire est retenu le temps de
  // juger ce chargement : il recharge la page.
  { nom: 'retrait', moteurs: ['chromium'], etapes: [
    { visite: 1 }, { retire: true }, { retiens: 'horsLigne.js' }, { charge: 1 }, { relache: 'horsLigne.js' },
    { etat: 'site retiré : ni cache du dossier ni inscription, la page rechargée hors du travailleur',
      vrai: (e, t) => !e.inscrit && !e.tenue && t.gardees(e).length === 0 },
    { charge: 1, duServeur: true },
    { etat: 'un chargement plus tard : toujours ni cache ni inscription',
      vrai: (e, t) => !e.inscrit && t.gardees(e).length === 0 },
  ] },
];

async function deroule(ctx, { nom, reseau, etapes: suite }) {
  await surSites(ctx, [''], async (sites) => {
    const page = fs.readFileSync(path.join(sites.dossier(''), 'index.html'), 'utf8');
    const premiere = /scripts\.js\?v=([0-9a-f]+)/.exec(page)[1];
    const t = outilsLigne({ nom, ctx, sites, srv: sites.srv, empreintes: { 1: premiere }, marques: { [premiere]: 1 },
      derniere: 1, charges: 0 });
    Object.assign(sites.srv.reseau, reseau);
    for (const etape of suite)
      await etapes[Object.keys(etape).find((cle) => cle in etapes)](t, etape);
    await t.fin();
  });
}

module.exports = Object.fromEntries(pannes.map((ligne) =>
  [ligne.nom, { moteurs: ligne.moteurs, lance: (ctx) => deroule(ctx, ligne) }]));
