// Mesures du vrai jeu dans Chromium sans tête, comme mesureFenetre les fait sous X :
// première image après le début du chargement (médiane de plusieurs chargements), temps du fil
// principal par image quand la souris bouge, et au repos pendant 5 s : temps du fil et réveils (rappels
// de minuteur, d'image ou de message que la page reçoit), et le temps par image sur le téléphone.
// Puis les étapes de la première image (marques de page.js et du programme, fichiers) à froid (profil
// vierge) et depuis le cache, sur le bureau, sur le Pixel 5 au processeur x4 et sur des liens lents de
// 150 ms et de 2 s (médianes de 9 chargements).
// Avec NUE, le dossier de la fenêtre nue pour le navigateur (fenetreNueWeb) : son temps par image, en
// tours alternés avec le jeu, et sa première image, chargée en alternance avec celle du jeu : le
// plancher de la pile et du navigateur ; et celle du programme du jeu seul dans la page de la fenêtre
// nue, qui sépare le coût du programme de celui de sa page.
// Enfin la première image d'un onglet rechargé, sa partie gardée (web/reprise.js) reprise ou non, en
// alternance dans le même onglet, sur le bureau et sur le Pixel 5 au processeur x4.
// Avec --avant AVANT, rien d'autre : la première image de la page d'aujourd'hui (le site AVANT) contre la
// nouvelle (SITE), chargées en alternance, chacune avec son programme seul, et la fenêtre nue : sur le
// bureau et le Pixel 5 au processeur x4, à froid et du cache ; un tableau en Markdown.
// Usage : node mesureWeb.js SITE [--court] [--nue NUE] [--premieres] [--reprise] [--conditions NOM,NOM]
//         node mesureWeb.js SITE --avant AVANT --nue NUE [--chargements N] [--conditions NOM,NOM]
//   (--premieres : les étapes seules ; --reprise : la partie reprise seule ; --conditions : seulement ces
//   conditions de la première image ; --chargements : tours de la comparaison, 15 par défaut)
// Écrit une ligne « clé valeur » par mesure, et le tableau des étapes en lignes « | … | ».
// Voisins : scripts/mesureWeb.sh (qui la lance) ; le pilote de Chromium et le serveur sont ceux du test
// du navigateur (tests/web/chromium.js, tests/web/pages.js), puppeteer-core vient de ses modules.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { createRequire } = require('module');

// Requis depuis tests/web : ses fichiers et ses node_modules.
const requisDuTest = createRequire(path.join(__dirname, '..', 'tests', 'web', 'package.json'));
const { KnownDevices } = requisDuTest('puppeteer-core');
const { serveur, navigateur, ouvre } = requisDuTest('./chromium');

const args = process.argv.slice(2);
const site = args[0];
const court = args.includes('--court');
const nue = args.includes('--nue') ? args[args.indexOf('--nue') + 1] : undefined;
const premieresSeules = args.includes('--premieres');
const repriseSeule = args.includes('--reprise');
const siteAvant = args.includes('--avant') ? args[args.indexOf('--avant') + 1] : undefined;
const tours = args.includes('--chargements') ? Number(args[args.indexOf('--chargements') + 1]) : 15;
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

