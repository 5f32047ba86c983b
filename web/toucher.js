// Le jeu au doigt. La page prend les touchers elle-même (écoute en capture, preventDefault) : ni le
// toucher de SDL, ni les clics simulés du navigateur, ni zoom, défilement, sélection ou menu. Chaque geste
// devient les actions de la souris du jeu, au point du doigt : relâchement gauche (choisir), droit (jouer).
// - Glisser d'une case à une autre : gauche au départ, droit au lever ; la pièce suit le doigt, un peu
//   au-dessus, et la case sous le doigt est cerclée (calque.js).
// - Toucher une case quand une autre est choisie : droit ; si le jeu refuse le coup, gauche. Le jeu dit
//   lui-même si le coup est joué (Module.coupTraite, relayé par page.js) : aucune règle n'est ici.
// - Toucher sans case choisie : gauche. Appui tenu une demi-seconde, ou second doigt : droit, un anneau se
//   remplissant au doigt pendant l'appui.
// Voisins : index.html (#canvas, l'aide), calque.js (ce qui est dessiné au doigt), page.js (le module, ce que
// le jeu dit).
(() => {
  'use strict';
  const pageJeu = (window.pageJeu ??= {});
  const toile = document.getElementById('canvas');
  const calque = pageJeu.calque;
  const dureeAppui = 500; // ms : un appui tenu aussi longtemps est un clic droit
  const seuilGlisse = 10; // px CSS : au-delà, le doigt glisse la pièce
  const gauche = 0;
  const droit = 2;
  const tailleCase = 80; // px de la toile du jeu ; l'échiquier commence à y = 80

  // Sur un écran tactile, l'aide dit comment jouer au doigt ; la souris seulement si elle est là.
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) {
    document.getElementById('aideToucher').hidden = false;
    if (!window.matchMedia('(any-pointer: fine)').matches)
      document.getElementById('aideSouris').hidden = true;
  }

  // La case sous un point de la page (px CSS), et son coin en px CSS ; null hors de l'échiquier.
  function caseSous(x, y) {
    const r = toile.getBoundingClientRect();
    const e = r.width / toile.width;
    const colonne = Math.floor((x - r.left) / e / tailleCase);
    const ligne = Math.floor(((y - r.top) / e - tailleCase) / tailleCase);
    if (colonne < 0 || colonne > 7 || ligne < 0 || ligne > 7)
      return null;
    return { colonne, ligne, x: r.left + colonne * tailleCase * e, y: r.top + (ligne + 1) * tailleCase * e,
      cote: tailleCase * e };
  }
  const cadre = document.getElementById('cadre');
  const memeCase = (a, b) => a && b && a.colonne === b.colonne && a.ligne === b.ligne;

  // La case que le jeu a choisie, d'après les relâchements gauches qu'il a reçus ; le coup joué la laisse.
  // Au départ, celle de sa première image : celle de la partie d'avant, reprise (reprise.js).
  let choisie = null;
  let premiereAnnonce = true;
  (pageJeu.ecouteurs ??= []).push({
    echiquier(montre) {
      if (premiereAnnonce && montre.choisie && !choisie)
        choisie = { colonne: montre.choisie[0], ligne: montre.choisie[1] };
      premiereAnnonce = false;
    },
  });
  // Les réponses attendues du jeu, une par relâchement droit envoyé, dans l'ordre.
  const attentes = [];
  pageJeu.coupTraite = (joue) => {
    const suite = attentes.shift();
    if (suite)
      suite(joue);
  };
  toile.addEventListener('mouseup', (e) => {
    if (e.button === gauche)
      choisie = caseSous(e.clientX, e.clientY);
    else if (e.button === droit && e.isTrusted)
      attentes.push(null); // la souris : sa réponse n'est pas pour le doigt
  });

  function souris(type, x, y, bouton) {
    const boutons = type === 'mousedown' ? (bouton === droit ? 2 : 1) : 0;
    toile.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, screenX: x, screenY: y,
      button: bouton, buttons: boutons,
    }));
  }
  // Un clic au point ; pour le bouton droit, la réponse du jeu : le coup joué ou non.
  function clic(x, y, bouton) {
    const reponse = bouton === droit ? new Promise((ok) => attentes.push(ok)) : Promise.resolve();
    souris('mousemove', x, y, gauche);
    souris('mousedown', x, y, bouton);
    souris('mouseup', x, y, bouton);
    return reponse;
  }

  // Les gestes envoyés au jeu l'un après l'autre : un toucher attend la réponse du précédent.
  let file = Promise.resolve();
  const enFile = (action) => { file = file.then(action); };

  // Un toucher court : jouer la pièce choisie là ; sinon, ou si le jeu refuse, choisir là.
  async function touche(x, y) {
    const visee = caseSous(x, y);
    if (choisie && visee && !memeCase(choisie, visee) && await clic(x, y, droit))
      return;
    await clic(x, y, gauche);
  }

  // Le geste en cours : premier doigt, son départ, son point, son début ; « clos » une fois le geste envoyé
  // ou annulé, jusqu'à ce que tous les doigts soient levés.
  let geste = null;

  // La pièce glissée, au-dessus du doigt, et la case d'arrivée cerclée.
  const dessinePiece = () =>
    calque.piece(geste.piece, geste.x, geste.y, geste.depart.cote, caseSous(geste.x, geste.y));

  // L'anneau au doigt, à chaque image tant que l'appui dure.
  function dessineAnneau() {
    if (!geste || geste.clos || geste.glisse)
      return;
    calque.anneau(geste.x, geste.y, geste.droit ? 1 : Math.min(1, (performance.now() - geste.debut) / dureeAppui));
    requestAnimationFrame(dessineAnneau);
  }

  const doigt = (liste, id) => Array.prototype.find.call(liste, (t) => t.identifier === id);

  function pose(e) {
    // Un geste resté ouvert alors que tous ses doigts sont neufs : sa fin s'est perdue.
    if (geste && e.touches.length === e.changedTouches.length)
      geste = null;
    if (!geste) {
      if (e.target !== toile)
        return;
      const t = e.changedTouches[0];
      const depart = caseSous(t.clientX, t.clientY);
      geste = { id: t.identifier, x0: t.clientX, y0: t.clientY, x: t.clientX, y: t.clientY, debut: e.timeStamp,
        droit: e.changedTouches.length > 1, clos: false, glisse: false, depart, piece: calque.pieceDe(depart) };
      requestAnimationFrame(dessineAnneau);
    } else if (!geste.clos && !geste.glisse) {
      geste.droit = true; // un second doigt ; au-delà, rien de plus
    }
  }

  function bouge(e) {
    const t = doigt(e.changedTouches, geste.id);
    if (!t || geste.clos)
      return;
    geste.x = t.clientX;
    geste.y = t.clientY;
    if (!geste.glisse && !geste.droit && geste.depart &&
        Math.hypot(geste.x - geste.x0, geste.y - geste.y0) > seuilGlisse)
      geste.glisse = true;
    if (geste.glisse)
      dessinePiece();
  }

  // Le doigt levé : le geste part au jeu.
  function leve(e) {
    const t = doigt(e.changedTouches, geste.id);
    if (!t || geste.clos)
      return;
    geste.clos = true;
    calque.efface();
    const { x0, y0, glisse } = geste;
    const [x, y] = [t.clientX, t.clientY];
    // La durée entre les deux événements, pas entre leurs traitements : une page occupée ne change pas
    // un toucher en appui tenu.
    const tenu = geste.droit || e.timeStamp - geste.debut >= dureeAppui;
    if (glisse) {
      enFile(async () => {
        await clic(x0, y0, gauche);
        // Levé hors de l'image montrée : la case de départ reste choisie, comme la souris hors de l'échiquier.
        const r = cadre.getBoundingClientRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
          await clic(x, y, droit);
      });
    } else if (tenu) {
      enFile(() => clic(x, y, droit));
    } else {
      enFile(() => touche(x, y));
    }
  }

  // Un geste du système : rien n'est envoyé.
  function annule() {
    if (!geste.clos) {
      geste.clos = true;
      calque.efface();
    }
  }

  const suites = { touchstart: pose, touchmove: bouge, touchend: leve, touchcancel: annule };
  for (const [type, suite] of Object.entries(suites)) {
    window.addEventListener(type, (e) => {
      // Les boutons de la page gardent leur toucher, hors d'un geste sur la toile.
      if (!geste && e.target.closest && e.target.closest('button'))
        return;
      if (e.cancelable)
        e.preventDefault();
      e.stopImmediatePropagation();
      if (type === 'touchstart' || geste)
        suite(e);
      if (geste && e.touches.length === 0 && type !== 'touchstart')
        geste = null;
    }, { capture: true, passive: false });
  }
})();
