// La souris et les doigts des cas : un relâchement sur une case, un coup, un bouton atteint à la molette,
// les gestes au doigt (toucher, glisser), datés et envoyés par le pilote du moteur en cours ; chacun
// attend que le jeu ait traité ce que la page en a fait.
// Voisins : chromium.js, firefox.js et webkit.js (les pilotes et leurs doigts), attentes.js (le calme),
// pixels.js (les cases dans la page), bilan.js (le moteur en cours), pages.js (la molette jugée par la page).
'use strict';
const { delai, etat, pause } = require('./bilan');
const { pointCase } = require('./pixels');
const { attendCalme, relachesEnvoyes } = require('./attentes');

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

// Un coup au doigt : toucher le départ, puis tenir l'arrivée (ou y poser un second doigt).
async function coupAuDoigt(page, depart, arrivee, options = { duree: 650 }) {
  await geste(page, depart);
  await geste(page, arrivee, options);
}

module.exports = {
  relache, coup, atteint, geste, glisse, coupAuDoigt,
};
