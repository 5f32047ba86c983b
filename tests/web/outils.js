// Les outils des cas du navigateur (casBureau.js, casDemarrage.js, casToucher.js, casHorsLigne.js) :
// le compte des vérifications, partagé avec navigateur.js qui en écrit le bilan ; l'image de la toile et
// ses écarts ; la souris et les doigts ; les attentes (première image, calme, écran de fin, fin) ; les
// profils d'appareils ; les copies du site servies à part et leurs versions.
// Les pilotes des moteurs sont chromium.js, firefox.js et webkit.js ; le serveur est celui de pages.js.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { KnownDevices } = require('puppeteer-core');
const { serveur, arreteServeur } = require('./pages');

const racine = path.resolve(__dirname, '..', '..');
// La géométrie de l'image du jeu, celle que la page a : faite par la construction d'après echecs/geometrie.h,
// à côté du site (navigateur.js SITE).
const geometrie = JSON.parse(fs.readFileSync(path.join(path.resolve(process.argv[2]), '..', 'geometrie.json'), 'utf8'));
const { largeurFenetre: largeur, hauteurFenetre: hauteur, tailleCase, cotePlateau } = geometrie;
const decalage = geometrie.decalageInitial; // bande du haut
const delai = 30000; // ms, pour toute attente
// Les moteurs d'un cas : tous, ou une liste de ceux-ci (les clés de navigateur.js).
const tous = ['chromium', 'firefox', 'webkit'];

// Le bilan, tenu ici pour tous les cas ; navigateur.js règle le moteur et le préfixe des lignes.
const etat = { reussis: 0, rates: 0, prefixe: '', moteur: null };
function verifie(libelle, condition, detail) {
  if (condition) {
    etat.reussis++;
    console.log(`ok      ${etat.prefixe}${libelle}`);
  } else {
    etat.rates++;
    console.log(`ÉCHEC   ${etat.prefixe}${libelle}${detail ? ' : ' + detail : ''}`);
  }
}

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// L'image de la toile en RVB brut.
async function image(page) {
  const b64 = await page.evaluate(() => {
    const d = lisToile(0, 0, 1024, 768).data;
    const rvb = new Uint8Array(1024 * 768 * 3);
    for (let i = 0, j = 0; i < d.length; i += 4) {
      rvb[j++] = d[i];
      rvb[j++] = d[i + 1];
      rvb[j++] = d[i + 2];
    }
    let s = '';
    for (let i = 0; i < rvb.length; i += 0x8000) s += String.fromCharCode.apply(null, rvb.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// Écarts entre deux images RVB sur un rectangle : pixels différents et plus grand écart d'un canal.
function ecarts(a, la, b, lb, x0, y0, l, h, bx = x0, by = y0) {
  let pixels = 0;
  let max = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < l; x++) {
      const i = ((y0 + y) * la + x0 + x) * 3;
      const j = ((by + y) * lb + bx + x) * 3;
      let different = false;
      for (let k = 0; k < 3; k++) {
        const e = Math.abs(a[i + k] - b[j + k]);
        if (e) different = true;
        if (e > max) max = e;
      }
      if (different) pixels++;
    }
  }
  return { pixels, max };
}

// Les pixels qui ne sont pas blancs dans un rectangle d'une image RVB de la toile.
function nonBlancs(img, x0, y0, l, h) {
  let n = 0;
  for (let y = y0; y < y0 + h; y++) {
    for (let x = x0; x < x0 + l; x++) {
      const i = (y * largeur + x) * 3;
      if (img[i] !== 255 || img[i + 1] !== 255 || img[i + 2] !== 255) n++;
    }
  }
  return n;
}

// Le coin d'une case (colonne, ligne) ; son centre pour la souris.
const xCase = (c) => tailleCase * c + tailleCase / 2;
const yCase = (r) => tailleCase * r + decalage + tailleCase / 2;
const colonnes = 'abcdefgh';
const caseDe = (nom) => [colonnes.indexOf(nom[0]), 8 - Number(nom[1])];

// La première image du jeu dans la page. Avec « action » (un clic sur « Rejouer », un rechargement…) :
// celle de la page qui suit, une marque posée avant l'action partant avec la page quittée.
async function attendPremiereImage(page, { action, timeout = delai } = {}) {
  if (action) {
    await page.evaluate(() => { window.avantAction = true; });
    await action();
  }
  await page.waitForFunction(() => !window.avantAction && window.premiereImage !== undefined, { timeout });
}

// Les relâchements que la page a donnés au jeu jusqu'ici (compte de pages.js, outilsPage).
const relachesEnvoyes = (page) => page.evaluate(() => window.relachesEnvoyes);

// Attend que le jeu ait traité chaque relâchement que la page lui a donné, et au moins « auMoins » en tout
// (ceux que le test vient d'envoyer, qu'un pilote peut livrer à la page après coup) : le jeu le dit après
// l'image de chacun (pageJeu.echiquier.relachementsTraites), jamais un temps sans image. Un programme fini,
// ou une partie décidée (un roi pris : l'écran de fin ne traite plus rien), n'en traitera plus.
async function attendCalme(page, auMoins = 0) {
  await page.waitForFunction((auMoins) => {
    const montre = window.pageJeu && window.pageJeu.echiquier;
    const traites = montre ? montre.relachementsTraites : 0;
    if (document.body.dataset.statut !== undefined || (montre && (!montre.roiBlancEnJeu || !montre.roiNoirEnJeu)))
      return true;
    return window.relachesEnvoyes >= auMoins && traites >= window.relachesEnvoyes;
  }, { timeout: delai, polling: 20 }, auMoins);
}

// Le centre d'une case dans la page (px CSS), à l'échelle où la toile est montrée.
async function pointCase(page, nom) {
  const [c, r] = caseDe(nom);
  const b = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, l: r.width, h: r.height };
  });
  return [b.x + (xCase(c) * b.l) / largeur, b.y + (yCase(r) * b.h) / hauteur];
}

