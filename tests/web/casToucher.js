// Les cas au doigt, sur un téléphone et une tablette (profils de puppeteer, dans les deux sens) :
// l'échiquier à la taille de l'écran, une partie au doigt, la table des gestes (chacun jugé sur l'échiquier
// que le jeu annonce et sur les pixels de la toile, contre la souris), les touchers pendant le chargement,
// l'écran de fin, la rotation, le défilement d'une petite fenêtre, « Nouvelle partie ».
// Firefox passe ses doigts par les actions « touch » de BiDi (firefox.js) : sans profil d'appareil, dans la
// vue du bureau ; ce qu'il ne peut pas mener est dit « sauté ». WebKit ne mène pas le toucher.
// Voisins : navigateur.js (qui les passe), gestes.js (les doigts), pixels.js (les profils), bilan.js,
// attentes.js et sites.js (leurs autres outils), casBureau.js, casDemarrage.js, casHorsLigne.js, casReleves.js
// et casReprise.js (les autres sujets).
'use strict';
const { tous, delai, verifie, pause } = require('./bilan');
const {
  largeur, hauteur, geometrie, tailleCase, decalage, image, ecarts, caseVaut, plateauPareil, appareils, caseMin, ajustement, verifieAjustement,
  pixelsCalque, traitCopie, traitClavier, pointCase, caseDe,
} = require('./pixels');
const { attendPremiereImage, attendCalme, attendEcranFin, attendFin } = require('./attentes');
const { coup, geste, glisse: glisseDate, coupAuDoigt } = require('./gestes');
const { surSites } = require('./sites');

// ---- Les doigts, et ce que la page en fait ----

// Dans la page, avant ses scripts : les relâchements qu'elle donne au jeu (les mouseup qu'elle simule, des
// boutons gauche et droit, une fois l'échiquier annoncé), les événements de souris simulés, les touchers
// levés, le dernier point d'un doigt, les changements de taille, la durée de chaque geste (du premier doigt
// posé au dernier levé, datée par la page elle-même) ; « surLever » suit un lever (suiviLever).
function instrumentsDoigt() {
  window.relachesPage = 0;
  window.sourisPage = 0;
  window.leves = 0;
  window.dernierPoint = null;
  window.redimensions = 0;
  for (const type of ['mousemove', 'mousedown', 'mouseup']) {
    window.addEventListener(type, (e) => {
      if (e.isTrusted)
        return;
      window.sourisPage++;
      if (type === 'mouseup' && (e.button === 0 || e.button === 2) && window.pageJeu && window.pageJeu.echiquier)
        window.relachesPage++;
    }, true);
  }
  window.addEventListener('touchmove', (e) => {
    if (e.touches[0])
      window.dernierPoint = [e.touches[0].clientX, e.touches[0].clientY];
  }, true);
  window.addEventListener('touchend', (e) => {
    window.leves++;
    if (e.touches.length === 0)
      window.dureesGestes.push(e.timeStamp - window.debutGeste);
    if (window.surLever)
      window.surLever(e);
  }, true);
  window.dureesGestes = [];
  window.debutGeste = 0;
  window.addEventListener('touchstart', (e) => {
    if (e.touches.length === e.changedTouches.length)
      window.debutGeste = e.timeStamp;
  }, true);
  window.addEventListener('resize', () => window.redimensions++);
  // Les touchers que la page a laissés au navigateur (vus après elle, sans preventDefault), ou pris.
  window.touchersLaisses = 0;
  window.touchersPris = 0;
  for (const type of ['touchstart', 'touchmove'])
    window.addEventListener(type, (e) => { window[e.defaultPrevented ? 'touchersPris' : 'touchersLaisses']++; });
}

// Le jeu a traité tout ce que la page lui a donné, et la souris du test (relacheSouris) : ce qu'il dit avoir
// traité (relachementsTraites) ; ou il est arrêté. Une page qui décide d'un relâchement à la réponse du
// précédent le donne dans la tâche même de cette réponse : il est compté avant que la condition ne soit relue.
const auCalme = (page) => page.waitForFunction(() => {
  const montre = window.pageJeu && window.pageJeu.echiquier;
  return document.body.dataset.statut !== undefined ||
    (montre && montre.relachementsTraites >= window.relachesPage + (window.relachesSouris || 0));
}, { timeout: delai, polling: 20 });

// L'échiquier annoncé par le jeu : les cases, le trait, la case choisie, et le compte des relâchements.
const annonce = (page) => page.evaluate(() => {
  const e = window.pageJeu && window.pageJeu.echiquier;
  return e ? { cases: e.cases, auxNoirs: e.auxNoirs, choisie: e.choisie, relachementsTraites: e.relachementsTraites,
    relachesPage: window.relachesPage, sourisPage: window.sourisPage } : null;
});
const memeEchiquier = (a, b) => a && b && a.cases === b.cases && a.auxNoirs === b.auxNoirs &&
  JSON.stringify(a.choisie) === JSON.stringify(b.choisie);
const dit = (e) => e && `${e.auxNoirs ? 'Noirs' : 'Blancs'} au trait, choisie ${JSON.stringify(e.choisie)}`;

// Un point de la toile (px du jeu) dans la page (px CSS) ; « ou » : un nom de case, ou [x, y] du jeu.
const pointJeu = (page, [x, y]) => page.evaluate(([x, y]) => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  const e = r.width / 1024;
  return [r.left + x * e, r.top + y * e];
}, [x, y]);
const point = (page, ou) => (typeof ou === 'string' ? pointCase(page, ou) : pointJeu(page, ou));
// La lettre d'une colonne, au-dessus de l'échiquier ; le chiffre d'une rangée, à droite.
const lettres = (c) => [tailleCase * ('abcdefgh'.indexOf(c) + 0.5), (geometrie.hautLettres + decalage) / 2];
const chiffres = (r) => [(geometrie.cotePlateau + geometrie.finChiffres) / 2, decalage + tailleCase * (8.5 - r)];

const attendLeves = (page, n) => page.waitForFunction((n) => window.leves >= n, { timeout: delai, polling: 20 }, n);
// La page a vu le doigt en (x, y) : les mouvements d'un doigt ne lui parviennent qu'à l'image suivante.
const attendPoint = (page, [x, y]) => page.waitForFunction(([x, y]) => window.dernierPoint &&
  Math.abs(window.dernierPoint[0] - x) < 1 && Math.abs(window.dernierPoint[1] - y) < 1,
{ timeout: delai, polling: 20 }, [x, y]);

// Un événement des doigts envoyé aussitôt, daté de son envoi (le pilote : doigts de gestes.js) : les gestes
// menés pas à pas, qui attendent que la page ait vu un point ou relèvent ce qu'elle montre en chemin.
const unDoigt = (ctx, page, type, points) => ctx.moteur.doigts(page, [{ type, points, instant: Date.now() }]);

// Un doigt levé seul, les autres restant : Chromium lève les doigts qu'on lui nomme, BiDi garde ceux qu'on
// lui nomme (firefox.js).
const leveSeul = (ctx, page, leve, restants) =>
  unDoigt(ctx, page, 'touchEnd', ctx.moteur.nom === 'Chromium' ? [leve] : restants);

