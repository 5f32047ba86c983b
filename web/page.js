// La vie du jeu dans la page : la ligne d'état et ses erreurs, le module du jeu (window.Module, que lit
// echecs.js, fait par Emscripten), « Nouvelle partie » jusqu'au roi pris, « Rejouer » à la fin, ce que le jeu
// dit de la partie relayé aux scripts qui l'écoutent, et le travailleur hors ligne (horsLigne.js), inscrit une
// fois l'échiquier montré, ou celui qui retire le site (retrait/horsLigne.js), qui ne coupe pas une partie.
// Le dernier rôle des scripts de la page (noms.js) : il fait window.Module en entier, les fichiers de
// chargement.js compris, et lance le jeu.
// Voisins : noms.js (les noms partagés), index.html (les éléments), toile.js (la première image),
// chargement.js (les fichiers du jeu), miseEnPage.js, clavier.js, toucher.js, reprise.js (la partie
// gardée), ecranAllume.js (l'écran allumé).
(() => {
  'use strict';
  const pageJeu = window.pageJeu;
  const marque = (etape) => performance.mark(etape);
  const etat = document.getElementById('etat');
  const rejouer = document.getElementById('rejouer');
  const nouvelle = document.getElementById('nouvelle');
  const toile = document.getElementById('canvas');
  let fini = false; // une erreur est dite, ou le programme a fini
  let entamee = false; // un coup a été tenté depuis le début
  let decidee = false; // un roi est pris : l'écran de fin, puis la fin du programme
  let enCours = false; // un coup joué, ou une partie d'avant reprise
  let ouverte = false; // l'échiquier est montré
  let ligneOuverte = ''; // ce que dit la ligne une fois l'échiquier montré
  // Les scripts tournent : la ligne de secours (index.html) n'a plus lieu d'être.
  document.getElementById('secours').remove();

  // Le chargement fini, l'échiquier montré ou le jeu arrêté : la ligne d'état se replie de nouveau, la page
  // se replace si elle change de hauteur (miseEnPage.js).
  const finChargement = () => document.documentElement.classList.remove('chargement');

  // Une seule ligne dit où en est le jeu ; la première erreur reste.
  pageJeu.dit = (texte, erreur) => {
    if (fini)
      return;
    etat.textContent = texte;
    if (erreur) {
      fini = true;
      document.body.dataset.erreur = texte;
      finChargement();
    }
  };

  // Une erreur que personne n'attendait (un fichier du jeu qui ne vient pas est dit par chargement.js).
  window.addEventListener('error', (e) => {
    pageJeu.dit(`Le jeu ne peut pas démarrer : erreur inattendue (${String(e.message || e.error || '')}).`, true);
  });

  // Une ligne à dire une fois l'échiquier montré, à la place de celle du chargement (reprise.js : la partie
  // d'avant refusée).
  pageJeu.ditALOuverture = (texte) => {
    ligneOuverte = texte;
    if (ouverte)
      pageJeu.dit(texte);
  };

  // Ce que le jeu dit de la partie, relayé aux scripts qui l'écoutent : chacun met dans pageJeu.ecouteurs un
  // objet qui a les méthodes qu'il veut entendre, appelées dans l'ordre des scripts :
  //   reprise(reprise) : la partie d'avant reprise (vrai) ou refusée, avant la première image ;
  //   echiquier(montre) : après chaque image d'un événement traité, ce qu'elle montre (web/plateforme.cpp) ;
  //   enCours() : une fois, au premier coup joué ou à la partie d'avant reprise ;
  //   finie() : la partie finie pour de bon, aussitôt : roi pris, fin du programme (Échap),
  //             « Nouvelle partie » acceptée, « Rejouer » ; plusieurs fois, parfois.
  // Souvent appelés sur la pile du jeu : ce qui y échouerait est levé hors d'elle, pour la ligne d'erreur.
  const ecouteurs = pageJeu.ecouteurs;
  const previens = (quoi, ...valeurs) => {
    for (const ecouteur of ecouteurs) {
      try {
        if (ecouteur[quoi])
          ecouteur[quoi](...valeurs);
      } catch (e) {
        setTimeout(() => { throw e; }, 0);
      }
    }
  };
  const commence = () => {
    if (!enCours) {
      enCours = true;
      previens('enCours');
    }
  };
  // Recommencer : la partie finie pour de bon, puis la page rechargée.
  const recommence = () => {
    previens('finie');
    location.reload();
  };

  toile.addEventListener('mouseup', (e) => { if (e.button === 2) entamee = true; });
  rejouer.addEventListener('click', recommence);
  // Une tablette n'a pas d'Échap : on recommence par la page, sans perdre une partie par mégarde.
  nouvelle.addEventListener('click', () => {
    if (!entamee || window.confirm('Abandonner la partie en cours pour en commencer une nouvelle ?'))
      recommence();
  });

  // L'échiquier est là : la ligne de chargement s'efface, la partie peut être abandonnée, le clavier va au jeu.
  function partieOuverte() {
    ouverte = true;
    finChargement();
    nouvelle.hidden = false;
    pageJeu.dit(ligneOuverte);
    toile.focus();
  }

  // Le travailleur hors ligne, une fois la première image présentée : jamais sur le chemin de celle-ci.
  // La page lui dit sa version : celui qui la tient remplit de nouveau son cache s'il a été vidé ; celui
  // qui attend, s'il est de cette version (il a servi cette page), prend la main. Puis il vérifie s'il y a
  // une nouvelle version ; elle servira un chargement suivant. Chaque travailleur qui prend ensuite la page
  // (le premier, à une première visite ; celui d'une version suivante) l'apprend aussi : sans elle, il
  // garderait le cache de toutes les versions.
  // Sans travailleur (refus, quota plein), le jeu se joue en ligne, sans plus.
  function inscritHorsLigne() {
    const version = pageJeu.version;
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol))
      return;
    const tenante = navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (navigator.serviceWorker.controller)
        navigator.serviceWorker.controller.postMessage({ montree: version });
    });
    navigator.serviceWorker.register('horsLigne.js')
      .then((inscription) => {
        if (inscription.waiting)
          inscription.waiting.postMessage({ montree: version, prendsLaMain: true });
        if (tenante) {
          tenante.postMessage({ montree: version });
          return inscription.update();
        }
        return null;
      })
      .catch((e) => console.warn('hors ligne indisponible : ' + e));
  }

  // Le site retiré (retrait/horsLigne.js le dit à chaque page) : une page sans partie en cours se recharge
  // aussitôt ; une partie en cours continue, la ligne le dit, et la page se recharge à la demande du joueur,
  // ou une fois la partie finie.
  let retire = false;
  const recharge = document.createElement('button');
  recharge.type = 'button';
  recharge.textContent = 'Recharger la page';
  recharge.hidden = true;
  recharge.addEventListener('click', () => location.reload());
  document.getElementById('bas').append(recharge);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (!(e.data && e.data.retire))
        return;
      if (!enCours || decidee || fini) {
        location.reload();
        return;
      }
      retire = true;
      pageJeu.dit('Ce jeu n\'est plus proposé à cette adresse. Votre partie continue ; la page se rechargera ' +
                  'à sa fin.');
      recharge.hidden = false;
    });
  }

  // La première image présentée, puis, une fois le navigateur l'ayant montrée, le reste.
  let premiereImage = true;
  pageJeu.surImage(() => {
    if (!premiereImage)
      return;
    premiereImage = false;
    marque('presentation');
    setTimeout(() => {
      partieOuverte();
      inscritHorsLigne();
    }, 0);
  });

  const module = {
    canvas: toile,
    // Les fichiers du jeu, demandés par chargement.js dès le début de la page.
    locateFile: (nom) => pageJeu.fichiersJeu.adresse(nom),
    instantiateWasm: (importations, recu) => pageJeu.fichiersJeu.instancie(importations, recu),
    getPreloadedPackage: () => pageJeu.fichiersJeu.donnees(),
    // La toile reste à 1024 x 768 quelle que soit la densité de l'écran : trois fois moins de pixels à
    // peindre sur un téléphone, la mise à l'échelle étant celle de la page.
    preRun: [() => { if (module.ENV) module.ENV.SDL12COMPAT_HIGHDPI = '0'; }],
    print: (ligne) => console.log(ligne),
    // Les lignes du jeu sur stderr (démarrage manqué) sont pour le joueur.
    printErr: (ligne) => { console.error(ligne); if (ligne.startsWith('echecs :')) pageJeu.dit(ligne, true); },
    // Appelé par le jeu dès qu'un roi est pris (web/plateforme.cpp) : plus de partie à abandonner.
    partieDecidee: () => {
      decidee = true;
      nouvelle.hidden = true;
      previens('finie');
    },
    // Appelé par le jeu après chaque relâchement droit, le coup joué ou non : le premier coup joué met la
    // partie en cours (le toucher, lui, suit l'échiquier annoncé).
    coupTraite: (joue) => {
      if (joue)
        commence();
    },
    // Appelé par le jeu après chaque image d'un événement traité : l'échiquier qu'elle montre, les
    // relâchements traités jusque-là et la partie en texte (web/plateforme.cpp).
    echiquierMontre: (montre) => {
      pageJeu.echiquier = montre;
      previens('echiquier', montre);
    },
    // Appelé par le jeu au démarrage, avant la première image : le texte de la partie d'avant, ou null
    // (reprise.js) ; puis ce qu'il en a fait. Une partie reprise est en cours, et ne s'abandonne qu'après
    // la question.
    partieGardee: () => (pageJeu.partieGardee ? pageJeu.partieGardee() : null),
    partieReprise: (reprise) => {
      previens('reprise', reprise);
      if (reprise) {
        entamee = true;
        commence();
      }
    },
    onAbort: (raison) => pageJeu.dit(`Le jeu ne peut pas démarrer : arrêt imprévu (${raison}).`, true),
    onExit: (statut) => {
      // Le site retiré pendant la partie : elle est finie, la page se recharge.
      if (retire) {
        location.reload();
        return;
      }
      // Échap, ou l'écran de fin passé : la partie est finie. Un arrêt sur une erreur n'est pas le choix des
      // joueurs : leur partie reste gardée, jusqu'à « Rejouer ».
      if (statut === 0)
        previens('finie');
      document.body.dataset.statut = statut;
      pageJeu.dit(statut !== 0 ? 'Le jeu s\'est arrêté sur une erreur (statut ' + statut + ').'
                               : decidee ? 'La partie est terminée.' : 'La partie a été arrêtée.');
      fini = true;
      finChargement();
      nouvelle.hidden = true;
      rejouer.hidden = false;
      rejouer.focus();
    },
  };

  if (pageJeu.empechement === 'webAssembly') {
    pageJeu.dit("Ce navigateur ne sait pas exécuter WebAssembly : le jeu ne peut pas y tourner. " +
                "Essayez un navigateur récent (Firefox, Chromium, Safari).", true);
  } else if (pageJeu.empechement === 'disque') {
    // Depuis le disque, le navigateur refuse de lire les fichiers du jeu ; l'erreur d'echecs.js y serait
    // masquée (« Script error. »).
    pageJeu.dit('Le jeu ne peut pas démarrer depuis un fichier du disque : le navigateur n\'y charge pas ' +
                'echecs.wasm et echecs.data. Servez ce dossier (bash scripts/web.sh --sert) et ouvrez son adresse.', true);
  } else {
    pageJeu.dit('Chargement…');
    window.Module = module;
    pageJeu.fichiersJeu.lance();
  }
})();
