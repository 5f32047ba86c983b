// Les cas de la partie gardée (web/reprise.js) et de l'écran allumé (web/ecranAllume.js), sur le téléphone en
// hauteur (Chromium), et dans Firefox à la souris, dans la vue du bureau (son pilote n'a pas les profils
// d'appareils) : ce que fait un téléphone à un onglet (rechargement, onglet rendu par le système), la partie
// finie pour de bon, deux onglets, une table de mauvaises parties gardées, le verrou de l'écran. Chaque ligne
// est jugée sur les pixels de la toile, contre l'image d'avant ou la première image d'une page neuve ; rien
// n'attend un temps fixe : les attentes sont celles des images et de ce que le jeu annonce
// (pageJeu.echiquier).
// Voisins : navigateur.js (qui les passe), pixels.js (les profils), bilan.js, attentes.js et gestes.js (leurs
// autres outils), casToucher.js (le toucher).
'use strict';
const { delai, verifie } = require('./bilan');
const { largeur, hauteur, image, ecarts, appareils, caseDe } = require('./pixels');
const { attendPremiereImage, attendCalme, attendEcranFin, attendFin } = require('./attentes');
const { coup, relache, geste } = require('./gestes');

const moteursReprise = ['chromium', 'firefox'];
const refus = "n'a pas pu être reprise";
// La clé de la page, dans le sessionStorage de l'onglet (web/reprise.js) : le site est servi à la racine.
const cle = 'echecs partie /';
// Les coups de la partie rechargée : quatre, puis d2 choisi.
const quatreCoups = [['e2', 'e4'], ['e7', 'e5'], ['g1', 'f3'], ['b8', 'c6']];
// Jusqu'au roi noir pris.
const jusquAuRoi = [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6'], ['h5', 'e8']];

// Une page du jeu, sur le téléphone quand le moteur en a le profil ; ses exceptions relevées, et les écritures
// du sessionStorage avec, pour chacune, si elle a été faite sur la pile du jeu (dans echecs.wasm) ou dans une
// tâche à elle.
async function ouvrePage(ctx, { avant } = {}) {
  const auDoigt = !ctx.moteur.limites.appareils;
  const { page, fin } = await ctx.ouvre({ appareil: auDoigt ? appareils.telephone : undefined, avant,
    preparation: () => {
      window.ecritures = [];
      Error.stackTraceLimit = 100;
      const ecris = Storage.prototype.setItem;
      Storage.prototype.setItem = function (...args) {
        // La pile de l'appel, sans ce qui a mené à la tâche (Firefox y met l'appel de setTimeout, après
        // « setTimeout handler* ») : les fonctions du jeu n'y sont que si l'écriture est faite sur sa pile.
        const pile = String(new Error().stack).split(/^.*\*/m)[0];
        window.ecritures.push({ cle: args[0], surLaPile: /wasm/.test(pile) });
        return ecris.apply(this, args);
      };
    } });
  const erreurs = [];
  page.on('pageerror', (e) => erreurs.push(e.message));
  return { page, fin, auDoigt, erreurs };
}

// La première image de la page (chargée, rechargée par « action ») et la première annonce du jeu qui la
// suit : ce qu'elle montre est traité.
async function premiere(page, action) {
  await attendPremiereImage(page, action ? { action } : {});
  await page.waitForFunction(() => window.pageJeu && window.pageJeu.echiquier !== undefined,
    { timeout: delai, polling: 20 });
}

// Un coup : au doigt, toucher la pièce, sauf si elle est déjà choisie (la toucher de nouveau laisserait le
// choix, toucher.js), puis sa case ; à la souris, gauche puis droit.
async function joue(p, depart, arrivee) {
  if (p.auDoigt) {
    const choisie = await p.page.evaluate(() => window.pageJeu.echiquier.choisie);
    if (JSON.stringify(choisie) !== JSON.stringify(caseDe(depart)))
      await geste(p.page, depart);
    await geste(p.page, arrivee);
  } else {
    await coup(p.page, depart, arrivee);
  }
}
async function choisit(p, nom) {
  if (p.auDoigt)
    await geste(p.page, nom);
  else
    await relache(p.page, 'left', nom);
}

// L'image de la toile une fois le jeu calme.
async function imageCalme(page) {
  await attendCalme(page);
  return image(page);
}
const pareilles = (a, b) => ecarts(a, largeur, b, largeur, 0, 0, largeur, hauteur).pixels;

// Ce que la page garde, et sa ligne d'état.
const gardee = (page) => page.evaluate((c) => sessionStorage.getItem(c), cle);
const ligne = (page) => page.evaluate(() => document.getElementById('etat').textContent);
// La partie gardée, une fois écrite (l'écriture suit l'image dans une tâche à elle).
const attendsGardee = (page, texte) => page.waitForFunction((c, t) => {
  const v = sessionStorage.getItem(c);
  return v !== null && JSON.parse(v).partie === t;
}, { timeout: delai, polling: 20 }, cle, texte);

// La première image d'une page neuve : la référence de « la position de départ ».
async function imageDepart(ctx) {
  const p = await ouvrePage(ctx);
  await premiere(p.page);
  const img = await imageCalme(p.page);
  await p.fin();
  return img;
}

// ---- Le verrou de l'écran ----

// Avant tout script de la page : navigator.wakeLock remplacé par un enregistreur ; mode 'accepte' (chaque
// demande tenue jusqu'à son release()), 'refuse' (chaque demande rejetée) ou 'absent' (pas d'API). Le
// journal : [quoi, date] pour chaque demande, chaque verrou rendu, chaque appui sur la toile.
function enregistreurEveil(mode, reposEcran) {
  window.journalEveil = [];
  const note = (quoi) => window.journalEveil.push([quoi, performance.now()]);
  if (reposEcran)
    window.pageJeu = { reposEcran };
  window.addEventListener('pointerdown', (e) => { if (e.target.id === 'canvas') note('geste'); }, true);
  if (mode === 'absent') {
    delete Navigator.prototype.wakeLock;
    return;
  }
  const eveil = {
    request(type) {
      note('demande');
      if (mode === 'refuse')
        return Promise.reject(new DOMException('refusé', 'NotAllowedError'));
      const evenements = new EventTarget();
      const verrou = {
        type,
        released: false,
        release() {
          if (!verrou.released) {
            verrou.released = true;
            note('rendu');
            evenements.dispatchEvent(new Event('release'));
          }
          return Promise.resolve();
        },
        addEventListener: (...a) => evenements.addEventListener(...a),
        removeEventListener: (...a) => evenements.removeEventListener(...a),
      };
      return Promise.resolve(verrou);
    },
  };
  Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, get: () => eveil });
}

