// Pilote de Chromium : le chromium de Debian sans tête, par puppeteer-core (protocole DevTools). Il sait
// tout ce que les cas demandent : profils d'appareils, touchers datés, annulation d'un geste.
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

// Les doigts sur l'écran : « points » est la liste des doigts posés après l'événement (touchStart,
// touchEnd, touchCancel).
const sessions = new WeakMap();
async function doigts(page, type, points) {
  if (!sessions.has(page))
    sessions.set(page, await page.createCDPSession());
  // Daté à l'envoi : la page compare les dates des événements, pas celles de leur traitement.
  await sessions.get(page).send('Input.dispatchTouchEvent', { type, touchPoints: points, timestamp: Date.now() / 1000 });
}

const moteur = {
  nom: 'Chromium',
  limites: {}, // rien qu'il ne sache faire
  lance: navigateur,
  ouvre: ({ nav }, adresse, preparation, options) => ouvre(nav, adresse, preparation, options),
  doigts,
  async ferme({ nav, profil }) {
    await nav.close();
    fs.rmSync(profil, { recursive: true, force: true });
  },
};

module.exports = { serveur, arreteServeur, navigateur, ouvre, moteur };