function mediane(valeurs) {
  const v = [...valeurs].sort((a, b) => a - b);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Avant tout script de la page : chaque rappel de minuteur, d'image ou de message compté comme un réveil.
function compteReveils() {
  window.reveils = 0;
  const compte = (rappel) => (typeof rappel === 'function' ? (...a) => { window.reveils++; return rappel(...a); } : rappel);
  for (const nom of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const origine = window[nom];
    window[nom] = (rappel, ...reste) => origine.call(window, compte(rappel), ...reste);
  }
  window.addEventListener('message', () => window.reveils++, true);
}

// Temps d'occupation du fil principal de la page, en secondes (protocole DevTools).
async function occupation(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const telephone = KnownDevices['Pixel 5'];
const chargements = court ? 1 : 9;

// La souris : un mouvement toutes les 40 ms, chacun une image (la boucle en prend un toutes les 20 ms).
// Comme sous X : tout le temps du fil pendant les mouvements, divisé par le nombre d'images.
async function redessin(page, session, mouvements = court ? 20 : 200) {
  const boite = await (await page.$('#canvas')).boundingBox();
  const imagesAvant = await page.evaluate(() => window.images);
  const avant = await occupation(session);
  const debut = Date.now();
  for (let i = 0; i < mouvements; i++) {
    const part = (i % 100) / 100;
    await page.mouse.move(boite.x + boite.width * (0.1 + 0.5 * part), boite.y + boite.height * (0.3 + 0.3 * part));
    await pause(40);
  }
  await pause(300);
  const duree = (Date.now() - debut) / 1000;
  const occupe = await occupation(session) - avant;
  const images = (await page.evaluate(() => window.images)) - imagesAvant;
  return { images, occupe, parImage: (occupe * 1e6) / Math.max(images, 1), duree };
}

// Avant tout script de la page : la date de la première image présentée, à l'image du navigateur qui
// suit (comme la case a1 du jeu, outilsPage) ; pour la fenêtre nue, dont la première image est blanche.
function guettePresentation() {
  const guette = () => {
    if (window.images > 0)
      window.premiereVue = performance.now();
    else
      requestAnimationFrame(guette);
  };
  requestAnimationFrame(guette);
}

// Dans la page chargée : ses étapes en ms depuis le début de la navigation. Le document, le
// travailleur qui l'a servi, chaque fichier reçu (« ⇣ nom », Resource Timing), les marques de page.js et
// du programme, et la première image : la case a1 du jeu, ou la première présentation de la fenêtre nue.
function lisEtapes() {
  const t = {};
  const navigation = performance.getEntriesByType('navigation')[0];
  if (navigation.workerStart > 0)
    t.travailleur = navigation.workerStart;
  t.document = navigation.responseEnd;
  for (const r of performance.getEntriesByType('resource')) {
    const nom = new URL(r.name).pathname.replace(/^.*\//, '');
    if (/\.(js|wasm|data)$/.test(nom) && !(`⇣ ${nom}` in t))
      t[`⇣ ${nom}`] = r.responseEnd;
  }
  for (const m of performance.getEntriesByType('mark'))
    if (!(m.name in t))
      t[m.name] = m.startTime;
  t['première image'] = window.premiereVue !== undefined ? window.premiereVue : window.premiereImage;
  return t;
}

// Une page chargée dans « contexte » (le navigateur : son profil, ses caches) : ses étapes ;
// « travailleur » : attend ensuite que le travailleur hors ligne tienne la page (son cache est plein) ;
// « nue » : la fenêtre nue, dont la première image est sa première présentation.
async function chargement(nav, adresse, { appareil, ralenti = 1, contexte, travailleur, nue: pageNue }) {
  const avant = async (page) => {
    if (ralenti !== 1)
      await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: ralenti });
  };
  const { page } = await ouvre(nav, adresse, pageNue ? guettePresentation : undefined,
    { appareil, contexte, avant, jusqua: 'domcontentloaded' });
  await page.waitForFunction((vue) => window[vue] !== undefined, { timeout: 120000 }, pageNue ? 'premiereVue' : 'premiereImage');
  const etapes = await page.evaluate(lisEtapes);
  if (travailleur)
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
  await page.close();
  return etapes;
}

// Les conditions de la première image : profil, processeur, retard du lien (ms par réponse).
// « --conditions bureau,pixel5_x4 » n'en passe que celles-là.
const choisies = args.includes('--conditions') ? args[args.indexOf('--conditions') + 1].split(',') : null;
const conditions = [
  { nom: 'bureau', ralenti: 1, retard: 0 },
  { nom: 'pixel5_x4', appareil: telephone, ralenti: 4, retard: 0 },
  { nom: 'lien_150ms', ralenti: 1, retard: 150 },
  ...(court ? [] : [{ nom: 'lien_2s', ralenti: 1, retard: 2000 }]),
].filter((c) => !choisies || choisies.includes(c.nom));

// Le tableau des étapes d'une condition : une ligne par étape, dans l'ordre du jeu froid, une colonne
// par page et par cache (médianes, ms depuis le début de la navigation).
function tableauEtapes(nom, colonnes) {
  const cles = [];
  for (const { series } of colonnes)
    for (const serie of series)
      for (const [cle, t] of Object.entries(serie))
        if (!cles.includes(cle) && t !== undefined)
          cles.push(cle);
  const medianes = colonnes.map(({ series }) => Object.fromEntries(cles.map((cle) => {
    const v = series.map((serie) => serie[cle]).filter((t) => t !== undefined);
    return [cle, v.length ? mediane(v) : undefined];
  })));
  const ordre = medianes[0];
  cles.sort((a, b) => (ordre[a] ?? Infinity) - (ordre[b] ?? Infinity));
  const larges = colonnes.map((c) => Math.max(10, c.titre.length));
  const lignes = [`| ${nom.padEnd(20)} | ${colonnes.map((c, i) => c.titre.padStart(larges[i])).join(' | ')} |`,
    `|${'-'.repeat(22)}|${larges.map((l) => '-'.repeat(l + 1) + ':').join('|')}|`];
  for (const cle of cles)
    lignes.push(`| ${cle.padEnd(20)} | ${medianes.map((m, i) => (m[cle] === undefined ? '' : m[cle].toFixed(0)).padStart(larges[i])).join(' | ')} |`);
  return lignes;
}

// Octets d'un dossier et de ses sous-dossiers, bruts et compressés (gzip -9) ; 0 s'il n'existe pas.
function tailleCompressee(dossier) {
  if (!fs.existsSync(dossier))
    return { brut: 0, gzip: 0 };
  return fs.readdirSync(dossier, { withFileTypes: true }).reduce((total, e) => {
    const chemin = path.join(dossier, e.name);
    const t = e.isDirectory() ? tailleCompressee(chemin)
      : { brut: fs.statSync(chemin).size, gzip: zlib.gzipSync(fs.readFileSync(chemin), { level: 9 }).length };
    return { brut: total.brut + t.brut, gzip: total.gzip + t.gzip };
  }, { brut: 0, gzip: 0 });
}

// Octets d'un dossier et de ses sous-dossiers ; 0 s'il n'existe pas.
function taille(dossier) {
  if (!fs.existsSync(dossier))
    return 0;
  return fs.readdirSync(dossier, { withFileTypes: true }).reduce((total, e) => {
    const chemin = path.join(dossier, e.name);
    return total + (e.isDirectory() ? taille(chemin) : fs.statSync(chemin).size);
  }, 0);
}

// Un dossier servi comme ses fichiers bons pour un an : le cache du navigateur les garde sans les
// redemander, comme le travailleur hors ligne ceux du jeu.
async function serveurGarde(dossier) {
  const srvGarde = await serveur(dossier);
  srvGarde.prependListener('request', (req, res) => {
    const entete = res.writeHead;
    res.writeHead = (statut, champs) => entete.call(res, statut, { ...champs, 'Cache-Control': 'max-age=31536000' });
  });
  return srvGarde;
}

// Le programme du jeu seul (echecs.js, .wasm, .data du site) dans la page de la fenêtre nue : ni
// page.js, ni travailleur hors ligne. Entre lui et la fenêtre nue, le coût du programme ; entre lui et
// le jeu, celui de sa page.
function programmeSeul(site) {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'programmeSeul.'));
  const page = fs.readFileSync(path.join(nue, 'index.html'), 'utf8');
  if (!page.includes('"fenetreNue.js"'))
    throw new Error(`pas de fenetreNue.js dans ${nue}/index.html`);
  fs.writeFileSync(path.join(dossier, 'index.html'), page.replace('"fenetreNue.js"', '"echecs.js"'));
  for (const nom of ['echecs.js', 'echecs.wasm', 'echecs.data'])
    fs.copyFileSync(path.join(site, nom), path.join(dossier, nom));
  return dossier;
}

