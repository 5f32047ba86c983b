// Le jeu dans les trois moteurs, chacun par son pilote (chromium.js, firefox.js, webkit.js).
// Dans Chromium : première image, coups à la souris, partie jusqu'au roi pris et « Rejouer », le clavier
// et Échap, une fenêtre de 200 x 150, clic droit, sans WebAssembly, echecs.data ou echecs.js absent ;
// puis sur un téléphone et une tablette (profils de puppeteer, dans les deux sens) : l'échiquier à la
// taille de l'écran, une partie au doigt, les gestes, la rotation, « Nouvelle partie », le jeu hors ligne
// et une nouvelle version, l'installation, sans travailleur hors ligne, depuis file://.
// Dans Firefox et WebKit, les mêmes cas, écrits une fois, pour ceux de « communs » ; un moteur dit ce
// que son pilote ne sait pas faire (ses « limites ») et la vérification qui en dépend le dit aussi.
// Usage : node navigateur.js SITE LINUX.rgb ATTENDU.rgb [CAPTURES]
//   SITE : dossier fait par scripts/web.sh ; LINUX.rgb : première image du jeu sous Linux
//   (1024 x 768, RVB brut) ; ATTENDU.rgb : l'échiquier de départ fait des images du dépôt (640 x 640) ;
//   CAPTURES : dossier où écrire telephone.png (la capture de docs/navigateur.md).
// ECHECS_CAS=nom,nom… ne passe que ces cas, chaque ligne du compte rendu précédée alors de « SITE : » ;
// ECHECS_MOTEURS=chromium,firefox,webkit (tous par défaut) choisit les moteurs.
// Dernière ligne : « N passed, N failed ».
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { KnownDevices } = require('puppeteer-core');
const { serveur, arreteServeur } = require('./pages');

const moteurs = {
  chromium: require('./chromium').moteur,
  firefox: require('./firefox').moteur,
  webkit: require('./webkit').moteur,
};
// Les cas que passent les trois moteurs ; Chromium passe tous les autres aussi.
const communs = ['premiereImage', 'selectionEtCoup', 'roiPris', 'echap', 'petiteFenetre', 'horsLigne', 'reseauMauvais',
  'nouvelleVersion', 'fichiersBloques', 'programmeAbsent', 'gestes'];

const [site, fichierLinux, fichierAttendu, dossierCaptures] = process.argv.slice(2);
const racine = path.resolve(__dirname, '..', '..');
const choisis = process.env.ECHECS_CAS ? process.env.ECHECS_CAS.split(',') : null;
const moteursChoisis = (process.env.ECHECS_MOTEURS || Object.keys(moteurs).join(',')).split(',');
let prefixe = ''; // le moteur (hors Chromium) et le site choisi, devant chaque ligne
const retenus = (table, m) => Object.entries(table).filter(([nom]) => (!choisis || choisis.includes(nom)) &&
  (m === moteurs.chromium || communs.includes(nom)));
const largeur = 1024;
const hauteur = 768;
const tailleCase = 80;
const decalage = 80; // bande du haut
const delai = 30000; // ms, pour toute attente

let reussis = 0;
let rates = 0;
function verifie(libelle, condition, detail) {
  if (condition) {
    reussis++;
    console.log(`ok      ${prefixe}${libelle}`);
  } else {
    rates++;
    console.log(`ÉCHEC   ${prefixe}${libelle}${detail ? ' : ' + detail : ''}`);
  }
}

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

// Le coin d'une case (colonne, ligne) ; son centre pour la souris.
const xCase = (c) => tailleCase * c + tailleCase / 2;
const yCase = (r) => tailleCase * r + decalage + tailleCase / 2;
const colonnes = 'abcdefgh';
const caseDe = (nom) => [colonnes.indexOf(nom[0]), 8 - Number(nom[1])];

// Attend que le jeu ne présente plus d'image depuis 200 ms : il a traité tout ce qu'on lui a envoyé.
async function attendCalme(page) {
  await page.waitForFunction(() => {
    const maintenant = performance.now();
    if (window.dernierCompte !== window.images) {
      window.dernierCompte = window.images;
      window.depuis = maintenant;
    }
    return maintenant - window.depuis >= 200;
  }, { timeout: delai, polling: 50 });
}

// Relâchement d'un bouton sur une case : la souris y va, puis appui et relâchement, deux événements
// donc deux images au moins ; on attend qu'elles soient là.
async function relache(page, bouton, nom) {
  await page.mouse.move(...(await pointCase(page, nom)));
  await attendCalme(page);
  const avant = await page.evaluate(() => window.images);
  await page.mouse.down({ button: bouton });
  await page.mouse.up({ button: bouton });
  await page.waitForFunction((n) => window.images >= n + 2 || document.body.dataset.statut !== undefined,
    { timeout: delai, polling: 20 }, avant);
}

async function coup(page, depart, arrivee) {
  await relache(page, 'left', depart);
  await relache(page, 'right', arrivee);
}

// Une case de l'image du jeu contre la même case de l'échiquier de départ attendu.
function caseVaut(img, nom, attendu, nomAttendu) {
  const [c, r] = caseDe(nom);
  const [ca, ra] = caseDe(nomAttendu);
  return ecarts(img, largeur, attendu, 640, tailleCase * c, tailleCase * r + decalage, tailleCase, tailleCase,
    tailleCase * ca, tailleCase * ra).pixels === 0;
}

// L'écran de fin complet sur la toile : blanc, « Fin de la partie » vers (350, 250), le gagnant vers
// (300, 450).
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
    await page.mouse.wheel({ deltaY: 60 });
    await pause(100);
  }
  return false;
}