// Relâchement d'un bouton sur une case : la souris y va, puis appui et relâchement ; on attend que le jeu
// dise l'avoir traité (son image présentée).
async function relache(page, bouton, nom) {
  await page.mouse.move(...(await pointCase(page, nom)));
  const avant = await relachesEnvoyes(page);
  await page.mouse.down({ button: bouton });
  await page.mouse.up({ button: bouton });
  await attendCalme(page, avant + 1);
}

async function coup(page, depart, arrivee) {
  await relache(page, 'left', depart);
  await relache(page, 'right', arrivee);
}

// Une case de l'image du jeu contre la même case de l'échiquier de départ attendu.
function caseVaut(img, nom, attendu, nomAttendu) {
  const [c, r] = caseDe(nom);
  const [ca, ra] = caseDe(nomAttendu);
  return ecarts(img, largeur, attendu, cotePlateau, tailleCase * c, tailleCase * r + decalage, tailleCase, tailleCase,
    tailleCase * ca, tailleCase * ra).pixels === 0;
}

const plateauPareil = (a, b) => ecarts(a, largeur, b, largeur, 0, decalage, cotePlateau, cotePlateau);

// L'écran de fin complet sur la toile : blanc, « Fin de la partie » vers (350, 250), le gagnant vers
// (300, 450). Tourne dans la page.
function ecranFinMontre() {
  try {
    const d = lisToile(0, 0, 1024, 768).data;
    let noirsHaut = 0, noirsBas = 0, autres = 0;
    for (let y = 0; y < 768; y += 2) {
      for (let x = 0; x < 1024; x += 2) {
        const i = (y * 1024 + x) * 4;
        const blanc = d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255;
        if (blanc) continue;
        if (y >= 250 && y < 300 && x >= 350) noirsHaut++;
        else if (y >= 450 && y < 500 && x >= 300) noirsBas++;
        else autres++;
      }
    }
    return noirsHaut > 50 && noirsBas > 50 && autres === 0;
  } catch (e) {
    return false; // une toile vidée (0 x 0) ne se lit pas
  }
}

