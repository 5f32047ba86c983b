// L'état du travailleur hors ligne et de ses caches, vu d'une page du site, et son attente.
// Voisins : sites.js (les copies du site servies à part), web/horsLigne.js (le travailleur),
// bilan.js (le délai, la pause).
'use strict';
const { delai, pause } = require('./bilan');

// Les caches de l'origine (chacun : complet, la marque de l'echecs.js qu'il garde, null sans lui), le
// dossier de la page, l'inscription (inscrit, attente : une version attend, actif : l'état de celle qui
// tient) et si la page est tenue par un travailleur.
const etatDuSite = (page) => page.evaluate(async () => {
  const lesCaches = {};
  for (const nom of await caches.keys()) {
    // caches.match n'ouvre rien : un cache effacé entre-temps n'est pas recréé vide.
    const programme = await caches.match('echecs.js', { cacheName: nom, ignoreSearch: true });
    const marque = programme && /window\.versionEssai = (\d+);\s*$/.exec((await programme.text()).slice(-100));
    lesCaches[nom] = { complet: Boolean(await caches.match('.complet', { cacheName: nom })),
      marque: programme ? (marque ? Number(marque[1]) : 1) : null };
  }
  const inscription = await navigator.serviceWorker.getRegistration();
  return { caches: lesCaches, dossier: new URL('./', location.href).pathname, inscrit: Boolean(inscription),
    attente: Boolean(inscription && inscription.waiting), actif: inscription && inscription.active && inscription.active.state,
    tenue: navigator.serviceWorker.controller !== null };
});

// Attend que « vrai(etat) » tienne, l'état relu toutes les 100 ms (une page qui change de document en
// route est relue ensuite : WebKit dit alors ne pas pouvoir lire le résultat) ; rend le dernier état lu, ou
// null.
async function attendsEtat(page, vrai, timeout = delai) {
  const limite = Date.now() + timeout;
  for (;;) {
    const lu = await etatDuSite(page).catch((e) => {
      if (!/context|navigat|detached|Target closed|Could not parse script result/i.test(e.message))
        throw e;
      return null;
    });
    if ((lu && vrai(lu)) || Date.now() > limite)
      return lu;
    await pause(100);
  }
}

module.exports = {
  etatDuSite, attendsEtat,
};
