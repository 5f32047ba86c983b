// La mise en page : les lignes de la page (l'aide à la souris ou au doigt), comment montrer la toile du jeu
// dans la fenêtre, et la ligne du trait copiée à côté de l'échiquier quand il est montré seul. Ce script ne
// fait que choisir, une classe sur <html> et l'échelle --e ; page.css place les boîtes :
// - « entiere » : l'image entière, la plus grande toile 4:3 ; l'aide et les boutons « autour » (dessus et
//   dessous), à « cote », ou « dessus » (sur le bandeau du haut et le panneau de droite) ;
// - « plateau » : l'échiquier seul, quand ses cases y sont plus grandes (un téléphone, une tablette en
//   hauteur) ; les lignes « dessous », ou à « cote » dans une colonne de largeur --colonne ;
// - « empilee » : rien ne tient (200 x 150 px) ; tout l'un sous l'autre, et la page défile (« defile »).
// Le choix dépend de la hauteur des lignes, qui se replient : fait une fois au chargement, leurs textes
// choisis avant, puis refait quand la fenêtre change de taille ou qu'une ligne change de hauteur
// (ResizeObserver), jamais pour un texte qui tient sur ses lignes. Pendant le chargement (« chargement » sur
// <html>, ôtée par page.js à la première image ou à une erreur), la ligne d'état tient sur une ligne,
// vide ou non (page.css) : la progression ne change pas la boîte de l'échiquier.
// Voisins : page.css, index.html, toile.js (chaque image présentée), noms.js (pageJeu.geometrie,
// pageJeu.tactile), toucher.js (le jeu au doigt).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  const racine = document.documentElement;
  const toile = document.getElementById('canvas');
  const aide = document.getElementById('aide');
  const bas = document.getElementById('bas');
  const trait = document.getElementById('trait');
  const geometrie = pageJeu.geometrie;
  const largeurJeu = geometrie.largeurFenetre; // la toile du jeu, jamais agrandie au-delà
  const coteMin = 120; // px : sous cette marge, les lignes passent par-dessus la toile
  const colonneMin = 160; // px : la colonne des lignes à côté de l'échiquier
  // Sur un téléphone, seules ces parties de l'image du jeu (px de la toile) : l'échiquier avec ses lettres
  // et ses chiffres (la ligne d'aide du jeu, pour la souris, reste au-dessus, celle de la page la vaut), et
  // la ligne du trait du panneau, copiée à part.
  const vuePlateau = { l: geometrie.droitePlateauSeul, h: geometrie.basPlateau - geometrie.hautPlateauSeul };
  const vueTrait = { x: geometrie.xLigneTour, y: geometrie.yLigneTour, l: geometrie.largeurLigneTour,
    h: geometrie.hauteurLigneTour };
  const modes = ['entiere', 'autour', 'cote', 'dessus', 'plateau', 'dessous', 'empilee'];

  // Sur un écran tactile, l'aide dit comment jouer au doigt ; la souris seulement si elle est là. Choisi
  // avant la mise en page, qui dépend de sa hauteur.
  pageJeu.tactile = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  if (pageJeu.tactile) {
    document.getElementById('aideToucher').hidden = false;
    if (!window.matchMedia('(any-pointer: fine)').matches)
      document.getElementById('aideSouris').hidden = true;
  }

  // Hauteurs de l'aide et des boutons sur une largeur donnée, lues ensemble (une seule mise en page), puis
  // la largeur rendue à page.css ; une largeur déjà lue dans ce placement ne l'est pas de nouveau.
  let lues = new Map();
  function hauteursSur(large) {
    if (!lues.has(large)) {
      aide.style.width = bas.style.width = large + 'px';
      lues.set(large, { aide: aide.offsetHeight, bas: bas.offsetHeight });
      aide.style.width = bas.style.width = '';
    }
    return lues.get(large);
  }

  // Hauteur de l'aide, de la ligne du trait et des boutons, l'une sous l'autre sur une largeur donnée.
  const hauteurLignes = (large) => {
    const h = hauteursSur(large);
    return h.aide + Math.min(1, large / vueTrait.l) * vueTrait.h + h.bas;
  };

  // L'aide et les boutons dans la fenêtre, l'un à côté de l'autre, chacun dans sa boîte.
  function lignesTiennent(largeur, hauteur) {
    const a = aide.getBoundingClientRect();
    const b = bas.getBoundingClientRect();
    // Dans la page, défilée ou non.
    const dedans = (r) => r.left + scrollX >= -0.5 && r.top + scrollY >= -0.5 &&
      r.right + scrollX <= largeur + 0.5 && r.bottom + scrollY <= hauteur + 0.5;
    const apart = a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5 || a.right <= b.left + 0.5 ||
      b.right <= a.left + 0.5;
    return dedans(a) && dedans(b) && apart && aide.scrollWidth <= aide.clientWidth + 1 &&
      bas.scrollWidth <= bas.clientWidth + 1;
  }

  // La façon de montrer la toile dans une fenêtre de largeur x hauteur : ses classes, et l'échelle de
  // l'échiquier seul.
  function choisit(largeur, hauteur) {
    const l = Math.min(largeur, (4 * hauteur) / 3, largeurJeu);
    const entiere = l / largeurJeu;
    const dessous = Math.min(1, largeur / vuePlateau.l, (hauteur - hauteurLignes(largeur)) / vuePlateau.h);
    let aCote = Math.min(1, hauteur / vuePlateau.h, (largeur - colonneMin) / vuePlateau.l);
    const colonne = Math.min(largeur - Math.floor(vuePlateau.l * aCote), 2 * colonneMin);
    if (hauteurLignes(colonne) > hauteur)
      aCote = 0;
    const e = Math.max(dessous, aCote);
    if (e > entiere)
      return { classes: ['plateau', aCote > dessous ? 'cote' : 'dessous'], e, colonne };
    const libre = hauteur - (3 * l) / 4;
    if (libre >= hauteursSur(largeur).aide + hauteursSur(largeur).bas)
      return { classes: ['entiere', 'autour'] };
    return { classes: ['entiere', (largeur - l) / 2 >= coteMin ? 'cote' : 'dessus'] };
  }

  // Les classes et les échelles d'une façon sur <html>.
  function applique({ classes, e, colonne }) {
    racine.classList.remove(...modes);
    racine.classList.add(...classes);
    racine.style.setProperty('--e', e || 0);
    racine.style.setProperty('--colonne', (colonne || 0) + 'px');
    trait.hidden = !classes.includes('plateau');
  }

  // Les hauteurs des lignes et la taille de la fenêtre au dernier placement : le ResizeObserver et les
  // changements de taille ne replacent que si elles changent.
  const hauteurs = new Map();
  let vue = '';
  const vueActuelle = () => [racine.clientWidth, racine.clientHeight, innerWidth, innerHeight].join(' ');

  function place() {
    // La page qui défile garde sa barre le temps d'essayer le reste : l'ôter redimensionnerait la fenêtre,
    // et replacerait la page sans fin. Elle ne compte pas dans la largeur.
    const defile = racine.classList.contains('defile');
    const haut = window.scrollY;
    const largeur = defile ? window.innerWidth : racine.clientWidth;
    const hauteur = racine.clientHeight;
    // Les lignes mesurées sur la seule largeur qu'on leur donne : aucune classe de mise en page.
    racine.classList.remove(...modes);
    lues = new Map();
    applique(choisit(largeur, hauteur));
    if (!lignesTiennent(largeur, hauteur)) {
      applique({ classes: ['empilee'] });
      racine.classList.add('defile');
      window.scrollTo(0, haut);
    } else if (defile) {
      racine.classList.remove('defile');
      window.scrollTo(0, 0);
    }
    copieTrait();
    for (const el of [aide, bas])
      hauteurs.set(el, el.offsetHeight);
    vue = vueActuelle();
  }

  // La ligne du trait suit chaque image que le jeu présente.
  const contexteTrait = trait.getContext('2d');
  function copieTrait() {
    if (trait.hidden || toile.width !== largeurJeu)
      return;
    if (trait.width !== vueTrait.l) {
      trait.width = vueTrait.l;
      trait.height = vueTrait.h;
    }
    contexteTrait.drawImage(toile, vueTrait.x, vueTrait.y, vueTrait.l, vueTrait.h, 0, 0, vueTrait.l, vueTrait.h);
  }
  pageJeu.surImage(copieTrait);

  // Une ligne qui change de hauteur (une erreur qui se replie, un bouton qui paraît) : replacée à l'image
  // suivante, hors de la livraison du ResizeObserver (qui, replacé en son sein, se plaindrait d'une boucle).
  let attente = 0;
  const replace = () => {
    if (!attente)
      attente = requestAnimationFrame(() => {
        attente = 0;
        place();
      });
  };
  const observateur = new ResizeObserver((entrees) => {
    if (entrees.some((e) => e.target.offsetHeight !== hauteurs.get(e.target)))
      replace();
  });
  observateur.observe(aide);
  observateur.observe(bas);
  const placeSiChangee = () => {
    if (vueActuelle() !== vue)
      place();
  };
  window.addEventListener('resize', placeSiChangee);
  if (window.visualViewport)
    window.visualViewport.addEventListener('resize', placeSiChangee);
  place();
})();