async function attendFin(page) {
  await page.waitForFunction(() => document.body.dataset.statut !== undefined, { timeout: delai });
  return page.evaluate(() => ({
    statut: Number(document.body.dataset.statut),
    rejouer: !document.getElementById('rejouer').hidden,
    nouvelle: !document.getElementById('nouvelle').hidden,
    ligne: document.getElementById('etat').textContent,
  }));
}

const cas = {
  // Première image sans geste ; échiquier identique à celui de Linux, textes comptés.
  async premiereImage(page, linux, attendu, ctx) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    const ms = await page.evaluate(() => window.premiereImage);
    if (!ctx.limite('premiereImage', 'date de la première image'))
      console.log(`        première image ${ms.toFixed(0)} ms après le début du chargement`);
    await attendCalme(page);
    const img = await image(page);
    const plateau = ecarts(img, largeur, attendu, 640, 0, decalage, 640, 640, 0, 0);
    verifie('échiquier de départ identique à celui fait des images', plateau.pixels === 0,
      `${plateau.pixels} pixels différents`);
    const plateauLinux = ecarts(img, largeur, linux, largeur, 0, decalage, 640, 640);
    verifie("échiquier identique à l'image de Linux", plateauLinux.pixels === 0, `${plateauLinux.pixels} pixels`);
    // Les textes : la bande du haut et le panneau de droite, rendus par la même FreeType.
    const haut = ecarts(img, largeur, linux, largeur, 0, 0, largeur, decalage);
    const panneau = ecarts(img, largeur, linux, largeur, 640, decalage, largeur - 640, hauteur - decalage);
    console.log(`        textes : bande du haut ${haut.pixels} pixels différents (écart max ${haut.max}), ` +
      `panneau ${panneau.pixels} pixels (écart max ${panneau.max})`);
    verifie('textes proches de Linux (écart ≤ 2 par canal, ≤ 1 % des pixels)',
      haut.max <= 2 && panneau.max <= 2 && haut.pixels + panneau.pixels <= 0.01 * largeur * hauteur,
      `haut ${haut.pixels}/${haut.max}, panneau ${panneau.pixels}/${panneau.max}`);
    const aide = ecarts(img, largeur, attendu, 640, 0, 0, largeur, decalage, 0, 0);
    verifie("la ligne d'aide est écrite (bande du haut non blanche)", aide.pixels > 0);
    const demandes = await page.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name));
    verifie('echecs.js demandé une seule fois', demandes.filter((n) => /\/echecs\.js(\?|$)/.test(n)).length === 1,
      demandes.join(' '));
  },

  // Gauche sur e2 choisit ; droit sur e4 joue le pion ; le trait passe aux Noirs.
  async selectionEtCoup(page, linux, attendu) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await relache(page, 'left', 'e2');
    let img = await image(page);
    verifie('gauche sur e2 : la case est marquée', !caseVaut(img, 'e2', attendu, 'e2'));
    verifie('gauche sur e2 : les autres cases sont intactes', caseVaut(img, 'd2', attendu, 'd2') &&
      caseVaut(img, 'e4', attendu, 'e4'));
    await relache(page, 'right', 'e4');
    img = await image(page);
    // Cases claires : e2 et e4 ; foncées : d4, e5 et e7. Le choix reste sur la case quittée.
    verifie('droit sur e4 : le pion blanc y est', caseVaut(img, 'e4', attendu, 'e2'));
    await relache(page, 'left', 'e4');
    img = await image(page);
    verifie('e2 est vide', caseVaut(img, 'e2', attendu, 'e4'));
    // Aux Noirs : un coup blanc est refusé, un coup noir passe.
    await coup(page, 'd2', 'd4');
    img = await image(page);
    verifie('le trait est aux Noirs : d2-d4 refusé', caseVaut(img, 'd4', attendu, 'd4'));
    await coup(page, 'e7', 'e5');
    img = await image(page);
    verifie('les Noirs jouent e7-e5', caseVaut(img, 'e5', attendu, 'e7'));
  },

  // Partie jusqu'au roi pris : écran de fin, sans « Nouvelle partie » ; statut 0, le gagnant gardé et
  // « Rejouer ».
  async roiPris(page, linux, attendu) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    for (const [d, a] of [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6']])
      await coup(page, d, a);
    const debut = Date.now();
    await coup(page, 'h5', 'e8');
    await attendEcranFin(page);
    const ecran = (Date.now() - debut) / 1000;
    // Le programme tourne encore deux secondes : une partie gagnée ne s'abandonne pas.
    const pendant = await page.evaluate(() => ({ nouvelle: !document.getElementById('nouvelle').hidden,
      fini: document.body.dataset.statut !== undefined }));
    verifie("écran de fin : « Nouvelle partie » n'est plus offert", !pendant.nouvelle && !pendant.fini,
      JSON.stringify(pendant));
    const fin = await attendFin(page);
    const duree = (Date.now() - debut) / 1000;
    console.log(`        écran de fin complet ${ecran.toFixed(1)} s après la prise, fin ${duree.toFixed(1)} s après`);
    verifie('écran de fin : le gagnant écrit deux secondes après la prise (1,8 à 10 s)', ecran >= 1.8 && ecran < 10,
      `${ecran} s`);
    verifie('le programme finit avec le statut 0', fin.statut === 0, `statut ${fin.statut}`);
    const garde = await page.evaluate(ecranFinMontre);
    verifie('la page garde le gagnant sur la toile et offre « Rejouer », sans « Nouvelle partie »',
      garde && fin.rejouer && !fin.nouvelle, JSON.stringify({ garde, ...fin }));
    verifie("l'écran de fin dure ses quatre secondes (3,5 à 15 s)", duree >= 3.5 && duree < 15, `${duree} s`);
    // « Rejouer » recharge la page : une nouvelle partie, son échiquier de départ sans geste.
    await page.evaluate(() => { window.avantRejouer = true; });
    await page.click('#rejouer');
    await page.waitForFunction(() => !window.avantRejouer && window.premiereImage !== undefined, { timeout: delai });
    verifie('« Rejouer » : une nouvelle partie commence', caseVaut(await image(page), 'e8', attendu, 'e8') &&
      caseVaut(await image(page), 'd1', attendu, 'd1'));
  },

  // Le clavier : Tab va de la toile aux boutons et revient ; Échap ailleurs que sur la toile ne touche pas
  // à la partie ; sur la toile, statut 0 sans l'écran de fin et ses quatre secondes, la dernière image
  // gardée.
  async echap(page) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    const focus = () => page.evaluate(() => document.activeElement.id);
    const auDepart = await focus();
    await page.keyboard.press('Tab');
    const apresTab = await focus();
    verifie('le jeu a le clavier ; Tab mène à « Nouvelle partie »',
      auDepart === 'canvas' && apresTab === 'nouvelle', `${auDepart}, puis ${apresTab}`);
    await page.keyboard.press('Escape');
    await pause(1000);
    verifie('Échap sur « Nouvelle partie » : la partie continue',
      await page.evaluate(() => document.body.dataset.statut === undefined));
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    // Un trait fin dans le cadre, pas l'anneau du navigateur autour de la toile.
    const retour = await page.evaluate(() => {
      const toile = document.getElementById('canvas');
      const trait = getComputedStyle(document.getElementById('cadre'), '::before');
      const anneau = getComputedStyle(toile);
      return { jeu: document.activeElement === toile, trait: trait.content !== 'none' ? trait.borderTopWidth : 'aucun',
        anneau: anneau.outlineStyle !== 'none' && anneau.outlineWidth !== '0px' };
    });
    verifie('Maj+Tab : le jeu reprend le clavier, montré d\'un trait fin', retour.jeu && !retour.anneau &&
      parseFloat(retour.trait) >= 1 && parseFloat(retour.trait) <= 3, JSON.stringify(retour));
    await attendCalme(page);
    const avant = await image(page);
    const debut = Date.now();
    await page.keyboard.press('Escape');
    const fin = await attendFin(page);
    const duree = (Date.now() - debut) / 1000;
    verifie('Échap : statut 0', fin.statut === 0, `statut ${fin.statut}`);
    const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
    verifie('Échap : la dernière image reste, « Rejouer » offert, la ligne dit la partie arrêtée',
      e.pixels === 0 && fin.rejouer && /arrêtée/.test(fin.ligne), `${e.pixels} pixels, ${fin.ligne}`);
    verifie("Échap : fin sans l'écran de fin (moins de 3 s)", duree < 3, `${duree} s`);
  },

  // Une fenêtre de 200 x 150 : la molette mène aux boutons.
  async petiteFenetre(page, linux, attendu, ctx) {
    if (ctx.limite('fenetre', 'fenêtre de 200 x 150'))
      return;
    await page.setViewport({ width: 200, height: 150 });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    const nouvelle = await atteint(page, 'nouvelle');
    await page.focus('#canvas');
    await page.keyboard.press('Escape');
    await attendFin(page);
    const rejouer = await atteint(page, 'rejouer');
    verifie('200 x 150 : « Nouvelle partie », puis « Rejouer », atteints', nouvelle && rejouer,
      `nouvelle ${nouvelle}, rejouer ${rejouer}`);
  },

  // Clic droit : aucun menu contextuel, et c'est un coup comme un autre.
  async clicDroit(page) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await page.evaluate(() => {
      window.menus = [];
      window.addEventListener('contextmenu', (e) => window.menus.push(e.defaultPrevented));
    });
    await relache(page, 'right', 'd5');
    const menus = await page.evaluate(() => window.menus);
    verifie('clic droit : un événement de menu contextuel a eu lieu', menus.length > 0);
    verifie('clic droit : le menu est empêché', menus.length > 0 && menus.every((m) => m));
  },

  // Sans WebAssembly : une ligne en français, et rien d'autre n'est chargé.
  async sansWebAssembly(page) {
    await page.waitForFunction(() => document.body.dataset.erreur !== undefined, { timeout: delai });
    const ligne = await page.evaluate(() => document.body.dataset.erreur);
    console.log(`        ligne montrée : ${ligne}`);
    verifie('sans WebAssembly : la ligne le dit en français', /ne sait pas exécuter WebAssembly/.test(ligne), ligne);
    verifie("sans WebAssembly : echecs.js n'est pas chargé", await page.evaluate(() =>
      !performance.getEntriesByType('resource').some((r) => r.name.endsWith('echecs.js'))));
  },

  // echecs.data ou echecs.js absent : une ligne en français qui le nomme, pas une page vide.
  donneesAbsentes: (page) => fichierAbsent(page, 'echecs.data'),
  programmeAbsent: (page) => fichierAbsent(page, 'echecs.js'),
};

