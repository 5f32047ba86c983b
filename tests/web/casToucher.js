// Les cas au doigt, sur un téléphone et une tablette (profils de puppeteer, dans les deux sens) :
// l'échiquier à la taille de l'écran, une partie au doigt, les gestes, la rotation, « Nouvelle partie ».
// Voisins : navigateur.js (qui les passe), outils.js (leurs outils, les profils), casBureau.js,
// casDemarrage.js et casHorsLigne.js (les autres sujets).
'use strict';
const {
  largeur, hauteur, tous, verifie, pause, image, ecarts, attendPremiereImage, attendCalme, coup, caseVaut,
  plateauPareil, attendEcranFin, attendFin, appareils, caseMin, geste, coupAuDoigt, ajustement, verifieAjustement,
  pixelsAnneau, traitCopie,
} = require('./outils');

// Les images du bureau (souris, 1200 x 1000) après chaque coup : la référence des parties au doigt.
async function imagesDuBureau(ctx, coups) {
  const { page, fin } = await ctx.ouvre();
  await attendPremiereImage(page);
  const images = [];
  for (const [d, a] of coups) {
    await coup(page, d, a);
    await attendCalme(page);
    images.push(await image(page));
  }
  await fin();
  return images;
}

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

  // Une partie entière au doigt sur le téléphone en hauteur (la plus petite toile) : le plateau après chaque
  // coup est celui du bureau après les mêmes coups à la souris ; puis l'écran de fin et « Rejouer ».
  partieAuDoigt: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const coups = [['e2', 'e4'], ['f7', 'f6'], ['d1', 'h5'], ['a7', 'a6']];
      const reference = await imagesDuBureau(ctx, coups);
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
      await attendPremiereImage(page);
      const vueTelephone = appareils.telephone.viewport;
      const facons = [
        { duree: 650 },
        { duree: 60, enPlus: 1 },
        // La capture de docs/navigateur.md : l'anneau en train de se remplir ; tout l'écran, à une fois et demie.
        { duree: 650, pendant: () => ctx.dossier && page.screenshot({ path: `${ctx.dossier}/telephone.png`,
          clip: { x: 0, y: 0, ...vueTelephone, scale: 1.5 / vueTelephone.deviceScaleFactor } }) },
        { duree: 60, enPlus: 2 },
      ];
      for (let i = 0; i < coups.length; i++) {
        await coupAuDoigt(page, coups[i][0], coups[i][1], facons[i]);
        const e = plateauPareil(await image(page), reference[i]);
        verifie(`au doigt, ${coups[i].join('-')} (${JSON.stringify(facons[i]).replace(/"/g, '')}) : ` +
          'plateau identique à celui du bureau', e.pixels === 0, `${e.pixels} pixels`);
        // Le trait change à chaque coup : sa copie à côté de l'échiquier suit l'image présentée.
        if (i < 2) {
          const t = await traitCopie(page);
          verifie(`au doigt, ${coups[i].join('-')} : la ligne du trait copiée est celle de l'image du jeu`,
            t.montree && t.differents === 0 && t.encre > 50, JSON.stringify(t));
        }
      }
      await coupAuDoigt(page, 'h5', 'e8');
      await attendEcranFin(page);
      const f = await attendFin(page);
      verifie('au doigt : le roi pris finit la partie (statut 0, « Rejouer »)', f.statut === 0 && f.rejouer, f.ligne);
      const a = await ajustement(page);
      verifie('au doigt : « Rejouer » visible, sans défilement', a.bouton && !a.defile);
      await fin();
    },
  },

  // Chaque geste donne un seul mouvement, appui et relâchement ; ni le toucher de SDL ni les clics
  // simulés du navigateur ne passent ; 300 ms ne fait que choisir ; un geste annulé ne fait rien.
  gestes: {
    moteurs: tous,
    async lance(ctx) {
      if (ctx.limite('toucher', 'gestes au doigt'))
        return;
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
      await attendPremiereImage(page);
      await page.evaluate(() => {
        window.compte = { mousemove: 0, mousedown: 0, mouseup: 0, boutons: [], vrais: 0, touchersToile: 0 };
        for (const t of ['mousemove', 'mousedown', 'mouseup']) {
          window.addEventListener(t, (e) => {
            if (e.isTrusted) {
              window.compte.vrais++;
            } else {
              window.compte[t]++;
              if (t === 'mouseup') window.compte.boutons.push(e.button);
            }
          }, true);
        }
        for (const t of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
          document.getElementById('canvas').addEventListener(t, () => window.compte.touchersToile++);
      });
      const compte = () => page.evaluate(() => {
        const c = { ...window.compte };
        window.compte = { ...window.compte, mousemove: 0, mousedown: 0, mouseup: 0, boutons: [] };
        return c;
      });
      const unClic = (c, bouton) => c.mousemove === 1 && c.mousedown === 1 && c.mouseup === 1 &&
        c.boutons.length === 1 && c.boutons[0] === bouton && c.vrais === 0 && c.touchersToile === 0;
      const { attendu } = ctx;

      await geste(page, 'e2');
      let c = await compte();
      verifie('toucher court : un mouvement, un appui, un relâchement gauche, rien d\'autre', unClic(c, 0), JSON.stringify(c));
      verifie('toucher court sur e2 : la case est choisie', !caseVaut(await image(page), 'e2', attendu, 'e2'));

      await geste(page, 'e4', { duree: 300 });
      c = await compte();
      let img = await image(page);
      verifie('appui de 300 ms : un relâchement gauche seulement', unClic(c, 0), JSON.stringify(c));
      verifie('appui de 300 ms sur e4 : choisit e4, le pion reste en e2', caseVaut(img, 'e2', attendu, 'e2') &&
        !caseVaut(img, 'e4', attendu, 'e4'));

      await geste(page, 'e2');
      await compte();
      if (!ctx.limite('annulation', 'geste annulé')) {
        const avant = await image(page);
        await geste(page, 'e4', { duree: 650, annule: true });
        await pause(300);
        c = await compte();
        const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
        verifie('geste annulé : rien envoyé au jeu', c.mousemove + c.mousedown + c.mouseup === 0 && c.vrais === 0,
          JSON.stringify(c));
        verifie('geste annulé : image inchangée', e.pixels === 0, `${e.pixels} pixels`);
        verifie("geste annulé : l'anneau est effacé", (await pixelsAnneau(page)) === 0);
      }

      let anneauPendant = 0;
      await geste(page, 'e4', { duree: 650, pendant: async () => { anneauPendant = await pixelsAnneau(page); } });
      c = await compte();
      verifie("appui tenu : l'anneau est dessiné au doigt pendant l'appui", anneauPendant > 100, `${anneauPendant} pixels`);
      verifie("appui tenu : l'anneau est effacé au lever", (await pixelsAnneau(page)) === 0);
      verifie('appui tenu : un seul relâchement, droit', unClic(c, 2), JSON.stringify(c));
      verifie('appui tenu sur e4 : le pion y est joué', caseVaut(await image(page), 'e4', attendu, 'e2'));

      await geste(page, 'e7');
      await compte();
      await geste(page, 'e5', { duree: 60, enPlus: 2 });
      c = await compte();
      verifie('trois doigts : un seul relâchement, droit', unClic(c, 2), JSON.stringify(c));
      verifie('second doigt sur e5 : le pion noir y est joué', caseVaut(await image(page), 'e5', attendu, 'e7'));
      await fin();
    },
  },

  // Tourner le téléphone en pleine partie : la position reste, la toile suit, les coups aussi.
  rotation: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone });
      await attendPremiereImage(page);
      await coupAuDoigt(page, 'e2', 'e4');
      const avant = await image(page);
      await page.emulate(appareils.telephoneCouche);
      await pause(300);
      await attendCalme(page);
      verifieAjustement('téléphone tourné', await ajustement(page), appareils.telephoneCouche, caseMin.telephoneCouche);
      const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
      verifie('téléphone tourné : la partie est gardée (image identique)', e.pixels === 0, `${e.pixels} pixels`);
      await coupAuDoigt(page, 'e7', 'e5');
      const img = await image(page);
      verifie('téléphone tourné : e7-e5 au doigt', caseVaut(img, 'e5', ctx.attendu, 'e7') &&
        caseVaut(img, 'e4', ctx.attendu, 'e2'));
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
      page.on('dialog', (d) => {
        questions.push(d.message());
        return accepte ? d.accept() : d.dismiss();
      });
      await attendPremiereImage(page, { action: () => page.tap('#nouvelle') });
      verifie('« Nouvelle partie » avant tout coup : recommence sans question', questions.length === 0, questions.join());
      await coupAuDoigt(page, 'e2', 'e4');
      await page.tap('#nouvelle');
      await pause(500);
      verifie('« Nouvelle partie » en cours de partie : une question', questions.length === 1, questions.join());
      verifie('question refusée : la partie continue', caseVaut(await image(page), 'e4', ctx.attendu, 'e2'));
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
