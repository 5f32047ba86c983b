// Les cas du bureau, à la souris et au clavier dans la vue de 1200 x 1000 : première image, coups, partie
// jusqu'au roi pris et « Rejouer », Échap, une fenêtre de 200 x 150, clic droit.
// Voisins : navigateur.js (qui les passe), bilan.js, pixels.js, attentes.js et gestes.js (leurs outils),
// casDemarrage.js, casToucher.js, casHorsLigne.js, casReleves.js et casReprise.js (les autres sujets).
'use strict';
const { tous, verifie } = require('./bilan');
const {
  largeur, hauteur, cotePlateau, decalage, image, ecarts, nonBlancs, caseVaut, caseDe, ecranFinMontre, traitClavier,
} = require('./pixels');
const { attendPremiereImage, attendCalme, attendEcranFin, attendFin } = require('./attentes');
const { relache, coup, atteint } = require('./gestes');

// La ligne d'aide du jeu, en noir sur blanc en haut de la toile (posée en x 50, y 0) : son encre tient
// dans les lignes 0 à 39 de la bande du haut, celle des lettres des colonnes commence en dessous.
const bandeAide = [0, 0, largeur, 40];
// Sous Linux, la ligne d'aide y met environ 8 300 pixels non blancs ; moins de 3 000 : elle manque, ou
// n'en est qu'un bout.
const encreAideMin = 3000;