// Les premières images, condition par condition : à chaque tour, le jeu, puis la fenêtre nue et le
// programme seul servis comme gardés un an (serveurGarde), à froid puis du cache, pour que la charge de
// la machine pèse autant sur chacun. Le profil dit enfin si le code compilé d'un .wasm y a été gardé.
async function premieresImages(nav, srv, adresse, profil) {
  const pages = [{ cle: 'jeu', srv, adresse, travailleur: true }];
  const dossierSeul = nue ? programmeSeul(site) : undefined;
  try {
    if (nue) {
      const srvNue = await serveurGarde(nue);
      pages.push({ cle: 'nue', srv: srvNue, adresse: `http://127.0.0.1:${srvNue.address().port}/`, nue: true });
      const srvSeul = await serveurGarde(dossierSeul);
      pages.push({ cle: 'programme', srv: srvSeul, adresse: `http://127.0.0.1:${srvSeul.address().port}/` });
    }
    for (const c of conditions) {
      const series = {};
      for (const p of pages)
        p.srv.reseau.retard = c.retard;
      // Une visite d'abord : le cache du profil (et le travailleur du jeu) plein.
      for (const p of pages)
        await chargement(nav, p.adresse, { appareil: c.appareil, travailleur: p.travailleur, nue: p.nue });
      for (let i = 0; i < chargements; i++)
        for (const cache of ['froid', 'cache'])
          for (const p of pages) {
            const contexte = cache === 'froid' ? await nav.createBrowserContext() : undefined;
            const etapes = await chargement(nav, p.adresse, { appareil: c.appareil, ralenti: c.ralenti, contexte, nue: p.nue });
            if (contexte)
              await contexte.close();
            (series[`${p.cle} ${cache}`] ??= []).push(etapes);
          }
      for (const p of pages)
        p.srv.reseau.retard = 0;
      const colonnes = Object.entries(series).map(([titre, s]) => ({ titre, series: s }));
      for (const { titre, series: s } of colonnes)
        console.log(`web_premiere_${c.nom}_${titre.replace(' ', '_')}_ms ${mediane(s.map((e) => e['première image'])).toFixed(0)}`);
      console.log();
      for (const ligne of tableauEtapes(c.nom, colonnes))
        console.log(ligne);
      console.log();
    }
    console.log(`web_cache_code_wasm_ko ${(taille(path.join(profil, 'Default', 'Code Cache', 'wasm')) / 1024).toFixed(0)}`);
  } finally {
    for (const p of pages.slice(1))
      p.srv.close();
    if (dossierSeul)
      fs.rmSync(dossierSeul, { recursive: true, force: true });
  }
}