const journalEveil = (page) => page.evaluate(() => window.journalEveil.filter(([q]) => q !== 'geste').map(([q]) => q));
// Attend que le journal du verrou (sans les gestes) ait n entrées.
const attendsEveil = (page, n) => page.waitForFunction((n) =>
  window.journalEveil.filter(([q]) => q !== 'geste').length >= n, { timeout: delai, polling: 20 }, n);

// La page cachée par un autre onglet mis devant, puis montrée de nouveau ; faux si le moteur ne cache pas
// ainsi la page.
async function cache(page) {
  const autre = await page.browser().newPage();
  await autre.goto('about:blank');
  await autre.bringToFront();
  const cachee = await page.waitForFunction(() => document.visibilityState === 'hidden',
    { timeout: 5000, polling: 20 }).then(() => true, () => false);
  return { cachee, async montre() {
    await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: delai, polling: 20 });
    await autre.close();
  } };
}

module.exports = {
  // Quatre coups et d2 choisi, puis la page rechargée (ce que fait un téléphone qui a tué le navigateur,
  // ou un onglet rendu après que le système l'a fermé en arrière-plan) : la même image, dès la première ;
  // la partie continue de là. La partie n'est écrite qu'à ses changements, jamais sur la pile du jeu.
  repriseRechargement: {
    moteurs: moteursReprise,
    async lance(ctx) {
      const p = await ouvrePage(ctx);
      const { page } = p;
      await premiere(page);
      for (const [d, a] of quatreCoups)
        await joue(p, d, a);
      await choisit(p, 'd2');
      const avant = await imageCalme(page);
      const partie = await page.evaluate(() => window.pageJeu.echiquier.partie);
      await attendsGardee(page, partie);

      // Des mouvements de la souris : des images, mais rien de changé, rien d'écrit.
      const ecrituresAvant = await page.evaluate(() => window.ecritures.length);
      const boite = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      // Chaque mouvement, son image attendue.
      for (let i = 0; i < 5; i++) {
        const imagesAvant = await page.evaluate(() => window.images);
        await page.mouse.move(boite[0] + boite[2] * (0.1 + i / 10), boite[1] + boite[3] * 0.8);
        await page.waitForFunction((n) => window.images > n, { timeout: delai, polling: 20 }, imagesAvant);
      }
      await attendCalme(page);
      const e = await page.evaluate(() => window.ecritures);
      verifie('partie gardée : une écriture par changement (4 coups, 1 choix), aucune pour la souris qui bouge',
        e.length === ecrituresAvant && e.length >= 1 && e.length <= 9, JSON.stringify(e.length));
      verifie("partie gardée : jamais écrite sur la pile du jeu, dans une tâche à elle",
        e.length > 0 && e.every((w) => !w.surLaPile), JSON.stringify(e));

      await premiere(page, () => page.reload());
      const apres = await image(page);
      const n = pareilles(apres, avant);
      verifie('rechargée après quatre coups et d2 choisi : la même image, dès la première', n === 0, `${n} pixels`);
      const dit = await ligne(page);
      verifie('rechargée : la ligne ne dit rien', dit === '', dit);
      // La partie continue de la case choisie reprise : toucher d4 (clic droit à la souris) y joue d2 ; puis
      // un coup des Noirs.
      if (p.auDoigt)
        await geste(page, 'd4');
      else
        await relache(page, 'right', 'd4');
      await joue(p, 'd7', 'd6');
      const montre = await page.evaluate(() => window.pageJeu.echiquier);
      const caseDe = (c, r) => montre.cases.substr((c * 8 + r) * 2, 2);
      verifie('reprise : la partie continue de la case choisie (d4 touché joue d2-d4 ; d7-d6 ; aux Blancs)', caseDe(3, 4) === 'BP' &&
        caseDe(3, 2) === 'NP' && montre.auxNoirs === 0, JSON.stringify(montre.cases));
      // Rechargée encore : la partie d'après, pas celle d'avant.
      const encore = await imageCalme(page);
      await attendsGardee(page, montre.partie);
      await premiere(page, () => page.reload());
      const n2 = pareilles(await image(page), encore);
      verifie('rechargée de nouveau : la partie à son dernier coup', n2 === 0, `${n2} pixels`);
      verifie('rechargée : aucune erreur', p.erreurs.length === 0, p.erreurs.join(' | '));
      await p.fin();
    },
  },

  // « Nouvelle partie », Échap, un roi pris (et « Rejouer ») finissent la partie pour de bon : elle part
  // aussitôt, et le rechargement suivant montre la position de départ. Une partie décidée ne revient jamais,
  // même rechargée pendant l'écran de fin.
  repriseFinie: {
    moteurs: moteursReprise,
    async lance(ctx) {
      const depart = await imageDepart(ctx);
      const p = await ouvrePage(ctx);
      const { page } = p;
      page.on('dialog', (d) => d.accept());
      await premiere(page);
      const verifieDepart = async (quoi) => {
        const n = pareilles(await image(page), depart);
        const v = await gardee(page);
        verifie(`${quoi} : la position de départ`, n === 0 && v === null, `${n} pixels, ${v}`);
      };

      // « Nouvelle partie », la question acceptée ; puis un rechargement.
      await joue(p, 'e2', 'e4');
      await attendsGardee(page, await page.evaluate(() => window.pageJeu.echiquier.partie));
      if (p.auDoigt)
        await premiere(page, () => page.tap('#nouvelle'));
      else
        await premiere(page, () => page.click('#nouvelle'));
      await verifieDepart('« Nouvelle partie »');
      await premiere(page, () => page.reload());
      await verifieDepart('« Nouvelle partie », puis rechargée');

      // Échap ; puis un rechargement.
      await joue(p, 'e2', 'e4');
      await attendsGardee(page, await page.evaluate(() => window.pageJeu.echiquier.partie));
      await page.keyboard.press('Escape');
      const f = await attendFin(page);
      verifie('Échap : la partie gardée part aussitôt', f.statut === 0 && (await gardee(page)) === null);
      await premiere(page, () => page.reload());
      await verifieDepart('Échap, puis rechargée');

      // Un roi pris, la page rechargée pendant l'écran de fin.
      for (const [d, a] of jusquAuRoi)
        await joue(p, d, a);
      const pendant = await page.evaluate((c) => ({ gardee: sessionStorage.getItem(c),
        fin: document.body.dataset.statut }), cle);
      verifie('roi pris : la partie gardée part aussitôt, avant la fin de l\'écran de fin',
        pendant.gardee === null && pendant.fin === undefined, JSON.stringify(pendant));
      await premiere(page, () => page.reload());
      await verifieDepart('roi pris, rechargée pendant l\'écran de fin');

      // Un roi pris, l'écran de fin, « Rejouer » ; puis un rechargement.
      for (const [d, a] of jusquAuRoi)
        await joue(p, d, a);
      await attendEcranFin(page);
      const fin = await attendFin(page);
      verifie('roi pris : l\'écran de fin, « Rejouer »', fin.statut === 0 && fin.rejouer, fin.ligne);
      if (p.auDoigt)
        await premiere(page, () => page.tap('#rejouer'));
      else
        await premiere(page, () => page.click('#rejouer'));
      await verifieDepart('roi pris, « Rejouer »');
      await premiere(page, () => page.reload());
      await verifieDepart('roi pris, « Rejouer », puis rechargée');
      verifie('partie finie : aucune erreur', p.erreurs.length === 0, p.erreurs.join(' | '));
      await p.fin();
    },
  },

  // Deux onglets à la même adresse : le second est une nouvelle partie, chacun garde la sienne.
  repriseOnglets: {
    moteurs: moteursReprise,
    async lance(ctx) {
      const depart = await imageDepart(ctx);
      const a = await ouvrePage(ctx);
      await premiere(a.page);
      await joue(a, 'e2', 'e4');
      await joue(a, 'e7', 'e5');
      const imageA = await imageCalme(a.page);
      const b = await ouvrePage(ctx);
      await b.page.bringToFront();
      await premiere(b.page);
      let n = pareilles(await imageCalme(b.page), depart);
      verifie('un nouvel onglet à la même adresse : une nouvelle partie', n === 0, `${n} pixels`);
      await joue(b, 'd2', 'd4');
      const imageB = await imageCalme(b.page);
      await attendsGardee(b.page, await b.page.evaluate(() => window.pageJeu.echiquier.partie));

      await a.page.bringToFront();
      await premiere(a.page, () => a.page.reload());
      n = pareilles(await image(a.page), imageA);
      verifie('le premier onglet rechargé : sa partie (e4, e5)', n === 0, `${n} pixels`);
      await b.page.bringToFront();
      await premiere(b.page, () => b.page.reload());
      n = pareilles(await image(b.page), imageB);
      verifie('le second onglet rechargé : la sienne (d4)', n === 0, `${n} pixels`);
      await b.fin();
      await a.fin();
    },
  },

  // Des parties gardées que la page ou le jeu refusent : à chaque fois la position de départ, la ligne
  // de la page qui le dit, aucune erreur, la partie gardée partie ; puis un coup se joue.
  repriseMauvaise: {
    moteurs: moteursReprise,
    async lance(ctx) {
      const depart = await imageDepart(ctx);
      // Une bonne partie, d'un coup joué, d'où viennent les mauvaises.
      let bonne;
      {
        const p = await ouvrePage(ctx);
        await premiere(p.page);
        await joue(p, 'e2', 'e4');
        const partie = await p.page.evaluate(() => window.pageJeu.echiquier.partie);
        await attendsGardee(p.page, partie);
        bonne = JSON.parse(await gardee(p.page));
        await p.fin();
      }
      const avec = (partie, version = bonne.version) => JSON.stringify({ version, partie });
      const cases = bonne.partie.slice('partie 1\ncases '.length, 'partie 1\ncases '.length + 128);
      const avecCases = (nouvelles) => avec(bonne.partie.replace(cases, nouvelles));
      const mauvaises = [
        ['vide', ''],
        ['pas du JSON', 'partie 1\ncases'],
        ['du JSON sans partie', JSON.stringify({ version: bonne.version })],
        ["d'une autre version", avec(bonne.partie, '0123456789abcdef')],
        ['pas du format', avec('bonjour')],
        ['63 cases', avecCases(cases.slice(2))],
        ['des lettres hors du jeu', avecCases('XK' + cases.slice(2))],
        ['un trait de 7', avec(bonne.partie.replace('trait 1', 'trait 7'))],
        ["une case choisie hors de l'échiquier", avec(bonne.partie.replace(/choix .*$/, 'choix 8 3'))],
        ['sans roi noir', avecCases(cases.replace('NR', '  '))],
        ['un mégaoctet', avec(bonne.partie + ' '.repeat(1 << 20))],
        ['un autre format', avec(bonne.partie.replace('partie 1', 'partie 2'))],
      ];
      for (const [nom, valeur] of mauvaises) {
        const p = await ouvrePage(ctx, { avant: (pg) => pg.evaluateOnNewDocument((c, v) => {
          // Posée une fois, avant le premier chargement de l'onglet.
          if (sessionStorage.getItem('cas posé') === null) {
            sessionStorage.setItem('cas posé', '1');
            sessionStorage.setItem(c, v);
          }
        }, cle, valeur) });
        const { page } = p;
        await premiere(page);
        const n = pareilles(await imageCalme(page), depart);
        await page.waitForFunction((r) => document.getElementById('etat').textContent.includes(r),
          { timeout: delai, polling: 20 }, refus).catch(() => {});
        const dit = await ligne(page);
        const reste = await gardee(page);
        const erreur = await page.evaluate(() => document.body.dataset.erreur);
        verifie(`partie gardée ${nom} : la position de départ, la ligne le dit, aucune erreur`,
          n === 0 && dit.includes(refus) && reste === null && erreur === undefined && p.erreurs.length === 0,
          JSON.stringify({ pixels: n, ligne: dit, reste: reste && reste.slice(0, 40), erreur, erreurs: p.erreurs }));
        if (nom === 'vide' || nom === 'un mégaoctet') {
          await joue(p, 'e2', 'e4');
          const montre = await page.evaluate(() => window.pageJeu.echiquier);
          verifie(`partie gardée ${nom} : ensuite, e2-e4 se joue`, montre.cases.substr((4 * 8 + 4) * 2, 2) === 'BP' &&
            montre.auxNoirs === 1);
        }
        await p.fin();
      }
    },
  },

  // L'écran allumé, par un enregistreur de navigator.wakeLock : rien avant le premier coup (une case
  // choisie n'en est pas un), demandé au premier coup, rendu la page cachée, redemandé la page montrée,
  // rendu au roi pris, avant l'écran de fin ; sur une autre page, rendu après le repos (raccourci à 3 s) et
  // redemandé au toucher suivant. Refusé, ou sans l'API : la partie se joue, rien n'est dit.
  ecranAllume: {
    moteurs: moteursReprise,
    async lance(ctx) {
      // Le repos de 10 minutes : rien ne le fait tomber pendant ce qui suit.
      const p = await ouvrePage(ctx, { avant: (pg) => pg.evaluateOnNewDocument(enregistreurEveil, 'accepte', 0) });
      const { page } = p;
      await premiere(page);
      await choisit(p, 'e2');
      verifie('écran : rien demandé avant le premier coup', (await journalEveil(page)).length === 0,
        JSON.stringify(await journalEveil(page)));
      await joue(p, 'e2', 'e4');
      await attendsEveil(page, 1);
      let j = await journalEveil(page);
      verifie('écran : demandé au premier coup joué', j.join() === 'demande', j.join());
      await joue(p, 'e7', 'e5');
      j = await journalEveil(page);
      verifie('écran : une seule demande pour la partie', j.join() === 'demande', j.join());

      const c = await cache(page);
      if (!c.cachee) {
        console.log(`sauté   ${ctx.moteur.nom} : écran rendu la page cachée : un autre onglet devant ne cache pas la page`);
        await c.montre();
      } else {
        await attendsEveil(page, 2);
        j = await journalEveil(page);
        verifie('écran : rendu la page cachée', j.join() === 'demande,rendu', j.join());
        await c.montre();
        await attendsEveil(page, 3);
        j = await journalEveil(page);
        verifie('écran : redemandé la page montrée', j.join() === 'demande,rendu,demande', j.join());
      }

      // Jusqu'au roi pris : rendu aussitôt, avant la fin de l'écran de fin, et plus rien ensuite.
      const n = (await journalEveil(page)).length;
      for (const [d, a] of [['d1', 'h5'], ['f7', 'f6'], ['h5', 'e8']])
        await joue(p, d, a);
      await attendsEveil(page, n + 1);
      j = await journalEveil(page);
      const fin = await page.evaluate(() => document.body.dataset.statut);
      verifie("écran : rendu au roi pris, avant la fin de l'écran de fin", j[n] === 'rendu' &&
        j.length === n + 1 && fin === undefined, `${j.join()} ; statut ${fin}`);
      await attendEcranFin(page);
      await attendFin(page);
      j = await journalEveil(page);
      verifie("écran : plus rien demandé ensuite", j.length === n + 1, j.join());
      verifie('écran : aucune erreur', p.erreurs.length === 0, p.erreurs.join(' | '));
      await p.fin();

      // Le repos, raccourci : rendu sans geste, au bout du délai après le dernier ; redemandé au suivant.
      const repos = 3000;
      const r = await ouvrePage(ctx, { avant: (pg) => pg.evaluateOnNewDocument(enregistreurEveil, 'accepte', repos) });
      await premiere(r.page);
      await joue(r, 'e2', 'e4');
      await attendsEveil(r.page, 2);
      const repose = await r.page.evaluate(() => {
        const gestes = window.journalEveil.filter(([q]) => q === 'geste').map(([, t]) => t);
        const dernier = window.journalEveil[window.journalEveil.length - 1];
        return { quoi: dernier[0], apres: dernier[1] - Math.max(...gestes) };
      });
      verifie(`écran : rendu après ${repos / 1000} s sans toucher ni clic (${(repose.apres / 1000).toFixed(1)} s)`,
        repose.quoi === 'rendu' && repose.apres >= repos - 50, JSON.stringify(repose));
      await joue(r, 'e7', 'e5');
      j = await journalEveil(r.page);
      verifie('écran : redemandé au toucher suivant', j.join() === 'demande,rendu,demande', j.join());
      await r.fin();

      for (const mode of ['refuse', 'absent']) {
        const q = await ouvrePage(ctx, { avant: (pg) => pg.evaluateOnNewDocument(enregistreurEveil, mode, 0) });
        await premiere(q.page);
        await joue(q, 'e2', 'e4');
        await joue(q, 'e7', 'e5');
        const montre = await q.page.evaluate(() => window.pageJeu.echiquier);
        const dit = await ligne(q.page);
        const demandes = await journalEveil(q.page);
        verifie(`écran ${mode === 'refuse' ? 'refusé' : 'sans API'} : la partie se joue, rien n'est dit, aucune erreur`,
          montre.cases.substr((4 * 8 + 3) * 2, 2) === 'NP' && dit === '' && q.erreurs.length === 0 &&
          demandes.length === (mode === 'refuse' ? 1 : 0),
          JSON.stringify({ dit, erreurs: q.erreurs, demandes }));
        await q.fin();
      }
    },
  },
};
