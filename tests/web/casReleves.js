// Les pannes du travailleur hors ligne (web/horsLigne.js) autour d'une relève, une ligne du tableau
// chacune : ce qu'elle prépare, ses chargements, en ligne ou non, et ce que chacun doit montrer. Tout
// chargement montre l'échiquier d'une seule version entière (ses fichiers demandés à la version de la
// page, echecs.js marqué d'elle), jamais une page vide ni la page d'erreur du navigateur ; chaque cache
// du dossier garde sa version entière, et il n'y en a jamais plus de deux (trois pour une ligne où une
// page ouverte joue une version, une autre la suivante, pendant que la troisième s'installe).
// Voisins : navigateur.js (qui les passe), casHorsLigne.js (le hors ligne ordinaire), sites.js et caches.js
// (les copies servies, l'état des caches), bilan.js, pixels.js et attentes.js (leurs autres outils), pages.js
// (le serveur : redirection, déploiement en cours, requêtes retenues, les façons des hébergeurs).
'use strict';
const fs = require('fs');
const path = require('path');
const { delai, verifie } = require('./bilan');
const { image, ecarts, largeur, decalage } = require('./pixels');
const { attendCalme } = require('./attentes');
const { surSites, premiereVisite, versionsDe, uneVersion, retiensOnglet } = require('./sites');
const { etatDuSite, attendsEtat } = require('./caches');

const racine = path.resolve(__dirname, '..', '..');
const ancienNom = 'echecs-0123456789abcdef'; // un cache nommé comme avant que le dossier n'y soit
const maintenant = () => true; // un état lu tel quel, sans l'attendre

// Ce que montre la page après « action » : 'plateau' (la première image du jeu), 'ligne' (la ligne
// d'erreur de la page, ou celle de secours), 'travailleur' (la page d'erreur du travailleur),
// 'retrait' (la page du site retiré, web/retrait/index.html), 'navigateur' (celle du navigateur), 'vide'
// (rien de cela dans le délai). Pour l'échiquier : les pixels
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
    if (document.getElementById('retrait'))
      return 'retrait';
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

// Dans la page, avant ses scripts : la vérification de version qu'elle demande (update(), page.js), suivie
// jusqu'à sa fin, l'installation qu'elle a lancée comprise : window.verification vaut alors 'finie'.
function guetteVerification() {
  const verifie = ServiceWorkerRegistration.prototype.update;
  ServiceWorkerRegistration.prototype.update = function (...args) {
    const demande = verifie.apply(this, args);
    demande.then(async (inscription) => {
      const travailleur = inscription && inscription.installing;
      if (travailleur) {
        await new Promise((fin) => {
          const vu = () => travailleur.state !== 'installing' && fin();
          travailleur.addEventListener('statechange', vu);
          vu();
        });
      }
    }, () => {}).then(() => { window.verification = 'finie'; });
    return demande;
  };
}

// Le déroulé d'une ligne : « t » garde les versions publiées (numéro → empreinte, empreinte → marque de son
// echecs.js), la page, l'onglet retenu, la requête retenue.
const duDossier = (e) => Object.entries(e.caches).filter(([nom]) => nom.startsWith(`echecs ${e.dossier} `));
const outilsLigne = (t) => Object.assign(t, {
  numero: (empreinte) => Number(Object.keys(t.empreintes).find((n) => t.empreintes[n] === empreinte)) || '?',
  // Les versions dont un cache est gardé, en ordre ; celles dont le cache est complet.
  gardees: (e) => duDossier(e).map(([nom]) => t.numero(nom.slice(-16))).sort(),
  completes: (e) => duDossier(e).filter(([, c]) => c.complet).map(([nom]) => t.numero(nom.slice(-16))).sort(),
  sains: (e) => duDossier(e).length <= t.auPlus &&
    duDossier(e).every(([nom, c]) => c.marque === null || c.marque === t.marques[nom.slice(-16)]),
});

