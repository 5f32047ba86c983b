// La partie gardée de l'onglet, pour qu'un rechargement, ou un onglet que le système a fermé en arrière-plan
// puis rendu, retrouve la même partie. Le jeu donne, après chaque image, la partie en texte (son format :
// echecs/reprise.h) ; la page la garde telle quelle dans le sessionStorage de l'onglet, sous une seule clé,
// avec sa version : {"version": …, "partie": "partie 1\ncases …"}. Au chargement suivant, le jeu la demande
// avant sa première image (Module.partieGardee) et la vérifie lui-même avant d'en rien prendre : la page ne
// lit ni les cases ni les règles. Une partie gardée par une autre version de la page, ou illisible, ou
// refusée par le jeu, part, et la ligne d'état le dit une fois l'échiquier montré.
// - Gardée du premier coup joué (ou de la partie reprise) à la partie finie pour de bon (roi pris, Échap,
//   « Nouvelle partie », « Rejouer ») : elle part alors aussitôt, et plus rien n'est écrit ; une partie
//   décidée n'est donc jamais reprise.
// - Écrite seulement quand elle change, jamais sur le chemin d'une image : dans une tâche à elle, ou tout
//   de suite quand l'onglet se cache ou part.
// - Un nouvel onglet a son propre sessionStorage : une nouvelle partie, et deux onglets n'en partagent jamais.
// Voisins : page.js (ce que le jeu dit, relayé ; la ligne d'état), ecranAllume.js, chargement.js (la version).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  // Une clé par dossier du site : deux sites d'une même origine ne se prennent pas leurs parties.
  const cle = 'echecs partie ' + new URL('./', location.href).pathname;
  const version = pageJeu.version ?? null;
  const refus = "La partie d'avant n'a pas pu être reprise : une nouvelle partie commence.";

  // Le stockage de l'onglet, s'il y en a un ; sans lui (refusé, plein), la partie n'est pas gardée, sans plus.
  function stockage(action) {
    try {
      return action(window.sessionStorage);
    } catch (e) {
      return null;
    }
  }
  const efface = () => stockage((s) => s.removeItem(cle));

  // La partie gardée au chargement : son texte, rendu au jeu s'il est de cette version ; sinon elle part.
  let aRendre = null;
  let refusee = false;
  const gardee = stockage((s) => s.getItem(cle));
  if (gardee !== null) {
    let enregistrement = null;
    try {
      enregistrement = JSON.parse(gardee);
    } catch (e) {
      // pas du JSON : refusée ci-dessous
    }
    if (enregistrement && enregistrement.version === version && typeof enregistrement.partie === 'string') {
      aRendre = enregistrement.partie;
    } else {
      refusee = true;
      efface();
    }
  }

  // Demandé par le jeu une fois, au démarrage : la partie à reprendre, ou null.
  pageJeu.partieGardee = () => {
    if (refusee)
      pageJeu.ditALOuverture(refus);
    return aRendre;
  };

  let enCours = false; // la partie vaut d'être gardée
  let finie = false; // plus rien n'est écrit
  let derniere = null; // la partie de la dernière image
  let ecrite = null; // la partie gardée
  let prevue = 0; // l'écriture en attente

  function garde() {
    prevue = 0;
    if (finie || !enCours || derniere === null || derniere === ecrite)
      return;
    ecrite = derniere;
    stockage((s) => s.setItem(cle, JSON.stringify({ version, partie: derniere })));
  }
  const prevois = () => {
    if (!prevue)
      prevue = setTimeout(garde, 0);
  };
  const gardeTout = () => {
    if (prevue) {
      clearTimeout(prevue);
      garde();
    }
  };
  function finis() {
    finie = true;
    clearTimeout(prevue);
    prevue = 0;
    efface();
  }

  pageJeu.ecouteurs.push({
    reprise(reprise) {
      if (reprise) {
        ecrite = aRendre; // déjà gardée telle quelle
      } else {
        efface();
        pageJeu.ditALOuverture(refus);
      }
    },
    enCours() {
      enCours = true;
      prevois();
    },
    echiquier(montre) {
      // Un roi pris : la partie est décidée, elle part tout de suite, avant même l'écran de fin.
      if (!montre.roiBlancEnJeu || !montre.roiNoirEnJeu) {
        finis();
        return;
      }
      derniere = montre.partie;
      if (enCours && derniere !== ecrite)
        prevois();
    },
    finie: finis,
  });

  // Caché, l'onglet peut être fermé par le système sans autre avis : ce qui attend est gardé tout de suite.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden')
      gardeTout();
  });
  window.addEventListener('pagehide', gardeTout);
})();