// Le temps de processeur (s) de chaque processus de la machine, par pid : utime + stime de /proc/PID/stat,
// avec son nom et son parent.
function processus() {
  const tic = 100; // _SC_CLK_TCK sous Linux
  const liste = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const nom = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const champs = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      liste.set(Number(pid), { nom, parent: Number(champs[1]), processeur: (Number(champs[11]) + Number(champs[12])) / tic });
    } catch (e) {
      // fini entre la liste et sa lecture
    }
  }
  return liste;
}

// Ce qui a tourné sur la machine à côté de la mesure, entre deux relevés de processus() : le processeur
// des autres processus (ni celui-ci, ni ses descendants, Chromium compris), en tout et par nom.
function autresProcessus(debut, fin, duree) {
  const nous = new Set([process.pid]);
  for (let ajoute = true; ajoute;) {
    ajoute = false;
    for (const [pid, p] of fin)
      if (!nous.has(pid) && nous.has(p.parent)) {
        nous.add(pid);
        ajoute = true;
      }
  }
  const parNom = new Map();
  let total = 0;
  for (const [pid, p] of fin) {
    if (nous.has(pid))
      continue;
    const ecart = p.processeur - (debut.get(pid)?.nom === p.nom ? debut.get(pid).processeur : 0);
    total += ecart;
    parNom.set(p.nom, (parNom.get(p.nom) || 0) + ecart);
  }
  const premiers = [...parNom].sort((a, b) => b[1] - a[1]).filter(([, t]) => t >= 1).slice(0, 5)
    .map(([nom, t]) => `${nom} ${t.toFixed(0)} s`);
  return `${total.toFixed(0)} s de processeur en ${duree.toFixed(0)} s (${(total / duree).toFixed(1)} cœurs en moyenne)` +
    (premiers.length ? `, surtout : ${premiers.join(', ')}` : '');
}

