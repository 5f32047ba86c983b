// Les noms que partagent les scripts de la page, et l'ordre de ces scripts : le premier d'entre eux. Chaque
// script est un rôle, dans son fichier ; la construction les met bout à bout, dans l'ordre des lignes
// « //> » ci-dessous, en un seul fichier, scripts.js, le seul script de la page (web/CMakeLists.txt,
// web/assemble.cmake). Tous tournent donc d'un trait, à la lecture de la page, avant que rien n'arrive :
// un script qui appelle au chargement le nom d'un autre vient après lui, et tout ce qui arrive ensuite
// (fichiers, images, gestes) trouve chaque nom posé.
//
//> noms.js          ces noms ;
//> geometrie.json   pageJeu.geometrie, faite par la construction d'après echecs/geometrie.h ;
//> chargement.js    demande aussitôt les fichiers du jeu, echecs.wasm compilé pendant qu'il arrive ;
//> toile.js         les crochets sur la toile du jeu, avant ceux qui s'y accrochent au chargement ;
//> miseEnPage.js    les lignes de la page choisies, puis la seule mise en page avant la première image ;
//> clavier.js       le clavier et le focus ;
//> calque.js        ce qui est dessiné au doigt ;
//> toucher.js       les gestes du doigt ;
//> reprise.js       la partie gardée de l'onglet ;
//> ecranAllume.js   l'écran gardé allumé ;
//> page.js          la vie du jeu, le dernier : il fait window.Module et lance le jeu.
//
// window.pageJeu, chaque nom avec qui le pose et qui le lit (« tests » : tests/web/) :
// - geometrie : l'image du jeu en px (tailleCase, decalageInitial, droitePlateauSeul…) ; la construction ;
//   miseEnPage.js, calque.js, toucher.js, les tests (et page.css, par ses propriétés --tailleCase…) ;
// - version : la version de la page (« ?v= ») ; chargement.js ; reprise.js, page.js (au travailleur) ;
// - empechement : ce qui empêche le jeu de tourner ici, 'webAssembly', 'disque' ou null ; chargement.js ;
//   page.js, qui le dit ;
// - fichiersJeu : { adresse(nom), instancie(importations, recu), donnees(), lance() }, les fichiers du jeu
//   pour window.Module ; chargement.js ; page.js ;
// - surImage(suite) : suite() après chaque image du jeu présentée ; toile.js ; miseEnPage.js (la ligne du
//   trait), page.js (la première image), ecranAllume.js ;
// - tactile : l'écran se touche ; miseEnPage.js (qui choisit l'aide d'après lui) ; toucher.js ;
// - calque : { montre, prepare, pret }, le calque du doigt (#calque) ; calque.js ; toucher.js, les tests ;
// - toucher : { moment }, où en est le toucher ; toucher.js ; les tests ;
// - partieGardee() : le texte de la partie d'avant, ou null ; reprise.js ; page.js (Module.partieGardee) ;
// - reposEcran : ms sans geste avant de rendre l'écran, 10 min sans lui ; les tests, avant la page ;
//   ecranAllume.js ;
// - dit(texte, erreur), ditALOuverture(texte) : la ligne d'état ; page.js ; chargement.js, reprise.js ;
// - ecouteurs : ce que le jeu dit de la partie, relayé par page.js à chaque objet qu'un script y met
//   (toucher.js, reprise.js, ecranAllume.js ; ses méthodes : page.js) ;
// - echiquier : le dernier échiquier annoncé par le jeu, absent avant le premier ; page.js ; toucher.js,
//   les tests.
// window.Module, que lit echecs.js (Emscripten) : fait en entier par page.js, qui y met les fichiers de
// chargement.js ; le jeu y appelle ses crochets (web/plateforme.cpp), calque.js y lit les images (FS).
// Ce que les tests ont posé avant la page (reposEcran) est gardé.
window.pageJeu = { ecouteurs: [], ...window.pageJeu };
