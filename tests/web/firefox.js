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
const poses = new WeakMap();
async function doigts(page, type, points) {
  if (type === 'touchCancel')
    throw new Error(moteur.limites.annulation);
  if (!poses.has(page))
    poses.set(page, new Set());
  const deja = poses.get(page);
  const source = (id, actions) => ({ type: 'pointer', id: `doigt${id}`, parameters: { pointerType: 'touch' }, actions });
  const sources = [];
  for (const p of points) {
    const ici = { type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y), duration: 0 };
    if (!deja.has(p.id)) {
      deja.add(p.id);
      sources.push(source(p.id, [ici, { type: 'pointerDown', button: 0 }]));
    } else if (type === 'touchMove') {
      sources.push(source(p.id, [ici])); // un doigt posé qui glisse
    }
  }
  for (const id of [...deja]) {
    if (!points.some((p) => p.id === id)) {
      deja.delete(id);
      sources.push(source(id, [{ type: 'pointerUp', button: 0 }]));
    }
  }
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
