// Le jeu dans Chromium sans tête, piloté par puppeteer-core : première image, coups à la souris,
// partie jusqu'au roi pris et « Rejouer », Échap, clic droit, sans WebAssembly, fichier de données absent.
// Usage : node navigateur.js SITE LINUX.rgb ATTENDU.rgb [CAS...]
//   SITE : dossier fait par scripts/web.sh ; LINUX.rgb : première image du jeu sous Linux
//   (1024 x 768, RVB brut) ; ATTENDU.rgb : l'échiquier de départ fait des images du dépôt (640 x 640) ;
//   CAS : seulement ces cas (tous par défaut), précédés de « SITE : » dans le compte rendu.
// Dernière ligne : « N passed, N failed ».
'use strict';
const fs = require('fs');
const { serveur, navigateur, ouvre } = require('./chromium');

const [site, fichierLinux, fichierAttendu, ...casChoisis] = process.argv.slice(2);
const prefixe = casChoisis.length ? `${require('path').basename(site)} : ` : '';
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
    const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1024, 768).data;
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
  const [c, r] = caseDe(nom);
  const boite = await (await page.$('#canvas')).boundingBox();
  await page.mouse.move(boite.x + xCase(c), boite.y + yCase(r));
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

async function attendFin(page) {
  await page.waitForFunction(() => document.body.dataset.statut !== undefined, { timeout: delai });
  return page.evaluate(() => ({
    statut: Number(document.body.dataset.statut),
    rejouer: !document.getElementById('rejouer').hidden,
    ligne: document.getElementById('etat').textContent,
  }));
}

const cas = {
  // Première image sans geste ; échiquier identique à celui de Linux, textes comptés.
  async premiereImage(page, linux, attendu) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    const ms = await page.evaluate(() => window.premiereImage);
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

  // Partie jusqu'au roi pris : écran de fin, statut 0, « Rejouer ».
  async roiPris(page, linux, attendu) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    for (const [d, a] of [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6']])
      await coup(page, d, a);
    const debut = Date.now();
    await coup(page, 'h5', 'e8');
    // L'écran de fin : blanc, « Fin de la partie » vers (350, 250), le gagnant vers (300, 450).
    await page.waitForFunction(() => {
      const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 1024, 768).data;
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
    }, { timeout: delai, polling: 50 });
    const ecran = (Date.now() - debut) / 1000;
    const fin = await attendFin(page);
    const duree = (Date.now() - debut) / 1000;
    console.log(`        écran de fin complet ${ecran.toFixed(1)} s après la prise, fin ${duree.toFixed(1)} s après`);
    verifie('écran de fin : le gagnant écrit deux secondes après la prise (1,8 à 10 s)', ecran >= 1.8 && ecran < 10,
      `${ecran} s`);
    verifie('le programme finit avec le statut 0', fin.statut === 0, `statut ${fin.statut}`);
    verifie('la page offre « Rejouer »', fin.rejouer, fin.ligne);
    verifie("l'écran de fin dure ses quatre secondes (3,5 à 15 s)", duree >= 3.5 && duree < 15, `${duree} s`);
    // « Rejouer » recharge la page : une nouvelle partie, son échiquier de départ sans geste.
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#rejouer')]);
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    verifie('« Rejouer » : une nouvelle partie commence', caseVaut(await image(page), 'e8', attendu, 'e8') &&
      caseVaut(await image(page), 'd1', attendu, 'd1'));
  },

  // Échap : statut 0, sans l'écran de fin et ses quatre secondes.
  async echap(page) {
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: delai });
    await page.focus('#canvas');
    const debut = Date.now();
    await page.keyboard.press('Escape');
    const fin = await attendFin(page);
    const duree = (Date.now() - debut) / 1000;
    verifie('Échap : statut 0', fin.statut === 0, `statut ${fin.statut}`);
    verifie('Échap : « Rejouer » offert', fin.rejouer);
    verifie("Échap : fin sans l'écran de fin (moins de 3 s)", duree < 3, `${duree} s`);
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

  // echecs.data absent : une ligne en français, pas une page vide.
  async donneesAbsentes(page) {
    await page.waitForFunction(() => document.body.dataset.erreur !== undefined, { timeout: delai });
    const ligne = await page.evaluate(() => document.body.dataset.erreur);
    console.log(`        ligne montrée : ${ligne}`);
    verifie('echecs.data absent : la ligne le dit en français', /echecs\.data n'a pas pu être chargé/.test(ligne), ligne);
    const visible = await page.evaluate(() => getComputedStyle(document.getElementById('etat')).display !== 'none');
    verifie('echecs.data absent : la ligne est visible', visible);
  },
};

async function principal() {
  const linux = fs.readFileSync(fichierLinux);
  const attendu = fs.readFileSync(fichierAttendu);
  const { nav, profil } = await navigateur();
  try {
    for (const [nom, fonction] of Object.entries(cas)) {
      if (casChoisis.length && !casChoisis.includes(nom))
        continue;
      console.log(`-- ${nom}`);
      const srv = await serveur(site, nom === 'donneesAbsentes' ? ['echecs.data'] : []);
      const adresse = `http://127.0.0.1:${srv.address().port}/`;
      const sansWasm = nom === 'sansWebAssembly' ? () => { delete window.WebAssembly; } : undefined;
      const { page, ailleurs } = await ouvre(nav, adresse, sansWasm);
      try {
        await fonction(page, linux, attendu);
      } catch (e) {
        verifie(`${nom} mené à bout`, false, e.message.split('\n')[0]);
      }
      verifie(`${nom} : rien chargé d'un autre site`, ailleurs.length === 0, ailleurs.join(' '));
      await page.close();
      srv.close();
    }
  } finally {
    await nav.close();
    fs.rmSync(profil, { recursive: true, force: true });
  }
  console.log(`${reussis} passed, ${rates} failed`);
}

principal().catch((e) => {
  console.log(`ÉCHEC   ${e.message}`);
  console.log(`${reussis} passed, ${rates + 1} failed`);
  process.exit(1);
});
