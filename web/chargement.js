// Le chargement des fichiers du jeu, premier rôle des scripts de la page (web/noms.js) : echecs.wasm,
// echecs.data et echecs.js demandés aussitôt et à la fois, à la version de la page (« ?v= »,
// web/nommeCache.cmake), ce qui permet au travailleur hors ligne de les servir tous du cache de cette
// version, jamais deux versions mêlées.
// echecs.wasm est compilé pendant qu'il arrive ; la ligne d'état compte les octets reçus ; un fichier
// refusé, ou dont rien ne vient pendant 20 s, est nommé, avec « Réessayer ».
// Voisins : noms.js (pageJeu.fichiersJeu), page.js (window.Module, la ligne d'état : pageJeu.dit),
// index.html (#reessayer).
(() => {
  'use strict';
  // Le début des scripts de la page, daté pour les mesures (l'étape garde son nom d'avant leur partage).
  performance.mark('page.js');
  const pageJeu = window.pageJeu;
  const marque = (etape) => performance.mark(etape);
  const reessayer = document.getElementById('reessayer');
  const version = new URL(document.currentScript.src).searchParams.get('v');
  pageJeu.version = version; // la version de la page, que page.js dit au travailleur hors ligne
  // Après « Réessayer », les fichiers sont redemandés sous une autre adresse : WebKit garde sinon le refus
  // d'echecs.js et ne le redemande pas. Le serveur et le travailleur n'y lisent que « v ».
  const reessai = lisReessai();
  const aSaVersion = (nom) => (version ? `${nom}?v=${version}${reessai ? '&essai=' + reessai : ''}` : nom);
  const silenceMax = 20000; // ms sans un octet : le fichier ne viendra plus
  const rienRecu = `rien reçu en ${silenceMax / 1000} s`;

  function lisReessai() {
    try {
      const essai = sessionStorage.getItem('reessai');
      sessionStorage.removeItem('reessai');
      return essai;
    } catch (e) {
      return null; // sans stockage, les mêmes adresses
    }
  }
  reessayer.addEventListener('click', () => {
    try {
      sessionStorage.setItem('reessai', String(Date.now()));
    } catch (e) {
      // sans stockage, les mêmes adresses
    }
    location.reload();
  });

  // Un fichier du jeu qui ne vient pas : la ligne le nomme, « Réessayer » recharge la page.
  function fichierManque(nom, pourquoi) {
    pageJeu.dit(`Le jeu ne peut pas démarrer : le fichier ${nom} n'a pas pu être chargé (${pourquoi}).`, true);
    reessayer.hidden = false;
  }

  // Les octets reçus des deux gros fichiers : montrés une fois par image du navigateur, pas à chaque
  // morceau reçu.
  const recus = new Map();
  let progres = 0;
  let charges = false;
  const enKo = (octets) => Math.round(octets / 1024);
  function montreProgres(nom, recu, total) {
    recus.set(nom, `${nom} ${enKo(recu)}${total ? ' / ' + enKo(total) : ''} Ko`);
    if (!progres && !charges)
      progres = requestAnimationFrame(() => {
        progres = 0;
        pageJeu.dit('Chargement… ' + [...recus.values()].join(', '));
      });
  }
  // Plus de progression une fois les fichiers là, ou l'un d'eux manqué.
  function finProgres() {
    charges = true;
    cancelAnimationFrame(progres);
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

  // Un fichier du jeu, lu morceau par morceau : ses octets, ou une erreur qui dit pourquoi ; rien pendant
  // 20 s coupe la requête. « compile » : echecs.wasm, compilé pendant qu'il arrive, sinon depuis ses
  // octets (Chromium n'en reprend pas le code compilé d'une visite à l'autre : docs/performances.md).
  async function telecharge(nom, { compile = false } = {}) {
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

  // Ce qui empêche le jeu de tourner ici, que page.js dit ; null s'il peut tourner.
  pageJeu.empechement = typeof WebAssembly !== 'object' ? 'webAssembly'
    : location.protocol === 'file:' ? 'disque' : null;

  // Le jeu lancé par page.js, window.Module fait (fichiersJeu.lance).
  let donneLancement;
  const lancement = new Promise((ok) => { donneLancement = ok; });

  // Les trois fichiers à la fois, dès ce script lu (le premier rôle de la page) : ils arrivent pendant que
  // les autres se lisent. echecs.js ne tourne qu'une fois echecs.data là (il le prend aussitôt) et le jeu
  // lancé. Tous les scripts de la page ont tourné avant que rien n'arrive : la ligne d'état est là.
  let paquet = null;
  function demandeFichiers() {
    const charge = (nom, options) => telecharge(nom, options).catch((e) => {
      finProgres();
      fichierManque(nom, e.message);
      throw e;
    });
    // Les deux gros fichiers d'abord : ajouter la balise du préchargement coûte plus qu'un fetch.
    const compile = charge('echecs.wasm', { compile: true });
    const donnees = charge('echecs.data');
    prechargeProgramme();
    compile.catch(() => {});
    donnees.catch(() => {});
    Promise.all([compile, donnees]).then(finProgres, () => {});
    Promise.all([donnees, lancement]).then(([octets]) => {
      paquet = octets;
      lanceProgramme();
    }, () => {});
    return compile;
  }
  const compile = pageJeu.empechement ? null : demandeFichiers();

  // Les fichiers demandés, que page.js met dans window.Module : l'adresse d'un fichier du jeu, l'instance
  // d'echecs.wasm, les octets d'echecs.data ; lance() lance echecs.js dès echecs.data là.
  pageJeu.fichiersJeu = {
    adresse: aSaVersion,
    instancie(importations, recu) {
      marque('echecs.js lancé');
      compile.then((code) => WebAssembly.instantiate(code, importations).then((instance) => {
        marque('instance');
        recu(instance, code);
      }))
        .catch((e) => pageJeu.dit(`Le jeu ne peut pas démarrer : echecs.wasm refusé (${e.message}).`, true));
      return {};
    },
    donnees: () => paquet,
    lance: () => donneLancement(),
  };
})();
