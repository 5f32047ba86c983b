// Le clavier et le focus. Le clavier est au jeu tant que la toile a le focus, et à la page sinon : SDL
// écoute sur la fenêtre, et les touches d'ailleurs ne lui parviennent pas (Échap sur un bouton ne finit pas
// la partie), ni Tab, qu'il retiendrait et qui mène de la toile aux boutons. Au clavier, un trait fin dans
// le cadre montre que la toile a le focus, effacé dès que la souris ou un doigt joue ; jouer à la souris ou
// au doigt rend le clavier à la toile.
// Voisins : index.html (#canvas, #cadre), page.css (le trait), page.js (qui donne le focus à la toile).
(() => {
  'use strict';
  const toile = document.getElementById('canvas');
  const cadre = document.getElementById('cadre');

  // Le trait n'est que pour qui vient à la toile par Tab : ni le focus donné par la page au chargement
  // (que Chromium compte comme venu du clavier), ni celui d'un doigt ou de la souris.
  let auClavier = false;
  window.addEventListener('keydown', (e) => { if (e.key === 'Tab') auClavier = true; }, true);
  for (const type of ['mousedown', 'touchstart']) {
    window.addEventListener(type, () => {
      auClavier = false;
      cadre.classList.remove('clavier');
    }, { capture: true, passive: true });
  }

  for (const type of ['keydown', 'keypress', 'keyup']) {
    window.addEventListener(type, (e) => {
      if (e.target !== toile || e.key === 'Tab')
        e.stopPropagation();
    }, true);
  }
  // Pour SDL, la toile est la fenêtre : quand elle perd le clavier, il relâche les touches tenues, dont
  // le relâchement viendrait ailleurs (une touche se répéterait sans fin).
  toile.addEventListener('focus', () => {
    cadre.classList.toggle('clavier', auClavier);
    window.dispatchEvent(new FocusEvent('focus'));
  });
  toile.addEventListener('blur', () => {
    cadre.classList.remove('clavier');
    window.dispatchEvent(new FocusEvent('blur'));
  });
  // Tout empilé, la molette fait défiler la page, même sur la toile : le jeu n'en fait rien.
  window.addEventListener('wheel', (e) => {
    if (document.documentElement.classList.contains('defile'))
      e.stopPropagation();
  }, { capture: true, passive: true });
  // SDL empêche l'appui de donner le focus à la toile : jouer à la souris ou au doigt lui rend le clavier.
  toile.addEventListener('mousedown', () => toile.focus());
  // Le bouton droit joue un coup : pas de menu par-dessus.
  toile.addEventListener('contextmenu', (e) => e.preventDefault());
})();