// La page d'aujourd'hui contre la nouvelle : à chaque tour, les deux jeux, leurs programmes seuls et la
// fenêtre nue, à froid (un profil vierge chacun) puis du cache (après une visite de chacun), l'ordre des
// pages retourné d'un tour à l'autre. Par condition et par cache : min, médiane et max de la première
// image ; l'écart apparié du tour (nouvelle − aujourd'hui) et le nombre de tours où la nouvelle a été plus
// rapide ; les rapports jeu / programme seul et jeu / fenêtre nue de chaque page (rapports des médianes).
async function compareSites(nav) {
  const dossiers = [];
  const serveurs = [];
  const pages = [];
  const charges = [];
  const debut = processus();
  const heure = Date.now();
  try {
    for (const [cle, dossier] of [['aujourdhui', siteAvant], ['nouvelle', site]]) {
      const srvJeu = await serveur(dossier);
      const seul = programmeSeul(dossier);
      dossiers.push(seul);
      const srvSeul = await serveurGarde(seul);
      serveurs.push(srvJeu, srvSeul);
      pages.push({ cle: `jeu ${cle}`, adresse: `http://127.0.0.1:${srvJeu.address().port}/`, travailleur: true },
        { cle: `programme ${cle}`, adresse: `http://127.0.0.1:${srvSeul.address().port}/` });
    }
    const srvNue = await serveurGarde(nue);
    serveurs.push(srvNue);
    pages.push({ cle: 'nue', adresse: `http://127.0.0.1:${srvNue.address().port}/`, nue: true });
    const lignes = [];
    for (const c of conditions.filter((c) => c.retard === 0)) {
      const series = {};
      for (const p of pages)
        await chargement(nav, p.adresse, { appareil: c.appareil, travailleur: p.travailleur, nue: p.nue });
      for (let i = 0; i < tours; i++) {
        charges.push(os.loadavg()[0]);
        for (const cache of ['froid', 'cache'])
          for (const p of i % 2 ? [...pages].reverse() : pages) {
            const contexte = cache === 'froid' ? await nav.createBrowserContext() : undefined;
            const etapes = await chargement(nav, p.adresse, { appareil: c.appareil, ralenti: c.ralenti, contexte, nue: p.nue });
            if (contexte)
              await contexte.close();
            (series[`${p.cle} ${cache}`] ??= []).push(etapes['première image']);
          }
      }
      for (const cache of ['froid', 'cache']) {
        const serie = (cle) => series[`${cle} ${cache}`];
        const m = (cle) => mediane(serie(cle));
        const etendue = (cle) => `${m(cle).toFixed(0)} (${Math.min(...serie(cle)).toFixed(0)}–${Math.max(...serie(cle)).toFixed(0)})`;
        const ecarts = serie('jeu nouvelle').map((t, i) => t - serie('jeu aujourdhui')[i]);
        const rapport = (a, b) => (m(a) / m(b)).toFixed(2);
        lignes.push(`| ${`${c.nom === 'bureau' ? 'bureau' : 'Pixel 5 x4'}, ${cache === 'froid' ? 'à froid' : 'du cache'}`.padEnd(22)} | ` +
          [etendue('jeu aujourdhui'), etendue('jeu nouvelle'), mediane(ecarts).toFixed(0),
            `${ecarts.filter((e) => e < 0).length} / ${ecarts.length}`,
            `${m('programme aujourdhui').toFixed(0)} / ${m('programme nouvelle').toFixed(0)}`, etendue('nue'),
            `${rapport('jeu aujourdhui', 'programme aujourdhui')} → ${rapport('jeu nouvelle', 'programme nouvelle')}`,
            `${rapport('jeu aujourdhui', 'nue')} → ${rapport('jeu nouvelle', 'nue')}`].join(' | ') + ' |');
      }
    }
    console.log(`Première image (ms depuis le début du chargement), médiane (min–max) de ${tours} chargements par page`);
    console.log('et par condition, les pages chargées en alternance ; écart : médiane des écarts de chaque tour');
    console.log('(nouvelle − aujourd\'hui) ; plus rapide : tours où la nouvelle page l\'a été.');
    console.log();
    console.log('| Condition              | page d\'aujourd\'hui | nouvelle page | écart | plus rapide | programme seul (auj. / nouv.) | fenêtre nue | jeu / programme seul | jeu / fenêtre nue |');
    console.log('|------------------------|------------------:|--------------:|------:|------------:|------------------------------:|------------:|---------------------:|------------------:|');
    for (const ligne of lignes)
      console.log(ligne);
    console.log();
    const ko = ({ brut, gzip }) => `${(brut / 1024).toFixed(1)} Ko (${(gzip / 1024).toFixed(1)} Ko en gzip -9)`;
    console.log(`Site : aujourd'hui ${ko(tailleCompressee(siteAvant))}, nouvelle ${ko(tailleCompressee(site))}.`);
    console.log(`Charge (moyenne d'une minute, à chaque tour) : ${Math.min(...charges).toFixed(1)} à ${Math.max(...charges).toFixed(1)} ` +
      `pour ${os.cpus().length} cœurs ; à côté : ${autresProcessus(debut, processus(), (Date.now() - heure) / 1000)}.`);
  } finally {
    for (const srv of serveurs)
      srv.close();
    for (const dossier of dossiers)
      fs.rmSync(dossier, { recursive: true, force: true });
  }
}