async function fichierAbsent(page, nom) {
  await page.waitForFunction(() => document.body.dataset.erreur !== undefined, { timeout: delai });
  const ligne = await page.evaluate(() => document.body.dataset.erreur);
  console.log(`        ligne montrée : ${ligne}`);
  verifie(`${nom} absent : la ligne le dit en français`, ligne.includes(`le fichier ${nom} n'a pas pu être chargé`), ligne);
  const vue = await page.evaluate(() => ({ visible: getComputedStyle(document.getElementById('etat')).display !== 'none',
    bouton: !document.getElementById('reessayer').hidden }));
  verifie(`${nom} absent : la ligne est visible, « Réessayer » offert`, vue.visible && vue.bouton, JSON.stringify(vue));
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
const zonePlateau = [0, 40, 680, 680];
const zoneTrait = [700, 80, 180, 30];
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Le centre d'une case dans la page (px CSS), à l'échelle où la toile est montrée.
async function pointCase(page, nom) {
  const [c, r] = caseDe(nom);
  const b = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, l: r.width, h: r.height };
  });
  return [b.x + (xCase(c) * b.l) / largeur, b.y + (yCase(r) * b.h) / hauteur];
}

// Les doigts sur l'écran, par le pilote du moteur en cours : « points » est la liste des doigts posés
// après l'événement.
let moteur = null;
const doigts = (page, type, points) => moteur.doigts(page, type, points);