async function attendEcranFin(page) {
  await page.waitForFunction(ecranFinMontre, { timeout: delai, polling: 50 });
}

// Un bouton entier dans la vue et sous le pointeur, la page défilée au besoin par la molette au milieu de
// la vue (sur la toile, d'ordinaire).
async function atteint(page, id) {
  for (let i = 0; i < 10; i++) {
    const vu = await page.evaluate((id) => {
      const el = document.getElementById(id);
      const r = el.getBoundingClientRect();
      const d = document.documentElement;
      return !el.hidden && r.left >= 0 && r.top >= 0 && r.right <= d.clientWidth && r.bottom <= d.clientHeight &&
        el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
    }, id);
    if (vu)
      return true;
    const [x, y] = await page.evaluate(() => [innerWidth / 2, innerHeight / 2]);
    await page.mouse.move(x, y);
    const avant = await page.evaluate(() => ({ ...window.molette }));
    await page.mouse.wheel({ deltaY: 60 });
    // Le cran reçu et jugé par la page, puis son défilement fini (scrollend, ou la position qui ne bouge
    // plus d'une image à la suivante) ; ou rien à faire défiler : empêché, ou la page déjà au bout.
    await page.waitForFunction(async (avant) => {
      const m = window.molette;
      const d = document.scrollingElement;
      if (m.recus <= avant.recus || m.juges < m.recus)
        return false;
      if (m.empeches > avant.empeches || m.defilementsFinis > avant.defilementsFinis)
        return true;
      if (m.defilements === avant.defilements)
        return d.scrollTop + d.clientHeight >= d.scrollHeight - 1;
      const position = d.scrollTop;
      await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
      return d.scrollTop === position;
    }, { timeout: delai, polling: 20 }, avant);
  }
  return false;
}

// La fin du programme : son statut, les boutons offerts et la ligne de la page.
async function attendFin(page) {
  await page.waitForFunction(() => document.body.dataset.statut !== undefined, { timeout: delai });
  return page.evaluate(() => ({
    statut: Number(document.body.dataset.statut),
    rejouer: !document.getElementById('rejouer').hidden,
    nouvelle: !document.getElementById('nouvelle').hidden,
    ligne: document.getElementById('etat').textContent,
  }));
}

// La ligne d'erreur de la page (démarrage manqué), attendue.
async function attendErreur(page, timeout = delai) {
  await page.waitForFunction(() => document.body.dataset.erreur !== undefined, { timeout });
  return page.evaluate(() => document.body.dataset.erreur);
}

// ---- Sur un téléphone et une tablette (profils de puppeteer, écran tactile) ----

const couche = KnownDevices['Pixel 5 landscape']; // l'appli installée, en plein écran : 851 x 393
const appareils = {
  telephone: KnownDevices['Pixel 5'],
  telephoneCouche: couche,
  // Dans un onglet, la barre du navigateur prend de la hauteur.
  telephoneOnglet: { ...couche, viewport: { ...couche.viewport, height: 337 } },
  tablette: KnownDevices['iPad Mini'],
  tabletteCouchee: KnownDevices['iPad Mini landscape'],
};
// La plus petite case voulue sous le doigt, en px CSS : 44 est le minimum d'iOS et du WCAG ; dans un
// onglet couché, ce qui tient.
const caseMin = { telephone: 44, telephoneCouche: 44, telephoneOnglet: 38, tablette: 60, tabletteCouchee: 80 };
// Dans l'image du jeu : l'échiquier avec ses lettres au-dessus et ses chiffres à droite, et la ligne du
// trait du panneau.
const zonePlateau = [0, geometrie.hautLettres, geometrie.finChiffres, geometrie.basPlateau - geometrie.hautLettres];
const zoneTrait = [geometrie.xLigneTour, geometrie.yLigneTour, geometrie.largeurLigneTour, geometrie.hauteurLigneTour];

