// Le jeu au doigt. La page prend les touchers elle-même (écoute en capture, preventDefault) : ni le
// toucher de SDL, ni les clics simulés du navigateur, ni zoom, défilement, sélection ou menu. Chaque
// geste donne au jeu un seul mouvement, un appui et un relâchement de souris, au point du premier doigt :
// un toucher de moins d'une demi-seconde est un clic gauche (choisir), un appui tenu une demi-seconde
// ou un second doigt posé un clic droit (jouer). Un anneau se remplit au doigt pendant l'appui.
// Voisins : index.html (la toile #canvas, l'anneau #anneau, l'aide), page.js (la mise en page, chargé après).
// Rien de global.
(() => {
  'use strict';
  const toile = document.getElementById('canvas');
  const anneau = document.getElementById('anneau');
  const dureeAppui = 500; // ms : un appui tenu aussi longtemps est un clic droit
  const rayon = 34; // px CSS : l'anneau déborde du doigt
  const gauche = 0;
  const droit = 2;

  // Sur un écran tactile, l'aide dit comment jouer au doigt ; la souris seulement si elle est là.
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) {
    document.getElementById('aideToucher').hidden = false;
    if (!window.matchMedia('(any-pointer: fine)').matches)
      document.getElementById('aideSouris').hidden = true;
  }

  // Le geste en cours : premier doigt, son point, son début ; « clos » une fois le clic envoyé ou annulé,
  // jusqu'à ce que tous les doigts soient levés.
  let geste = null;

  function souris(type, x, y, bouton) {
    const boutons = type === 'mousedown' ? (bouton === droit ? 2 : 1) : 0;
    toile.dispatchEvent(new MouseEvent(type, {
      bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, screenX: x, screenY: y,
      button: bouton, buttons: boutons,
    }));
  }

  function effaceAnneau() {
    anneau.getContext('2d').clearRect(0, 0, anneau.width, anneau.height);
  }

  // L'anneau au doigt : gris, puis rempli à mesure que l'appui dure ; plein, il est vert.
  function dessineAnneau() {
    if (!geste || geste.clos)
      return;
    const boite = anneau.getBoundingClientRect();
    const echelle = window.devicePixelRatio || 1;
    const l = Math.round(boite.width * echelle);
    const h = Math.round(boite.height * echelle);
    if (anneau.width !== l || anneau.height !== h) {
      anneau.width = l;
      anneau.height = h;
    }
    const ctx = anneau.getContext('2d');
    ctx.setTransform(echelle, 0, 0, echelle, -boite.left * echelle, -boite.top * echelle);
    ctx.clearRect(boite.left, boite.top, boite.width, boite.height);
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
      geste = { id: t.identifier, x: t.clientX, y: t.clientY, debut: e.timeStamp,
        droit: e.changedTouches.length > 1, clos: false };
      requestAnimationFrame(dessineAnneau);
    } else if (!geste.clos) {
      geste.droit = true; // un second doigt ; au-delà, rien de plus
    }
  }

  function bouge(e) {
    const t = doigt(e.changedTouches, geste.id);
    if (t && !geste.clos) {
      geste.x = t.clientX;
      geste.y = t.clientY;
    }
  }

  function leve(e) {
    const t = doigt(e.changedTouches, geste.id);
    if (t && !geste.clos) {
      geste.clos = true;
      effaceAnneau();
      // La durée entre les deux événements, pas entre leurs traitements : une page occupée ne change pas
      // un toucher en appui tenu.
      const bouton = geste.droit || e.timeStamp - geste.debut >= dureeAppui ? droit : gauche;
      souris('mousemove', t.clientX, t.clientY, gauche);
      souris('mousedown', t.clientX, t.clientY, bouton);
      souris('mouseup', t.clientX, t.clientY, bouton);
    }
  }

  // Un geste du système : rien n'est envoyé.
  function annule() {
    if (!geste.clos) {
      geste.clos = true;
      effaceAnneau();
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