// Un geste sur une case : un doigt posé « duree » ms ; « enPlus » doigts posés ensuite à côté, levés après
// le premier ; « pendant » tourne 300 ms après la pose ; « annule » : le système reprend le geste.
// Attend que le jeu ait répondu (deux images au moins) et se soit calmé.
async function geste(page, nom, { duree = 80, enPlus = 0, pendant, annule = false } = {}) {
  const [x, y] = await pointCase(page, nom);
  await attendCalme(page);
  const avant = await page.evaluate(() => window.images);
  const premier = { x, y, id: 0 };
  const autres = [];
  await doigts(page, 'touchStart', [premier]);
  const pose = Date.now();
  for (let i = 1; i <= enPlus; i++) {
    await pause(30);
    autres.push({ x: x + 25 * i, y: y + 25, id: i });
    await doigts(page, 'touchStart', [premier, ...autres]);
  }
  if (pendant) {
    await pause(300);
    await pendant();
  }
  await pause(duree - (Date.now() - pose));
  if (annule) {
    await doigts(page, 'touchCancel', []);
  } else {
    await doigts(page, 'touchEnd', autres);
    if (autres.length)
      await doigts(page, 'touchEnd', []);
    await page.waitForFunction((n) => window.images >= n + 2 || document.body.dataset.statut !== undefined,
      { timeout: delai, polling: 20 }, avant);
  }
  await attendCalme(page);
}

// Un coup au doigt : toucher le départ, puis tenir l'arrivée (ou y poser un second doigt).
async function coupAuDoigt(page, depart, arrivee, options = { duree: 650 }) {
  await geste(page, depart);
  await geste(page, arrivee, options);
}

// La toile et les lignes de la page dans la vue : l'échiquier montré, la taille d'une case, l'échelle de la
// ligne du trait, là où elle se lit (dans la toile, ou copiée à côté de l'échiquier).
function ajustement(page) {
  return page.evaluate((zonePlateau, zoneTrait) => {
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
      vue: [l, h], fond: [toile.width, toile.height], case: 80 * e, plateau: montree(zonePlateau), trait,
      defile: d.scrollWidth > d.clientWidth || d.scrollHeight > d.clientHeight || scrollX !== 0 || scrollY !== 0,
      aide: dedans('aide'), bouton: dedans(document.getElementById('nouvelle').hidden ? 'rejouer' : 'nouvelle'),
      aideToucher: !document.getElementById('aideToucher').hidden,
    };
  }, zonePlateau, zoneTrait);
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

// Les images du bureau (souris, 1200 x 1000) après chaque coup : la référence des parties au doigt.
async function imagesDuBureau(ctx, coups) {
  const { page, fin } = await ctx.ouvre();
  await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
  const images = [];
  for (const [d, a] of coups) {
    await coup(page, d, a);
    await attendCalme(page);
    images.push(await image(page));
  }
  await fin();
  return images;
}

// Nombre de pixels non transparents de l'anneau.
const pixelsAnneau = (page) => page.evaluate(() => {
  const a = document.getElementById('anneau');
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

const plateauPareil = (a, b) => ecarts(a, largeur, b, largeur, 0, decalage, 640, 640);

// Des copies du site, dans les dossiers donnés d'une racine servie à part ('' : la racine elle-même) ;
// « publie » en fait une nouvelle version (echecs.js marqué, web/nommeCache.cmake) et en rend l'empreinte.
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
    publie(d, essai) {
      const dossier = path.join(racineServie, d);
      fs.appendFileSync(path.join(dossier, 'echecs.js'), `\nwindow.versionEssai = ${essai};\n`);
      execFileSync('cmake', [`-DSITE=${dossier}`, `-DMODELE=${path.join(racine, 'web/horsLigne.js')}`, '-P',
        path.join(racine, 'web/nommeCache.cmake')]);
      return /page\.js\?v=([0-9a-f]+)/.exec(fs.readFileSync(path.join(dossier, 'index.html'), 'utf8'))[1];
    },
    async arrete() {
      arrete = true;
      await arreteServeur(srv);
    },
    async efface() {
      if (!arrete) await arreteServeur(srv);
      fs.rmSync(racineServie, { recursive: true, force: true });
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
  await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: delai });
}

// La version de la page (« page.js?v= »), celles qu'elle a demandées pour ses fichiers, et la marque de
// version que porte l'echecs.js qui tourne (1 sans marque).
const versionsDe = (page) => page.evaluate(() => {
  const sienne = new URL(document.querySelector('script[src^="page.js"]').src).searchParams.get('v');
  const demandes = performance.getEntriesByType('resource').map((r) => new URL(r.name))
    .filter((u) => /(echecs\.(js|wasm|data)|toucher\.js)$/.test(u.pathname)).map((u) => u.searchParams.get('v'));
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
    fin,
    async relache() {
      await session.send('Debugger.setBreakpointsActive', { active: false });
      await session.send('Debugger.resume');
      await page.bringToFront();
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
      return versionsDe(page);
    },
  };
}