// Les doigts sur l'écran, par le pilote du moteur en cours : une suite d'événements { type, points,
// instant }, « points » la liste des doigts posés après l'événement, « instant » sa date (ms, Date.now())
// dans le geste que le test donne. Le pilote les date ainsi quand il le sait (Chromium : la page voit le
// geste de la durée voulue, quelle que soit la charge de la machine), ou les envoie d'un bloc, les pauses
// tenues par le navigateur (Firefox).
const doigts = (page, evenements) => etat.moteur.doigts(page, evenements);

// La fin d'un geste levé : la page en fait un relâchement au moins ; le jeu les a tous traités.
async function attendGeste(page, avant) {
  await attendCalme(page, avant + 1);
}

// Un geste sur une case : un doigt posé « duree » ms ; « enPlus » doigts posés ensuite à côté (un toutes
// les 30 ms), levés après le premier ; « pendant » tourne 300 ms après la pose, le doigt posé ; « annule » :
// le système reprend le geste. Les instants sont ceux du geste voulu, pas ceux de l'envoi. Attend que le
// jeu ait traité ce que la page en a fait ; rend la durée du geste (ms), du toucher au dernier lever.
async function geste(page, nom, { duree = 80, enPlus = 0, pendant, annule = false } = {}) {
  const [x, y] = await pointCase(page, nom);
  await attendCalme(page);
  const avant = await relachesEnvoyes(page);
  const premier = { x, y, id: 0 };
  const autres = [];
  const pose = Date.now();
  const debut = [{ type: 'touchStart', points: [premier], instant: pose }];
  for (let i = 1; i <= enPlus; i++) {
    autres.push({ x: x + 25 * i, y: y + 25, id: i });
    debut.push({ type: 'touchStart', points: [premier, ...autres], instant: pose + 30 * i });
  }
  const fin = annule ? [{ type: 'touchCancel', points: [], instant: pose + duree }]
    : [{ type: 'touchEnd', points: autres, instant: pose + duree }];
  if (!annule && autres.length)
    fin.push({ type: 'touchEnd', points: [], instant: pose + duree });
  if (pendant) {
    await doigts(page, debut);
    await pause(pose + 300 - Date.now());
    await pendant();
    await pause(pose + duree - Date.now());
    await doigts(page, fin);
  } else {
    await doigts(page, [...debut, ...fin]);
  }
  if (!annule)
    await attendGeste(page, avant);
  await attendCalme(page);
  return duree;
}

// Un doigt posé sur une case, glissé jusqu'à une autre en quatre pas, levé : le tout en « duree » ms, aux
// instants du geste voulu. Attend que le jeu ait traité ce que la page en a fait ; rend la durée du geste,
// du toucher au lever (ms).
async function glisse(page, depart, arrivee, { duree = 100 } = {}) {
  const [x0, y0] = await pointCase(page, depart);
  const [x1, y1] = await pointCase(page, arrivee);
  await attendCalme(page);
  const avant = await relachesEnvoyes(page);
  const pas = 4;
  const debut = Date.now();
  const evenements = [{ type: 'touchStart', points: [{ x: x0, y: y0, id: 0 }], instant: debut }];
  for (let i = 1; i <= pas; i++) {
    evenements.push({ type: 'touchMove', points: [{ x: x0 + ((x1 - x0) * i) / pas, y: y0 + ((y1 - y0) * i) / pas, id: 0 }],
      instant: debut + Math.round((duree * i) / (pas + 1)) });
  }
  evenements.push({ type: 'touchEnd', points: [], instant: debut + duree });
  await doigts(page, evenements);
  await attendGeste(page, avant);
  await attendCalme(page);
  return duree;
}

// Le trait du clavier dans le cadre de l'échiquier est-il dessiné ?
const traitClavier = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById('cadre'), '::before').content !== 'none');