module.exports = {
  // Première image sans geste ; échiquier identique à celui de Linux, textes comptés.
  premiereImage: {
    moteurs: tous,
    async lance(ctx) {
      // Chaque demande du navigateur jusqu'au serveur, aucune prise à son cache HTTP : elles y sont comptées.
      const { page, srv } = await ctx.ouvre({ entetes: { 'Cache-Control': 'no-store' } });
      await attendPremiereImage(page);
      const ms = await page.evaluate(() => window.premiereImage);
      if (!ctx.limite('premiereImage', 'date de la première image'))
        console.log(`        première image ${ms.toFixed(0)} ms après le début du chargement`);
      await attendCalme(page);
      const img = await image(page);
      const { linux, attendu } = ctx;
      const plateau = ecarts(img, largeur, attendu, 640, 0, decalage, 640, 640, 0, 0);
      verifie('échiquier de départ identique à celui fait des images', plateau.pixels === 0,
        `${plateau.pixels} pixels différents`);
      const plateauLinux = ecarts(img, largeur, linux, largeur, 0, decalage, 640, 640);
      verifie("échiquier identique à l'image de Linux", plateauLinux.pixels === 0, `${plateauLinux.pixels} pixels`);
      // Les textes : la bande du haut et le panneau de droite, rendus par la même FreeType.
      const haut = ecarts(img, largeur, linux, largeur, 0, 0, largeur, decalage);
      const panneau = ecarts(img, largeur, linux, largeur, cotePlateau, decalage, largeur - cotePlateau, hauteur - decalage);
      console.log(`        textes : bande du haut ${haut.pixels} pixels différents (écart max ${haut.max}), ` +
        `panneau ${panneau.pixels} pixels (écart max ${panneau.max})`);
      verifie('textes proches de Linux (écart ≤ 2 par canal, ≤ 1 % des pixels)',
        haut.max <= 2 && panneau.max <= 2 && haut.pixels + panneau.pixels <= 0.01 * largeur * hauteur,
        `haut ${haut.pixels}/${haut.max}, panneau ${panneau.pixels}/${panneau.max}`);
      const encre = nonBlancs(img, ...bandeAide);
      verifie("la ligne d'aide est écrite (bande du haut non blanche)", encre >= encreAideMin,
        `${encre} pixels non blancs, au moins ${encreAideMin} attendus`);
      // Comptées au serveur, celles de la page (à sa version, « ?v= » ; le travailleur hors ligne, qui remplit
      // ensuite son cache, demande sans) : le préchargement et la balise qui le lance n'en font qu'une.
      const programme = srv.adresses.filter((a) => /^\/echecs\.js\?(.*&)?v=/.test(a));
      verifie('echecs.js demandé une seule fois par la page', programme.length === 1, srv.adresses.join(' '));
    },
  },

  // Gauche sur e2 choisit ; droit sur e4 joue le pion ; le trait passe aux Noirs.
  selectionEtCoup: {
    moteurs: tous,
    async lance(ctx) {
      const { page } = await ctx.ouvre();
      const { attendu } = ctx;
      await attendPremiereImage(page);
      await relache(page, 'left', 'e2');
      let img = await image(page);
      verifie('gauche sur e2 : la case est marquée', !caseVaut(img, 'e2', attendu, 'e2'));
      verifie('gauche sur e2 : les autres cases sont intactes', caseVaut(img, 'd2', attendu, 'd2') &&
        caseVaut(img, 'e4', attendu, 'e4'));
      await relache(page, 'right', 'e4');
      img = await image(page);
      // Cases claires : e2 et e4 ; foncées : d4, e5 et e7. Le choix reste sur la case quittée.
      verifie('droit sur e4 : le pion blanc y est', caseVaut(img, 'e4', attendu, 'e2'));
      await relache(page, 'left', 'e4');
      img = await image(page);
      verifie('e2 est vide', caseVaut(img, 'e2', attendu, 'e4'));
      // Aux Noirs : un coup blanc est refusé, un coup noir passe.
      await coup(page, 'd2', 'd4');
      img = await image(page);
      verifie('le trait est aux Noirs : d2-d4 refusé', caseVaut(img, 'd4', attendu, 'd4'));
      await coup(page, 'e7', 'e5');
      img = await image(page);
      verifie('les Noirs jouent e7-e5', caseVaut(img, 'e5', attendu, 'e7'));
    },
  },

  // Partie jusqu'au roi pris : écran de fin, sans « Nouvelle partie » ; statut 0, le gagnant gardé et
  // « Rejouer ».
  roiPris: {
    moteurs: tous,
    async lance(ctx) {
      const { page } = await ctx.ouvre();
      const { attendu } = ctx;
      await attendPremiereImage(page);
      for (const [d, a] of [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6']])
        await coup(page, d, a);
      const debut = Date.now();
      await coup(page, 'h5', 'e8');
      await attendEcranFin(page);
      const ecran = (Date.now() - debut) / 1000;
      // Le programme tourne encore deux secondes : une partie gagnée ne s'abandonne pas.
      const pendant = await page.evaluate(() => ({ nouvelle: !document.getElementById('nouvelle').hidden,
        fini: document.body.dataset.statut !== undefined }));
      verifie("écran de fin : « Nouvelle partie » n'est plus offert", !pendant.nouvelle && !pendant.fini,
        JSON.stringify(pendant));
      const fin = await attendFin(page);
      const duree = (Date.now() - debut) / 1000;
      console.log(`        écran de fin complet ${ecran.toFixed(1)} s après la prise, fin ${duree.toFixed(1)} s après`);
      verifie('écran de fin : le gagnant écrit deux secondes après la prise (1,8 à 10 s)', ecran >= 1.8 && ecran < 10,
        `${ecran} s`);
      verifie('le programme finit avec le statut 0', fin.statut === 0, `statut ${fin.statut}`);
      const garde = await page.evaluate(ecranFinMontre);
      verifie('la page garde le gagnant sur la toile et offre « Rejouer », sans « Nouvelle partie »',
        garde && fin.rejouer && !fin.nouvelle, JSON.stringify({ garde, ...fin }));
      verifie("l'écran de fin dure ses quatre secondes (3,5 à 15 s)", duree >= 3.5 && duree < 15, `${duree} s`);
      // « Rejouer » recharge la page : une nouvelle partie, son échiquier de départ sans geste.
      await attendPremiereImage(page, { action: () => page.click('#rejouer') });
      const img = await image(page);
      verifie('« Rejouer » : une nouvelle partie commence', caseVaut(img, 'e8', attendu, 'e8') &&
        caseVaut(img, 'd1', attendu, 'd1'));
    },
  },

  // Le clavier : Tab va de la toile aux boutons et revient ; Échap ailleurs que sur la toile ne touche pas
  // à la partie ; sur la toile, statut 0 sans l'écran de fin et ses quatre secondes, la dernière image
  // gardée.
  echap: {
    moteurs: tous,
    async lance(ctx) {
      const { page } = await ctx.ouvre();
      await attendPremiereImage(page);
      const focus = () => page.evaluate(() => document.activeElement.id);
      const auDepart = await focus();
      verifie("au chargement : pas de trait du clavier autour de l'échiquier", !(await traitClavier(page)));
      await page.keyboard.press('Tab');
      const apresTab = await focus();
      verifie('le jeu a le clavier ; Tab mène à « Nouvelle partie »',
        auDepart === 'canvas' && apresTab === 'nouvelle', `${auDepart}, puis ${apresTab}`);
      // Échap, puis (plus bas) un relâchement sur e2 : le jeu traite ses événements dans l'ordre, et s'il
      // avait reçu Échap, il se serait arrêté avant celui-ci.
      await page.keyboard.press('Escape');
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      // Un trait fin dans le cadre, pas l'anneau du navigateur autour de la toile.
      const retour = await page.evaluate(() => {
        const toile = document.getElementById('canvas');
        const trait = getComputedStyle(document.getElementById('cadre'), '::before');
        const anneau = getComputedStyle(toile);
        return { jeu: document.activeElement === toile, trait: trait.content !== 'none' ? trait.borderTopWidth : 'aucun',
          anneau: anneau.outlineStyle !== 'none' && anneau.outlineWidth !== '0px' };
      });
      verifie('Maj+Tab : le jeu reprend le clavier, montré d\'un trait fin', retour.jeu && !retour.anneau &&
        parseFloat(retour.trait) >= 1 && parseFloat(retour.trait) <= 3, JSON.stringify(retour));
      await relache(page, 'left', 'e2');
      const apresEchap = await page.evaluate(() => ({ statut: document.body.dataset.statut ?? null,
        choisie: window.pageJeu.echiquier ? window.pageJeu.echiquier.choisie : null }));
      verifie('Échap sur « Nouvelle partie » : la partie continue (le relâchement qui suit, sur e2, est traité)',
        apresEchap.statut === null && JSON.stringify(apresEchap.choisie) === JSON.stringify(caseDe('e2')),
        JSON.stringify(apresEchap));
      verifie('la souris joue : le trait du clavier s\'efface, le jeu garde le clavier',
        !(await traitClavier(page)) && (await focus()) === 'canvas');
      await attendCalme(page);
      const avant = await image(page);
      const debut = Date.now();
      await page.keyboard.press('Escape');
      const fin = await attendFin(page);
      const duree = (Date.now() - debut) / 1000;
      verifie('Échap : statut 0', fin.statut === 0, `statut ${fin.statut}`);
      const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
      verifie('Échap : la dernière image reste, « Rejouer » offert, la ligne dit la partie arrêtée',
        e.pixels === 0 && fin.rejouer && /arrêtée/.test(fin.ligne), `${e.pixels} pixels, ${fin.ligne}`);
      verifie("Échap : fin sans l'écran de fin (moins de 3 s)", duree < 3, `${duree} s`);
    },
  },

  // Une fenêtre de 200 x 150 : la molette mène aux boutons.
  petiteFenetre: {
    moteurs: tous,
    async lance(ctx) {
      const { page } = await ctx.ouvre();
      if (ctx.limite('fenetre', 'fenêtre de 200 x 150'))
        return;
      await page.setViewport({ width: 200, height: 150 });
      await attendPremiereImage(page);
      const nouvelle = await atteint(page, 'nouvelle');
      await page.focus('#canvas');
      await page.keyboard.press('Escape');
      await attendFin(page);
      const rejouer = await atteint(page, 'rejouer');
      verifie('200 x 150 : « Nouvelle partie », puis « Rejouer », atteints', nouvelle && rejouer,
        `nouvelle ${nouvelle}, rejouer ${rejouer}`);
    },
  },

  // Clic droit : aucun menu contextuel, et c'est un coup comme un autre.
  clicDroit: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const { page } = await ctx.ouvre();
      await attendPremiereImage(page);
      await page.evaluate(() => {
        window.menus = [];
        window.addEventListener('contextmenu', (e) => window.menus.push(e.defaultPrevented));
      });
      await relache(page, 'right', 'd5');
      const menus = await page.evaluate(() => window.menus);
      verifie('clic droit : un événement de menu contextuel a eu lieu', menus.length > 0);
      verifie('clic droit : le menu est empêché', menus.length > 0 && menus.every((m) => m));
    },
  },
};
