// Le bilan des vérifications des cas du navigateur, tenu ici pour tous les cas et écrit par navigateur.js,
// et ce qui sert à tous : les moteurs d'un cas, le délai de toute attente, une pause.
// Voisins : navigateur.js (qui règle le moteur et le préfixe, et écrit le bilan), pixels.js (la page et ses
// pixels), attentes.js (attendre le programme), gestes.js (la souris et les doigts), sites.js (les copies
// du site servies à part) et caches.js (le travailleur hors ligne et ses caches) : les autres outils.
'use strict';

const delai = 30000; // ms, pour toute attente
// Les moteurs d'un cas : tous, ou une liste de ceux-ci (les clés de navigateur.js).
const tous = ['chromium', 'firefox', 'webkit'];

// Le bilan, tenu ici pour tous les cas ; navigateur.js règle le moteur et le préfixe des lignes.
const etat = { reussis: 0, rates: 0, prefixe: '', moteur: null };
function verifie(libelle, condition, detail) {
  if (condition) {
    etat.reussis++;
    console.log(`ok      ${etat.prefixe}${libelle}`);
  } else {
    etat.rates++;
    console.log(`ÉCHEC   ${etat.prefixe}${libelle}${detail ? ' : ' + detail : ''}`);
  }
}

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

module.exports = {
  delai, tous, etat, verifie, pause,
};