// Un coup au doigt : toucher le départ, puis tenir l'arrivée (ou y poser un second doigt).
async function coupAuDoigt(page, depart, arrivee, options = { duree: 650 }) {
  await geste(page, depart);
  await geste(page, arrivee, options);
}

// La toile et les lignes de la page dans la vue : l'échiquier montré, la taille d'une case, l'échelle de la
// ligne du trait, là où elle se lit (dans la toile, ou copiée à côté de l'échiquier).
function ajustement(page) {
  return page.evaluate((zonePlateau, zoneTrait, tailleCase) => {
    const toile = document.getElementById('canvas');
    const r = toile.getBoundingClientRect();
    const e = r.width / toile.width;
    const l = document.documentElement.clientWidth;
    const h = document.documentElement.clientHeight;
    const vue = { left: 0, top: 0, right: l, bottom: h };
    const cadre = document.getElementById('cadre').getBoundingClientRect();
    const zone = ([x, y, zl, zh]) => ({ left: r.left + x * e, top: r.top + y * e, right: r.left + (x + zl) * e,
      bottom: r.top + (y + zh) * e });
    const dans = (z, b) => z.left >= b.left - 0.5 && z.top >= b.top - 0.5 && z.right <= b.right + 0.5 &&
      z.bottom <= b.bottom + 0.5;
    const montree = (z) => dans(zone(z), cadre) && dans(zone(z), vue);
    // Dans la vue, et pas sous autre chose : le point au centre est à lui.
    const dedans = (id) => {
      const el = document.getElementById(id);
      const b = el.getBoundingClientRect();
      const dessus = el.contains(document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2));
      return dessus && b.width > 0 && b.height > 0 && dans(b, vue);
    };
    const copie = document.getElementById('trait');
    let trait = montree(zoneTrait) ? e : 0;
    if (!copie.hidden && dedans('trait'))
      trait = Math.max(trait, copie.getBoundingClientRect().width / copie.width);
    const d = document.scrollingElement;
    return {
      vue: [l, h], fond: [toile.width, toile.height], case: tailleCase * e, plateau: montree(zonePlateau), trait,
      defile: d.scrollWidth > d.clientWidth || d.scrollHeight > d.clientHeight || scrollX !== 0 || scrollY !== 0,
      aide: dedans('aide'), bouton: dedans(document.getElementById('nouvelle').hidden ? 'rejouer' : 'nouvelle'),
      aideToucher: !document.getElementById('aideToucher').hidden,
    };
  }, zonePlateau, zoneTrait, tailleCase);
}

function verifieAjustement(nom, a, appareil, min) {
  const [vl, vh] = a.vue;
  verifie(`${nom} : la vue a la largeur de l'appareil (${vl} x ${vh})`, vl === appareil.viewport.width, `${vl}`);
  verifie(`${nom} : l'échiquier, ses lettres et ses chiffres dans la vue`, a.plateau);
  verifie(`${nom} : une case de ${a.case.toFixed(1)} px (au moins ${min})`, a.case >= min);
  verifie(`${nom} : la ligne du trait se lit (échelle ${a.trait.toFixed(2)}, au moins 0,5)`, a.trait >= 0.5);
  verifie(`${nom} : pas de défilement`, !a.defile);
  verifie(`${nom} : la toile reste de 1024 x 768 pixels`, a.fond[0] === largeur && a.fond[1] === hauteur, a.fond.join(' x '));
  verifie(`${nom} : l'aide et le bouton de la page visibles`, a.aide && a.bouton);
}

// Nombre de pixels non transparents du calque du doigt.
const pixelsCalque = (page) => page.evaluate(() => {
  const a = document.getElementById('calque');
  const d = a.getContext('2d').getImageData(0, 0, a.width, a.height).data;
  let n = 0;
  for (let i = 3; i < d.length; i += 4) if (d[i]) n++;
  return n;
});

