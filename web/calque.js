// Ce qui est dessiné au doigt, sur le calque par-dessus la page (#anneau) : la toile du jeu n'est jamais
// touchée. L'anneau d'un appui tenu ; pendant un glissé, la pièce, un peu au-dessus du doigt, et la case
// sous le doigt cerclée. L'image de la pièce est la case de l'image montrée au toucher, détachée de son
// fond par les images des cases du jeu, lues dans son paquet de données (le système de fichiers du module) ;
// à défaut, la case telle que montrée.
// Voisins : toucher.js (les gestes, qui s'en servent), index.html (#anneau), toile.js (la première image).
(() => {
  'use strict';
  const pageJeu = (window.pageJeu ??= {});
  const toile = document.getElementById('canvas');
  const calque = document.getElementById('anneau');
  const tailleCase = 80; // px de la toile du jeu ; l'échiquier commence à y = 80
  const fonds = ['caseBlanche.bmp', 'caseNoire.bmp', 'caseSelectionnee.bmp'];
  const rayon = 34; // px CSS : l'anneau déborde du doigt

  // Le calque à la taille de la fenêtre et à la densité de l'écran, effacé ; ses coordonnées en px CSS.
  function efface() {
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

  // Les pixels des images des cases du jeu, lus une fois ; null s'ils ne peuvent pas l'être.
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

  // La pièce d'une case ({ colonne, ligne }), prise de l'image présentée : la case telle que montrée, puis,
  // les fonds lus, sans celui qui lui ressemble le plus. null hors de l'échiquier.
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
        return null;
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

  // L'anneau en (x, y) : gris, rempli de la part donnée (0 à 1) ; plein, il est vert.
  function anneau(x, y, part) {
    const ctx = efface();
    ctx.lineWidth = 8;
    ctx.beginPath();
    ctx.arc(x, y, rayon, 0, 2 * Math.PI);
    ctx.strokeStyle = 'rgba(60, 60, 60, 0.45)';
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(x, y, rayon, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * part);
    ctx.strokeStyle = part >= 1 ? 'rgb(20, 150, 40)' : 'rgb(30, 90, 200)';
    ctx.stroke();
  }

  // La pièce au-dessus du doigt en (x, y), une case (de côté « cote », px CSS) et un cinquième, et la case
  // d'arrivée ({ x, y, cote }, px CSS) cerclée.
  function piece(laPiece, x, y, cote, arrivee) {
    const ctx = efface();
    if (arrivee) {
      ctx.lineWidth = 3;
      ctx.strokeStyle = 'rgb(20, 150, 40)';
      ctx.strokeRect(arrivee.x + 1.5, arrivee.y + 1.5, arrivee.cote - 3, arrivee.cote - 3);
    }
    if (laPiece) {
      const c = cote * 1.2;
      ctx.drawImage(laPiece.image, x - c / 2, y - c * 1.1, c, c);
    }
  }

  pageJeu.calque = { efface, anneau, piece, pieceDe };

  // Sur un écran tactile, une fois la première image montrée : les fonds lus et le calque à sa taille, pour
  // que le premier glissé ne les attende pas.
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) {
    let pret = false;
    pageJeu.surImage(() => {
      if (!pret)
        setTimeout(() => {
          chargeFonds();
          efface();
        }, 0);
      pret = true;
    });
  }
})();
