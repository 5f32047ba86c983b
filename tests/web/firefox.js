// Pilote de Firefox : le firefox-esr de Debian sans tête, par puppeteer-core sur WebDriver BiDi.
// Le toucher : Firefox ne connaît pas emulation.setTouchOverride de BiDi (puppeteer tait l'erreur) ;
// deux préférences donnent de vrais événements de toucher, et les doigts passent par les actions de
// BiDi (celles de puppeteer y ajoutent une taille de doigt que Firefox refuse).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { ouvre } = require('./pages');

async function lance() {
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), 'firefoxEchecs.'));
  const nav = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.ECHECS_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profil,
    defaultViewport: { width: 1200, height: 1000 },
    extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1, 'dom.maxtouchpoints.testing.value': 5 },
    protocolTimeout: 120000,
  });
  return { nav, profil };
}

// Les doigts posés de chaque page, par numéro ; chacun est une source d'actions « touch » de BiDi, qui
// garde d'un appel à l'autre son doigt posé : touchStart le pose, touchMove le déplace, touchEnd le lève.
// Une suite d'événements { type, points (les doigts posés après lui), instant (ms) } part en un seul envoi :
// un tick par événement, une pause tenue par Firefox entre deux (BiDi ne date pas les événements ; ainsi
// la durée du geste ne dépend pas des allers-retours du test).
const poses = new WeakMap();
async function doigts(page, evenements) {
  if (evenements.some((e) => e.type === 'touchCancel'))
    throw new Error(moteur.limites.annulation);
  if (!poses.has(page))
    poses.set(page, new Set());
  const deja = poses.get(page);
  const ids = new Set([...deja, ...evenements.flatMap((e) => e.points.map((p) => p.id))]);
  const actions = new Map([...ids].map((id) => [id, []]));
  const attends = (duree) => { for (const liste of actions.values()) liste.push({ type: 'pause', duration: duree }); };
  let precedent = null;
  for (const { type, points, instant } of evenements) {
    if (precedent !== null && instant > precedent)
      attends(Math.round(instant - precedent));
    precedent = instant;
    // Un tick, deux pour un doigt neuf (amené, puis posé) : chaque source en a autant.
    const tick = new Map([...ids].map((id) => [id, []]));
    for (const p of points) {
      const ici = { type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y), duration: 0 };
      if (!deja.has(p.id)) {
        deja.add(p.id);
        tick.get(p.id).push(ici, { type: 'pointerDown', button: 0 });
      } else if (type === 'touchMove') {
        tick.get(p.id).push(ici); // un doigt posé qui glisse
      }
    }
    for (const id of [...deja]) {
      if (!points.some((p) => p.id === id)) {
        deja.delete(id);
        tick.get(id).push({ type: 'pointerUp', button: 0 });
      }
    }
    const longueur = Math.max(...[...tick.values()].map((l) => l.length));
    for (const [id, liste] of tick) {
      while (liste.length < longueur)
        liste.push({ type: 'pause', duration: 0 });
      actions.get(id).push(...liste);
    }
  }
  const sources = [...actions].filter(([, liste]) => liste.some((a) => a.type !== 'pause'))
    .map(([id, liste]) => ({ type: 'pointer', id: `doigt${id}`, parameters: { pointerType: 'touch' }, actions: liste }));
  if (sources.length)
    await page.mainFrame().browsingContext.performActions(sources);
}

const moteur = {
  nom: 'Firefox',
  limites: {
    appareils: "pas de profil d'appareil par BiDi dans Firefox (écran, densité, toucher émulés) : " +
      'la vue du bureau, le toucher par préférences',
    annulation: "BiDi n'a pas d'action qui annule un toucher (touchcancel)",
    datation: "BiDi ne date pas ses touchers : un appui tenu y demanderait d'en attendre la durée",
    defilement: 'les touchers de BiDi sont donnés à la page sans passer par le défilement de Firefox (APZ) : ' +
      'un doigt n\'y fait rien défiler',
    retenue: "pas de point d'arrêt dans la page par BiDi : l'onglet retenu n'est pas mené",
    dates: "BiDi ne date pas les événements d'un geste : il part d'un seul envoi, ses pauses tenues par " +
      'Firefox, mais la durée que la page en voit dépend de la machine',
  },
  lance,
  ouvre: ({ nav }, adresse, preparation, options) => ouvre(nav, adresse, preparation, options),
  doigts,
  async ferme({ nav, profil }) {
    await nav.close();
    fs.rmSync(profil, { recursive: true, force: true });
  },
};

module.exports = { moteur };
