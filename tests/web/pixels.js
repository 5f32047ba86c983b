// La page du jeu et ses pixels, vus par les cas : les mesures de l'image du jeu, cette image en RVB brut et
// ses écarts, une case et son centre dans la page, l'écran de fin, les profils d'appareils et la page
// ajustée à leur vue, la ligne du trait copiée, le calque du doigt.
// Voisins : pages.js (lisToile, posé dans la page), gestes.js (la souris et les doigts sur ces cases),
// attentes.js (l'écran de fin attendu), bilan.js (le compte des vérifications).
'use strict';
const fs = require('fs');
const path = require('path');
const { KnownDevices } = require('puppeteer-core');
const { verifie } = require('./bilan');

// La géométrie de l'image du jeu, celle que la page a : faite par la construction d'après echecs/geometrie.h,
// à côté du site (navigateur.js SITE).
const geometrie = JSON.parse(fs.readFileSync(path.join(path.resolve(process.argv[2]), '..', 'geometrie.json'), 'utf8'));
const { largeurFenetre: largeur, hauteurFenetre: hauteur, tailleCase, cotePlateau } = geometrie;
const decalage = geometrie.decalageInitial; // bande du haut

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

// Le centre d'une case dans la page (px CSS), à l'échelle où la toile est montrée.
async function pointCase(page, nom) {
  const [c, r] = caseDe(nom);
  const b = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, l: r.width, h: r.height };
  });
  return [b.x + (xCase(c) * b.l) / largeur, b.y + (yCase(r) * b.h) / hauteur];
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

// Le trait du clavier dans le cadre de l'échiquier est-il dessiné ?
const traitClavier = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById('cadre'), '::before').content !== 'none');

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

module.exports = {
  largeur, hauteur, geometrie, tailleCase, cotePlateau, decalage, image, ecarts, nonBlancs, caseDe, pointCase, caseVaut, plateauPareil,
  ecranFinMontre, appareils, caseMin, traitClavier, ajustement, verifieAjustement, pixelsCalque, traitCopie,
};