// Toucher : un doigt posé, « tremble » px plus loin (à droite) s'il le faut, levé ; « tenu » ms après la
// pose pour un appui tenu, le lever daté de cet instant (Chromium ; BiDi ne date pas ses touchers, la
// limite « datation » de firefox.js : les cas n'y demandent pas d'appui tenu).
async function touche(ctx, page, ou, { tenu = 0, tremble = 0, pendant } = {}) {
  const [x, y] = await point(page, ou);
  const n = await page.evaluate(() => window.leves);
  const pose = Date.now();
  await ctx.moteur.doigts(page, [{ type: 'touchStart', points: [{ x, y, id: 0 }], instant: pose }]);
  if (tremble) {
    await unDoigt(ctx, page, 'touchMove', [{ x: x + tremble, y, id: 0 }]);
    await attendPoint(page, [x + tremble, y]);
  }
  if (pendant)
    await pendant();
  await ctx.moteur.doigts(page, [{ type: 'touchEnd', points: [], instant: Math.max(Date.now(), pose + tenu) }]);
  await attendLeves(page, n + 1);
}

// Glisser d'un point à un autre en quatre pas ; « pendant » tourne quand la page a vu le dernier pas, le
// doigt encore posé ; « tourne » après le deuxième pas (un écran tourné), le doigt allant ensuite tout droit
// à l'arrivée telle que la page tournée la montre.
async function glisse(ctx, page, de, a, { pendant, tourne } = {}) {
  const [x0, y0] = await point(page, de);
  let [x1, y1] = await point(page, a);
  const n = await page.evaluate(() => window.leves);
  await unDoigt(ctx, page, 'touchStart', [{ x: x0, y: y0, id: 0 }]);
  const pas = 4;
  for (let i = 1; i <= pas; i++) {
    if (tourne && i === 3) {
      await attendPoint(page, [x0 + ((x1 - x0) * 2) / pas, y0 + ((y1 - y0) * 2) / pas]);
      await tourne();
      [x1, y1] = await point(page, a);
      await unDoigt(ctx, page, 'touchMove', [{ x: x1, y: y1, id: 0 }]);
      break;
    }
    await unDoigt(ctx, page, 'touchMove', [{ x: x0 + ((x1 - x0) * i) / pas, y: y0 + ((y1 - y0) * i) / pas,
      id: 0 }]);
  }
  await attendPoint(page, [x1, y1]);
  if (pendant)
    await pendant([x1, y1]);
  await unDoigt(ctx, page, 'touchEnd', []);
  await attendLeves(page, n + 1);
}

// Plusieurs doigts : « ensemble » (posés d'un coup), « second » (un doigt, puis un autre à côté), « pincer »
// (deux doigts qui se rapprochent, le premier vers le haut), « paume » (quatre d'un coup) ; tous levés ensemble.
async function doigts(ctx, page, sorte, cases) {
  const points = [];
  for (const [i, nom] of cases.entries()) {
    const [x, y] = await point(page, nom);
    points.push({ x, y, id: i });
  }
  const n = await page.evaluate(() => window.leves);
  if (sorte === 'second') {
    await unDoigt(ctx, page, 'touchStart', [points[0]]);
    await unDoigt(ctx, page, 'touchStart', points);
  } else {
    await unDoigt(ctx, page, 'touchStart', points);
  }
  if (sorte === 'pincer') {
    for (let i = 1; i <= 3; i++)
      await unDoigt(ctx, page, 'touchMove', points.map((p, j) => ({ ...p, y: p.y + (j ? 12 : -12) * i })));
  }
  await unDoigt(ctx, page, 'touchEnd', []);
  await attendLeves(page, n + 1);
}

// Le calque dans un rectangle (px CSS) : la part de ses pixels opaques, et de ceux qui sont jaunes (la
// teinte de la case choisie).
function calqueDans(page, [x, y, l, h]) {
  return page.evaluate(([x, y, l, h]) => {
    const c = document.getElementById('calque');
    const d = window.devicePixelRatio || 1;
    const l2 = Math.max(1, Math.round(l * d));
    const h2 = Math.max(1, Math.round(h * d));
    if (c.width < 2)
      return { opaques: 0, jaunes: 0 };
    const p = c.getContext('2d').getImageData(Math.round(x * d), Math.round(y * d), l2, h2).data;
    let opaques = 0;
    let jaunes = 0;
    for (let i = 0; i < p.length; i += 4) {
      if (p[i + 3] > 200) {
        opaques++;
        if (p[i] > 200 && p[i + 1] > 170 && p[i + 2] < 90)
          jaunes++;
      }
    }
    return { opaques: opaques / (p.length / 4), jaunes: jaunes / (p.length / 4) };
  }, [x, y, l, h]);
}

// Le côté d'une case dans la page, et le milieu d'une case (la moitié de son côté, au centre), px CSS.
const coteCase = (page) => page.evaluate(() =>
  (document.getElementById('canvas').getBoundingClientRect().width * 80) / 1024);
async function milieu(page, nom) {
  const [x, y] = await pointCase(page, nom);
  const c = await coteCase(page);
  return [x - c / 4, y - c / 4, c / 2, c / 2];
}

// Au lever d'un glissé de « de » vers « a » : à chaque image du navigateur jusqu'à ce que le jeu ait traité
// tout ce que la page lui a donné, le calque sur le milieu des deux cases (part opaque) et si l'échiquier
// annoncé montre déjà le coup. Rend la promesse de ces images.
async function suitLever(page, de, a) {
  const zones = { depart: await milieu(page, de), arrivee: await milieu(page, a) };
  const [cd, ld] = caseDe(de);
  const [ca, la] = caseDe(a);
  await page.evaluate((zones, iDepart, iArrivee) => {
    window.imagesLever = null;
    window.surLever = () => {
      window.surLever = null;
      const images = [];
      const c = document.getElementById('calque');
      const d = window.devicePixelRatio || 1;
      const part = ([x, y, l, h]) => {
        const p = c.getContext('2d').getImageData(Math.round(x * d), Math.round(y * d), Math.round(l * d),
          Math.round(h * d)).data;
        let n = 0;
        for (let i = 3; i < p.length; i += 4) if (p[i] === 255) n++;
        return n / (p.length / 4);
      };
      const piece = window.pageJeu.echiquier.cases.substr(iDepart, 2);
      const image = () => {
        const e = window.pageJeu.echiquier;
        images.push({ depart: part(zones.depart), arrivee: part(zones.arrivee),
          joue: e.cases.substr(iArrivee, 2) === piece && e.cases.substr(iDepart, 2) === '  ' });
        if (e.relachementsTraites >= window.relachesPage || images.length > 600)
          window.imagesLever = images;
        else
          requestAnimationFrame(image);
      };
      requestAnimationFrame(image);
    };
  }, zones, (cd * 8 + ld) * 2, (ca * 8 + la) * 2);
  return () => page.waitForFunction(() => window.imagesLever, { timeout: delai, polling: 20 }).then(() =>
    page.evaluate(() => window.imagesLever));
}

