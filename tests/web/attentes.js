// Attendre le programme dans la page : sa première image, le calme (chaque relâchement traité), l'écran
// de fin, sa fin, la ligne d'erreur d'un démarrage manqué. Chaque attente attend ce qu'elle veut dire,
// jamais un temps.
// Voisins : gestes.js (qui attend le calme après chaque geste), pixels.js (l'écran de fin), pages.js (les
// relâchements comptés dans la page), bilan.js (le délai).
'use strict';
const { delai } = require('./bilan');
const { ecranFinMontre } = require('./pixels');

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

async function attendEcranFin(page) {
  await page.waitForFunction(ecranFinMontre, { timeout: delai, polling: 50 });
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

module.exports = {
  attendPremiereImage, attendCalme, relachesEnvoyes, attendEcranFin, attendFin, attendErreur,
};
