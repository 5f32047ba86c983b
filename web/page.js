// La page du jeu : la ligne d'état et ses erreurs, la toile à la taille de l'écran (sur un téléphone,
// l'échiquier seul et la ligne du trait copiée à côté ; tout empilé dans une fenêtre minuscule), le clavier
// au jeu seulement quand la toile a le focus, « Nouvelle partie » jusqu'au roi pris, la dernière image
// gardée et « Rejouer » à la fin, le module du jeu (echecs.js, fait par Emscripten, chargé en dernier) et
// le travailleur hors ligne (horsLigne.js) qui garde le site pour jouer sans réseau.
// Voisins : index.html (les éléments), toucher.js (le jeu au doigt, chargé avant).
// Rien de global à part window.Module, que lit echecs.js.
(() => {
  'use strict';
  // Les étapes de la première image, datées pour l'outil de performances et tests/web/mesure.js ; le
  // programme marque les siennes (marqueEtape, web/plateforme.cpp).
  const marque = (etape) => performance.mark(etape);
  marque('page.js');
  const etat = document.getElementById('etat');
  const rejouer = document.getElementById('rejouer');
  const nouvelle = document.getElementById('nouvelle');
  const reessayer = document.getElementById('reessayer');
  const toile = document.getElementById('canvas');
  const cadre = document.getElementById('cadre');
  const trait = document.getElementById('trait');
  const aide = document.getElementById('aide');
  const bas = document.getElementById('bas');
  const largeurJeu = 1024; // la toile du jeu, jamais agrandie au-delà
  const hauteurJeu = 768;
  const coteMin = 120; // px : sous cette largeur, les lignes passent par-dessus la toile
  const partPanneau = 384 / 1024; // le panneau de droite du jeu, à côté de l'échiquier
  // Sur un téléphone, seules ces parties de l'image du jeu (px de la toile) : l'échiquier avec ses lettres
  // et ses chiffres, et la ligne du trait du panneau, copiée à part.
  // L'échiquier va de y = 80 à 720, ses lettres commencent à y = 40 et ses chiffres finissent à x = 679 ;
  // la ligne d'aide du jeu (pour la souris, jusqu'à y = 38) reste au-dessus, l'aide de la page la vaut, et
  // la ligne du trait (dès x = 700) à droite. Le lissage de la mise à l'échelle prend sur deux lignes :
  // le haut du cadre est couvert d'un trait blanc (index.html).
  const vuePlateau = { x: 0, y: 38.5, l: 690, h: 681.5 };
  const vueTrait = { x: 700, y: 80, l: 180, h: 30 };
  const colonneMin = 160; // px : la colonne des lignes à côté de l'échiquier
  let fini = false;
  let entamee = false; // un coup a été tenté depuis le début
  let decidee = false; // un roi est pris : l'écran de fin, puis la fin du programme

  const boite = (el, gauche, haut, large, haute) => {
    el.style.left = gauche + 'px';
    el.style.top = haut + 'px';
    el.style.width = large + 'px';
    if (haute !== undefined)
      el.style.height = haute + 'px';
  };
  // La toile à l'échelle e, son point (x, y) au coin du cadre.
  const montre = (e, x, y) => boite(toile, -x * e, -y * e, largeurJeu * e, hauteurJeu * e);

  // La plus grande toile 4:3 dans la fenêtre ; l'aide et les boutons au-dessus et au-dessous, à côté,
  // ou par-dessus la toile (sur le bandeau du haut et le panneau de droite) quand la place manque.
  function placeEntiere(largeur, hauteur, k) {
    const l = 4 * k;
    const h = 3 * k;
    const x = Math.floor((largeur - l) / 2);
    let y = Math.floor((hauteur - h) / 2);
    boite(aide, 0, 0, largeur);
    boite(bas, 0, 0, largeur);
    const hAide = aide.offsetHeight;
    const hBas = bas.offsetHeight;
    if (hauteur - h >= hAide + hBas) {
      y = Math.floor((hauteur - h - hAide - hBas) / 2) + hAide;
      boite(aide, 0, y - hAide, largeur);
      boite(bas, 0, y + h, largeur);
    } else if (x >= coteMin) {
      boite(aide, 0, 0, x);
      boite(bas, x + l, 0, largeur - x - l);
      aide.style.top = Math.max(0, Math.floor((hauteur - aide.offsetHeight) / 2)) + 'px';
      bas.style.top = Math.max(0, Math.floor((hauteur - bas.offsetHeight) / 2)) + 'px';
    } else {
      aide.classList.add('dessus');
      bas.classList.add('dessus');
      boite(aide, x, y, l);
      const panneau = Math.floor(l * partPanneau);
      boite(bas, x + l - panneau, 0, panneau);
      bas.style.top = y + h - bas.offsetHeight + 'px';
    }
    boite(cadre, x, y, l, h);
    montre(l / largeurJeu, 0, 0);
  }

  // Hauteur de l'aide, de la ligne du trait et des boutons, l'une sous l'autre sur une largeur donnée.
  function hauteurLignes(large) {
    boite(aide, 0, 0, large);
    boite(bas, 0, 0, large);
    return aide.offsetHeight + Math.min(1, large / vueTrait.l) * vueTrait.h + bas.offsetHeight;
  }

  // L'échiquier seul à l'échelle e : les lignes dessous, ou dans une colonne à sa droite ; le tout centré.
  function placeEchiquier(largeur, hauteur, e, aCote) {
    const l = Math.floor(vuePlateau.l * e);
    const h = Math.floor(vuePlateau.h * e);
    const colonne = aCote ? Math.min(largeur - l, Math.max(vueTrait.l, 2 * colonneMin)) : largeur;
    const lignes = hauteurLignes(colonne);
    const et = Math.min(1, colonne / vueTrait.l);
    const lt = Math.floor(vueTrait.l * et);
    const ht = Math.floor(vueTrait.h * et);
    const x = aCote ? Math.floor((largeur - l - colonne) / 2) : Math.floor((largeur - l) / 2);
    const y = aCote ? Math.floor((hauteur - h) / 2) : Math.floor((hauteur - h - lignes) / 2);
    boite(cadre, x, y, l, h);
    montre(l / vuePlateau.l, vuePlateau.x, vuePlateau.y);
    const gauche = aCote ? x + l : 0;
    let haut = aCote ? Math.floor((hauteur - lignes) / 2) : y + h;
    boite(aide, gauche, haut, colonne);
    haut += aide.offsetHeight;
    boite(trait, gauche + Math.floor((colonne - lt) / 2), haut, lt, ht);
    haut += ht;
    boite(bas, gauche, haut, colonne);
  }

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

  // Une fenêtre trop petite pour le reste (200 x 150 px) : l'aide, l'image entière et les boutons l'un
  // sous l'autre, et la page défile jusqu'à eux.
  function placeEmpilee(hauteur) {
    document.documentElement.classList.add('defile');
    const largeur = document.documentElement.clientWidth; // moins la barre de défilement
    const l = Math.max(4, Math.floor(Math.min(largeur, (4 * hauteur) / 3, largeurJeu)));
    const h = Math.floor((3 * l) / 4);
    boite(aide, 0, 0, largeur);
    const y = aide.offsetHeight;
    boite(cadre, Math.floor((largeur - l) / 2), y, l, h);
    montre(l / largeurJeu, 0, 0);
    boite(bas, 0, y + h, largeur);
  }

  // L'échiquier seul quand ses cases y sont plus grandes que dans l'image entière (un téléphone, une
  // tablette en hauteur) ; l'image entière sinon, le bureau et la tablette couchée ; tout empilé si les
  // lignes n'y tiennent pas.
  function place() {
    const racine = document.documentElement;
    // La barre de défilement ne compte pas : l'ôter le temps d'essayer le reste ferait se redimensionner
    // la fenêtre, et replacer la page sans fin.
    const defile = racine.classList.contains('defile');
    const largeur = defile ? window.innerWidth : racine.clientWidth;
    const hauteur = racine.clientHeight;
    aide.classList.remove('dessus');
    bas.classList.remove('dessus');
    trait.hidden = true;
    cadre.classList.remove('plateau');
    const k = Math.max(1, Math.floor(Math.min(largeur / 4, hauteur / 3, largeurJeu / 4)));
    const entiere = (4 * k) / largeurJeu;
    const dessous = Math.min(1, largeur / vuePlateau.l, (hauteur - hauteurLignes(largeur)) / vuePlateau.h);
    let aCote = Math.min(1, hauteur / vuePlateau.h, (largeur - colonneMin) / vuePlateau.l);
    const colonne = Math.min(largeur - Math.floor(vuePlateau.l * aCote), Math.max(vueTrait.l, 2 * colonneMin));
    if (hauteurLignes(colonne) > hauteur)
      aCote = 0;
    const e = Math.max(dessous, aCote);
    if (e <= entiere) {
      placeEntiere(largeur, hauteur, k);
    } else {
      trait.hidden = false;
      cadre.classList.add('plateau');
      placeEchiquier(largeur, hauteur, e, aCote > dessous);
      copieTrait();
    }
    if (!lignesTiennent(largeur, hauteur)) {
      aide.classList.remove('dessus');
      bas.classList.remove('dessus');
      trait.hidden = true;
      cadre.classList.remove('plateau');
      placeEmpilee(hauteur);
    } else if (defile) {
      racine.classList.remove('defile');
      window.scrollTo(0, 0);
    }
  }

  // La ligne du trait suit chaque image que le jeu présente (SDL la pose par putImageData) : rien ne
  // réveille la page pour elle.
  const contexteJeu = toile.getContext('2d');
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
  let premiereImage = true;
  contexteJeu.putImageData = function (...image) {
    CanvasRenderingContext2D.prototype.putImageData.apply(this, image);
    copieTrait();
    if (premiereImage) {
      marque('presentation');
      premiereImage = false;
      // Après que le navigateur a montré l'échiquier : rien de plus sur le chemin de sa première image.
      setTimeout(() => {
        partieOuverte();
        inscritHorsLigne();
      }, 0);
    }
  };
  // SDL ne peut pas détruire sa toile en fermant sa fenêtre : il la met à 0 x 0, ce qui l'efface. La
  // page garde la dernière image présentée, le gagnant ou la position quittée par Échap.
  for (const cote of ['width', 'height']) {
    const propriete = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, cote);
    Object.defineProperty(toile, cote, {
      get() { return propriete.get.call(this); },
      set(valeur) { if (valeur > 0) propriete.set.call(this, valeur); },
    });
  }
  window.addEventListener('resize', place);
  if (window.visualViewport)
    window.visualViewport.addEventListener('resize', place);

  // Une seule ligne dit où en est le jeu ; la première erreur reste. Une progression en attente
  // (montreProgres) n'y revient pas après elle.
  let progres = 0;
  function dit(texte, erreur) {
    cancelAnimationFrame(progres);
    progres = 0;
    if (fini)
      return;
    etat.textContent = texte;
    if (erreur) {
      fini = true;
      document.body.dataset.erreur = texte;
    }
    place();
  }

  // Le clavier est au jeu tant que la toile a le focus, et à la page sinon. SDL écoute sur la fenêtre : les
  // touches d'ailleurs ne lui parviennent pas (Échap sur un bouton ne finit pas la partie), ni Tab, qu'il
  // retiendrait et qui mène de la toile aux boutons.
  for (const type of ['keydown', 'keypress', 'keyup']) {
    window.addEventListener(type, (e) => {
      if (e.target !== toile || e.key === 'Tab')
        e.stopPropagation();
    }, true);
  }
  // Pour SDL, la toile est la fenêtre : quand elle perd le clavier, il relâche les touches tenues, dont
  // le relâchement viendrait ailleurs (une touche se répéterait sans fin).
  toile.addEventListener('focus', () => {
    cadre.classList.toggle('clavier', toile.matches(':focus-visible'));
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
  toile.addEventListener('mouseup', (e) => { if (e.button === 2) entamee = true; });
  rejouer.addEventListener('click', () => location.reload());
  reessayer.addEventListener('click', () => location.reload());
  // Une tablette n'a pas d'Échap : on recommence par la page, sans perdre une partie par mégarde.
  nouvelle.addEventListener('click', () => {
    if (!entamee || window.confirm('Abandonner la partie en cours pour en commencer une nouvelle ?'))
      location.reload();
  });

  // Une erreur que personne n'attendait (un fichier du jeu qui ne vient pas est dit par fichierManque).
  window.addEventListener('error', (e) => {
    dit(`Le jeu ne peut pas démarrer : erreur inattendue (${String(e.message || e.error || '')}).`, true);
  });

  // Les fichiers du jeu, demandés à la version de la page (« page.js?v= », web/nommeCache.cmake) : le
  // travailleur hors ligne les sert tous du cache de cette version, jamais deux versions mêlées.
  const version = new URL(document.currentScript.src).searchParams.get('v');
  const aSaVersion = (nom) => (version ? `${nom}?v=${version}` : nom);
  const silenceMax = 20000; // ms sans un octet : le fichier ne viendra plus
  const rienRecu = `rien reçu en ${silenceMax / 1000} s`;

  // Un fichier du jeu qui ne vient pas : la ligne le nomme, « Réessayer » recharge la page.
  function fichierManque(nom, pourquoi) {
    dit(`Le jeu ne peut pas démarrer : le fichier ${nom} n'a pas pu être chargé (${pourquoi}).`, true);
    reessayer.hidden = false;
    place();
  }

  // Pendant le chargement, les octets reçus des deux gros fichiers : montrés une fois par image du
  // navigateur, pas à chaque morceau reçu (chaque ligne replace la page, ce qui prend le fil principal).
  const recus = new Map();
  const enKo = (octets) => Math.round(octets / 1024);
  function montreProgres(nom, recu, total) {
    recus.set(nom, `${nom} ${enKo(recu)}${total ? ' / ' + enKo(total) : ''} Ko`);
    if (!progres)
      progres = requestAnimationFrame(() => dit('Chargement… ' + [...recus.values()].join(', ')));
  }

  // Les morceaux reçus d'un fichier, bout à bout.
  function assemble(morceaux, taille) {
    const octets = new Uint8Array(taille);
    let fin = 0;
    for (const morceau of morceaux) {
      octets.set(morceau, fin);
      fin += morceau.length;
    }
    return octets;
  }

  // Un fichier du jeu, lu octet par octet : ses octets, ou une erreur qui dit pourquoi ; rien pendant
  // 20 s coupe la requête. « compile » : echecs.wasm, compilé pendant qu'il arrive, sinon depuis ses
  // octets (Chromium n'en reprend pas le code compilé d'une visite à l'autre : docs/performances.md).
  async function telecharge(nom, { montre = false, compile = false } = {}) {
    const coupe = new AbortController();
    let minuteur = 0;
    const veille = () => {
      clearTimeout(minuteur);
      minuteur = setTimeout(() => coupe.abort(), silenceMax);
    };
    veille();
    try {
      const reponse = await fetch(aSaVersion(nom), { signal: coupe.signal });
      if (!reponse.ok)
        throw new Error(`erreur ${reponse.status}`);
      const total = Number(reponse.headers.get('Content-Length')) || 0;
      const enFlux = compile && WebAssembly.compileStreaming ? WebAssembly.compileStreaming(reponse.clone()) : null;
      if (enFlux)
        enFlux.catch(() => {});
      const lecteur = reponse.body.getReader();
      const morceaux = [];
      let recu = 0;
      for (;;) {
        const { done, value } = await lecteur.read();
        if (done)
          break;
        veille();
        morceaux.push(value);
        recu += value.length;
        if (montre)
          montreProgres(nom, recu, total);
      }
      marque(nom);
      if (!compile)
        return assemble(morceaux, recu).buffer;
      // Les octets rassemblés seulement si la compilation au fil de l'eau n'a pas pu se faire.
      const module = await (enFlux || Promise.reject()).catch(() => WebAssembly.compile(assemble(morceaux, recu)));
      marque('compilation');
      return module;
    } catch (e) {
      throw new Error(coupe.signal.aborted ? rienRecu : e.message);
    } finally {
      clearTimeout(minuteur);
    }
  }

  // echecs.js demandé tout de suite comme script : le navigateur le lit et le prépare pendant que le reste
  // arrive, et la balise qui le lancera le reprend sans autre requête.
  function prechargeProgramme() {
    const lien = document.createElement('link');
    lien.rel = 'preload';
    lien.as = 'script';
    lien.href = aSaVersion('echecs.js');
    document.head.appendChild(lien);
  }

  // echecs.js lancé ; s'il n'est toujours pas là 20 s après, il ne viendra plus.
  function lanceProgramme() {
    const script = document.createElement('script');
    const silence = setTimeout(() => fichierManque('echecs.js', rienRecu), silenceMax);
    script.onload = () => clearTimeout(silence);
    script.onerror = () => {
      clearTimeout(silence);
      fichierManque('echecs.js', 'refusé');
    };
    script.src = aSaVersion('echecs.js');
    document.body.appendChild(script);
    marque('echecs.js ajouté');
  }

  // L'échiquier est là : la ligne de chargement s'efface, la partie peut être abandonnée, le clavier va au jeu.
  function partieOuverte() {
    nouvelle.hidden = false;
    dit('');
    toile.focus();
  }

  // Le travailleur hors ligne, une fois la première image présentée : jamais sur le chemin de celle-ci.
  // Il vérifie aussi s'il y a une nouvelle version ; elle servira un chargement suivant.
  // Sans travailleur (refus, quota plein), le jeu se joue en ligne, sans plus.
  function inscritHorsLigne() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol))
      return;
    const controlee = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.register('horsLigne.js')
      .then((inscription) => controlee && inscription.update())
      .catch((e) => console.warn('hors ligne indisponible : ' + e));
  }

  function chargeJeu() {
    window.Module = {
      canvas: toile,
      // La toile reste à 1024 x 768 quelle que soit la densité de l'écran : trois fois moins de pixels à
      // peindre sur un téléphone, la mise à l'échelle étant celle de la page.
      preRun: [() => { if (window.Module.ENV) window.Module.ENV.SDL12COMPAT_HIGHDPI = '0'; }],
      print: (ligne) => console.log(ligne),
      // Les lignes du jeu sur stderr (démarrage manqué) sont pour le joueur.
      printErr: (ligne) => { console.error(ligne); if (ligne.startsWith('echecs :')) dit(ligne, true); },
      // Appelé par le jeu dès qu'un roi est pris (web/plateforme.cpp) : plus de partie à abandonner.
      partieDecidee: () => {
        decidee = true;
        nouvelle.hidden = true;
        place();
      },
      onAbort: (raison) => dit(`Le jeu ne peut pas démarrer : arrêt imprévu (${raison}).`, true),
      onExit: (statut) => {
        document.body.dataset.statut = statut;
        dit(statut !== 0 ? 'Le jeu s\'est arrêté sur une erreur (statut ' + statut + ').'
                         : decidee ? 'La partie est terminée.' : 'La partie a été arrêtée.');
        fini = true;
        nouvelle.hidden = true;
        rejouer.hidden = false;
        place();
        rejouer.focus();
      },
    };
    // Les trois fichiers à la fois ; echecs.js ne tourne qu'une fois echecs.data là (il le prend aussitôt).
    const charge = (nom, options) => telecharge(nom, options).catch((e) => {
      fichierManque(nom, e.message);
      throw e;
    });
    prechargeProgramme();
    const compile = charge('echecs.wasm', { montre: true, compile: true });
    const donnees = charge('echecs.data', { montre: true });
    compile.catch(() => {});
    window.Module.locateFile = aSaVersion;
    window.Module.instantiateWasm = (importations, recu) => {
      marque('echecs.js lancé');
      compile.then((module) => WebAssembly.instantiate(module, importations).then((instance) => {
        marque('instance');
        recu(instance, module);
      }))
        .catch((e) => dit(`Le jeu ne peut pas démarrer : echecs.wasm refusé (${e.message}).`, true));
      return {};
    };
    donnees.then((paquet) => {
      window.Module.getPreloadedPackage = () => paquet;
      lanceProgramme();
    }, () => {});
  }

  // La page est placée par la première ligne dite.
  if (typeof WebAssembly !== 'object') {
    dit("Ce navigateur ne sait pas exécuter WebAssembly : le jeu ne peut pas y tourner. " +
        "Essayez un navigateur récent (Firefox, Chromium, Safari).", true);
  } else if (location.protocol === 'file:') {
    // Depuis le disque, le navigateur refuse de lire les fichiers du jeu ; l'erreur d'echecs.js y serait
    // masquée (« Script error. »).
    dit('Le jeu ne peut pas démarrer depuis un fichier du disque : le navigateur n\'y charge pas echecs.wasm ' +
        "et echecs.data. Servez ce dossier (bash scripts/web.sh --sert) et ouvrez son adresse.", true);
  } else {
    dit('Chargement…');
    chargeJeu();
  }
})();