// Pendant un glissé dont le doigt est en (x, y) : la pièce au calque au-dessus du doigt (le carré d'une case
// et un cinquième où elle est dessinée) et le milieu de sa case de départ.
async function sousLeDoigt(page, de, [x, y]) {
  const c = 1.2 * (await coteCase(page));
  return { piece: await calqueDans(page, [x - c / 2, y - 1.1 * c, c, c]),
    depart: await calqueDans(page, await milieu(page, de)),
    sourisPendant: await page.evaluate(() => window.sourisPage - window.sourisAuToucher) };
}

// ---- La table des gestes ----

// Chaque scène part d'une page neuve ; ses lignes s'y suivent. Une ligne : ses gestes au doigt, les
// relâchements de la souris qui doivent donner le même échiquier (« hors » : au-dessus de l'échiquier),
// « rien » si rien ne doit être envoyé au jeu, et ses vérifications propres. Après chaque ligne, l'échiquier
// annoncé par le jeu et les pixels du plateau sont ceux de la page du bureau après les mêmes relâchements à
// la souris, et rien ne reste au calque.
const choisirE2 = { nom: 'toucher e2 : le pion est choisi', doigt: [['touche', 'e2']], souris: [['left', 'e2']] };
const scenes = [
  { nom: 'choix', lignes: [
    { nom: 'toucher b1 : le cavalier est choisi', doigt: [['touche', 'b1']], souris: [['left', 'b1']] },
    { nom: 'toucher b4 (vide), coup refusé : b1 reste choisi', doigt: [['touche', 'b4']], souris: [['right', 'b4']] },
    { nom: 'toucher b7 (pièce adverse), coup refusé : b1 reste choisi', doigt: [['touche', 'b7']],
      souris: [['right', 'b7']] },
    { nom: 'toucher b1, la case choisie : le choix est laissé', doigt: [['touche', 'b1']], souris: [['left', 'hors']] },
    { nom: 'rien de choisi, toucher e4 (vide) puis e7 (adverse) : rien', rien: true,
      doigt: [['touche', 'e4'], ['touche', 'e7']], souris: [] },
    { nom: 'toucher g1, puis b1 : le coup refusé, le choix passe à b1', doigt: [['touche', 'g1'], ['touche', 'b1']],
      souris: [['left', 'g1'], ['right', 'b1'], ['left', 'b1']] },
  ] },
  { nom: 'deux doigts', lignes: [choisirE2,
    { nom: 'deux doigts posés ensemble sur e3 et e4 : rien', rien: true, doigt: [['doigts', 'ensemble', ['e3', 'e4']]],
      souris: [] }] },
  { nom: 'second doigt', lignes: [choisirE2,
    { nom: 'un doigt sur e4, puis un second sur e3 : rien', rien: true, doigt: [['doigts', 'second', ['e4', 'e3']]],
      souris: [] }] },
  { nom: 'pincer', lignes: [choisirE2,
    { nom: 'pincer, deux doigts de e3 et e6 qui se rapprochent : rien', rien: true,
      doigt: [['doigts', 'pincer', ['e3', 'e6']]], souris: [] }] },
  { nom: 'paume', lignes: [choisirE2,
    { nom: 'la paume, quatre doigts sur e3, f3, e4 et f4 : rien', rien: true,
      doigt: [['doigts', 'paume', ['e3', 'f3', 'e4', 'f4']]], souris: [] }] },
  { nom: 'bouton', lignes: [choisirE2,
    { nom: 'un doigt posé sur e4, « Nouvelle partie » touché : le bouton a son clic, rien n\'est joué', rien: true,
      doigt: [['bouton', 'e4', 'nouvelle']], souris: [] }] },
  { nom: 'lettres', lignes: [choisirE2,
    { nom: 'balayer de la lettre E jusqu\'à e4 : rien', rien: true, doigt: [['glisse', lettres('e'), 'e4']],
      souris: [] }] },
  { nom: 'case vide', lignes: [choisirE2,
    { nom: 'glisser depuis e5 (vide) jusqu\'à e3 : rien, e2 reste choisi', rien: true, doigt: [['glisse', 'e5', 'e3']],
      souris: [] }] },
  { nom: 'tremble', lignes: [choisirE2,
    { nom: 'toucher e4 en tremblant de 11 px : e2-e4 joué', doigt: [['touche', 'e4', { tremble: 11 }]],
      souris: [['right', 'e4']] }] },
  { nom: 'pièce adverse', lignes: [choisirE2,
    { nom: 'glisser d7 (pièce adverse) jusqu\'à d5 : rien', rien: true, doigt: [['glisse', 'd7', 'd5']],
      souris: [] }] },
  { nom: 'pièce glissée', lignes: [choisirE2,
    { nom: 'glisser e2, choisi, jusqu\'à e4', doigt: [['glisse', 'e2', 'e4', { suivi: true }]],
      souris: [['right', 'e4']] },
    { nom: 'glisser g8, non choisi, jusqu\'à f6', doigt: [['glisse', 'g8', 'f6', { suivi: true }]],
      souris: [['left', 'g8'], ['right', 'f6']] },
    { nom: 'glisser d2 jusqu\'à d5, refusé : la pièce revient, d2 choisi',
      doigt: [['glisse', 'd2', 'd5', { suivi: true }]], souris: [['left', 'd2'], ['right', 'd5']] },
    { nom: 'glisser f1 jusqu\'au chiffre 1, hors de l\'échiquier : f1 choisi, rien joué',
      doigt: [['glisse', 'f1', chiffres(1)]], souris: [['left', 'f1']] },
  ] },
  // Les gestes rapides des applications d'échecs, sans rien tenir, jusqu'au roi pris ; puis l'écran de fin.
  // « datee » : chaque geste donné d'un envoi, aux instants voulus (geste et glisse de gestes.js), la page
  // le voyant de la durée que le test lui donne.
  { nom: 'partie rapide', datee: true, lignes: [
    { nom: 'glisser e2-e4', doigt: [['glisse', 'e2', 'e4']], souris: [['left', 'e2'], ['right', 'e4']] },
    { nom: 'toucher e7, puis e5', doigt: [['touche', 'e7'], ['touche', 'e5']],
      souris: [['left', 'e7'], ['right', 'e5']] },
    { nom: 'toucher g1, b1 (le choix passe à b1), puis c3',
      doigt: [['touche', 'g1'], ['touche', 'b1'], ['touche', 'c3']], souris: [['left', 'g1'], ['right', 'b1'], ['left', 'b1'], ['right', 'c3']] },
    { nom: 'glisser d7-d4, refusé : rien ne bouge, d7 reste choisi', doigt: [['glisse', 'd7', 'd4']],
      souris: [['left', 'd7'], ['right', 'd4']] },
    { nom: 'glisser et toucher jusqu\'au roi pris', fin: true,
      doigt: [['glisse', 'f7', 'f6'], ['touche', 'd1'], ['touche', 'h5'], ['glisse', 'a7', 'a6'],
        ['glisse', 'h5', 'e8']] },
    { nom: 'l\'écran de fin', ecranFin: true, doigt: [] },
  ] },
];

