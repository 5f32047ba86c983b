// Pilote de Chromium : le chromium de Debian sans tête, par puppeteer-core (protocole DevTools). Il sait
// tout ce que les cas demandent : profils d'appareils, touchers datés par le test, annulation d'un geste.
// Les mesures dans le navigateur (mesures/mesureWeb.js) s'en servent aussi.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serveur, arreteServeur, ouvre } = require('./pages');

// Un profil neuf à chaque fois, rien vers le réseau.
async function navigateur() {
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), 'chromiumEchecs.'));
  const nav = await puppeteer.launch({
    executablePath: process.env.ECHECS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profil,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--window-size=1200,1000'],
    defaultViewport: { width: 1200, height: 1000 },
    protocolTimeout: 600000, // la mesure du dessin tient la page plusieurs minutes
  });
  return { nav, profil };
}

// Les doigts sur l'écran : une suite d'événements { type (touchStart, touchMove, touchEnd, touchCancel),
// points (les doigts posés après l'événement), instant (ms, Date.now()) }. Chacun part à son instant, pas
// avant, et en porte la date : la page voit le geste de la durée voulue, même si l'envoi prend du retard.
const sessions = new WeakMap();
async function doigts(page, evenements) {
  if (!sessions.has(page))
    sessions.set(page, await page.createCDPSession());
  for (const { type, points, instant } of evenements) {
    const attente = instant - Date.now();
    if (attente > 0)
      await new Promise((ok) => setTimeout(ok, attente));
    await sessions.get(page).send('Input.dispatchTouchEvent', { type, touchPoints: points, timestamp: instant / 1000 });
  }
}

// ECHECS_RALENTI=N : le processeur de chaque page N fois plus lent (Emulation.setCPUThrottlingRate), comme
// sur une machine chargée : les attentes des cas doivent y tenir.
function ralenti(options = {}) {
  const n = Number(process.env.ECHECS_RALENTI || 0);
  if (!n)
    return options;
  return { ...options, avant: async (page) => {
    await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: n });
    if (options.avant)
      await options.avant(page);
  } };
}

const moteur = {
  nom: 'Chromium',
  limites: {}, // rien qu'il ne sache faire
  lance: navigateur,
  ouvre: ({ nav }, adresse, preparation, options) => ouvre(nav, adresse, preparation, ralenti(options)),
  doigts,
  async ferme({ nav, profil }) {
    await nav.close();
    fs.rmSync(profil, { recursive: true, force: true });
  },
};

module.exports = { serveur, arreteServeur, navigateur, ouvre, moteur };
