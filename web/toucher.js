// Le jeu au doigt. La page prend les touchers elle-même (écoute en capture, preventDefault) : ni le
// toucher de SDL, ni les clics simulés du navigateur, ni zoom, défilement, sélection ou menu. Chaque geste
// devient les actions de la souris du jeu, au point du doigt : relâchement gauche (choisir), droit (jouer).
// - Glisser d'une case à une autre : gauche au départ, droit au lever ; la pièce suit le doigt, un peu
//   au-dessus, et la case sous le doigt est cerclée.
// - Toucher une case quand une autre est choisie : droit ; si le jeu refuse le coup, gauche. Le jeu dit
//   lui-même si le coup est joué (Module.coupTraite, relayé par page.js) : aucune règle n'est ici.
// - Toucher sans case choisie : gauche. Appui tenu une demi-seconde, ou second doigt : droit, un anneau se
//   remplissant au doigt pendant l'appui.
// Voisins : index.html (#canvas, #anneau, l'aide), page.js (le module). Rien de global.
(() => {
  'use strict';
  const pageJeu = (window.pageJeu ??= {});
  const toile = document.getElementById('canvas');
  const calque = document.getElementById('anneau');
  const dureeAppui = 500; // ms : un appui tenu aussi longtemps est un clic droit
  const seuilGlisse = 10; // px CSS : au-delà, le doigt glisse la pièce
  const rayon = 34; // px CSS : l'anneau déborde du doigt
  const gauche = 0;
  const droit = 2;
  const tailleCase = 80; // px de la toile du jeu ; l'échiquier commence à y = 80
  const fonds = ['caseBlanche.bmp', 'caseNoire.bmp', 'caseSelectionnee.bmp'];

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
  let choisie = null;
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

  // Le calque par-dessus la page, à la densité de l'écran, effacé ; ses coordonnées en px CSS.
  function calqueEfface() {
    const echelle = window.devicePixelRatio || 1;
    const l = Math.round(innerWidth * echelle);
    const h = Math.round(innerHeight * echelle);
    if (calque.width !== l || calque.height !== h) {
      calque.width = l;
      calque.height = h;
    }
    const ctx = calque.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, l, h);
    ctx.setTransform(echelle, 0, 0, echelle, 0, 0);
    return ctx;
  }

  function nouvelleToile() {
    const t = document.createElement('canvas');
    t.width = tailleCase;
    t.height = tailleCase;
    return t;
  }

  // Les images des cases du jeu (son paquet de données, lu par le système de fichiers du module), une fois.
  let imagesFonds = null;
  function chargeFonds() {
    if (!imagesFonds) {
      imagesFonds = Promise.all(fonds.map(async (nom) => {
        const bitmap = await createImageBitmap(new Blob([window.Module.FS.readFile('/' + nom)], { type: 'image/bmp' }));
        const ctx = nouvelleToile().getContext('2d');
        ctx.drawImage(bitmap, 0, 0);
        return ctx.getImageData(0, 0, tailleCase, tailleCase).data;
      })).catch(() => null);
    }
    return imagesFonds;
  }

  // La pièce d'une case, prise de l'image présentée : la case telle que montrée, puis, ses images de fond
  // lues, sans le fond qui lui ressemble le plus (la pièce seule). null hors de l'échiquier.
  function pieceDe(ici) {
    if (!ici)
      return null;
    const image = nouvelleToile();
    const ctx = image.getContext('2d');
    ctx.drawImage(toile, ici.colonne * tailleCase, (ici.ligne + 1) * tailleCase, tailleCase, tailleCase,
      0, 0, tailleCase, tailleCase);
    const piece = { image };
    chargeFonds().then((images) => {
      if (!images)
        return;
      const montree = ctx.getImageData(0, 0, tailleCase, tailleCase);
      const pareils = (fond, i) => fond[i] === montree.data[i] && fond[i + 1] === montree.data[i + 1] &&
        fond[i + 2] === montree.data[i + 2];
      const compte = (fond) => { let n = 0; for (let i = 0; i < fond.length; i += 4) n += pareils(fond, i); return n; };
      const fond = images.reduce((a, b) => (compte(b) > compte(a) ? b : a));
      for (let i = 0; i < fond.length; i += 4)
        if (pareils(fond, i))
          montree.data[i + 3] = 0;
      // Une image à part, sans putImageData : celui de la page ne sert qu'aux images du jeu.
      return createImageBitmap(montree).then((seule) => { piece.image = seule; });
    }).catch(() => {});
    return piece;
  }

  // Sur un écran tactile, une fois la première image montrée : les images des cases lues et le calque à sa
  // taille, pour que le premier glissé ne les attende pas.
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) {
    let pret = false;
    pageJeu.surImage(() => {
      if (!pret)
        setTimeout(() => {
          chargeFonds();
          calqueEfface();
        }, 0);
      pret = true;
    });
  }

  // Le geste en cours : premier doigt, son départ, son point, son début ; « clos » une fois le geste envoyé
  // ou annulé, jusqu'à ce que tous les doigts soient levés.
  let geste = null;

  // La pièce glissée, au-dessus du doigt, et la case d'arrivée cerclée.
  function dessinePiece() {
    const ctx = calqueEfface();
    const arrivee = caseSous(geste.x, geste.y);
    if (arrivee) {
      ctx.lineWidth = 3;
      ctx.strokeStyle = 'rgb(20, 150, 40)';
      ctx.strokeRect(arrivee.x + 1.5, arrivee.y + 1.5, arrivee.cote - 3, arrivee.cote - 3);
    }
    if (geste.piece) {
      const cote = geste.depart.cote * 1.2;
      ctx.drawImage(geste.piece.image, geste.x - cote / 2, geste.y - cote * 1.1, cote, cote);
    }
  }

  // L'anneau au doigt : gris, puis rempli à mesure que l'appui dure ; plein, il est vert.
  function dessineAnneau() {
    if (!geste || geste.clos || geste.glisse)
      return;
    const ctx = calqueEfface();
    const part = geste.droit ? 1 : Math.min(1, (performance.now() - geste.debut) / dureeAppui);
    ctx.lineWidth = 8;
    ctx.beginPath();
    ctx.arc(geste.x, geste.y, rayon, 0, 2 * Math.PI);
    ctx.strokeStyle = 'rgba(60, 60, 60, 0.45)';
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(geste.x, geste.y, rayon, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * part);
    ctx.strokeStyle = part >= 1 ? 'rgb(20, 150, 40)' : 'rgb(30, 90, 200)';
    ctx.stroke();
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
        droit: e.changedTouches.length > 1, clos: false, glisse: false, depart, piece: pieceDe(depart) };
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
    calqueEfface();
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
      calqueEfface();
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