// Les relâchements de la souris sur une page du bureau : chacun attendu jusqu'à ce que le jeu l'ait traité.
async function relacheSouris(page, bouton, ou) {
  const [x, y] = await point(page, ou === 'hors' ? [40, 40] : ou);
  const n = await page.evaluate(() => window.pageJeu.echiquier.relachementsTraites);
  await page.mouse.move(x, y);
  await page.mouse.down({ button: bouton });
  await page.mouse.up({ button: bouton });
  await page.waitForFunction((n) => window.pageJeu.echiquier.relachementsTraites > n,
    { timeout: delai, polling: 20 }, n);
  // Compté avec ceux de la page : auCalme attend les deux.
  await page.evaluate(() => { window.relachesSouris = (window.relachesSouris || 0) + 1; });
}

// Les images et les échiquiers du bureau après chaque ligne d'une scène, à la souris.
async function referencesSouris(ctx, scene) {
  const { page, fin } = await ctx.ouvre();
  await attendPremiereImage(page);
  await page.waitForFunction(() => window.pageJeu.echiquier, { timeout: delai });
  const references = [];
  for (const ligne of scene.lignes.filter((l) => !l.fin && !l.ecranFin)) {
    for (const [bouton, ou] of ligne.souris)
      await relacheSouris(page, bouton, ou);
    references.push({ image: await image(page), echiquier: await annonce(page) });
  }
  await fin();
  return references;
}

// Un geste d'une ligne ; ce qu'il a relevé en passant (sous le doigt, au lever, le bouton, la durée voulue
// d'un geste daté).
async function fais(ctx, page, [quoi, ...args], datee = false) {
  if (datee && quoi === 'touche')
    return { voulue: await geste(page, args[0], { duree: 80 }) };
  if (datee && quoi === 'glisse')
    return { voulue: await glisseDate(page, args[0], args[1]) };
  if (quoi === 'touche')
    return touche(ctx, page, args[0], args[1]);
  if (quoi === 'doigts')
    return doigts(ctx, page, args[0], args[1]);
  if (quoi === 'bouton') {
    const [nom, id] = args;
    await page.evaluate((id) => {
      window.clicsBouton = 0;
      // Le clic compté et arrêté là : la page ne recommence pas.
      document.getElementById(id).addEventListener('click', (e) => {
        window.clicsBouton++;
        e.stopImmediatePropagation();
      }, { capture: true, once: true });
    }, id);
    const [x, y] = await pointCase(page, nom);
    const [bx, by] = await page.evaluate((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    }, id);
    const n = await page.evaluate(() => window.leves);
    const surCase = { x, y, id: 0 };
    const surBouton = { x: bx, y: by, id: 1 };
    await unDoigt(ctx, page, 'touchStart', [surCase]);
    await unDoigt(ctx, page, 'touchStart', [surCase, surBouton]);
    await leveSeul(ctx, page, surBouton, [surCase]);
    await attendLeves(page, n + 1);
    const clics = await page.evaluate(() => window.clicsBouton);
    await unDoigt(ctx, page, 'touchEnd', []);
    await attendLeves(page, n + 2);
    return { clics };
  }
  // Glisser ; « suivi » : la pièce sous le doigt avant le lever, et les images après.
  const [de, a, { suivi } = {}] = args;
  if (!suivi)
    return glisse(ctx, page, de, a);
  let avantLever = null;
  await page.evaluate(() => { window.sourisAuToucher = window.sourisPage; });
  await glisse(ctx, page, de, a, { pendant: async (ici) => {
    avantLever = await sousLeDoigt(page, de, ici);
    avantLever.images = await suitLever(page, de, a);
  } });
  return { avantLever, apresLever: await avantLever.images() };
}

// Les vérifications propres d'une ligne, d'après ce que ses gestes ont relevé.
function verifieReleves(nom, ligne, releves, jouee) {
  for (const r of releves.filter(Boolean)) {
    if (r.clics !== undefined)
      verifie(`${nom} : le bouton a reçu son clic`, r.clics === 1, `${r.clics} clic(s)`);
    if (!r.avantLever)
      continue;
    const { piece, depart, sourisPendant } = r.avantLever;
    verifie(`${nom} : au doigt, la pièce seule, sans case ni teinte`,
      piece.opaques > 0.1 && piece.opaques < 0.7 && piece.jaunes === 0, JSON.stringify(piece));
    verifie(`${nom} : sa case de départ la montre pâlie, la pièce n'y est pas deux fois`, depart.opaques === 1,
      JSON.stringify(depart));
    verifie(`${nom} : rien n'est envoyé au jeu pendant le geste`, sourisPendant === 0, `${sourisPendant} événement(s)`);
    const images = r.apresLever;
    const avantLeCoup = images.slice(0, -1);
    const derniere = images[images.length - 1] || {};
    if (jouee) {
      verifie(`${nom} : après le lever, aucune image ne montre la pièce sur sa case de départ, elle est posée sur ` +
        'son arrivée dès l\'image suivante',
      images.length > 0 && avantLeCoup.every((i) => i.depart === 1 && i.arrivee === 1), JSON.stringify(images));
    }
    verifie(`${nom} : le calque effacé à l'image qui montre ${jouee ? 'le coup' : 'le refus'}`,
      derniere.depart === 0 && derniere.arrivee === 0 && derniere.joue === jouee, JSON.stringify(derniere));
  }
}

// L'écran de fin, puis « Rejouer » : glisser, toucher, toucher longtemps ne dessinent ni n'envoient rien.
async function verifieEcranFin(ctx, page, nom) {
  const avant = await page.evaluate(() => window.sourisPage);
  let dessine = 0;
  const releve = async () => { dessine = Math.max(dessine, await pixelsCalque(page)); };
  const tenu = ctx.limite('datation', `${nom} : un appui tenu`) ? 0 : 600;
  const essaie = async () => {
    await glisse(ctx, page, 'e2', 'e4', { pendant: releve });
    await touche(ctx, page, 'e5', { tenu, pendant: releve });
    await touche(ctx, page, 'd4');
  };
  await attendEcranFin(page);
  await essaie();
  await attendFin(page);
  await essaie();
  const envoyes = (await page.evaluate(() => window.sourisPage)) - avant;
  verifie(`${nom} : sur l'écran de fin et après, rien n'est dessiné au doigt`,
    dessine === 0 && (await pixelsCalque(page)) === 0, `${dessine} pixels`);
  verifie(`${nom} : sur l'écran de fin et après, rien n'est envoyé au jeu`, envoyes === 0, `${envoyes} événement(s)`);
  const m = await page.evaluate(() => window.pageJeu.toucher && window.pageJeu.toucher.moment());
  verifie(`${nom} : le toucher est au moment « fin »`, m === 'fin', String(m));
}