// La copie de la ligne du trait contre la même zone de l'image du jeu : pixels différents, pixels foncés.
const traitCopie = (page) => page.evaluate(([x, y]) => {
  const copie = document.getElementById('trait');
  const a = copie.getContext('2d').getImageData(0, 0, copie.width, copie.height).data;
  const b = lisToile(x, y, copie.width, copie.height).data;
  let differents = 0;
  let encre = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) differents++;
    if (b[i] < 128) encre++;
  }
  return { montree: !copie.hidden, differents, encre };
}, zoneTrait);

// ---- Des copies du site servies à part : hors ligne, réseau, versions ----

// Des copies du site, dans les dossiers donnés d'une racine servie à part ('' : la racine elle-même) ;
// « publie » en fait une nouvelle version (web/nommeCache.cmake) et en rend l'empreinte : echecs.js marqué
// de « essai » (sans lui, inchangé) ; « modele » : le texte d'un autre travailleur à y mettre ; « enCours » :
// ces fichiers encore servis tels qu'avant (un déploiement en cours, jusqu'à ce que la règle du serveur
// soit ôtée). « dossier » : où est la copie servie d'un site.
async function sitesServis(ctx, dossiers) {
  const racineServie = fs.mkdtempSync(path.join(os.tmpdir(), 'sitesEchecs.'));
  for (const d of dossiers)
    fs.cpSync(ctx.site, path.join(racineServie, d), { recursive: true });
  const srv = await serveur(racineServie);
  const base = `http://127.0.0.1:${srv.address().port}/`;
  let arrete = false;
  return {
    srv,
    adresse: (d) => (d ? `${base}${d}/` : base),
    dossier: (d) => path.join(racineServie, d),
    publie(d, essai, { modele, enCours = [] } = {}) {
      const dossier = path.join(racineServie, d);
      for (const nom of enCours)
        srv.reseau.fichiers[nom] = fs.readFileSync(path.join(dossier, nom));
      if (essai)
        fs.appendFileSync(path.join(dossier, 'echecs.js'), `\nwindow.versionEssai = ${essai};\n`);
      // Le modèle hors des sites servis : il n'est pas un de leurs fichiers.
      let fichierModele = path.join(racine, 'web/horsLigne.js');
      if (modele !== undefined) {
        fichierModele = `${racineServie}.modele.js`;
        fs.writeFileSync(fichierModele, modele);
      }
      execFileSync('cmake', [`-DSITE=${dossier}`, `-DMODELE=${fichierModele}`, '-P',
        path.join(racine, 'web/nommeCache.cmake')]);
      return /scripts\.js\?v=([0-9a-f]+)/.exec(fs.readFileSync(path.join(dossier, 'index.html'), 'utf8'))[1];
    },
    async arrete() {
      arrete = true;
      await arreteServeur(srv);
    },
    async efface() {
      if (!arrete) await arreteServeur(srv);
      fs.rmSync(racineServie, { recursive: true, force: true });
      fs.rmSync(`${racineServie}.modele.js`, { force: true });
    },
  };
}

// « corps(sites) » sur des copies du site servies à part, effacées ensuite quoi qu'il arrive.
async function surSites(ctx, dossiers, corps) {
  const sites = await sitesServis(ctx, dossiers);
  try {
    await corps(sites);
  } finally {
    await sites.efface();
  }
}

// Première visite : l'échiquier, puis le travailleur qui tient la page, son cache plein.
async function premiereVisite(page) {
  await attendPremiereImage(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: delai });
}

// La version de la page (« scripts.js?v= »), celles qu'elle a demandées pour ses fichiers (tout ce qu'elle a
// pris de son site avec un « ?v= »), et la marque de version que porte l'echecs.js qui tourne (1 sans
// marque).
const versionsDe = (page) => page.evaluate(() => {
  const sienne = new URL(document.querySelector('script[src^="scripts.js"]').src).searchParams.get('v');
  const demandes = performance.getEntriesByType('resource').map((r) => new URL(r.name))
    .filter((u) => u.origin === location.origin && u.searchParams.has('v')).map((u) => u.searchParams.get('v'));
  return { page: sienne, demandes: [...new Set(demandes)], essai: window.versionEssai || 1 };
});

