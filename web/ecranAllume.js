// L'écran gardé allumé pendant une partie (Screen Wake Lock) : deux joueurs réfléchissent sans toucher le
// téléphone, qui ne doit pas s'éteindre au milieu de la partie, ni rester allumé pour rien.
// - Demandé au premier coup joué, ou à la partie d'avant reprise (elle est en cours) ;
// - rendu à la partie finie (roi pris, avant l'écran de fin ; Échap ; « Nouvelle partie », « Rejouer »), la
//   page cachée, et après 10 minutes sans un toucher ni un clic sur l'échiquier ;
// - demandé de nouveau quand la page est montrée, ou au premier toucher après ces 10 minutes, tant que la
//   partie est en cours.
// Un navigateur qui refuse, ou qui n'a pas l'API : rien d'autre ne change, et rien n'est dit. Un seul
// minuteur, tant que l'écran est tenu : au repos, rien d'autre ne réveille la page.
// Voisins : page.js (ce que le jeu dit, relayé), reprise.js, index.html (#canvas).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  const eveil = navigator.wakeLock;
  if (!eveil || typeof eveil.request !== 'function')
    return;
  const toile = document.getElementById('canvas');
  // ms sans geste sur l'échiquier avant de laisser l'écran s'éteindre ; le test du navigateur le raccourcit.
  const reposMax = pageJeu.reposEcran || 10 * 60 * 1000;

  let enCours = false;
  let finie = false;
  let endormi = false; // rendu après le repos, jusqu'au prochain geste
  let tenu = null; // le verrou tenu (WakeLockSentinel)
  let demande = false; // une demande en route
  let refuse = false; // refusé : pas redemandé avant que la page soit de nouveau montrée
  let dernierGeste = performance.now();
  let minuteur = 0;
  // Rien sur le chemin de la première image : la partie reprise avant elle ne demande l'écran qu'une fois
  // celle-ci présentée.
  let imageMontree = false;
  pageJeu.surImage(() => {
    if (!imageMontree) {
      imageMontree = true;
      setTimeout(demandeEcran, 0);
    }
  });

  const voulu = () => enCours && !finie && !endormi && document.visibilityState === 'visible';
  // Un verrou rendu ; ce que le navigateur en dit ne change rien.
  const rends = (verrou) => {
    try {
      Promise.resolve(verrou.release()).catch(() => {});
    } catch (e) {
      // déjà rendu
    }
  };

  async function demandeEcran() {
    if (!imageMontree || !voulu() || tenu || demande || refuse)
      return;
    demande = true;
    let obtenu = null;
    try {
      obtenu = await eveil.request('screen');
    } catch (e) {
      // refusé (page cachée, économie d'énergie, politique du navigateur) : rien à en dire
      refuse = true;
    }
    demande = false;
    if (!obtenu)
      return;
    // Ce qui a changé pendant la demande : la page cachée, la partie finie. Montrée de nouveau entre-temps,
    // elle le garde.
    if (!voulu()) {
      rends(obtenu);
      return;
    }
    tenu = obtenu;
    if (typeof obtenu.addEventListener === 'function') {
      obtenu.addEventListener('release', () => {
        if (tenu === obtenu)
          tenu = null;
      });
    }
    arme();
  }

  function rendsEcran() {
    clearTimeout(minuteur);
    minuteur = 0;
    if (tenu) {
      rends(tenu);
      tenu = null;
    }
  }

  // Un minuteur jusqu'à l'échéance du dernier geste : un geste entre-temps la repousse sans rien réarmer.
  function arme() {
    clearTimeout(minuteur);
    const echeance = () => {
      const reste = dernierGeste + reposMax - performance.now();
      if (reste > 0) {
        minuteur = setTimeout(echeance, reste);
        return;
      }
      endormi = true;
      rendsEcran();
    };
    minuteur = setTimeout(echeance, Math.max(0, dernierGeste + reposMax - performance.now()));
  }

  // Un toucher ou un clic sur l'échiquier (la souris, le doigt, le stylet) ; s'il n'est plus tenu (le repos,
  // ou le système qui l'a repris), l'écran est redemandé.
  toile.addEventListener('pointerdown', () => {
    dernierGeste = performance.now();
    endormi = false;
    demandeEcran();
  }, { passive: true });

  // La page cachée rend l'écran (le navigateur le rend aussi) ; montrée, elle le redemande.
  const montree = () => {
    if (document.visibilityState !== 'visible')
      return;
    dernierGeste = performance.now();
    endormi = false;
    refuse = false;
    demandeEcran();
  };
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible')
      montree();
    else
      rendsEcran();
  });
  window.addEventListener('pageshow', montree);

  pageJeu.ecouteurs.push({
    enCours() {
      enCours = true;
      dernierGeste = performance.now();
      demandeEcran();
    },
    finie() {
      finie = true;
      rendsEcran();
    },
  });
})();