// La durée de chaque geste vue par la page est celle que le test lui donne (250 ms au plus), pas le temps
// mis à l'envoyer : le pilote date les événements (sinon, sauté : le plateau est jugé à chaque ligne).
async function verifieDurees(ctx, page, nom, voulues) {
  const durees = await page.evaluate(() => window.dureesGestes);
  const vues = `${durees.map((d) => d.toFixed(0)).join(', ')} ms, voulues ${voulues.join(', ')}`;
  const quoi = `${nom} : chaque geste de la durée voulue, 250 ms au plus (${vues})`;
  if (!ctx.limite('dates', quoi))
    verifie(quoi, voulues.every((v) => v <= 250) && durees.length === voulues.length &&
      durees.every((d, i) => Math.abs(d - voulues[i]) <= 1), `${durees.length} gestes pour ${voulues.length}`);
}

async function passeScene(ctx, scene) {
  const references = await referencesSouris(ctx, scene);
  const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, preparation: instrumentsDoigt });
  await attendPremiereImage(page);
  await auCalme(page);
  let i = 0;
  const voulues = []; // la durée que le test donne à chaque geste daté
  for (const ligne of scene.lignes) {
    const nom = `${scene.nom}, ${ligne.nom}`;
    if (ligne.ecranFin) {
      await verifieEcranFin(ctx, page, nom);
      continue;
    }
    const avant = await annonce(page);
    const releves = [];
    for (const g of ligne.doigt)
      releves.push(await fais(ctx, page, g, scene.datee));
    voulues.push(...releves.filter((r) => r && r.voulue !== undefined).map((r) => r.voulue));
    if (ligne.fin) {
      await attendEcranFin(page);
      const f = await attendFin(page);
      verifie(`${nom} : l'écran de fin, puis « Rejouer »`, f.statut === 0 && f.rejouer, f.ligne);
      if (scene.datee)
        await verifieDurees(ctx, page, scene.nom, voulues);
      continue;
    }
    await auCalme(page);
    const apres = await annonce(page);
    const ref = references[i++];
    const e = plateauPareil(await image(page), ref.image);
    const calque = await pixelsCalque(page);
    const ecartsVus = [];
    if (!memeEchiquier(apres, ref.echiquier))
      ecartsVus.push(`échiquier annoncé : ${dit(apres)}, attendu ${dit(ref.echiquier)}`);
    if (e.pixels)
      ecartsVus.push(`${e.pixels} pixels du plateau`);
    if (calque)
      ecartsVus.push(`${calque} pixels au calque`);
    const envoye = apres.relachementsTraites !== avant.relachementsTraites || apres.relachesPage !== avant.relachesPage;
    if (ligne.rien && envoye)
      ecartsVus.push(`${apres.relachementsTraites - avant.relachementsTraites} relâchement(s) traité(s)`);
    verifie(`${nom} : ${ligne.rien ? 'rien envoyé, ' : ''}l'échiquier annoncé et le plateau ceux de la souris, ` +
      'rien au calque', ecartsVus.length === 0, ecartsVus.join(' ; '));
    const jouee = apres.auxNoirs !== avant.auxNoirs;
    verifieReleves(nom, ligne, releves, jouee);
  }
  await fin();
}

// Dans la page, avant ses scripts : la boîte de la toile à chaque image du navigateur, de la fin des scripts
// de la page (DOMContentLoaded) à la première image du jeu, chaque boîte différente de la précédente notée.
function releveBoites() {
  window.boitesAvantImage = [];
  const note = () => {
    if (performance.getEntriesByName('presentation').length)
      return;
    const r = document.getElementById('canvas').getBoundingClientRect();
    const boite = [r.left, r.top, r.width, r.height].map((v) => v.toFixed(1)).join(' ');
    const boites = window.boitesAvantImage;
    if (boites[boites.length - 1] !== boite)
      boites.push(boite);
    requestAnimationFrame(note);
  };
  document.addEventListener('DOMContentLoaded', note);
}

// Les profils où la mise en page se fait une fois avant la première image : au doigt, en hauteur (dont un
// petit téléphone de 320 px, où la progression ne tient pas sur une ligne) et dans un onglet couché, et à la
// souris ; chacun son dossier, rien de pris au cache d'un autre.
const petitTelephone = { userAgent: appareils.telephone.userAgent,
  viewport: { width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false } };
const profilsChargement = [
  { nom: 'téléphone', dossier: 'telephone', appareil: appareils.telephone },
  { nom: 'petit téléphone', dossier: 'petit', appareil: petitTelephone },
  { nom: 'onglet couché', dossier: 'onglet', appareil: appareils.telephoneOnglet },
  { nom: 'bureau', dossier: 'bureau', appareil: undefined },
];