const casAuDoigt = {
  // Les quatre profils : toile, lignes, pas de défilement, aide au doigt.
  async ajustement(ctx) {
    for (const [nom, appareil] of Object.entries(appareils)) {
      const { page, fin } = await ctx.ouvre({ appareil });
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
      const a = await ajustement(page);
      verifieAjustement(nom, a, appareil, caseMin[nom]);
      verifie(`${nom} : l'aide dit comment jouer au doigt`, a.aideToucher);
      await fin();
    }
  },

  // Une partie entière au doigt sur le téléphone en hauteur (la plus petite toile) : le plateau après chaque
  // coup est celui du bureau après les mêmes coups à la souris ; puis l'écran de fin et « Rejouer ».
  async partieAuDoigt(ctx) {
    const coups = [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6']];
    const reference = await imagesDuBureau(ctx, coups);
    const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    const vueTelephone = appareils.telephone.viewport;
    const facons = [
      { duree: 650 },
      { duree: 60, enPlus: 1 },
      // La capture de docs/navigateur.md : l'anneau en train de se remplir ; tout l'écran, à une fois et demie.
      { duree: 650, pendant: () => ctx.dossier && page.screenshot({ path: `${ctx.dossier}/telephone.png`,
        clip: { x: 0, y: 0, ...vueTelephone, scale: 1.5 / vueTelephone.deviceScaleFactor } }) },
      { duree: 60, enPlus: 2 },
    ];
    for (let i = 0; i < coups.length; i++) {
      await coupAuDoigt(page, coups[i][0], coups[i][1], facons[i]);
      const e = plateauPareil(await image(page), reference[i]);
      verifie(`au doigt, ${coups[i].join('-')} (${JSON.stringify(facons[i]).replace(/"/g, '')}) : ` +
        'plateau identique à celui du bureau', e.pixels === 0, `${e.pixels} pixels`);
      // Le trait change à chaque coup : sa copie à côté de l'échiquier suit l'image présentée.
      if (i < 2) {
        const t = await traitCopie(page);
        verifie(`au doigt, ${coups[i].join('-')} : la ligne du trait copiée est celle de l'image du jeu`,
          t.montree && t.differents === 0 && t.encre > 50, JSON.stringify(t));
      }
    }
    await coupAuDoigt(page, 'h5', 'e8');
    await attendEcranFin(page);
    const f = await attendFin(page);
    verifie('au doigt : le roi pris finit la partie (statut 0, « Rejouer »)', f.statut === 0 && f.rejouer, f.ligne);
    const a = await ajustement(page);
    verifie('au doigt : « Rejouer » visible, sans défilement', a.bouton && !a.defile);
    await fin();
  },

  // Chaque geste donne un seul mouvement, appui et relâchement ; ni le toucher de SDL ni les clics
  // simulés du navigateur ne passent ; 300 ms ne fait que choisir ; un geste annulé ne fait rien.
  async gestes(ctx) {
    if (ctx.limite('toucher', 'gestes au doigt'))
      return;
    const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await page.evaluate(() => {
      window.compte = { mousemove: 0, mousedown: 0, mouseup: 0, boutons: [], vrais: 0, touchersToile: 0 };
      for (const t of ['mousemove', 'mousedown', 'mouseup']) {
        window.addEventListener(t, (e) => {
          if (e.isTrusted) {
            window.compte.vrais++;
          } else {
            window.compte[t]++;
            if (t === 'mouseup') window.compte.boutons.push(e.button);
          }
        }, true);
      }
      for (const t of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        document.getElementById('canvas').addEventListener(t, () => window.compte.touchersToile++);
    });
    const compte = () => page.evaluate(() => {
      const c = { ...window.compte };
      window.compte = { ...window.compte, mousemove: 0, mousedown: 0, mouseup: 0, boutons: [] };
      return c;
    });
    const unClic = (c, bouton) => c.mousemove === 1 && c.mousedown === 1 && c.mouseup === 1 &&
      c.boutons.length === 1 && c.boutons[0] === bouton && c.vrais === 0 && c.touchersToile === 0;
    const { attendu } = ctx;

    await geste(page, 'e2');
    let c = await compte();
    verifie('toucher court : un mouvement, un appui, un relâchement gauche, rien d\'autre', unClic(c, 0), JSON.stringify(c));
    verifie('toucher court sur e2 : la case est choisie', !caseVaut(await image(page), 'e2', attendu, 'e2'));

    await geste(page, 'e4', { duree: 300 });
    c = await compte();
    let img = await image(page);
    verifie('appui de 300 ms : un relâchement gauche seulement', unClic(c, 0), JSON.stringify(c));
    verifie('appui de 300 ms sur e4 : choisit e4, le pion reste en e2', caseVaut(img, 'e2', attendu, 'e2') &&
      !caseVaut(img, 'e4', attendu, 'e4'));

    await geste(page, 'e2');
    await compte();
    if (!ctx.limite('annulation', 'geste annulé')) {
      const avant = await image(page);
      await geste(page, 'e4', { duree: 650, annule: true });
      await pause(300);
      c = await compte();
      const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
      verifie('geste annulé : rien envoyé au jeu', c.mousemove + c.mousedown + c.mouseup === 0 && c.vrais === 0,
        JSON.stringify(c));
      verifie('geste annulé : image inchangée', e.pixels === 0, `${e.pixels} pixels`);
      verifie("geste annulé : l'anneau est effacé", (await pixelsAnneau(page)) === 0);
    }

    let anneauPendant = 0;
    await geste(page, 'e4', { duree: 650, pendant: async () => { anneauPendant = await pixelsAnneau(page); } });
    c = await compte();
    verifie("appui tenu : l'anneau est dessiné au doigt pendant l'appui", anneauPendant > 100, `${anneauPendant} pixels`);
    verifie("appui tenu : l'anneau est effacé au lever", (await pixelsAnneau(page)) === 0);
    verifie('appui tenu : un seul relâchement, droit', unClic(c, 2), JSON.stringify(c));
    verifie('appui tenu sur e4 : le pion y est joué', caseVaut(await image(page), 'e4', attendu, 'e2'));

    await geste(page, 'e7');
    await compte();
    await geste(page, 'e5', { duree: 60, enPlus: 2 });
    c = await compte();
    verifie('trois doigts : un seul relâchement, droit', unClic(c, 2), JSON.stringify(c));
    verifie('second doigt sur e5 : le pion noir y est joué', caseVaut(await image(page), 'e5', attendu, 'e7'));
    await fin();
  },

  // Tourner le téléphone en pleine partie : la position reste, la toile suit, les coups aussi.
  async rotation(ctx) {
    const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await coupAuDoigt(page, 'e2', 'e4');
    const avant = await image(page);
    await page.emulate(appareils.telephoneCouche);
    await pause(300);
    await attendCalme(page);
    verifieAjustement('téléphone tourné', await ajustement(page), appareils.telephoneCouche, caseMin.telephoneCouche);
    const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
    verifie('téléphone tourné : la partie est gardée (image identique)', e.pixels === 0, `${e.pixels} pixels`);
    await coupAuDoigt(page, 'e7', 'e5');
    const img = await image(page);
    verifie('téléphone tourné : e7-e5 au doigt', caseVaut(img, 'e5', ctx.attendu, 'e7') &&
      caseVaut(img, 'e4', ctx.attendu, 'e2'));
    await fin();
  },

  // « Nouvelle partie » : sans coup joué, recommence aussitôt ; après un coup, demande d'abord.
  async nouvellePartie(ctx) {
    const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    const questions = [];
    let accepte = false;
    page.on('dialog', (d) => {
      questions.push(d.message());
      return accepte ? d.accept() : d.dismiss();
    });
    await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: delai }), page.tap('#nouvelle')]);
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    verifie('« Nouvelle partie » avant tout coup : recommence sans question', questions.length === 0, questions.join());
    await coupAuDoigt(page, 'e2', 'e4');
    await page.tap('#nouvelle');
    await pause(500);
    verifie('« Nouvelle partie » en cours de partie : une question', questions.length === 1, questions.join());
    verifie('question refusée : la partie continue', caseVaut(await image(page), 'e4', ctx.attendu, 'e2'));
    accepte = true;
    await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: delai }), page.tap('#nouvelle')]);
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await attendCalme(page);
    const img = await image(page);
    verifie('question acceptée : une nouvelle partie', questions.length === 2 &&
      caseVaut(img, 'e2', ctx.attendu, 'e2') && caseVaut(img, 'e4', ctx.attendu, 'e4'));
    await fin();
  },

  // Une visite, puis sans réseau : le jeu démarre et se joue, à l'adresse du dossier comme avec « # » ou
  // « ? ». Deux sites sur une même origine (/jeux/a/ et /b/) : chacun son cache, tous deux sans réseau.
  async horsLigne(ctx) {
    await surSites(ctx, ['jeux/a', 'b'], async (sites) => {
      sites.publie('b', 2); // deux versions, comme deux projets
      const pages = {};
      for (const site of ['jeux/a', 'b']) {
        pages[site] = await ctx.ouvre({ appareil: appareils.telephone, adresse: sites.adresse(site) });
        await premiereVisite(pages[site].page);
        if (site === 'jeux/a') {
          const noms = await pages[site].page.evaluate(() => caches.keys());
          verifie('première visite : un cache, nommé par le dossier du site', noms.length === 1 &&
            /^echecs \/jeux\/a\/ [0-9a-f]{16}$/.test(noms[0]), noms.join());
        }
      }
      await sites.arrete();
      for (const [site, suite] of [['jeux/a', ''], ['jeux/a', '#partie'], ['b', '?a#b'], ['b', 'index.html?x']]) {
        const { page } = pages[site];
        if (page.bringToFront)
          await page.bringToFront();
        await page.goto(sites.adresse(site) + suite, { waitUntil: 'load' });
        await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
        await ctx.joue(page, 'e2', 'e4');
        verifie(`sans réseau, /${site}/${suite} : le jeu démarre et e2-e4 se joue`,
          caseVaut(await image(page), 'e4', ctx.attendu, 'e2'));
      }
      const reste = await pages.b.page.evaluate(async () => Promise.all((await caches.keys()).map(
        async (n) => `${n} : ${(await (await caches.open(n)).keys()).length}`)));
      verifie('deux sites : deux caches, ni effacés ni vides', reste.length === 2 &&
        reste.every((l) => !/ : 0$/.test(l)) && reste.some((l) => l.includes(' /b/ ')), reste.join(', '));
      for (const { fin } of Object.values(pages))
        await fin();
    });
  },

  // Le serveur qui prend les connexions sans jamais répondre (portail captif, mandataire bloqué), puis un
  // lien où chaque réponse tarde 2 s : après une visite, le jeu démarre de son cache sans l'attendre.
  // Avant, la visite elle-même sur un lien lent : pas un aller-retour de trop.
  async reseauMauvais(ctx) {
    await surSites(ctx, [''], async (sites) => {
      // La première visite sur un lien de 0,3 s : les deux scripts demandés ensemble, puis les trois
      // fichiers du jeu ensemble ; aucun n'attend qu'un autre soit arrivé.
      sites.srv.reseau.retard = 300;
      const { page, fin } = await ctx.ouvre({ adresse: sites.adresse('') });
      await premiereVisite(page);
      const vagues = await page.evaluate(() => {
        const premiere = (nom) => performance.getEntriesByType('resource')
          .find((r) => new URL(r.name).pathname.endsWith(`/${nom}`));
        const vague = (noms) => {
          const demandes = noms.map(premiere);
          return demandes.every(Boolean) &&
            Math.max(...demandes.map((r) => r.startTime)) < Math.min(...demandes.map((r) => r.responseEnd));
        };
        return { scripts: vague(['toucher.js', 'page.js']), jeu: vague(['echecs.js', 'echecs.wasm', 'echecs.data']) };
      });
      verifie('lien lent, première visite : toucher.js et page.js demandés ensemble', vagues.scripts);
      verifie('lien lent, première visite : echecs.js, .wasm et .data demandés ensemble', vagues.jeu);
      for (const [libelle, reseau] of [['serveur muet', { muet: true }], ['serveur muet, deuxième fois', { muet: true }],
        ['lien de 2 s', { retard: 2000 }]]) {
        Object.assign(sites.srv.reseau, { muet: false, retard: 0 }, reseau);
        const avant = sites.srv.requetes.length;
        await page.reload({ waitUntil: 'domcontentloaded' });
        await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
        const ms = await page.evaluate(() => window.premiereImage);
        const demandes = sites.srv.requetes.slice(avant).filter((r) => !r.endsWith('/horsLigne.js'));
        if (!ctx.moteur.limites.premiereImage) // sinon, datée après coup
          console.log(`        ${libelle} : première image ${ms.toFixed(0)} ms après le début du chargement`);
        verifie(`${libelle} : l'échiquier vient du cache, sans rien demander au serveur`, demandes.length === 0,
          demandes.join(' '));
      }
      Object.assign(sites.srv.reseau, { muet: false, retard: 0 });
      await fin();
    });
  },

  // Une nouvelle version publiée : elle s'installe à côté, puis tient le chargement suivant, en entier.
  // Un onglet retenu avant qu'echecs.js ne tourne pendant qu'un autre prend la nouvelle version : son jeu
  // reste d'une seule version.
  async nouvelleVersion(ctx) {
    await surSites(ctx, [''], async (sites) => {
      const adresse = sites.adresse('');
      const { page, fin } = await ctx.ouvre({ adresse });
      await premiereVisite(page);
      const v1 = await versionsDe(page);
      const essais = { [v1.page]: 1 };
      const retenu = ctx.limite('retenue', 'onglet retenu pendant la relève') ? null : await retiensOnglet(ctx, adresse);
      if (retenu)
        await page.bringToFront(); // un onglet caché ne peint pas
      essais[sites.publie('', 2)] = 2;
      // Le premier chargement trouve la nouvelle version et l'installe ; le suivant la joue, au plus tard.
      const charges = [];
      for (let i = 0; i < 2; i++) {
        await page.reload({ waitUntil: 'load' });
        await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
        charges.push(await versionsDe(page));
        if (i === 0)
          await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
            { timeout: delai, polling: 100 });
      }
      for (const [i, v] of charges.entries())
        verifie(`chargement ${i + 1} après la publication : une seule version (${v.page.slice(0, 6)})`,
          uneVersion(v, essais), JSON.stringify(v));
      verifie('la nouvelle version joue au deuxième chargement', essais[charges[1].page] === 2, JSON.stringify(charges));
      await ctx.joue(page, 'e2', 'e4');
      verifie('nouvelle version : le jeu se joue', caseVaut(await image(page), 'e4', ctx.attendu, 'e2'));
      const restent = await page.evaluate(() => caches.keys());
      verifie("nouvelle version : l'ancien cache effacé", restent.length === 1 && restent[0].endsWith(charges[1].page),
        restent.join());
      if (retenu) {
        const v = await retenu.relache();
        verifie("onglet retenu pendant la relève : son jeu est d'une seule version", uneVersion(v, essais), JSON.stringify(v));
        await retenu.fin();
      }
      await fin();
    });
  },

  // Première visite, un fichier bloqué : echecs.data coupé à mi-chemin (ses octets comptés), echecs.js
  // sans réponse. Après 20 s, une ligne qui le nomme et « Réessayer », qui recharge et joue une fois le
  // fichier revenu.
  async fichiersBloques(ctx) {
    // Un dossier chacun : chaque fois une première visite, sans travailleur hors ligne.
    const bloques = [['echecs.data', 'coupe', 'donnees'], ['echecs.js', 'muet', 'programme']];
    await surSites(ctx, bloques.map(([, , dossier]) => dossier), async (sites) => {
      for (const [nom, regle, dossier] of bloques) {
        sites.srv.reseau.fichiers[nom] = regle;
        const { page, fin } = await ctx.ouvre({ adresse: sites.adresse(dossier) });
        if (nom === 'echecs.data') {
          await page.waitForFunction(() => /echecs\.data \d+ \/ \d+ Ko/.test(document.getElementById('etat').textContent),
            { timeout: delai, polling: 50 });
          verifie('echecs.data en route : la ligne compte ses octets', true);
        }
        await page.waitForFunction(() => document.body.dataset.erreur !== undefined, { timeout: 40000 });
        const vue = await page.evaluate(() => ({ ligne: document.body.dataset.erreur,
          bouton: !document.getElementById('reessayer').hidden }));
        verifie(`${nom} bloqué : la ligne le nomme, « Réessayer » offert`,
          vue.ligne.includes(`${nom} n'a pas pu être chargé (rien reçu en 20 s)`) && vue.bouton, JSON.stringify(vue));
        delete sites.srv.reseau.fichiers[nom];
        await page.evaluate(() => { window.avantReessai = true; });
        await page.click('#reessayer');
        await page.waitForFunction(() => !window.avantReessai && window.premiereImage !== undefined, { timeout: delai });
        verifie(`${nom} revenu, « Réessayer » : le jeu démarre`, true);
        await fin();
      }
    });
  },

  // Le contrôle d'installation de Chromium ne trouve rien à redire.
  async installable(ctx) {
    const { page, fin } = await ctx.ouvre({ appareil: appareils.tablette });
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: delai });
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    verifie('installable : aucune erreur', installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
    const manifeste = await session.send('Page.getAppManifest');
    verifie('manifeste lu sans erreur', manifeste.errors.length === 0 && manifeste.data.includes('Orbu'),
      JSON.stringify(manifeste.errors));
    await fin();
  },

  // Travailleur absent, ou quota plein : le jeu se joue en ligne.
  async sansTravailleur(ctx) {
    for (const [libelle, options] of [
      ['travailleur absent', { absents: ['horsLigne.js'] }],
      ['quota plein', { avant: async (page, adresse) => (await page.createCDPSession()).send(
        'Storage.overrideQuotaForOrigin', { origin: adresse.replace(/\/$/, ''), quotaSize: 10000 }) }],
    ]) {
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, ...options });
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
      await pause(1500);
      await coupAuDoigt(page, 'e2', 'e4');
      const etat = await page.evaluate(async () => ({ caches: await caches.keys(), erreur: document.body.dataset.erreur }));
      verifie(`${libelle} : le jeu se joue, sans cache`, caseVaut(await image(page), 'e4', ctx.attendu, 'e2') &&
        etat.caches.length === 0 && etat.erreur === undefined, JSON.stringify(etat));
      await fin();
    }
  },

  // Ouverte depuis le disque : la ligne en français dit ce qui manque.
  async fichierLocal(ctx) {
    const adresse = `file://${path.resolve(ctx.site)}/`;
    const { page, fin } = await ctx.ouvre({ adresse });
    await page.waitForFunction(() => document.body.dataset.erreur !== undefined, { timeout: delai });
    const ligne = await page.evaluate(() => document.body.dataset.erreur);
    console.log(`        ligne montrée : ${ligne}`);
    verifie('depuis file:// : la ligne dit en français ce qui manque',
      /^Le jeu ne peut pas démarrer depuis un fichier du disque : .*echecs\.wasm.*echecs\.data/.test(ligne), ligne);
    await fin();
  },
};