// La première image d'un onglet rechargé : sa partie gardée reprise, contre une partie neuve, chargées
// en alternance dans le même onglet (le même module gardé d'un chargement à l'autre, le même travailleur
// hors ligne). La partie : celle de vingt coups joués à la souris ; pour la partie neuve, elle est ôtée du
// sessionStorage avant le rechargement, et remise pour la reprise. Un tour pour rien, puis l'ordre des deux
// change à chaque tour. Chaque première image est vérifiée : la partie reprise, ou la position de départ.
async function premieresReprises(nav, adresse) {
  const { coup } = requisDuTest('./gestes');
  const cle = 'echecs partie /';
  const coups = [['e2', 'e4'], ['e7', 'e5'], ['g1', 'f3'], ['b8', 'c6'], ['f1', 'c4'], ['g8', 'f6'], ['d2', 'd3'],
    ['f8', 'c5'], ['c2', 'c3'], ['d7', 'd6'], ['b1', 'd2'], ['a7', 'a6'], ['a2', 'a4'], ['h7', 'h6'], ['h2', 'h3'],
    ['c8', 'e6'], ['c4', 'e6'], ['f7', 'e6'], ['d1', 'b3'], ['d8', 'c8']];
  for (const c of [{ nom: 'bureau', ralenti: 1 }, { nom: 'pixel5_x4', appareil: telephone, ralenti: 4 }]
    .filter((c) => !choisies || choisies.includes(c.nom))) {
    const { page } = await ouvre(nav, adresse, undefined, { appareil: c.appareil });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 60000 });
    for (const [d, a] of court ? coups.slice(0, 2) : coups)
      await coup(page, d, a);
    await page.waitForFunction((c) => sessionStorage.getItem(c) !== null, { timeout: 30000 }, cle);
    const gardee = await page.evaluate(() => window.pageJeu.echiquier.partie);
    const enregistrement = await page.evaluate((c) => sessionStorage.getItem(c), cle);
    const session = await page.createCDPSession();
    if (c.ralenti !== 1)
      await session.send('Emulation.setCPUThrottlingRate', { rate: c.ralenti });
    const series = { neuve: [], reprise: [] };
    // Un rechargement de chaque pour rien d'abord, puis l'ordre changé à chaque tour.
    for (let i = -1; i < chargements; i++) {
      for (const sorte of i % 2 ? ['neuve', 'reprise'] : ['reprise', 'neuve']) {
        await page.evaluate((c, v) => (v ? sessionStorage.setItem(c, v) : sessionStorage.removeItem(c)), cle,
          sorte === 'reprise' ? enregistrement : null);
        await page.reload({ waitUntil: 'domcontentloaded' });
        await page.waitForFunction(() => window.premiereImage !== undefined && window.pageJeu.echiquier !== undefined,
          { timeout: 120000, polling: 20 });
        const { t, partie } = await page.evaluate(() => ({ t: window.premiereImage, partie: window.pageJeu.echiquier.partie }));
        if ((partie === gardee) !== (sorte === 'reprise'))
          throw new Error(`première image ${sorte} : pas la partie attendue`);
        if (i >= 0)
          series[sorte].push(t);
      }
    }
    // Ce que coûte une écriture de la partie (web/reprise.js : JSON.stringify et setItem), hors de l'image :
    // mille de suite, dans la page, au même ralenti ; leurs ms sont les µs d'une seule.
    const ecriture = await page.evaluate((c, v) => {
      const { version, partie } = JSON.parse(v);
      const debut = performance.now();
      for (let i = 0; i < 1000; i++)
        sessionStorage.setItem(c, JSON.stringify({ version, partie: partie.slice(0, -1) + (i % 8) }));
      const us = (performance.now() - debut);
      sessionStorage.setItem(c, v);
      return us;
    }, cle, enregistrement);
    await page.close();
    console.log(`web_reprise_${c.nom}_ecriture_us ${ecriture.toFixed(1)}`);
    for (const [sorte, t] of Object.entries(series))
      console.log(`web_reprise_${c.nom}_${sorte}_ms ${mediane(t).toFixed(0)}`);
    console.log(`web_reprise_${c.nom}_rapport ${(mediane(series.reprise) / mediane(series.neuve)).toFixed(2)}`);
  }
}