module.exports = {
  // Les quatre profils : toile, lignes, pas de défilement, aide au doigt.
  ajustement: {
    moteurs: ['chromium'],
    async lance(ctx) {
      for (const [nom, appareil] of Object.entries(appareils)) {
        const { page, fin } = await ctx.ouvre({ appareil });
        await attendPremiereImage(page);
        const a = await ajustement(page);
        verifieAjustement(nom, a, appareil, caseMin[nom]);
        verifie(`${nom} : l'aide dit comment jouer au doigt`, a.aideToucher);
        await fin();
      }
    },
  },

  // Une seule mise en page avant la première image : l'aide, la ligne d'état et sa progression (echecs.data
  // retenu jusqu'à ce qu'elle compte echecs.wasm entier), puis la première image, ne changent jamais la
  // boîte de la toile.
  miseEnPageUnique: {
    moteurs: ['chromium', 'firefox'],
    async lance(ctx) {
      await surSites(ctx, profilsChargement.map((p) => p.dossier), async (sites) => {
        for (const { nom, dossier, appareil } of profilsChargement) {
          const demande = sites.srv.retiens('echecs.data');
          const { page, fin } = await ctx.ouvre({ adresse: sites.adresse(dossier), appareil, jusqua: 'domcontentloaded',
            preparation: releveBoites });
          await demande;
          await page.waitForFunction(() => /echecs\.wasm (\d+) \/ \1 Ko/.test(document.getElementById('etat').textContent),
            { timeout: delai, polling: 20 });
          sites.srv.relache('echecs.data');
          await attendPremiereImage(page);
          const boites = await page.evaluate(() => window.boitesAvantImage);
          verifie(`chargement, ${nom} : une seule boîte de la toile avant la première image, la progression dite`,
            boites.length === 1, boites.join(' ; puis '));
          await fin();
        }
      });
    },
  },

  // Une partie entière au doigt sur le téléphone en hauteur (la plus petite toile), en touchers et en
  // glissés : le plateau après chaque coup est celui du bureau après les mêmes coups à la souris ; puis
  // l'écran de fin et « Rejouer ».
  partieAuDoigt: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const coups = [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6']];
      const reference = [];
      {
        const { page, fin } = await ctx.ouvre();
        await attendPremiereImage(page);
        for (const [d, a] of coups) {
          await coup(page, d, a);
          await attendCalme(page);
          reference.push(await image(page));
        }
        await fin();
      }
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, preparation: instrumentsDoigt });
      await attendPremiereImage(page);
      const vueTelephone = appareils.telephone.viewport;
      // La capture de docs/navigateur.md : la dame glissée de d1 vers h5, d1 pâli ; tout l'écran, à une fois et demie.
      const capture = () => ctx.dossier && page.screenshot({ path: `${ctx.dossier}/telephone.png`,
        clip: { x: 0, y: 0, ...vueTelephone, scale: 1.5 / vueTelephone.deviceScaleFactor } });
      const facons = ['toucher, puis toucher', 'glisser', 'glisser', 'toucher, puis toucher longtemps'];
      for (let i = 0; i < coups.length; i++) {
        const [d, a] = coups[i];
        if (facons[i] === 'glisser') {
          await glisse(ctx, page, d, a, { pendant: d === 'd1' ? capture : undefined });
        } else {
          await touche(ctx, page, d);
          await touche(ctx, page, a, { tenu: i === 3 ? 650 : 0 });
        }
        await auCalme(page);
        const e = plateauPareil(await image(page), reference[i]);
        verifie(`au doigt, ${coups[i].join('-')} (${facons[i]}) : plateau identique à celui du bureau`, e.pixels === 0,
          `${e.pixels} pixels`);
        // Le trait change à chaque coup : sa copie à côté de l'échiquier suit l'image présentée.
        if (i < 2) {
          const t = await traitCopie(page);
          verifie(`au doigt, ${coups[i].join('-')} : la ligne du trait copiée est celle de l'image du jeu`,
            t.montree && t.differents === 0 && t.encre > 50, JSON.stringify(t));
        }
      }
      await touche(ctx, page, 'h5');
      await touche(ctx, page, 'e8');
      await attendEcranFin(page);
      const f = await attendFin(page);
      verifie('au doigt : le roi pris finit la partie (statut 0, « Rejouer »)', f.statut === 0 && f.rejouer, f.ligne);
      const a = await ajustement(page);
      verifie('au doigt : « Rejouer » visible, sans défilement', a.bouton && !a.defile);
      await fin();
    },
  },

  // La table des gestes (scenes, plus haut), chaque scène sur une page neuve.
  gestesRapides: {
    moteurs: ['chromium', 'firefox'],
    async lance(ctx) {
      if (ctx.limite('toucher', 'gestes au doigt'))
        return;
      for (const scene of scenes)
        await passeScene(ctx, scene);
    },
  },

  // Toucher la toile pendant le chargement (deux touchers, un appui tenu, un glissé) : rien n'est dessiné ni
  // envoyé ; puis, l'échiquier montré, le premier glissé joue, sa pièce détachée de son fond.
  toucherAuChargement: {
    moteurs: ['chromium', 'firefox'],
    async lance(ctx) {
      if (ctx.limite('toucher', 'gestes au doigt'))
        return;
      await surSites(ctx, [''], async (sites) => {
        const demande = sites.srv.retiens('echecs.wasm');
        const { page, fin } = await ctx.ouvre({ adresse: sites.adresse(''), appareil: appareils.telephone,
          jusqua: 'domcontentloaded', preparation: instrumentsDoigt });
        await demande;
        await page.waitForFunction(() => window.pageJeu && window.pageJeu.calque &&
          document.getElementById('canvas').getBoundingClientRect().width > 0, { timeout: delai });
        const momentAvant = await page.evaluate(() => window.pageJeu.toucher && window.pageJeu.toucher.moment());
        let dessine = 0;
        await touche(ctx, page, 'e2');
        await touche(ctx, page, 'e4');
        if (!ctx.limite('datation', 'chargement : un appui tenu'))
          await touche(ctx, page, 'e5', { tenu: 600 });
        await glisse(ctx, page, 'd2', 'd4', { pendant: async () => { dessine = await pixelsCalque(page); } });
        const premiere = await page.evaluate(() => window.premiereImage);
        sites.srv.relache('echecs.wasm');
        await attendPremiereImage(page);
        await auCalme(page);
        verifie('chargement : les touchers ont précédé la première image', premiere === undefined);
        verifie('chargement : rien n\'est dessiné au doigt', dessine === 0, `${dessine} pixels`);
        const depart = await annonce(page);
        verifie('chargement : rien n\'est envoyé au jeu, l\'échiquier de départ sans choix',
          depart.relachementsTraites === 0 && depart.choisie === null && depart.auxNoirs === 0, JSON.stringify(depart));
        const momentApres = await page.evaluate(() => window.pageJeu.toucher && window.pageJeu.toucher.moment());
        verifie('chargement : le toucher au moment « chargement », puis « jeu »',
          momentAvant === 'chargement' && momentApres === 'jeu', `${momentAvant}, puis ${momentApres}`);
        // Les images du calque lues (ce que la page d'avant ne disait pas : elle n'est pas attendue).
        await page.waitForFunction(() => !window.pageJeu.calque.pret || window.pageJeu.calque.pret(),
          { timeout: delai });
        const releve = await fais(ctx, page, ['glisse', 'e2', 'e4', { suivi: true }]);
        await auCalme(page);
        const apres = await annonce(page);
        const img = await image(page);
        verifie('chargement, puis glisser e2-e4 : le coup est joué',
          apres.cases.substr((4 * 8 + 4) * 2, 2) === 'BP' && apres.auxNoirs === 1 &&
          apres.cases.substr((4 * 8 + 6) * 2, 2) === '  ' && caseVaut(img, 'e4', ctx.attendu, 'e2'), dit(apres));
        verifieReleves('chargement, puis glisser e2-e4', {}, [releve], true);
        await fin();
      });
    },
  },

  // Chaque geste donne au jeu ses relâchements, rien d'autre : ni le toucher de SDL ni les clics simulés du
  // navigateur ; toucher une case, une pièce étant choisie, joue ; un coup refusé choisit la pièce touchée ;
  // un geste annulé ne fait rien ; un appui tenu n'est qu'un toucher, sans anneau.
  gestes: {
    moteurs: tous,
    async lance(ctx) {
      if (ctx.limite('toucher', 'gestes au doigt'))
        return;
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, preparation: instrumentsDoigt });
      await attendPremiereImage(page);
      await page.evaluate(() => {
        window.compte = { boutons: [], vrais: 0, touchersToile: 0 };
        for (const t of ['mousemove', 'mousedown', 'mouseup']) {
          window.addEventListener(t, (e) => {
            if (e.isTrusted)
              window.compte.vrais++;
            else if (t === 'mouseup')
              window.compte.boutons.push(e.button);
          }, true);
        }
        for (const t of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
          document.getElementById('canvas').addEventListener(t, () => window.compte.touchersToile++);
      });
      const compte = () => page.evaluate(() => {
        const c = { ...window.compte };
        window.compte = { ...window.compte, boutons: [] };
        return c;
      });
      // Les relâchements reçus, de ces boutons ; rien de vrai ni de toucher pour SDL.
      const relaches = (c, ...boutons) => c.boutons.join() === boutons.join() && c.vrais === 0 && c.touchersToile === 0;
      const { attendu } = ctx;
      const toucheCalme = async (nom, options) => {
        await touche(ctx, page, nom, options);
        await auCalme(page);
      };

      // Le trait du clavier : ni au chargement, ni après un doigt qui joue ; seulement venu par Tab.
      const traitAuChargement = await traitClavier(page);
      await page.keyboard.press('Tab');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      const traitApresTab = await traitClavier(page);
      verifie("trait du clavier : absent au chargement, montré par Tab et Maj+Tab",
        !traitAuChargement && traitApresTab, JSON.stringify({ traitAuChargement, traitApresTab }));
      await compte();
      await toucheCalme('e2');
      verifie("trait du clavier : un doigt qui joue l'efface", !(await traitClavier(page)));
      let c = await compte();
      verifie('toucher e2, rien de choisi : un relâchement gauche, rien d\'autre', relaches(c, 0), JSON.stringify(c));
      verifie('toucher sur e2 : la case est choisie', !caseVaut(await image(page), 'e2', attendu, 'e2'));

      await toucheCalme('e4');
      c = await compte();
      verifie('toucher e4, e2 choisi : un seul relâchement, droit, le coup étant joué', relaches(c, 2), JSON.stringify(c));
      verifie('toucher e4, e2 choisi : le pion y est joué', caseVaut(await image(page), 'e4', attendu, 'e2'));

      await toucheCalme('e7');
      c = await compte();
      verifie('toucher e7, le choix resté sur e2 vide : un relâchement gauche', relaches(c, 0), JSON.stringify(c));
      await toucheCalme('d7');
      c = await compte();
      let img = await image(page);
      verifie('toucher d7, e7 choisi, le coup refusé par le jeu : un relâchement droit, puis un gauche', relaches(c, 2, 0),
        JSON.stringify(c));
      verifie('toucher d7, le coup refusé : d7 est choisi, rien ne bouge', !caseVaut(img, 'd7', attendu, 'd7') &&
        caseVaut(img, 'e7', attendu, 'e7') && caseVaut(img, 'e4', attendu, 'e2'));

      if (!ctx.limite('annulation', 'geste annulé')) {
        const avant = await image(page);
        await geste(page, 'd5', { duree: 650, annule: true });
        c = await compte();
        const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
        verifie('geste annulé : rien envoyé au jeu', c.boutons.length === 0 && c.vrais === 0, JSON.stringify(c));
        verifie('geste annulé : image inchangée', e.pixels === 0, `${e.pixels} pixels`);
        verifie('geste annulé : rien au calque', (await pixelsCalque(page)) === 0);
      }

      if (!ctx.limite('datation', 'appui tenu')) {
        let calquePendant = -1;
        await toucheCalme('d5', { tenu: 650, pendant: async () => { calquePendant = await pixelsCalque(page); } });
        c = await compte();
        verifie('appui tenu : rien au calque pendant l\'appui (plus d\'anneau)', calquePendant === 0,
          `${calquePendant} pixels`);
        verifie('appui tenu : un toucher, un seul relâchement, droit', relaches(c, 2), JSON.stringify(c));
        verifie('appui tenu sur d5, d7 choisi : le pion noir y est joué',
          caseVaut(await image(page), 'd5', attendu, 'd7'));
      }
      await fin();
    },
  },

  // Un écran tactile et une souris (un portable à écran tactile) : après le doigt, la souris joue comme
  // avant ; ses clics hors de la toile ne parviennent pas au jeu ; puis le doigt de nouveau. L'échiquier
  // annoncé et le plateau sont ceux de la souris seule après les mêmes coups.
  sourisApresDoigt: {
    moteurs: ['chromium', 'firefox'],
    async lance(ctx) {
      if (ctx.limite('toucher', 'gestes au doigt'))
        return;
      const { references: [ref] } = { references: await referencesSouris(ctx, { lignes: [{ souris: [['left', 'e2'],
        ['right', 'e4'], ['left', 'e7'], ['right', 'e5'], ['left', 'g1'], ['right', 'f3']] }] }) };
      const appareil = { viewport: { width: 1200, height: 1000, hasTouch: true }, userAgent: '' };
      const { page, fin } = await ctx.ouvre({ appareil, preparation: instrumentsDoigt });
      await attendPremiereImage(page);
      await auCalme(page);
      await touche(ctx, page, 'e2');
      await touche(ctx, page, 'e4');
      await auCalme(page);
      // Des clics de la souris sur l'aide, hors de la toile : le relâchement de e7 est alors le seul traité.
      const [ax, ay] = await page.evaluate(() => {
        const r = document.getElementById('aide').getBoundingClientRect();
        return [r.left + 4, r.top + 4];
      });
      await page.mouse.click(ax, ay);
      await page.mouse.click(ax, ay, { button: 'right' });
      const avant = (await annonce(page)).relachementsTraites;
      await relacheSouris(page, 'left', 'e7');
      const seul = (await annonce(page)).relachementsTraites - avant;
      await relacheSouris(page, 'right', 'e5');
      await touche(ctx, page, 'g1');
      await touche(ctx, page, 'f3');
      await auCalme(page);
      const apres = await annonce(page);
      const e = plateauPareil(await image(page), ref.image);
      verifie('doigt, puis souris : les clics hors de la toile ne parviennent pas au jeu', seul === 1,
        `${seul} relâchement(s) traité(s) pour un`);
      verifie('doigt e2-e4, souris e7-e5, doigt g1-f3 : l\'échiquier annoncé et le plateau ceux de la souris seule',
        memeEchiquier(apres, ref.echiquier) && e.pixels === 0, `${dit(apres)}, ${e.pixels} pixels`);
      await fin();
    },
  },

  // Tourner le téléphone en pleine partie : la position reste, la toile suit, les coups aussi ; et au milieu
  // d'un glissé : le calque suit la page, le coup est joué là où le doigt se lève.
  rotation: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, preparation: instrumentsDoigt });
      await attendPremiereImage(page);
      await coupAuDoigt(page, 'e2', 'e4');
      const avant = await image(page);
      // Tourné : la page se replace à l'événement resize, puis au plus une image plus tard (son
      // ResizeObserver) ; trois images après le resize, elle est placée.
      await page.evaluate(() => { window.tourne = new Promise((ok) => window.addEventListener('resize', () => {
        const image = (n) => (n ? requestAnimationFrame(() => image(n - 1)) : ok());
        image(3);
      }, { once: true })); });
      await page.emulate(appareils.telephoneCouche);
      await page.evaluate(() => window.tourne);
      await attendCalme(page);
      verifieAjustement('téléphone tourné', await ajustement(page), appareils.telephoneCouche, caseMin.telephoneCouche);
      const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
      verifie('téléphone tourné : la partie est gardée (image identique)', e.pixels === 0, `${e.pixels} pixels`);
      await coupAuDoigt(page, 'e7', 'e5');
      let img = await image(page);
      verifie('téléphone tourné : e7-e5 au doigt', caseVaut(img, 'e5', ctx.attendu, 'e7') &&
        caseVaut(img, 'e4', ctx.attendu, 'e2'));

      // g1 glissé vers f3, le téléphone remis en hauteur à mi-chemin.
      let calque = null;
      await auCalme(page);
      await glisse(ctx, page, 'g1', 'f3', { tourne: async () => {
        const n = await page.evaluate(() => window.redimensions);
        await page.emulate(appareils.telephone);
        await page.waitForFunction((n) => window.redimensions > n, { timeout: delai, polling: 20 }, n);
        calque = await page.evaluate(() => {
          const c = document.getElementById('calque');
          const d = window.devicePixelRatio || 1;
          return { taille: [c.width, c.height], vue: [Math.round(innerWidth * d), Math.round(innerHeight * d)] };
        });
      } });
      await auCalme(page);
      verifie('glissé tourné à mi-chemin : le calque à la taille de la page tournée',
        calque && calque.taille.join() === calque.vue.join(), JSON.stringify(calque));
      const apres = await annonce(page);
      img = await image(page);
      verifie('glissé tourné à mi-chemin : g1-f3 joué là où le doigt se lève',
        // f3 est claire, comme b1 : le cavalier y est celui de b1 au départ.
        apres.cases.substr((5 * 8 + 5) * 2, 2) === 'BC' && caseVaut(img, 'f3', ctx.attendu, 'b1') &&
        (await pixelsCalque(page)) === 0, dit(apres));
      await fin();
    },
  },

  // Une fenêtre de 360 x 180 : la page empilée défile au doigt hors de la toile, jusqu'aux rangées 1 et 2
  // et aux boutons, et ne se tire pas vers le bas (overscroll-behavior) ; la toile garde ses touchers.
  defilementAuDoigt: {
    moteurs: ['chromium', 'firefox'],
    async lance(ctx) {
      const petit = { userAgent: appareils.telephone.userAgent,
        viewport: { width: 360, height: 180, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
          isLandscape: true } };
      const { page, fin } = await ctx.ouvre({ appareil: petit, preparation: instrumentsDoigt });
      await attendPremiereImage(page);
      // Sans profil d'appareil (Firefox), la vue seule.
      if (ctx.moteur.limites.appareils)
        await page.setViewport({ width: 360, height: 180 });
      await page.waitForFunction(() => document.documentElement.classList.contains('empilee'), { timeout: delai });
      const etat = () => page.evaluate(() => {
        const vue = document.documentElement.clientHeight;
        const dans = (el) => { const r = el.getBoundingClientRect(); return r.top >= 0 && r.bottom <= vue; };
        return {
          empilee: document.documentElement.classList.contains('empilee'), haut: Math.round(scrollY),
          bouton: dans(document.getElementById('nouvelle')),
          rangee1: (() => { const r = document.getElementById('canvas').getBoundingClientRect();
            return r.top + r.height * (720 / 768) <= vue; })(),
          tirer: [document.documentElement, document.body].map((el) => getComputedStyle(el).overscrollBehaviorY),
        };
      });
      const avant = await etat();
      verifie('360 x 180 : la page est empilée', avant.empilee, JSON.stringify(avant));
      verifie('360 x 180 : tirer la page vers le bas ne la recharge pas (overscroll-behavior: none)',
        avant.tirer.every((t) => t === 'none'), avant.tirer.join(', '));
      // Le doigt dans la marge, à gauche de la toile, remonte la page.
      const n = await page.evaluate(() => [window.leves, window.touchersPris, window.touchersLaisses]);
      await unDoigt(ctx, page, 'touchStart', [{ x: 8, y: 170, id: 0 }]);
      for (let i = 1; i <= 6; i++)
        await unDoigt(ctx, page, 'touchMove', [{ x: 8, y: 170 - 27 * i, id: 0 }]);
      await unDoigt(ctx, page, 'touchEnd', []);
      await attendLeves(page, n[0] + 1);
      const [pris, laisses] = (await page.evaluate(() => [window.touchersPris, window.touchersLaisses]))
        .map((v, i) => v - n[i + 1]);
      verifie('360 x 180 : hors de la toile, la page laisse le doigt au navigateur', pris === 0 && laisses > 0,
        `${pris} toucher(s) pris, ${laisses} laissé(s)`);
      if (!ctx.limite('defilement', 'défilement au doigt')) {
        await page.waitForFunction(() => scrollY > 0, { timeout: delai, polling: 50 }).catch(() => {});
        await page.waitForFunction(() => {
          const y = scrollY;
          return new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok(scrollY === y))));
        }, { timeout: delai });
        const apres = await etat();
        verifie('360 x 180 : un doigt hors de la toile fait défiler la page jusqu\'aux rangées 1 et 2 et aux boutons',
          apres.haut > 0 && apres.bouton && apres.rangee1, JSON.stringify(apres));
        await touche(ctx, page, 'e2');
        await auCalme(page);
        const e = await annonce(page);
        verifie('360 x 180, la page défilée : toucher e2 le choisit', JSON.stringify(e.choisie) === '[4,6]', dit(e));
      }
      await fin();
    },
  },

  // « Nouvelle partie » : sans coup joué, recommence aussitôt ; après un coup, demande d'abord.
  nouvellePartie: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
      await attendPremiereImage(page);
      const questions = [];
      let accepte = false;
      let repondue = Promise.resolve(); // la réponse donnée à la dernière question
      page.on('dialog', (d) => {
        questions.push(d.message());
        repondue = accepte ? d.accept() : d.dismiss();
        return repondue;
      });
      await attendPremiereImage(page, { action: () => page.tap('#nouvelle') });
      verifie('« Nouvelle partie » avant tout coup : recommence sans question', questions.length === 0, questions.join());
      await coupAuDoigt(page, 'e2', 'e4');
      // La question attendue jusqu'à ce qu'elle vienne et soit refusée (ou le délai), pas un temps fixe ;
      // une navigation que la page commencerait (« navigate », tout de suite à location.reload) est notée.
      await page.evaluate(() => navigation.addEventListener('navigate', (e) => { window.navigationVue = e.navigationType; }));
      const question = new Promise((ok) => page.once('dialog', () => ok(repondue)));
      await page.tap('#nouvelle');
      await Promise.race([question, pause(delai)]);
      verifie('« Nouvelle partie » en cours de partie : une question', questions.length === 1, questions.join());
      // Lu dans une tâche après celle du toucher, finie une fois la question refusée.
      const navigue = await page.evaluate(() => new Promise((ok) => setTimeout(() => ok(window.navigationVue || null), 0)))
        .catch((e) => `page quittée (${e.message.split('\n')[0]})`);
      verifie('question refusée : la partie continue', navigue === null &&
        caseVaut(await image(page), 'e4', ctx.attendu, 'e2'), `navigation ${navigue}`);
      accepte = true;
      await attendPremiereImage(page, { action: () => page.tap('#nouvelle') });
      await attendCalme(page);
      const img = await image(page);
      verifie('question acceptée : une nouvelle partie', questions.length === 2 &&
        caseVaut(img, 'e2', ctx.attendu, 'e2') && caseVaut(img, 'e4', ctx.attendu, 'e4'));
      await fin();
    },
  },
};
