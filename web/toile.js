// Les crochets sur la toile du jeu. Chaque image que SDL présente finit par un putImageData : ce qui doit
// suivre l'image (la ligne du trait copiée, la première image montrée) s'y accroche, sans minuteur ni
// réveil au repos. Et SDL, qui ne peut pas détruire sa toile en fermant sa fenêtre, la met à 0 x 0, ce qui
// l'effacerait : la toile refuse cette taille, et garde la dernière image présentée, le gagnant ou la
// position quittée par Échap.
// Voisins : index.html (#canvas), miseEnPage.js et page.js (ce qui suit les images), noms.js (les noms
// partagés, pageJeu.surImage).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  const toile = document.getElementById('canvas');
  const suites = [];

  // suite() après chaque image présentée.
  pageJeu.surImage = (suite) => suites.push(suite);

  toile.getContext('2d').putImageData = function (...image) {
    CanvasRenderingContext2D.prototype.putImageData.apply(this, image);
    for (const suite of suites)
      suite();
  };

  for (const cote of ['width', 'height']) {
    const propriete = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, cote);
    Object.defineProperty(toile, cote, {
      get() { return propriete.get.call(this); },
      set(valeur) { if (valeur > 0) propriete.set.call(this, valeur); },
    });
  }
})();