// Les cas d'un moteur, chacun sur ses pages servies à part (une origine chacune : son travailleur, son
// cache) ; fin() ferme une page, arrête son serveur et relève ce qui serait venu d'un autre site.
async function passeMoteur(nav, linux, attendu) {
  for (const [nom, fonction] of [...retenus(cas, moteur), ...retenus(casAuDoigt, moteur)]) {
    console.log(`-- ${prefixe}${nom}`);
    const ouvertes = [];
    const auDoigt = new WeakSet();
    const ctx = {
      site, attendu, dossier: dossierCaptures, moteur,
      // Ce que le pilote ne sait pas faire : dit, avec sa raison, et la vérification est sautée.
      limite(quoi, verification) {
        const raison = moteur.limites[quoi];
        if (raison)
          console.log(`sauté   ${prefixe}${verification} : ${raison}`);
        return Boolean(raison);
      },
      // Un coup au doigt sur une page ouverte en téléphone, à la souris sinon.
      joue: (page, d, a) => (auDoigt.has(page) ? coupAuDoigt(page, d, a) : coup(page, d, a)),
      async ouvre({ appareil, absents = [], avant, adresse, preparation, jusqua } = {}) {
        const srv = adresse ? null : await serveur(site, absents);
        adresse = adresse || `http://127.0.0.1:${srv.address().port}/`;
        if (moteur.limites.appareils)
          appareil = undefined;
        const { page, ailleurs } = await moteur.ouvre(nav, adresse, preparation,
          { appareil, jusqua, avant: avant && ((p) => avant(p, adresse)) });
        if (appareil && appareil.viewport.hasTouch)
          auDoigt.add(page);
        const fin = async () => {
          const liste = Array.isArray(ailleurs) ? ailleurs : await ailleurs();
          verifie(`${nom} : rien chargé d'un autre site`, liste.length === 0, liste.join(' '));
          await page.close();
          if (srv) await arreteServeur(srv);
          ouvertes.splice(ouvertes.indexOf(fin), 1);
        };
        ouvertes.push(fin);
        return { page, fin };
      },
    };
    try {
      if (nom in cas) {
        // Un cas du bureau : une page, à la souris.
        const absents = { donneesAbsentes: ['echecs.data'], programmeAbsent: ['echecs.js'] }[nom] || [];
        const preparation = nom === 'sansWebAssembly' ? () => { delete window.WebAssembly; } : undefined;
        const { page } = await ctx.ouvre({ absents, preparation });
        await fonction(page, linux, attendu, ctx);
      } else {
        await fonction(ctx);
      }
    } catch (e) {
      verifie(`${nom} mené à bout`, false, e.message.split('\n')[0]);
    }
    for (const fin of [...ouvertes]) await fin().catch(() => {});
  }
}

