// Mesures du vrai jeu dans Chromium sans tête, comme mesureFenetre les fait sous X :
// première image après le début du chargement (médiane de plusieurs chargements), temps du fil
// principal par image quand la souris bouge, et au repos pendant 5 s : temps du fil et réveils (rappels
// de minuteur, d'image ou de message que la page reçoit). Puis sur le profil d'un téléphone et sur
// le bureau : la première image à froid (profil vierge) et depuis le cache du travailleur hors ligne,
// au processeur normal et ralenti quatre fois (médianes de 5), et le temps par image sur le téléphone.
// Avec NUE, le dossier de la fenêtre nue pour le navigateur (fenetreNueWeb) : son temps par image, en
// tours alternés avec le jeu, le plancher de la pile et du navigateur.
// Usage : node mesure.js SITE [--court] [--nue NUE]
// Écrit une ligne « clé valeur » par mesure.
'use strict';
const { KnownDevices } = require('puppeteer-core');
const { serveur, navigateur, ouvre } = require('./chromium');

const args = process.argv.slice(2);
const site = args[0];
const court = args.includes('--court');
const nue = args.includes('--nue') ? args[args.indexOf('--nue') + 1] : undefined;
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

function mediane(valeurs) {
  const v = [...valeurs].sort((a, b) => a - b);
  const n = v.length;
  return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Avant tout script de la page : chaque rappel de minuteur, d'image ou de message compté comme un réveil.
function compteReveils() {
  window.reveils = 0;
  const compte = (rappel) => (typeof rappel === 'function' ? (...a) => { window.reveils++; return rappel(...a); } : rappel);
  for (const nom of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const origine = window[nom];
    window[nom] = (rappel, ...reste) => origine.call(window, compte(rappel), ...reste);
  }
  window.addEventListener('message', () => window.reveils++, true);
}

// Temps d'occupation du fil principal de la page, en secondes (protocole DevTools).
async function occupation(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const telephone = KnownDevices['Pixel 5'];
const chargements = court ? 1 : 5;

// La souris : un mouvement toutes les 40 ms, chacun une image (la boucle en prend un toutes les 20 ms).
// Comme sous X : tout le temps du fil pendant les mouvements, divisé par le nombre d'images.
async function redessin(page, session, mouvements = court ? 20 : 200) {
  const boite = await (await page.$('#canvas')).boundingBox();
  const imagesAvant = await page.evaluate(() => window.images);
  const avant = await occupation(session);
  const debut = Date.now();
  for (let i = 0; i < mouvements; i++) {
    const part = (i % 100) / 100;
    await page.mouse.move(boite.x + boite.width * (0.1 + 0.5 * part), boite.y + boite.height * (0.3 + 0.3 * part));
    await pause(40);
  }
  await pause(300);
  const duree = (Date.now() - debut) / 1000;
  const occupe = await occupation(session) - avant;
  const images = (await page.evaluate(() => window.images)) - imagesAvant;
  return { images, occupe, parImage: (occupe * 1e6) / Math.max(images, 1), duree };
}

// Une page chargée dans « contexte » : sa première image depuis le début du chargement, en ms ;
// « travailleur » : attend ensuite que le travailleur hors ligne tienne la page (son cache est plein).
async function premiereImage(nav, adresse, { appareil, ralenti = 1, contexte, travailleur }) {
  const avant = async (page) => {
    if (ralenti !== 1)
      await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: ralenti });
  };
  const { page } = await ouvre(nav, adresse, undefined, { appareil, contexte, avant });
  await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 60000 });
  const ms = await page.evaluate(() => window.premiereImage);
  if (travailleur)
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
  await page.close();
  return ms;
}