// Ce que fait chaque étape : la clé qui la nomme, ses options à côté.
const etapes = {
  // La première visite : l'échiquier, puis le travailleur qui tient la page ; « adresse » : la page prise
  // à cette adresse du dossier ('' : le dossier), après l'ouverture. Chaque vérification de version que
  // fait la page est guettée (guetteVerification).
  async visite(t, { visite, adresse }) {
    ({ page: t.page, fin: t.fin } = await t.ctx.ouvre({ adresse: t.sites.adresse(''), preparation: guetteVerification }));
    await charge(t, { charge: visite }, adresse === undefined ? async () => {}
      : () => t.page.goto(t.sites.adresse('') + adresse, { waitUntil: 'load' }));
    await premiereVisite(t.page);
  },
  // Un second onglet ouvert sur le dossier, qui doit montrer la version « second » ; les chargements
  // suivants s'y font, le premier onglet restant ouvert tel quel (t.premier).
  async second(t, { second }) {
    t.premier = { page: t.page, fin: t.fin };
    ({ page: t.page, fin: t.fin } = await t.ctx.ouvre({ adresse: t.sites.adresse(''), preparation: guetteVerification }));
    await charge(t, { charge: second }, async () => {});
  },
  // Un coup joué dans l'onglet : une partie en cours ; l'onglet est marqué, pour savoir plus tard s'il a été
  // rechargé.
  async joue(t, { joue: [depart, arrivee] }) {
    await t.ctx.joue(t.page, depart, arrivee);
    await t.page.evaluate(() => { window.jamaisRecharge = true; });
  },
  // Le quota de l'origine (Chromium, protocole DevTools) fixé à « quota » fois ce que le site y occupe.
  async quota(t, { quota }) {
    const { usage } = await t.page.evaluate(() => navigator.storage.estimate());
    t.session = await t.page.createCDPSession(); // gardée : la règle tient tant qu'elle est ouverte
    await t.session.send('Storage.overrideQuotaForOrigin', { origin: new URL(t.sites.adresse('')).origin,
      quotaSize: Math.round(usage * quota) });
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
  // Le travailleur qui retire le site posé à la place de celui du site ; 'page' : la page de retrait aussi,
  // à la place d'index.html (docs/navigateur.md).
  retire: (t, { retire }) => (retire === 'page' ? ['horsLigne.js', 'index.html'] : ['horsLigne.js'])
    .forEach((nom) => fs.copyFileSync(path.join(racine, 'web/retrait', nom), path.join(t.sites.dossier(''), nom))),
  // Le site retiré par le second onglet : celui-ci doit se recharger de lui-même sur la page de retrait ;
  // le premier (t.premier), sa partie en cours, ne pas être rechargé, et dire en français que le jeu n'est
  // plus proposé ; puis, au mot du joueur, se recharger sur la page de retrait.
  async partieGardee(t) {
    const retiree = await t.page.waitForFunction(() => document.getElementById('retrait') !== null,
      { timeout: delai, polling: 100 }).then(() => true, () => false);
    verifie(`${t.nom} : le second onglet rechargé sur la page de retrait`, retiree,
      await t.page.evaluate(() => document.body.innerText).catch((e) => e.message));
    const { page } = t.premier;
    const dit = await page.waitForFunction(() => /n'est plus proposé/.test(document.getElementById('etat').textContent) &&
      document.getElementById('etat').textContent, { timeout: delai, polling: 100 }).then((h) => h.jsonValue(), () => null);
    const garde = await page.evaluate(() => window.jamaisRecharge === true).catch(() => false);
    verifie(`${t.nom} : la partie en cours n'est pas rechargée, la ligne dit le jeu retiré`, garde && dit !== null,
      JSON.stringify({ garde, dit }));
    const vu = await montre(page, t.ctx.attendu, () => Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
      page.evaluate(() => [...document.querySelectorAll('#bas button')].find((b) => !b.hidden &&
        b.textContent === 'Recharger la page').click())]));
    verifie(`${t.nom} : au mot du joueur, la page de retrait`, vu.sorte === 'retrait', JSON.stringify(vu));
  },
  // Une fois « quand » vrai (par défaut « vrai » lui-même), « vrai » doit tenir.
  async etat(t, { etat, quand, vrai }) {
    const e = await attendsEtat(t.page, (lu) => (quand || vrai)(lu, t));
    verifie(`${t.nom} : ${etat}`, e !== null && vrai(e, t), JSON.stringify(e));
  },
};