(async () => {
  const { nav, profil } = await navigateur();
  const srv = await serveur(site);
  const adresse = `http://127.0.0.1:${srv.address().port}/`;
  try {
    if (siteAvant) {
      await compareSites(nav);
      return;
    }
    if (premieresSeules) {
      await premieresImages(nav, srv, adresse, profil);
      return;
    }
    if (repriseSeule) {
      await premieresReprises(nav, adresse);
      return;
    }
    const { page } = await ouvre(nav, adresse, compteReveils);
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 30000 });
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    // Le chargement fini (données, compilation, première image) avant le repos.
    await pause(3000);

    // Au repos : rien ne bouge pendant 5 s.
    let avant = await occupation(session);
    const reveilsAvant = await page.evaluate(() => window.reveils);
    await pause(5000);
    const repos = (await occupation(session) - avant) * 1000;
    const reveils = (await page.evaluate(() => window.reveils)) - reveilsAvant;
    console.log(`web_repos_ms ${repos.toFixed(1)}`);
    console.log(`web_reveils ${reveils}`);

    const r = await redessin(page, session);
    console.log(`web_images ${r.images}`);
    console.log(`web_redessin_us ${r.parImage.toFixed(1)}`);
    console.log(`web_duree_mouvements_s ${r.duree.toFixed(1)}`);

    // La fenêtre nue contre le jeu, resté ouvert : des tours de 40 mouvements, l'un puis l'autre, pour
    // que la charge de la machine pèse autant sur les deux. Par image : temps de tous les tours sur
    // leurs images.
    if (nue) {
      const srvNue = await serveur(nue);
      try {
        const { page: pageNue } = await ouvre(nav, `http://127.0.0.1:${srvNue.address().port}/`);
        // Sa première image, blanche, vient sans attendre d'événement.
        await pageNue.waitForFunction(() => window.images > 0, { timeout: 30000 });
        const sessionNue = await pageNue.createCDPSession();
        await sessionNue.send('Performance.enable');
        await pause(3000);
        const total = { jeu: { occupe: 0, images: 0 }, nu: { occupe: 0, images: 0 } };
        for (let tour = 0; tour < (court ? 1 : 5); tour++) {
          for (const [cle, p, s] of [['jeu', page, session], ['nu', pageNue, sessionNue]]) {
            await p.bringToFront();
            const t = await redessin(p, s, court ? 20 : 40);
            total[cle].occupe += t.occupe;
            total[cle].images += t.images;
          }
        }
        const parImage = ({ occupe, images }) => ((occupe * 1e6) / Math.max(images, 1)).toFixed(1);
        console.log(`web_nu_images ${total.nu.images}`);
        console.log(`web_nu_redessin_us ${parImage(total.nu)}`);
        console.log(`web_jeu_alterne_images ${total.jeu.images}`);
        console.log(`web_jeu_alterne_redessin_us ${parImage(total.jeu)}`);
        await pageNue.close();
      } finally {
        srvNue.close();
      }
    }
    await page.close();

    // Les premières images ensuite : le ménage des pages fermées (même processus) ne tombe pas dans le repos.
    const premieres = [];
    for (let i = 0; i < (court ? 1 : 7); i++) {
      const { page } = await ouvre(nav, adresse);
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 30000 });
      premieres.push(await page.evaluate(() => window.premiereImage));
      await page.close();
    }
    console.log(`web_premiere_image_ms ${mediane(premieres).toFixed(0)}`);
    console.log(`web_premiere_image_min_ms ${Math.min(...premieres).toFixed(0)}`);
    console.log(`web_premiere_image_max_ms ${Math.max(...premieres).toFixed(0)}`);

    // Le téléphone : temps par image, la toile restant de 1024 x 768.
    {
      const { page } = await ouvre(nav, adresse, undefined, { appareil: telephone });
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 30000 });
      const session = await page.createCDPSession();
      await session.send('Performance.enable');
      await pause(500);
      const t = await redessin(page, session);
      console.log(`web_telephone_redessin_us ${t.parImage.toFixed(1)}`);
      console.log(`web_telephone_images ${t.images}`);
      await page.close();
    }

    // Les étapes de la première image, le jeu et la fenêtre nue chargés l'un après l'autre, à froid
    // (chaque fois un profil vierge) puis depuis le cache (le profil du navigateur, après une visite).
    await premieresImages(nav, srv, adresse, profil);
    await premieresReprises(nav, adresse);
  } finally {
    srv.close();
    await nav.close();
    fs.rmSync(profil, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(`mesureWeb.js : ${e.message}`);
  process.exit(1);
});
