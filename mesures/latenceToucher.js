// Du lever du doigt à l'image du jeu qui montre le coup, dans Chromium sans tête, sur le profil du Pixel 5 :
// un glissé, et le second toucher d'un « toucher, puis toucher », au processeur x1 et x4. Les dates sont
// celles de la page elle-même : le timeStamp du touchend, et performance.now() quand le jeu annonce l'image
// qui montre le coup (Module.echiquierMontre, appelé juste après sa présentation). Compte aussi les images
// que le jeu présente entre les deux (chacune coûte au jeu sa pause de 20 ms) et les événements de souris
// que la page lui a donnés pour le geste mesuré (le second toucher seul), jusqu'à cette image.
// Usage : node latenceToucher.js [--coups N] NOM=SITE [NOM=SITE…]  (SITE : dossier fait par scripts/web.sh)
// Écrit, par site, un tableau « | … | » : min–max et médiane, en ms. Une mesure, pas un test : rien n'y est
// jugé. Voisins : docs/performances.md (le tableau), tests/web/chromium.js et pages.js (le pilote, le
// serveur), mesureWeb.js.
'use strict';
const path = require('path');
const { createRequire } = require('module');

const requisDuTest = createRequire(path.join(__dirname, '..', 'tests', 'web', 'package.json'));
const { KnownDevices } = requisDuTest('puppeteer-core');
const { serveur, navigateur, ouvre } = requisDuTest('./chromium');

const args = process.argv.slice(2);
const nombreCoups = args.includes('--coups') ? Number(args[args.indexOf('--coups') + 1]) : 10;
const sites = args.filter((a, i) => a.includes('=') && args[i - 1] !== '--coups').map((a) => a.split('='));
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Des coups que les règles du jeu permettent, l'un après l'autre.
const coups = [['e2', 'e4'], ['e7', 'e5'], ['g1', 'f3'], ['b8', 'c6'], ['f1', 'c4'], ['g8', 'f6'], ['d2', 'd3'],
  ['f8', 'c5'], ['c1', 'g5'], ['h7', 'h6']];

function resume(valeurs) {
  const v = [...valeurs].sort((a, b) => a - b);
  const m = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
  return { min: v[0], max: v[v.length - 1], mediane: m };
}

// Dans la page, avant ses scripts : les levers datés, et les événements de souris simulés comptés.
function instruments() {
  window.levers = [];
  window.sourisPage = 0;
  window.addEventListener('touchend', (e) => window.levers.push(e.timeStamp), true);
  for (const type of ['mousemove', 'mousedown', 'mouseup'])
    window.addEventListener(type, (e) => { if (!e.isTrusted) window.sourisPage++; }, true);
}

async function mesure(nav, site, rythme, sorte) {
  const srv = await serveur(site);
  const { page } = await ouvre(nav, `http://127.0.0.1:${srv.address().port}/`, instruments,
    { appareil: KnownDevices['Pixel 5'] });
  await page.waitForFunction(() => window.pageJeu && window.pageJeu.echiquier, { timeout: 60000 });
  // Chaque annonce du jeu datée, avec le compte des images présentées.
  await page.evaluate(() => {
    window.annonces = [];
    const suite = window.Module.echiquierMontre;
    window.Module.echiquierMontre = (e) => {
      window.annonces.push({ t: performance.now(), auxNoirs: e.auxNoirs, images: window.images,
        souris: window.sourisPage });
      suite(e);
    };
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: rythme });
  const doigt = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const centre = (nom) => page.evaluate((nom) => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const e = r.width / 1024;
    return { x: r.left + (80 * 'abcdefgh'.indexOf(nom[0]) + 40) * e, y: r.top + (80 * (8 - Number(nom[1])) + 120) * e };
  }, nom);
  // Le jeu au repos : plus d'annonce depuis 300 ms (une mesure peut attendre ainsi).
  const auRepos = async () => {
    let n = -1;
    for (;;) {
      const m = await page.evaluate(() => window.annonces.length);
      if (m === n)
        return;
      n = m;
      await pause(300);
    }
  };
  const touche = async (nom) => {
    const p = await centre(nom);
    await doigt('touchStart', [{ ...p, id: 0 }]);
    await doigt('touchEnd', []);
  };
  const resultats = [];
  for (const [de, a] of coups.slice(0, nombreCoups)) {
    await auRepos();
    if (sorte === 'toucher') {
      await touche(de);
      await auRepos();
    }
    const avant = await page.evaluate(() => ({ levers: window.levers.length, annonces: window.annonces.length,
      auxNoirs: window.pageJeu.echiquier.auxNoirs, souris: window.sourisPage, images: window.images }));
    if (sorte === 'toucher') {
      await touche(a);
    } else {
      const p = await centre(de);
      const q = await centre(a);
      await doigt('touchStart', [{ ...p, id: 0 }]);
      for (let i = 1; i <= 4; i++)
        await doigt('touchMove', [{ x: p.x + ((q.x - p.x) * i) / 4, y: p.y + ((q.y - p.y) * i) / 4, id: 0 }]);
      await doigt('touchEnd', []);
    }
    await page.waitForFunction((n, trait) => window.annonces.slice(n).some((e) => e.auxNoirs !== trait),
      { timeout: 60000, polling: 50 }, avant.annonces, avant.auxNoirs);
    resultats.push(await page.evaluate((avant) => {
      const lever = window.levers[window.levers.length - 1];
      const coupMontre = window.annonces.slice(avant.annonces).find((e) => e.auxNoirs !== avant.auxNoirs);
      return { ms: coupMontre.t - lever, images: coupMontre.images - avant.images,
        souris: coupMontre.souris - avant.souris };
    }, avant));
  }
  await auRepos();
  await page.close();
  srv.close();
  return resultats;
}

async function principal() {
  if (!sites.length) {
    console.log('Usage : node latenceToucher.js [--coups N] NOM=SITE [NOM=SITE…]');
    process.exitCode = 2;
    return;
  }
  const { nav, profil } = await navigateur();
  try {
    for (const [nom, site] of sites) {
      console.log(`\n${nom} (${site}), ${nombreCoups} coups par mesure, du lever à l'image du coup :\n`);
      console.log('| processeur | glissé (ms) | médiane | images | événements | second toucher (ms) | médiane | images | ' +
        'événements |');
      console.log('|---|---:|---:|---:|---:|---:|---:|---:|---:|');
      for (const rythme of [1, 4]) {
        const cellules = [];
        for (const sorte of ['glisse', 'toucher']) {
          const r = await mesure(nav, site, rythme, sorte);
          const ms = resume(r.map((x) => x.ms));
          const plage = ({ min, max }) => (min === max ? `${min}` : `${min}–${max}`);
          cellules.push(`${ms.min.toFixed(0)}–${ms.max.toFixed(0)}`, ms.mediane.toFixed(0),
            plage(resume(r.map((x) => x.images))), plage(resume(r.map((x) => x.souris))));
        }
        console.log(`| x${rythme} | ${cellules.join(' | ')} |`);
      }
    }
  } finally {
    await nav.close();
    require('fs').rmSync(profil, { recursive: true, force: true });
  }
}

principal().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