async function principal() {
  const linux = fs.readFileSync(fichierLinux);
  const attendu = fs.readFileSync(fichierAttendu);
  for (const nomMoteur of moteursChoisis) {
    moteur = moteurs[nomMoteur];
    prefixe = [moteur !== moteurs.chromium && moteur.nom, choisis && path.basename(site)].filter(Boolean).join(', ');
    prefixe = prefixe && `${prefixe} : `;
    const debut = Date.now();
    let nav;
    try {
      nav = await moteur.lance();
    } catch (e) {
      verifie(`${moteur.nom} lancé`, false, e.message.split('\n')[0]);
      continue;
    }
    for (const note of moteur.notes || []) console.log(`        ${prefixe}${note}`);
    if (moteur.limites.appareils)
      console.log(`        ${prefixe}profils de téléphone et de tablette : ${moteur.limites.appareils}`);
    try {
      await passeMoteur(nav, linux, attendu);
    } finally {
      await moteur.ferme(nav);
    }
    console.log(`        ${moteur.nom} : ${((Date.now() - debut) / 1000).toFixed(0)} s`);
  }
  console.log(`${reussis} passed, ${rates} failed`);
}

principal().catch((e) => {
  console.log(`ÉCHEC   ${e.message}`);
  console.log(`${reussis} passed, ${rates + 1} failed`);
  process.exit(1);
});
