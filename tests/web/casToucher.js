// Les cas au doigt, sur un téléphone et une tablette (profils de puppeteer, dans les deux sens) :
// l'échiquier à la taille de l'écran, une partie au doigt, les gestes (glisser, toucher puis toucher, appui
// tenu), la rotation, « Nouvelle partie ».
// Voisins : navigateur.js (qui les passe), outils.js (leurs outils, les profils), casBureau.js,
// casDemarrage.js et casHorsLigne.js (les autres sujets).
'use strict';
const {
  largeur, hauteur, tous, delai, verifie, pause, image, ecarts, attendPremiereImage, attendCalme, coup, caseVaut,
  plateauPareil, attendEcranFin, attendFin, appareils, caseMin, geste, glisse, coupAuDoigt, ajustement,
  verifieAjustement, pixelsAnneau, traitCopie, relache, traitClavier,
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

  // Les gestes des applications d'échecs, chacun de 250 ms au plus, sans rien tenir : glisser une pièce, ou
  // la toucher puis toucher sa case. Après chaque étape, le plateau est celui du bureau après les mêmes
  // relâchements à la souris (« souris » : ceux que le jeu reçoit) ; la dernière va jusqu'à l'écran de fin.
  gestesRapides: {
    moteurs: ['chromium', 'firefox'],
    async lance(ctx) {
      if (ctx.limite('toucher', 'gestes au doigt'))
        return;
      const etapes = [
        { nom: 'glisser e2-e4', doigt: [['glisse', 'e2', 'e4']], souris: [['left', 'e2'], ['right', 'e4']] },
        { nom: 'toucher e7, puis e5', doigt: [['touche', 'e7'], ['touche', 'e5']],
          souris: [['left', 'e7'], ['right', 'e5']] },
        { nom: 'toucher g1, b1 (le choix passe à b1), puis c3', doigt: [['touche', 'g1'], ['touche', 'b1'], ['touche', 'c3']],
          souris: [['left', 'g1'], ['right', 'b1'], ['left', 'b1'], ['right', 'c3']] },
        { nom: 'glisser d7-d4, refusé : rien ne bouge, d7 reste choisi', doigt: [['glisse', 'd7', 'd4']],
          souris: [['left', 'd7'], ['right', 'd4']] },
        { nom: "glisser et toucher jusqu'au roi pris", fin: true,
          doigt: [['glisse', 'f7', 'f6'], ['touche', 'd1'], ['touche', 'h5'], ['glisse', 'a7', 'a6'], ['glisse', 'h5', 'e8']] },
      ];
      // Les images du bureau, à la souris.
      const reference = [];
      {
        const { page, fin } = await ctx.ouvre();
        await attendPremiereImage(page);
        for (const etape of etapes.filter((e) => !e.fin)) {
          for (const [bouton, nom] of etape.souris)
            await relache(page, bouton, nom);
          await attendCalme(page);
          reference.push(await image(page));
        }
        await fin();
      }
      // Au doigt, chaque geste daté par la page elle-même, du premier doigt posé au dernier levé. Au lever
      // du premier glissé, avant que la page n'efface son calque : les pixels opaques du calque dans le
      // carré où la pièce est dessinée (une case et un cinquième, au-dessus du dernier point du doigt),
      // l'aire de ce carré, et les images présentées par le jeu depuis le toucher.
      const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, preparation: () => {
        window.dureesGestes = [];
        let debut = 0;
        let point = null;
        window.addEventListener('touchstart', (e) => {
          if (e.touches.length === e.changedTouches.length) {
            debut = e.timeStamp;
            point = null;
            window.imagesAuToucher = window.images;
          }
        }, true);
        window.addEventListener('touchmove', (e) => { point = [e.touches[0].clientX, e.touches[0].clientY]; }, true);
        window.addEventListener('touchend', (e) => {
          if (e.touches.length === 0)
            window.dureesGestes.push(e.timeStamp - debut);
          if (!point || window.pieceSeule)
            return;
          const calque = document.getElementById('anneau');
          const toile = document.getElementById('canvas');
          const densite = window.devicePixelRatio || 1;
          const cote = 1.2 * 80 * toile.getBoundingClientRect().width / toile.width;
          const d = calque.getContext('2d').getImageData(Math.round((point[0] - cote / 2) * densite),
            Math.round((point[1] - 1.1 * cote) * densite), Math.round(cote * densite), Math.round(cote * densite)).data;
          let opaques = 0;
          for (let i = 3; i < d.length; i += 4) if (d[i]) opaques++;
          window.pieceSeule = { opaques, aire: d.length / 4, imagesPendant: window.images - window.imagesAuToucher };
        }, true);
      } });
      await attendPremiereImage(page);
      const voulues = []; // la durée que le test donne à chaque geste
      for (const [i, etape] of etapes.entries()) {
        for (const [quoi, nom, arrivee] of etape.doigt)
          voulues.push(quoi === 'touche' ? await geste(page, nom, { duree: 80 }) : await glisse(page, nom, arrivee));
        if (etape.fin) {
          await attendEcranFin(page);
          const f = await attendFin(page);
          verifie(`au doigt, ${etape.nom} : l'écran de fin, puis « Rejouer »`, f.statut === 0 && f.rejouer, f.ligne);
        } else {
          const e = plateauPareil(await image(page), reference[i]);
          verifie(`au doigt, ${etape.nom} : plateau identique à celui du bureau`, e.pixels === 0, `${e.pixels} pixels`);
        }
      }
      const pieceSeule = await page.evaluate(() => window.pieceSeule);
      verifie('glisser : la pièce suit le doigt sur le calque, sans son fond, et la toile ne reçoit rien pendant le geste',
        pieceSeule && pieceSeule.opaques > 0.1 * pieceSeule.aire && pieceSeule.opaques < 0.7 * pieceSeule.aire &&
        pieceSeule.imagesPendant === 0,
        JSON.stringify(pieceSeule));
      // La durée de chaque geste vue par la page est celle que le test lui donne (250 ms au plus), pas le
      // temps mis à l'envoyer : le pilote date les événements (sinon, sauté : le plateau est jugé plus haut).
      const durees = await page.evaluate(() => window.dureesGestes);
      const vues = `${durees.map((d) => d.toFixed(0)).join(', ')} ms, voulues ${voulues.join(', ')}`;
      if (!ctx.limite('dates', `chaque geste de la durée voulue, 250 ms au plus (${vues})`))
        verifie(`chaque geste de la durée voulue, 250 ms au plus (${vues})`, voulues.every((v) => v <= 250) &&
          durees.length === voulues.length && durees.every((d, i) => Math.abs(d - voulues[i]) <= 1),
        `${durees.length} gestes pour ${voulues.length}`);
      await fin();
    },
  },

  // Chaque geste donne au jeu ses relâchements, rien d'autre : ni le toucher de SDL ni les clics simulés du
  // navigateur ; toucher une case, une autre étant choisie, joue ; un coup refusé choisit la case touchée ;
  // un geste annulé ne fait rien ; l'appui tenu et le second doigt jouent aussi.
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
      // Les clics reçus, l'un après l'autre, de ces boutons ; rien de vrai ni de toucher pour SDL.
      const clics = (c, ...boutons) => c.mousemove === boutons.length && c.mousedown === boutons.length &&
        c.mouseup === boutons.length && c.boutons.join() === boutons.join() && c.vrais === 0 && c.touchersToile === 0;
      const { attendu } = ctx;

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
      await geste(page, 'e2');
      verifie("trait du clavier : un doigt qui joue l'efface", !(await traitClavier(page)));
      let c = await compte();
      verifie('toucher sans case choisie : un mouvement, un appui, un relâchement gauche, rien d\'autre',
        clics(c, 0), JSON.stringify(c));
      verifie('toucher sur e2 : la case est choisie', !caseVaut(await image(page), 'e2', attendu, 'e2'));

      await geste(page, 'e4', { duree: 300 });
      c = await compte();
      verifie('toucher e4, e2 choisi : un seul relâchement, droit, le coup étant joué', clics(c, 2), JSON.stringify(c));
      verifie('toucher e4, e2 choisi : le pion y est joué', caseVaut(await image(page), 'e4', attendu, 'e2'));

      await geste(page, 'e7');
      c = await compte();
      let img = await image(page);
      verifie('toucher e7, le coup refusé par le jeu : un relâchement droit, puis un gauche', clics(c, 2, 0),
        JSON.stringify(c));
      verifie('toucher e7, le coup refusé : e7 est choisi, rien ne bouge', !caseVaut(img, 'e7', attendu, 'e7') &&
        caseVaut(img, 'e5', attendu, 'e5') && caseVaut(img, 'e4', attendu, 'e2'));

      if (!ctx.limite('annulation', 'geste annulé')) {
        const avant = await image(page);
        await geste(page, 'e5', { duree: 650, annule: true });
        c = await compte();
        const e = ecarts(await image(page), largeur, avant, largeur, 0, 0, largeur, hauteur);
        verifie('geste annulé : rien envoyé au jeu', c.mousemove + c.mousedown + c.mouseup === 0 && c.vrais === 0,
          JSON.stringify(c));
        verifie('geste annulé : image inchangée', e.pixels === 0, `${e.pixels} pixels`);
        verifie("geste annulé : l'anneau est effacé", (await pixelsAnneau(page)) === 0);
      }

      let anneauPendant = 0;
      await geste(page, 'e5', { duree: 650, pendant: async () => { anneauPendant = await pixelsAnneau(page); } });
      c = await compte();
      verifie("appui tenu : l'anneau est dessiné au doigt pendant l'appui", anneauPendant > 100, `${anneauPendant} pixels`);
      verifie("appui tenu : l'anneau est effacé au lever", (await pixelsAnneau(page)) === 0);
      verifie('appui tenu : un seul relâchement, droit', clics(c, 2), JSON.stringify(c));
      verifie('appui tenu sur e5 : le pion noir y est joué', caseVaut(await image(page), 'e5', attendu, 'e7'));

      await geste(page, 'd2');
      await compte();
      await geste(page, 'd4', { duree: 60, enPlus: 2 });
      c = await compte();
      verifie('trois doigts : un seul relâchement, droit', clics(c, 2), JSON.stringify(c));
      verifie('second doigt sur d4 : le pion blanc y est joué', caseVaut(await image(page), 'd4', attendu, 'd2'));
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