(async () => {
  const { nav, profil } = await navigateur();
  const srv = await serveur(site);
  const adresse = `http://127.0.0.1:${srv.address().port}/`;
  try {
    const { page } = await ouvre(nav, adresse, compteReveils);
    await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 30000 });
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    // Le chargement fini (données, compilation, première image) avant le repos.
    await pause(3000);

    // Au repos : rien ne bouge pendant 5 s.
    let avant = await occupation(session);
    const reveilsAvant = await page.evaluate(() => window.reveils);
    await pause(5000);
    const repos = (await occupation(session) - avant) * 1000;
    const reveils = (await page.evaluate(() => window.reveils)) - reveilsAvant;
    console.log(`web_repos_ms ${repos.toFixed(1)}`);
    console.log(`web_reveils ${reveils}`);

    const r = await redessin(page, session);
    console.log(`web_images ${r.images}`);
    console.log(`web_redessin_us ${r.parImage.toFixed(1)}`);
    console.log(`web_duree_mouvements_s ${r.duree.toFixed(1)}`);

    // La fenêtre nue contre le jeu, resté ouvert : des tours de 40 mouvements, l'un puis l'autre, pour
    // que la charge de la machine pèse autant sur les deux. Par image : temps de tous les tours sur
    // leurs images.
    if (nue) {
      const srvNue = await serveur(nue);
      try {
        const { page: pageNue } = await ouvre(nav, `http://127.0.0.1:${srvNue.address().port}/`);
        // Elle ne peint en blanc qu'au premier événement : sa première présentation (noire) suffit.
        await pageNue.waitForFunction(() => window.images > 0, { timeout: 30000 });
        const sessionNue = await pageNue.createCDPSession();
        await sessionNue.send('Performance.enable');
        await pause(3000);
        const total = { jeu: { occupe: 0, images: 0 }, nu: { occupe: 0, images: 0 } };
        for (let tour = 0; tour < (court ? 1 : 5); tour++) {
          for (const [cle, p, s] of [['jeu', page, session], ['nu', pageNue, sessionNue]]) {
            await p.bringToFront();
            const t = await redessin(p, s, court ? 20 : 40);
            total[cle].occupe += t.occupe;
            total[cle].images += t.images;
          }
        }
        const parImage = ({ occupe, images }) => ((occupe * 1e6) / Math.max(images, 1)).toFixed(1);
        console.log(`web_nu_images ${total.nu.images}`);
        console.log(`web_nu_redessin_us ${parImage(total.nu)}`);
        console.log(`web_jeu_alterne_images ${total.jeu.images}`);
        console.log(`web_jeu_alterne_redessin_us ${parImage(total.jeu)}`);
        await pageNue.close();
      } finally {
        srvNue.close();
      }
    }
    await page.close();

    // Les premières images ensuite : le ménage des pages fermées (même processus) ne tombe pas dans le repos.
    const premieres = [];
    for (let i = 0; i < (court ? 1 : 7); i++) {
      const { page } = await ouvre(nav, adresse);
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 30000 });
      premieres.push(await page.evaluate(() => window.premiereImage));
      await page.close();
    }
    console.log(`web_premiere_image_ms ${mediane(premieres).toFixed(0)}`);
    console.log(`web_premiere_image_min_ms ${Math.min(...premieres).toFixed(0)}`);
    console.log(`web_premiere_image_max_ms ${Math.max(...premieres).toFixed(0)}`);

    // Le téléphone : temps par image, la toile restant de 1024 x 768.
    {
      const { page } = await ouvre(nav, adresse, undefined, { appareil: telephone });
      await page.waitForFunction(() => window.premiereImage !== undefined, { timeout: 30000 });
      const session = await page.createCDPSession();
      await session.send('Performance.enable');
      await pause(500);
      const t = await redessin(page, session);
      console.log(`web_telephone_redessin_us ${t.parImage.toFixed(1)}`);
      console.log(`web_telephone_images ${t.images}`);
      await page.close();
    }

    // Première image, à froid et depuis le cache du travailleur, normal et ralenti x4.
    for (const [profil, appareil] of [['bureau', undefined], ['telephone', telephone]]) {
      for (const ralenti of [1, 4]) {
        const froid = [];
        for (let i = 0; i < chargements; i++) {
          const contexte = await nav.createBrowserContext();
          froid.push(await premiereImage(nav, adresse, { appareil, ralenti, contexte }));
          await contexte.close();
        }
        console.log(`web_premiere_${profil}_froid_x${ralenti}_ms ${mediane(froid).toFixed(0)}`);
        const contexte = await nav.createBrowserContext();
        await premiereImage(nav, adresse, { appareil, contexte, travailleur: true });
        const cache = [];
        for (let i = 0; i < chargements; i++)
          cache.push(await premiereImage(nav, adresse, { appareil, ralenti, contexte, travailleur: true }));
        await contexte.close();
        console.log(`web_premiere_${profil}_cache_x${ralenti}_ms ${mediane(cache).toFixed(0)}`);
      }
    }
  } finally {
    srv.close();
    await nav.close();
    require('fs').rmSync(profil, { recursive: true, force: true });
  }
})().catch((e) => {
  console.error(`mesure.js : ${e.message}`);
  process.exit(1);
});
