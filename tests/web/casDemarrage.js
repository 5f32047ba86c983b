// Les cas d'un démarrage manqué : sans WebAssembly, un fichier du jeu qui ne vient pas (une ligne de la
// table « pannes » chacun), la page ouverte depuis le disque. Chaque fois une ligne en français, et
// « Réessayer » quand le fichier peut revenir.
// Voisins : navigateur.js (qui les passe), bilan.js, pixels.js, attentes.js et sites.js (leurs outils), pages.js
// (le serveur et ses pannes), casBureau.js, casToucher.js, casHorsLigne.js, casReleves.js et casReprise.js (les
// autres sujets).
'use strict';
const path = require('path');
const { tous, verifie, delai } = require('./bilan');
const { image, caseVaut } = require('./pixels');
const { attendPremiereImage, attendErreur } = require('./attentes');
const { surSites } = require('./sites');

// Un fichier du jeu qui ne vient pas, à la première visite (sans travailleur hors ligne) : « nom » du cas,
// « fichier », sa « panne » (règle du serveur de pages.js : 'absent' répond 404, 'coupe' s'arrête à
// mi-chemin, 'muet' ne répond pas), ce que la ligne d'erreur doit dire (« attendue »), le « bouton » offert,
// la ligne montrée pendant qu'il arrive (« enRoute » ; sans lui, rien à voir), les « moteurs ». Le fichier
// revenu, le bouton relance le jeu.
const pannes = [
  { nom: 'donneesAbsentes', fichier: 'echecs.data', panne: 'absent',
    attendue: "le fichier echecs.data n'a pas pu être chargé", bouton: 'reessayer', moteurs: ['chromium'] },
  { nom: 'programmeAbsent', fichier: 'echecs.js', panne: 'absent',
    attendue: "le fichier echecs.js n'a pas pu être chargé", bouton: 'reessayer', moteurs: tous },
  { nom: 'donneesCoupees', fichier: 'echecs.data', panne: 'coupe',
    attendue: "echecs.data n'a pas pu être chargé (rien reçu en 20 s)", bouton: 'reessayer',
    enRoute: /echecs\.data \d+ \/ \d+ Ko/, moteurs: tous },
  { nom: 'programmeMuet', fichier: 'echecs.js', panne: 'muet',
    attendue: "echecs.js n'a pas pu être chargé (rien reçu en 20 s)", bouton: 'reessayer', moteurs: tous },
];
// La panne dans les libellés.
const ditPanne = { absent: 'absent', coupe: 'bloqué', muet: 'bloqué' };
// Le temps de dire la panne : 20 s sans un octet pour un fichier bloqué, et de la marge.
const delaiPanne = 40000;

// Une ligne de la table : la ligne d'erreur qui nomme le fichier, visible, le bouton offert ; puis le
// fichier revenu, le bouton qui relance le jeu.
async function fichierEnPanne(ctx, { fichier, panne, attendue, bouton, enRoute }) {
  const dit = `${fichier} ${ditPanne[panne]}`;
  await surSites(ctx, [''], async (sites) => {
    sites.srv.reseau.fichiers[fichier] = panne;
    const { page, fin } = await ctx.ouvre({ adresse: sites.adresse('') });
    if (enRoute) {
      const compte = await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('etat').textContent),
        { timeout: delai, polling: 50 }, enRoute.source).then(() => true, () => false);
      verifie(`${fichier} en route : la ligne compte ses octets`, compte);
    }
    const ligne = await attendErreur(page, delaiPanne);
    console.log(`        ligne montrée : ${ligne}`);
    verifie(`${dit} : la ligne le dit en français`, ligne.includes(attendue), ligne);
    const vue = await page.evaluate((bouton) => ({
      visible: getComputedStyle(document.getElementById('etat')).display !== 'none',
      bouton: !document.getElementById(bouton).hidden }), bouton);
    verifie(`${dit} : la ligne est visible, « Réessayer » offert`, vue.visible && vue.bouton, JSON.stringify(vue));
    delete sites.srv.reseau.fichiers[fichier];
    const repart = await attendPremiereImage(page, { action: () => page.click(`#${bouton}`) }).then(() => true,
      () => false);
    const img = repart && (await image(page));
    // Sinon, ce que montre la page : rechargée ou non, sa ligne.
    const apres = !repart && (await page.evaluate(() => JSON.stringify({ rechargee: !window.avantAction,
      ligne: document.getElementById('etat').textContent })));
    verifie(`${fichier} revenu, « Réessayer » : le jeu démarre`, repart &&
      caseVaut(img, 'e2', ctx.attendu, 'e2') && caseVaut(img, 'e7', ctx.attendu, 'e7'), apres || 'échiquier de départ absent');
    await fin();
  });
}

const cas = {
  // Sans WebAssembly : une ligne en français, et rien d'autre n'est chargé.
  sansWebAssembly: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const { page } = await ctx.ouvre({ preparation: () => { delete window.WebAssembly; } });
      const ligne = await attendErreur(page);
      console.log(`        ligne montrée : ${ligne}`);
      verifie('sans WebAssembly : la ligne le dit en français', /ne sait pas exécuter WebAssembly/.test(ligne), ligne);
      // Par le chemin : l'adresse demandée porte la version (« echecs.js?v= »).
      verifie("sans WebAssembly : echecs.js n'est pas chargé", await page.evaluate(() =>
        !performance.getEntriesByType('resource').some((r) => new URL(r.name).pathname.endsWith('/echecs.js'))));
    },
  },
};

for (const ligne of pannes) {
  const { nom, moteurs } = ligne;
  if (nom in cas)
    throw new Error(`casDemarrage.js : le cas ${nom} est déjà dans la table`);
  cas[nom] = { moteurs, lance: (ctx) => fichierEnPanne(ctx, ligne) };
}

// Ouverte depuis le disque : la ligne en français dit ce qui manque.
cas.fichierLocal = {
  moteurs: ['chromium'],
  async lance(ctx) {
    const { page } = await ctx.ouvre({ adresse: `file://${path.resolve(ctx.site)}/` });
    const ligne = await attendErreur(page);
    console.log(`        ligne montrée : ${ligne}`);
    verifie('depuis file:// : la ligne dit en français ce qui manque',
      /^Le jeu ne peut pas démarrer depuis un fichier du disque : .*echecs\.wasm.*echecs\.data/.test(ligne), ligne);
  },
};

module.exports = cas;