// Une seule version : tous les fichiers demandés à celle de la page, dont echecs.js porte la marque.
const uneVersion = (v, essais) => v.demandes.length === 1 && v.demandes[0] === v.page && essais[v.page] === v.essai;

// Un onglet arrêté (point d'arrêt, protocole DevTools) à la première instruction d'echecs.js ; « relache »
// le laisse repartir et rend ses versions une fois sa première image là (ou celle de la page rechargée).
async function retiensOnglet(ctx, adresse) {
  let session = null;
  let arrete = null;
  const { page, fin } = await ctx.ouvre({ adresse, jusqua: 'domcontentloaded', avant: async (p) => {
    session = await p.createCDPSession();
    arrete = new Promise((ok) => session.once('Debugger.paused', ok));
    await session.send('Debugger.enable');
    await session.send('Debugger.setBreakpointByUrl', { urlRegex: 'echecs\\.js', lineNumber: 0 });
  } });
  await arrete;
  return {
    page,
    fin,
    async relache() {
      await session.send('Debugger.setBreakpointsActive', { active: false });
      await session.send('Debugger.resume');
      await page.bringToFront();
      await attendPremiereImage(page);
      return versionsDe(page);
    },
  };
}

module.exports = {
  largeur, hauteur, geometrie, tailleCase, decalage, delai, tous, etat, verifie, pause, image, ecarts, nonBlancs, caseDe,
  attendPremiereImage, attendCalme, relachesEnvoyes, pointCase, relache, coup, caseVaut, plateauPareil, ecranFinMontre,
  attendEcranFin, atteint, attendFin, attendErreur, appareils, caseMin, geste, glisse, traitClavier, coupAuDoigt, ajustement,
  verifieAjustement, pixelsCalque, traitCopie, sitesServis, surSites, premiereVisite, versionsDe, uneVersion,
  retiensOnglet,
};

// ---- L'état du travailleur hors ligne et de ses caches, vu d'une page du site ----

// Les caches de l'origine (chacun : complet, la marque de l'echecs.js qu'il garde, null sans lui), le
// dossier de la page, l'inscription (inscrit, attente : une version attend, actif : l'état de celle qui
// tient) et si la page est tenue par un travailleur.
const etatDuSite = (page) => page.evaluate(async () => {
  const lesCaches = {};
  for (const nom of await caches.keys()) {
    // caches.match n'ouvre rien : un cache effacé entre-temps n'est pas recréé vide.
    const programme = await caches.match('echecs.js', { cacheName: nom, ignoreSearch: true });
    const marque = programme && /window\.versionEssai = (\d+);\s*$/.exec((await programme.text()).slice(-100));
    lesCaches[nom] = { complet: Boolean(await caches.match('.complet', { cacheName: nom })),
      marque: programme ? (marque ? Number(marque[1]) : 1) : null };
  }
  const inscription = await navigator.serviceWorker.getRegistration();
  return { caches: lesCaches, dossier: new URL('./', location.href).pathname, inscrit: Boolean(inscription),
    attente: Boolean(inscription && inscription.waiting), actif: inscription && inscription.active && inscription.active.state,
    tenue: navigator.serviceWorker.controller !== null };
});

// Attend que « vrai(etat) » tienne, l'état relu toutes les 100 ms (une page qui change de document en
// route est relue ensuite) ; rend le dernier état lu, ou null.
async function attendsEtat(page, vrai, timeout = delai) {
  const limite = Date.now() + timeout;
  for (;;) {
    const lu = await etatDuSite(page).catch((e) => {
      if (!/context|navigat|detached|Target closed/i.test(e.message))
        throw e;
      return null;
    });
    if ((lu && vrai(lu)) || Date.now() > limite)
      return lu;
    await pause(100);
  }
}

Object.assign(module.exports, { etatDuSite, attendsEtat });
