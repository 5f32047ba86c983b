// Des copies du site servies à part, pour le hors ligne, le réseau et les versions : leur serveur, une
// nouvelle version publiée, la première visite, les versions d'une page, un onglet retenu.
// Voisins : pages.js (le serveur), caches.js (le travailleur et ses caches vus de la page),
// web/nommeCache.cmake (qui fait une version), attentes.js (la première image), bilan.js (le délai).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serveur, arreteServeur } = require('./pages');
const { delai } = require('./bilan');
const { attendPremiereImage } = require('./attentes');

const racine = path.resolve(__dirname, '..', '..');

// Des copies du site, dans les dossiers donnés d'une racine servie à part ('' : la racine elle-même) ;
// « publie » en fait une nouvelle version (web/nommeCache.cmake) et en rend l'empreinte : echecs.js marqué
// de « essai » (sans lui, inchangé) ; « modele » : le texte d'un autre travailleur à y mettre ; « enCours » :
// ces fichiers encore servis tels qu'avant (un déploiement en cours, jusqu'à ce que la règle du serveur
// soit ôtée). « dossier » : où est la copie servie d'un site.
async function sitesServis(ctx, dossiers) {
  const racineServie = fs.mkdtempSync(path.join(os.tmpdir(), 'sitesEchecs.'));
  for (const d of dossiers)
    fs.cpSync(ctx.site, path.join(racineServie, d), { recursive: true });
  const srv = await serveur(racineServie);
  const base = `http://127.0.0.1:${srv.address().port}/`;
  let arrete = false;
  return {
    srv,
    adresse: (d) => (d ? `${base}${d}/` : base),
    dossier: (d) => path.join(racineServie, d),
    publie(d, essai, { modele, enCours = [] } = {}) {
      const dossier = path.join(racineServie, d);
      for (const nom of enCours)
        srv.reseau.fichiers[nom] = fs.readFileSync(path.join(dossier, nom));
      if (essai)
        fs.appendFileSync(path.join(dossier, 'echecs.js'), `\nwindow.versionEssai = ${essai};\n`);
      // Le modèle hors des sites servis : il n'est pas un de leurs fichiers.
      let fichierModele = path.join(racine, 'web/horsLigne.js');
      if (modele !== undefined) {
        fichierModele = `${racineServie}.modele.js`;
        fs.writeFileSync(fichierModele, modele);
      }
      execFileSync('cmake', [`-DSITE=${dossier}`, `-DMODELE=${fichierModele}`, '-P',
        path.join(racine, 'web/nommeCache.cmake')]);
      return /scripts\.js\?v=([0-9a-f]+)/.exec(fs.readFileSync(path.join(dossier, 'index.html'), 'utf8'))[1];
    },
    async arrete() {
      arrete = true;
      await arreteServeur(srv);
    },
    async efface() {
      if (!arrete) await arreteServeur(srv);
      fs.rmSync(racineServie, { recursive: true, force: true });
      fs.rmSync(`${racineServie}.modele.js`, { force: true });
    },
  };
}

// « corps(sites) » sur des copies du site servies à part, effacées ensuite quoi qu'il arrive.
async function surSites(ctx, dossiers, corps) {
  const sites = await sitesServis(ctx, dossiers);
  try {
    await corps(sites);
  } finally {
    await sites.efface();
  }
}

// Première visite : l'échiquier, puis le travailleur qui tient la page, son cache plein.
async function premiereVisite(page) {
  await attendPremiereImage(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: delai });
}

// La version de la page (« scripts.js?v= »), celles qu'elle a demandées pour ses fichiers (tout ce qu'elle a
// pris de son site avec un « ?v= »), et la marque de version que porte l'echecs.js qui tourne (1 sans
// marque).
const versionsDe = (page) => page.evaluate(() => {
  const sienne = new URL(document.querySelector('script[src^="scripts.js"]').src).searchParams.get('v');
  const demandes = performance.getEntriesByType('resource').map((r) => new URL(r.name))
    .filter((u) => u.origin === location.origin && u.searchParams.has('v')).map((u) => u.searchParams.get('v'));
  return { page: sienne, demandes: [...new Set(demandes)], essai: window.versionEssai || 1 };
});

// Une seule version : tous les fichiers demandés à celle de la page, dont echecs.js porte la marque.
const uneVersion = (v, essais) => v.demandes.length === 1 && v.demandes[0] === v.page && essais[v.page] === v.essai;

// Un onglet arrêté (point d'arrêt, protocole DevTools) à la première instruction d'echecs.js ; « relache »
// le laisse repartir et rend ses versions une fois sa première image là (ou celle de la page rechargée).
async function retiensOnglet(ctx, adresse) {
  let session = null;
  let arrete = null;
  const { page, fin } = await ctx.ouvre({ adresse, jusqua: 'domcontentloaded', avant: async (p) => {
    session = await p.createCDPSession();
    arrete = new Promise((ok) => session.once('Debugger.paused', ok));
    await session.send('Debugger.enable');
    await session.send('Debugger.setBreakpointByUrl', { urlRegex: 'echecs\\.js', lineNumber: 0 });
  } });
  await arrete;
  return {
    page,
    fin,
    async relache() {
      await session.send('Debugger.setBreakpointsActive', { active: false });
      await session.send('Debugger.resume');
      await page.bringToFront();
      await attendPremiereImage(page);
      return versionsDe(page);
    },
  };
}

module.exports = {
  sitesServis, surSites, premiereVisite, versionsDe, uneVersion, retiensOnglet,
};
