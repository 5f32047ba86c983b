// Ce qui est dessiné au doigt, sur le calque par-dessus la page (#calque) :
// la toile du jeu n'est jamais touchée. Deux choses au plus, redessinées ensemble :
// - « glisse » : pendant un glissé, la pièce au-dessus du doigt, sa case de départ qui la montre pâlie (un
//   fantôme) et la case sous le doigt cerclée ;
// - « pose » : au lever, la pièce sur sa case d'arrivée et sa case de départ vide, jusqu'à ce que l'image du
//   jeu montre le coup ou son refus (toucher.js efface alors).
// Les pièces et les cases sont celles du jeu, lues dans son paquet de données (le système de fichiers du
// module), la pièce détachée de son fond par le magenta qu'il ôte lui-même : la pièce seule, sans case ni
// teinte de choix, celle que l'échiquier annoncé par le jeu porte (toucher.js la nomme). Lues une fois la
// première image montrée ; un échec n'est pas gardé, la lecture est reprise au glissé suivant. Tant qu'elles
// ne sont pas lues, rien n'est dessiné : rien ne reste derrière.
// Les cases sont données en cases de l'échiquier ({ colonne, ligne }) et placées à chaque dessin d'après la
// toile telle qu'elle est montrée : un écran tourné ne déforme rien.
// Voisins : toucher.js (les gestes, qui s'en servent), index.html (#calque), page.css, noms.js (pageJeu.calque,
// pageJeu.geometrie).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  const toile = document.getElementById('canvas');
  const calque = document.getElementById('calque');
  const { tailleCase, decalageInitial } = pageJeu.geometrie; // px de la toile du jeu
  const pieces = { T: 'Tour', C: 'Cavalier', F: 'Fou', D: 'Dame', R: 'Roi', P: 'Pion' };
  const camps = { B: 'Blanc', N: 'Noir' };
  const palePiece = 0.35; // l'opacité du fantôme

  // Les images du jeu : « B » et « N » les cases claire et foncée, « BP », « NC »… les pièces sans leur fond.
  let images = null;
  let lecture = null;

  async function lisImage(nom, sansMagenta) {
    const octets = window.Module.FS.readFile('/' + nom);
    const bitmap = await createImageBitmap(new Blob([octets], { type: 'image/bmp' }));
    const image = document.createElement('canvas');
    image.width = bitmap.width;
    image.height = bitmap.height;
    const ctx = image.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    if (sansMagenta) {
      // La clé de couleur du jeu (chargeImages) : le magenta laisse voir la case dessous.
      const d = ctx.getImageData(0, 0, image.width, image.height);
      for (let i = 0; i < d.data.length; i += 4)
        if (d.data[i] === 255 && d.data[i + 1] === 0 && d.data[i + 2] === 255)
          d.data[i + 3] = 0;
      // Une image à part, sans putImageData : celui de la page ne sert qu'aux images du jeu.
      return createImageBitmap(d);
    }
    return bitmap;
  }

  // Les images lues, ou la lecture en cours ; rien avant que le module n'ait son système de fichiers.
  function prepare() {
    if (images || lecture || !(window.Module && window.Module.FS))
      return;
    const lues = {};
    const noms = [['B', 'caseBlanche.bmp', false], ['N', 'caseNoire.bmp', false]];
    for (const [lettre, camp] of Object.entries(camps))
      for (const [code, piece] of Object.entries(pieces))
        noms.push([lettre + code, `piece${piece}${camp}.bmp`, true]);
    const lis = async ([cle, nom, sansMagenta]) => { lues[cle] = await lisImage(nom, sansMagenta); };
    lecture = Promise.all(noms.map(lis))
      .then(() => {
        images = lues;
        dessine();
      })
      .catch(() => {})
      .finally(() => { lecture = null; });
  }

  // Une case de l'échiquier dans la page, px CSS : son coin et son côté.
  function placeCase({ colonne, ligne }) {
    const r = toile.getBoundingClientRect();
    const e = r.width / toile.width;
    return { x: r.left + colonne * tailleCase * e, y: r.top + (ligne * tailleCase + decalageInitial) * e,
      cote: tailleCase * e };
  }
  const fondDe = ({ colonne, ligne }) => images[(colonne + ligne) % 2 ? 'N' : 'B'];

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

  // Ce qui est montré : { glisse : { piece, depart, doigt, arrivee }, pose : { piece, depart, arrivee } },
  // chacun null sans lui ; « doigt » est le point du doigt (px CSS), null s'il n'est pas connu (la page
  // vient de changer de taille), « arrivee » la case sous le doigt, ou null.
  let scene = { glisse: null, pose: null };

  function caseVide(ctx, ici) {
    const p = placeCase(ici);
    ctx.drawImage(fondDe(ici), p.x, p.y, p.cote, p.cote);
    return p;
  }

  function dessine() {
    const ctx = efface();
    if (!images)
      return;
    const { glisse, pose } = scene;
    if (pose) {
      caseVide(ctx, pose.depart);
      const p = caseVide(ctx, pose.arrivee);
      ctx.drawImage(images[pose.piece], p.x, p.y, p.cote, p.cote);
    }
    if (glisse) {
      const d = caseVide(ctx, glisse.depart);
      ctx.globalAlpha = palePiece;
      ctx.drawImage(images[glisse.piece], d.x, d.y, d.cote, d.cote);
      ctx.globalAlpha = 1;
      if (glisse.arrivee) {
        const a = placeCase(glisse.arrivee);
        ctx.lineWidth = 3;
        ctx.strokeStyle = 'rgb(20, 150, 40)';
        ctx.strokeRect(a.x + 1.5, a.y + 1.5, a.cote - 3, a.cote - 3);
      }
      // La pièce une case et un cinquième, au-dessus du doigt, qui ne la cache pas.
      if (glisse.doigt) {
        const c = d.cote * 1.2;
        ctx.drawImage(images[glisse.piece], glisse.doigt.x - c / 2, glisse.doigt.y - c * 1.1, c, c);
      }
    }
  }

  // Montre ce qui est donné ({ glisse, pose } : ce qui n'y est pas reste) ; rien si les images manquent.
  function montre(changement) {
    scene = { ...scene, ...changement };
    if (!images && (scene.glisse || scene.pose))
      prepare();
    dessine();
  }

  // La page change de taille (un écran tourné) : le calque la suit, le doigt n'est plus où il était.
  let vue = [innerWidth, innerHeight];
  window.addEventListener('resize', () => {
    const avant = vue;
    vue = [innerWidth, innerHeight];
    if ((!scene.glisse && !scene.pose) || (avant[0] === vue[0] && avant[1] === vue[1]))
      return;
    if (scene.glisse)
      scene.glisse = { ...scene.glisse, doigt: null, arrivee: null };
    dessine();
  });

  pageJeu.calque = { montre, prepare, pret: () => Boolean(images) };
})();