// Un chargement jugé : la version montrée, les caches ; ensuite, au besoin, la dernière version qui attend.
// « verifiee » : la vérification de version que fait la
// page (et l'installation qu'elle lance) attendue jusqu'à sa fin ; « requetes » aussi, et les requêtes
// reçues par le serveur pendant ce chargement, jusque-là, ne doivent demander que ces fichiers.
async function charge(t, { charge: attendus, adresse, attente, duServeur, verifiee, requetes }, action) {
  t.charges++;
  const avant = t.srv.requetes.length;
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
  if (verifiee || requetes) {
    const finie = await t.page.waitForFunction(() => window.verification !== undefined, { timeout: delai, polling: 100 })
      .then(() => t.page.evaluate(() => window.verification), () => 'jamais commencée');
    verifie(`${t.nom}, ${libelle} : la vérification de version finie`, finie === 'finie', finie);
  }
  if (requetes) {
    const recues = t.srv.requetes.slice(avant).map((c) => c.slice(1)); // le site à la racine du serveur
    const autres = recues.filter((c) => !requetes.includes(c));
    verifie(`${t.nom}, ${libelle} : ${recues.length} requête(s) au serveur, rien que ${requetes.join(', ')}`,
      autres.length === 0, JSON.stringify(recues));
  }
  const e = await etatDuSite(t.page);
  verifie(`${t.nom}, ${libelle} : chaque cache garde sa version entière, au plus ${t.auPlus}`, t.sains(e),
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
  // Les hébergeurs tels qu'ils sont. Chaque fois : la première visite, une nouvelle version qui s'installe
  // et prend la main, le jeu sans réseau. Des en-têtes « Vary » : un fichier d'une version est le même
  // quels que soient les en-têtes de la requête ; « Vary: * », que le cache refuse de garder (Firefox
  // n'inscrit pas un travailleur servi ainsi : InvalidStateError, rien que la page y puisse).
  ...[
    ['varyAccept', ['chromium', 'firefox'], { entetes: { Vary: 'Accept' } }],
    ['varyEncodageAgent', ['chromium'], { entetes: { Vary: 'Accept-Encoding, User-Agent' } }],
    ['varyEtoile', ['chromium'], { entetes: { Vary: '*' } }],
    // La page réécrite en route : un script ajouté, ou allégée ; servie au dossier seul (404 pour
    // index.html), la page prise à l'adresse du dossier.
    ['scriptInjecte', ['chromium', 'firefox'], { reecrit: 'script' }],
    ['indexMinifie', ['chromium', 'firefox'], { reecrit: 'minifie' }],
    ['dossierSeul', ['chromium', 'firefox'], { dossierSeul: true }, ''],
  ].map(([nom, moteurs, reseau, adresse]) => ({ nom, moteurs, reseau, etapes: [
    { visite: 1, adresse }, { horsLigne: true }, { charge: 1 }, { horsLigne: false },
    { publie: 2 }, { charge: [1, 2], attente: true }, { charge: 2 },
    { etat: 'la version 2 a pris la main, seule gardée', quand: (e) => !e.attente && e.actif === 'activated',
      vrai: (e, t) => t.gardees(e).join() === '2' },
    { horsLigne: true }, { charge: 2 },
  ] })),
  // Une version qui ne peut pas s'installer (un CDN qui change page.css en route) : cinq chargements de la
  // version 1, sans rien télécharger d'autre que le travailleur et le fichier qui n'allait pas.
  { nom: 'installationManquee', moteurs: ['chromium', 'firefox'], reseau: { entetes: { 'Cache-Control': 'no-store' } },
    etapes: [
      { visite: 1 }, { publie: 2 }, { regle: { 'page.css': Buffer.from('body { color: red }\n') } },
      { charge: 1, verifiee: true },
      ...Array.from({ length: 5 }, () => ({ charge: 1, requetes: ['horsLigne.js', 'page.css'] })),
      { horsLigne: true }, { charge: 1 },
    ] },
  // Un quota qui tient une version, pas deux : la version 2 vient au plus tard au troisième chargement ;
  // ensuite, un chargement ne demande que le travailleur, et se fait sans réseau.
  { nom: 'quotaUneVersion', moteurs: ['chromium'], reseau: { entetes: { 'Cache-Control': 'no-store' } }, etapes: [
    { visite: 1 }, { quota: 1.6 }, { publie: 2 }, { charge: 1, verifiee: true }, { charge: [1, 2], verifiee: true },
    { charge: 2 },
    { etat: 'la version 2 a pris la main, seule gardée', quand: (e) => !e.attente && e.actif === 'activated',
      vrai: (e, t) => t.gardees(e).join() === '2' },
    { charge: 2, requetes: ['horsLigne.js'] }, { horsLigne: true }, { charge: 2 },
  ] },
  // Un onglet de première visite, jamais rechargé, pendant qu'un second passe trois versions : ne restent
  // que le cache qu'il joue et celui de la dernière.
  { nom: 'ongletPremiereVisite', moteurs: ['chromium'], auPlus: 3, etapes: [
    { visite: 1 }, { second: 1 },
    ...[2, 3, 4].flatMap((n) => [{ publie: n }, { charge: [n - 1, n], attente: true }, { charge: n }]),
    { etat: "la version 4 a pris la main : gardés, le cache de l'onglet de première visite et le sien",
      quand: (e) => !e.attente && e.actif === 'activated', vrai: (e, t) => t.gardees(e).join() === '1,4' },
  ] },
  // Le site retiré pendant une partie (e2-e4 joué dans le premier onglet), par un second onglet : celui-ci
  // montre la page de retrait ; le premier garde sa partie, le dit, et se recharge au mot du joueur.
  { nom: 'retraitPartie', moteurs: ['chromium'], etapes: [
    { visite: 1 }, { joue: ['e2', 'e4'] }, { retire: 'page' }, { second: 1 }, { partieGardee: true },
  ] },
];

// La clé qui nomme l'étape « i » d'une ligne : une seule de ses clés doit être une étape, les autres ses
// options. Aucune, ou deux (l'une serait passée en silence) : la ligne est à revoir, et rien ne passe.
function cleDEtape(nom, i, etape) {
  const cles = Object.keys(etape).filter((cle) => Object.hasOwn(etapes, cle));
  if (cles.length !== 1)
    throw new Error(`casReleves.js : ${nom}, étape ${i + 1} { ${Object.keys(etape).join(', ')} } : ` + (cles.length
      ? `deux étapes en une (${cles.join(', ')})` : `aucune étape connue (${Object.keys(etapes).join(', ')})`));
  return cles[0];
}

async function deroule(ctx, ligne) {
  const { nom, reseau, etapes: suite } = ligne;
  await surSites(ctx, [''], async (sites) => {
    const page = fs.readFileSync(path.join(sites.dossier(''), 'index.html'), 'utf8');
    const premiere = /scripts\.js\?v=([0-9a-f]+)/.exec(page)[1];
    const t = outilsLigne({ nom, ctx, sites, srv: sites.srv, empreintes: { 1: premiere }, marques: { [premiere]: 1 },
      derniere: 1, charges: 0, auPlus: ligne.auPlus || 2 });
    Object.assign(sites.srv.reseau, reseau);
    for (const [i, etape] of suite.entries())
      await etapes[cleDEtape(nom, i, etape)](t, etape);
    if (t.premier)
      await t.premier.fin();
    await t.fin();
  });
}

// Chaque ligne relue dès le chargement du fichier : une étape mal écrite arrête tout, avant le premier cas.
for (const { nom, etapes: suite } of pannes)
  suite.forEach((etape, i) => cleDEtape(nom, i, etape));
module.exports = Object.fromEntries(pannes.map((ligne) =>
  [ligne.nom, { moteurs: ligne.moteurs, lance: (ctx) => deroule(ctx, ligne) }]));
