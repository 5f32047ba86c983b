// Le jeu au doigt. La page prend les touchers posés sur la toile (écoute en capture, preventDefault) : ni le
// toucher de SDL, ni les clics simulés du navigateur, ni zoom ni défilement sur l'échiquier. Ailleurs, le
// doigt reste à la page : il la fait défiler là où elle défile, et les boutons restent des boutons.
// Un seul doigt joue. Chaque geste devient ce que le jeu lit, des relâchements de ses deux boutons au point
// du doigt (gauche : choisir, droit : jouer), décidés sur l'échiquier que le jeu annonce après chaque image
// (relayé par page.js à pageJeu.ecouteurs) : la page ne garde aucune règle et ne devine rien des pixels.
//
// Les gestes, décidés sur l'échiquier annoncé à jour (« au trait » : une pièce du camp qui a le trait) :
// - toucher une pièce au trait, aucune n'étant choisie : gauche, elle est choisie ;
// - une pièce au trait choisie, toucher une autre case : droit ; si le jeu refuse le coup, gauche sur la
//   case touchée si elle porte une pièce au trait, sinon rien : le choix reste où il était ;
// - toucher la case choisie : gauche hors de l'échiquier, le choix est laissé ;
// - aucune pièce choisie, toucher une case vide ou une pièce adverse : rien ;
// - glisser (plus de 10 px) une pièce au trait : gauche sur sa case si elle n'est pas choisie, puis droit là
//   où le doigt se lève ; levée sur sa case ou hors de l'échiquier, elle est seulement choisie. La case de
//   départ est prise en cases de l'échiquier au toucher : un écran tourné ne la perd pas ;
// - glisser depuis toute autre chose (case vide, pièce adverse, lettres, chiffres) : rien, et le choix
//   reste ; un doigt qui a tremblé et se lève sur sa case de départ la touche ;
// - un second doigt sur la toile (deux doigts, un pincement, la paume) : le geste est annulé, rien n'est
//   envoyé, jusqu'à ce que tous les doigts de la toile soient levés ; un touchcancel de même.
//
// Les moments du toucher, en un seul endroit (moment() les dit) :
// | moment     | quand                                   | un doigt sur la toile         | la réponse du jeu  |
// |------------|-----------------------------------------|-------------------------------|--------------------|
// | chargement | avant la première image du jeu          | rien, ni dessin ni envoi,     | —                  |
// |            |                                         | jusqu'à ce qu'il soit levé    |                    |
// | jeu        | l'échiquier montré, rien en cours       | un geste commence             | —                  |
// | geste      | un doigt sur la toile                   | un second : le geste est      | attendue comme     |
// |            |                                         | annulé                        | en « reponse »     |
// | reponse    | des relâchements envoyés que le jeu n'a | un geste commence ; ce qu'il  | à chaque image :   |
// |            | pas encore traités (relachementsTraites | décide attend l'échiquier à   | ce qui l'attendait |
// |            | de l'annonce), ou la pièce posée au     | jour, rien d'autre n'attend   | part, le calque    |
// |            | calque jusqu'à l'image du coup          |                               | s'efface           |
// | fin        | un roi pris, le programme arrêté        | rien, ni dessin ni envoi      | abandonnée         |
// Une réponse vient toujours tant que le jeu tourne (un relâchement pris par SDL est traité par la boucle) ;
// celles qui ne peuvent plus venir sont abandonnées à la fin, et rien n'est envoyé avant la première image.
//
// Ce qu'il en coûte au jeu : SDL 2 ne prend un relâchement que d'un bouton appuyé, au point où il a vu la
// souris pour la dernière fois, et chaque événement coûte au jeu sa pause de 20 ms et une image. Un
// relâchement part donc seul, précédé d'un mouvement si la souris de SDL n'est pas déjà sur sa case : les
// deux boutons sont appuyés d'avance (« armés »), une fois le geste joué et sa réponse venue, hors du chemin
// du coup. Un glissé coûte 2 à 4 événements (3 images au plus : le jeu prend d'un coup les mouvements en
// attente), un toucher 1 à 3. La vraie souris n'en voit rien : SDL ne reçoit pas le relâchement d'un bouton
// qu'elle n'a pas appuyé sur la toile, comme sans armement.
// Voisins : index.html (#canvas), calque.js (ce qui est dessiné au doigt), page.js (le module, ce que le jeu
// dit, dont l'échiquier annoncé), reprise.js (la partie reprise), miseEnPage.js (l'aide au doigt,
// pageJeu.tactile), noms.js (les noms partagés, la géométrie).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  const toile = document.getElementById('canvas');
  const seuilGlisse = 10; // px CSS : au-delà, le doigt glisse
  const gauche = 0;
  const droit = 2;
  const { tailleCase, decalageInitial } = pageJeu.geometrie; // px de la toile du jeu

  // ---- L'échiquier annoncé par le jeu ----

  let montre = pageJeu.echiquier || null; // le dernier annoncé
  let fini = false; // un roi pris, le programme arrêté
  let acceptes = 0; // les relâchements que SDL a pris, de la page ou de la souris
  const suites = []; // ce qui attend l'échiquier à jour, dans l'ordre
  let posee = null; // la pièce posée au calque : { cible } relâchements traités qui la montrent jouée ou refusée
  let geste = null; // le geste en cours, ou clos jusqu'au dernier doigt levé

  const aJour = () => montre !== null && montre.relachementsTraites >= acceptes;
  function moment() {
    if (fini)
      return 'fin';
    if (!montre)
      return 'chargement';
    if (geste)
      return 'geste';
    return aJour() && !suites.length && !posee ? 'jeu' : 'reponse';
  }

  const indice = ({ colonne, ligne }) => (colonne * 8 + ligne) * 2;
  const pieceEn = (ici) => montre.cases.substr(indice(ici), 2);
  const auTrait = (ici) => ici !== null && montre.cases[indice(ici)] === (montre.auxNoirs ? 'N' : 'B');
  const choisie = () => (montre.choisie ? { colonne: montre.choisie[0], ligne: montre.choisie[1] } : null);
  const memeCase = (a, b) => a !== null && b !== null && a.colonne === b.colonne && a.ligne === b.ligne;

  // page.js relaie chaque annonce aux écouteurs (pageJeu.ecouteurs), aussitôt posée dans pageJeu.echiquier ;
  // la suite vient une fois la boucle du jeu rendue au navigateur (une microtâche), avant que celui-ci ne
  // montre l'image : ni envoi pendant que le jeu tourne, ni image du coup avec la pièce encore au calque.
  // Une partie reprise (reprise.js) n'a rien de plus à dire : sa case choisie est dans sa première annonce.
  pageJeu.ecouteurs.push({
    echiquier(annonce) {
      const premiere = !montre;
      montre = annonce;
      queueMicrotask(() => apresImage(premiere));
    },
  });

  function apresImage(premiere) {
    if (fini)
      return;
    if (premiere) {
      // SDL écoute la souris : la page compte ce qu'il en prend à partir d'ici.
      acceptes = montre.relachementsTraites;
      // Les images du calque lues hors du chemin de la première image.
      if (pageJeu.tactile)
        setTimeout(pageJeu.calque.prepare, 0);
    }
    if (!montre.roiBlancEnJeu || !montre.roiNoirEnJeu) {
      termine();
      return;
    }
    acceptes = Math.max(acceptes, montre.relachementsTraites);
    if (posee && montre.relachementsTraites >= posee.cible) {
      posee = null;
      pageJeu.calque.montre({ pose: null });
    }
    avance();
  }

  // La partie finie : plus rien n'est attendu, dessiné ni envoyé.
  function termine() {
    fini = true;
    suites.length = 0;
    posee = null;
    if (geste)
      geste.clos = true;
    pageJeu.calque.montre({ glisse: null, pose: null });
  }
  new MutationObserver(() => {
    if (document.body.dataset.statut !== undefined || document.body.dataset.erreur !== undefined)
      termine();
  }).observe(document.body, { attributes: true, attributeFilter: ['data-statut', 'data-erreur'] });

  // Ce qui attendait l'échiquier à jour part, dans l'ordre ; puis, rien n'attendant plus, les boutons armés.
  function quandAJour(action) {
    suites.push(action);
    avance();
  }
  function avance() {
    while (!fini && suites.length && aJour())
      suites.shift()();
    if (!fini && aJour() && !suites.length && !geste)
      arme();
    dessineGlisse();
  }

  // ---- Ce que SDL voit de la souris ----

  // Les boutons que SDL tient pour appuyés, et si c'est la vraie souris qui les a appuyés ; la case où est
  // sa souris (un nombre, « hors » hors de l'échiquier, null si la vraie souris l'a bougée).
  const tenus = { [gauche]: false, [droit]: false };
  const parLaSouris = { [gauche]: false, [droit]: false };
  let zone = null;
  let dernier = null; // le dernier point envoyé, px de la toile
  let armer = false; // vrai dès qu'un doigt a joué
  const bouton = (e) => e.button === gauche || e.button === droit;
  window.addEventListener('mousedown', (e) => {
    if (!montre || e.target !== toile || !bouton(e))
      return;
    tenus[e.button] = true;
    if (e.isTrusted)
      parLaSouris[e.button] = true;
  }, true);
  window.addEventListener('mouseup', (e) => {
    if (!montre || !bouton(e) || !tenus[e.button])
      return;
    if (e.isTrusted && !parLaSouris[e.button]) {
      e.stopImmediatePropagation(); // un bouton armé par le doigt : SDL n'en saura rien
      return;
    }
    tenus[e.button] = false;
    parLaSouris[e.button] = false;
    acceptes++;
  }, true);
  for (const type of ['mousemove', 'mouseenter', 'mouseleave'])
    toile.addEventListener(type, (e) => { if (e.isTrusted) zone = null; });

  function souris(type, { x, y }, b) {
    const r = toile.getBoundingClientRect();
    const e = r.width / toile.width;
    const cx = r.left + x * e;
    const cy = r.top + y * e;
    toile.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, clientX: cx, clientY: cy, screenX: cx, screenY: cy,
      button: b, buttons: type === 'mousedown' ? (b === droit ? 2 : 1) : 0,
    }));
  }

  // Un relâchement au centre d'une case, ou hors de l'échiquier (null : au-dessus de la colonne a).
  function relache(b, ici) {
    const point = ici ? { x: (ici.colonne + 0.5) * tailleCase, y: decalageInitial + (ici.ligne + 0.5) * tailleCase }
                      : { x: tailleCase / 2, y: decalageInitial / 2 };
    const z = ici ? ici.colonne * 8 + ici.ligne : 'hors';
    if (zone !== z) {
      souris('mousemove', point, gauche);
      zone = z;
    }
    if (!tenus[b])
      souris('mousedown', point, b);
    souris('mouseup', point, b);
    dernier = point;
    armer = true;
  }

  function arme() {
    if (!armer)
      return;
    for (const b of [gauche, droit])
      if (!tenus[b])
        souris('mousedown', dernier, b);
  }

  // ---- Les gestes ----

  // La case sous un point de la page (px CSS), null hors de l'échiquier ; le point en px de la toile.
  function versJeu(x, y) {
    const r = toile.getBoundingClientRect();
    const e = r.width / toile.width;
    return { x: (x - r.left) / e, y: (y - r.top) / e, e };
  }
  function caseSous(x, y) {
    const p = versJeu(x, y);
    const colonne = Math.floor(p.x / tailleCase);
    const ligne = Math.floor((p.y - decalageInitial) / tailleCase);
    return colonne >= 0 && colonne < 8 && ligne >= 0 && ligne < 8 ? { colonne, ligne } : null;
  }

  function touche(ici) {
    const deja = choisie();
    if (memeCase(deja, ici)) {
      relache(gauche, null);
    } else if (deja && auTrait(deja)) {
      const trait = montre.auxNoirs;
      relache(droit, ici);
      quandAJour(() => {
        if (montre.auxNoirs === trait && auTrait(ici))
          relache(gauche, ici);
      });
    } else if (auTrait(ici)) {
      relache(gauche, ici);
    }
  }

  function depose(depart, arrivee) {
    const piece = pieceEn(depart);
    if (!memeCase(choisie(), depart))
      relache(gauche, depart);
    if (arrivee && !memeCase(arrivee, depart)) {
      relache(droit, arrivee);
      posee = { cible: acceptes };
      pageJeu.calque.montre({ pose: { piece, depart, arrivee } });
    }
  }

  // Le geste levé, décidé sur l'échiquier à jour.
  function decide({ depart, loin }, levee) {
    if (!depart)
      return;
    if (loin && auTrait(depart))
      depose(depart, levee);
    else if (!loin || memeCase(levee, depart))
      touche(depart);
  }

  // La pièce glissée au calque, dès que l'échiquier est à jour (jamais celui d'avant le dernier geste).
  function dessineGlisse() {
    const g = geste;
    if (!g || g.clos || !g.loin || !aJour() || !auTrait(g.depart))
      return;
    const { x, y } = g.doigt;
    pageJeu.calque.montre({ glisse: { piece: pieceEn(g.depart), depart: g.depart, doigt: g.doigt, arrivee: caseSous(x, y) } });
  }

  const doigt = (liste, id) => Array.prototype.find.call(liste, (t) => t.identifier === id);

  function suit(g, t) {
    g.doigt = { x: t.clientX, y: t.clientY };
    const p = versJeu(t.clientX, t.clientY);
    if (!g.loin && Math.hypot(p.x - g.p0.x, p.y - g.p0.y) * p.e > seuilGlisse)
      g.loin = true;
  }

  function pose(e, surToile) {
    if (geste && !geste.clos) {
      annule(); // un second doigt
    } else if (!geste && surToile.length === 1 && e.changedTouches.length === 1 && !fini && montre) {
      const t = e.changedTouches[0];
      geste = { id: t.identifier, depart: caseSous(t.clientX, t.clientY), p0: versJeu(t.clientX, t.clientY),
        doigt: { x: t.clientX, y: t.clientY }, loin: false, clos: false };
    } else if (!geste) {
      geste = { clos: true }; // des doigts ensemble, ou posés avant la première image ou à la fin
    }
  }

  function bouge(e) {
    const t = geste && !geste.clos && doigt(e.changedTouches, geste.id);
    if (!t)
      return;
    suit(geste, t);
    dessineGlisse();
  }

  function leve(e) {
    const t = geste && !geste.clos && doigt(e.changedTouches, geste.id);
    if (!t)
      return;
    const g = geste;
    suit(g, t);
    g.clos = true;
    pageJeu.calque.montre({ glisse: null });
    const levee = caseSous(t.clientX, t.clientY);
    quandAJour(() => decide(g, levee));
  }

  function annule() {
    if (geste && !geste.clos) {
      geste.clos = true;
      pageJeu.calque.montre({ glisse: null });
    }
  }

  // Les doigts de la toile : les touchers posés sur elle (leur cible reste la toile jusqu'au lever). Les
  // autres sont à la page, et ne comptent pas ici : un bouton, un doigt qui fait défiler.
  const gestionnaires = { touchstart: pose, touchmove: bouge, touchend: leve, touchcancel: annule };
  for (const [type, gestionnaire] of Object.entries(gestionnaires)) {
    window.addEventListener(type, (e) => {
      const surToile = Array.prototype.filter.call(e.touches, (t) => t.target === toile);
      // Un geste alors que tous les doigts de la toile sont neufs : sa fin s'est perdue.
      const neufs = new Set(Array.from(e.changedTouches, (t) => t.identifier));
      if (type === 'touchstart' && geste && surToile.every((t) => neufs.has(t.identifier)))
        geste = null;
      if (e.target !== toile) {
        if (type === 'touchstart')
          annule(); // un doigt ailleurs, sur un bouton ou la page : un second doigt pour le geste en cours
        return;
      }
      if (e.cancelable)
        e.preventDefault();
      e.stopImmediatePropagation();
      gestionnaire(e, surToile);
      if (type !== 'touchstart' && surToile.length === 0 && geste) {
        geste = null;
        avance();
      }
    }, { capture: true, passive: false });
  }

  // Un bouton sous un doigt reste un bouton, même quand un autre doigt est posé (sur l'échiquier ou
  // ailleurs) : le navigateur n'en fait alors plus un clic, la page le fait, au lever sur le bouton.
  const surBoutons = new Map(); // toucher → { bouton, aPage : le clic est à la page }
  window.addEventListener('touchstart', (e) => {
    for (const t of e.changedTouches) {
      const b = t.target.closest && t.target.closest('button');
      if (b)
        surBoutons.set(t.identifier, { bouton: b, aPage: false });
    }
    if (e.touches.length > 1)
      for (const suivi of surBoutons.values())
        suivi.aPage = true;
  }, { capture: true, passive: true });
  window.addEventListener('touchend', (e) => {
    for (const t of e.changedTouches) {
      const suivi = surBoutons.get(t.identifier);
      surBoutons.delete(t.identifier);
      if (!suivi || !suivi.aPage)
        continue;
      if (e.cancelable)
        e.preventDefault(); // pas de second clic du navigateur
      const sous = document.elementFromPoint(t.clientX, t.clientY);
      if (sous && suivi.bouton.contains(sous) && !suivi.bouton.disabled && !suivi.bouton.hidden)
        suivi.bouton.click();
    }
  }, { capture: true, passive: false });
  window.addEventListener('touchcancel', (e) => {
    for (const t of e.changedTouches)
      surBoutons.delete(t.identifier);
  }, { capture: true, passive: true });

  pageJeu.toucher = { moment };
})();
