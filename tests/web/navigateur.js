// Le jeu dans les trois moteurs, chacun par son pilote (chromium.js, firefox.js, webkit.js) : ce fichier
// ne fait que passer les cas et tenir le bilan. Les cas, un sujet par fichier, disent chacun les moteurs
// qui les passent : casBureau.js (souris et clavier), casDemarrage.js (démarrages manqués),
// casToucher.js (téléphone et tablette), casHorsLigne.js (hors ligne et réseau), casReleves.js (les pannes
// d'une relève du travailleur hors ligne), casReprise.js (la partie gardée d'un chargement à l'autre,
// l'écran allumé) ; le compte des vérifications est dans bilan.js, leurs outils dans pixels.js (la page et ses
// pixels), attentes.js, gestes.js (la souris et les doigts), sites.js (les copies servies) et caches.js. Un
// moteur dit ce que son pilote ne sait pas faire (ses « limites ») et la vérification qui en dépend le dit
// aussi. Avant tout moteur, la table des cas de docs/tests.md est comparée aux cas (tableDesCas).
// Usage : node navigateur.js SITE LINUX.rgb ATTENDU.rgb [CAPTURES]
//   SITE : dossier fait par scripts/web.sh ; LINUX.rgb : première image du jeu sous Linux
//   (1024 x 768, RVB brut) ; ATTENDU.rgb : l'échiquier de départ fait des images du dépôt (640 x 640) ;
//   CAPTURES : dossier où écrire telephone.png (la capture de docs/navigateur.md).
// ECHECS_CAS=nom,nom… ne passe que ces cas, chaque ligne du compte rendu précédée alors de « SITE : » ;
// ECHECS_MOTEURS=chromium,firefox,webkit (tous par défaut) choisit les moteurs. Un nom inconnu, ou un
// cas choisi qu'aucun moteur choisi ne passe, est un échec. ECHECS_RALENTI=N : dans Chromium, chaque page
// N fois plus lente (chromium.js), une machine chargée.
// Dernière ligne : « N passed, N failed » ; statut 1 s'il y a un échec.
'use strict';
const fs = require('fs');
const path = require('path');
const { serveur, arreteServeur } = require('./pages');
const { etat, verifie } = require('./bilan');
const { coup, coupAuDoigt } = require('./gestes');

const moteurs = {
  chromium: require('./chromium').moteur,
  firefox: require('./firefox').moteur,
  webkit: require('./webkit').moteur,
};
// Les cas, dans l'ordre où ils passent : ceux du bureau, puis ceux des appareils et du réseau.
const sujets = ['./casBureau', './casDemarrage', './casToucher', './casHorsLigne', './casReleves', './casReprise'];

// Le fichier de chaque cas, par nom.
const sujetDe = {};

// Tous les cas, par nom ; un nom pris deux fois, ou un moteur inconnu d'un cas, arrête tout.
function tousLesCas() {
  const cas = {};
  for (const sujet of sujets) {
    for (const [nom, un] of Object.entries(require(sujet))) {
      if (nom in cas)
        throw new Error(`cas ${nom} écrit deux fois (${sujet}.js)`);
      const inconnus = (un.moteurs || []).filter((m) => !(m in moteurs));
      if (!un.moteurs || !un.moteurs.length || inconnus.length || typeof un.lance !== 'function')
        throw new Error(`cas ${nom} (${sujet}.js) : moteurs ${JSON.stringify(un.moteurs)} ou lance() à revoir`);
      cas[nom] = un;
      sujetDe[nom] = sujet;
    }
  }
  return cas;
}

const [site, fichierLinux, fichierAttendu, dossierCaptures] = process.argv.slice(2);
const liste = (variable) => (process.env[variable] || '').split(',').map((n) => n.trim()).filter(Boolean);
const choisis = liste('ECHECS_CAS').length ? liste('ECHECS_CAS') : null;
const moteursChoisis = liste('ECHECS_MOTEURS').length ? liste('ECHECS_MOTEURS') : Object.keys(moteurs);

// La table des cas de docs/tests.md, qui dit ce que prouve chacun : chaque cas y est, dans l'ordre où ils
// passent, avec son fichier et ses moteurs, et elle n'en nomme pas d'autre. Sinon, les noms à reprendre.
function tableDesCas(cas) {
  const table = {};
  const texte = fs.readFileSync(path.join(__dirname, '..', '..', 'docs', 'tests.md'), 'utf8');
  for (const [, nom, fichier, qui] of texte.matchAll(/^\| `(\w+)` \| `(\w+\.js)` \| ([\w ,]+) \|/gm))
    table[nom] = `${fichier}, ${qui.trim() === 'tous' ? Object.keys(moteurs).join(', ') : qui.trim()}`;
  const ecarts = [];
  for (const [nom, un] of Object.entries(cas)) {
    const vrai = `${path.basename(sujetDe[nom])}.js, ${un.moteurs.join(', ')}`;
    if (!(nom in table))
      ecarts.push(`${nom} absent (${vrai})`);
    else if (table[nom] !== vrai)
      ecarts.push(`${nom} : ${table[nom]} au lieu de ${vrai}`);
  }
  for (const nom of Object.keys(table).filter((n) => !(n in cas)))
    ecarts.push(`${nom} n'est pas un cas`);
  if (!ecarts.length && Object.keys(table).join() !== Object.keys(cas).join())
    ecarts.push(`dans l'ordre : ${Object.keys(cas).join(', ')}`);
  verifie('docs/tests.md : la table des cas nomme chacun, son fichier et ses moteurs', ecarts.length === 0,
    ecarts.join(' ; '));
}

// Le bilan, et le statut : 1 dès qu'une vérification a échoué. Puis la fin : une requête qu'un moteur
// bloqué ne rendra jamais (un MiniBrowser figé) ne retient pas le test après son bilan.
function bilan() {
  console.log(`${etat.reussis} passed, ${etat.rates} failed`);
  process.exit(etat.rates ? 1 : 0);
}

// Ce qu'on demande qui ne correspond à rien : dit, et compté en échec ; rien ne passe alors.
function choixManques(cas) {
  const manques = [];
  for (const m of moteursChoisis.filter((m) => !(m in moteurs)))
    manques.push(`ECHECS_MOTEURS : moteur ${m} inconnu (connus : ${Object.keys(moteurs).join(', ')})`);
  for (const nom of (choisis || []).filter((n) => !(n in cas)))
    manques.push(`ECHECS_CAS : cas ${nom} inconnu (connus : ${Object.keys(cas).join(', ')})`);
  for (const nom of (choisis || []).filter((n) => n in cas)) {
    if (!cas[nom].moteurs.some((m) => moteursChoisis.includes(m)))
      manques.push(`ECHECS_CAS : ${nom} n'est passé par aucun des moteurs choisis (${moteursChoisis.join(', ')}) ; ` +
        `il l'est par ${cas[nom].moteurs.join(', ')}`);
  }
  return manques;
}

// Les cas d'un moteur, chacun sur ses pages servies à part (une origine chacune : son travailleur, son
// cache) ; fin() ferme une page, arrête son serveur et relève ce qui serait venu d'un autre site.
async function passeMoteur(nav, cleMoteur, cas, linux, attendu) {
  const moteur = moteurs[cleMoteur];
  const retenus = Object.entries(cas).filter(([nom, un]) => (!choisis || choisis.includes(nom)) &&
    un.moteurs.includes(cleMoteur));
  for (const [nom, un] of retenus) {
    console.log(`-- ${etat.prefixe}${nom}`);
    const ouvertes = [];
    const auDoigt = new WeakSet();
    const ctx = {
      site, linux, attendu, dossier: dossierCaptures, moteur,
      // Ce que le pilote ne sait pas faire : dit, avec sa raison, et la vérification est sautée.
      limite(quoi, verification) {
        const raison = moteur.limites[quoi];
        if (raison)
          console.log(`sauté   ${etat.prefixe}${verification} : ${raison}`);
        return Boolean(raison);
      },
      // Un coup au doigt sur une page ouverte en téléphone, à la souris sinon.
      joue: (page, d, a) => (auDoigt.has(page) ? coupAuDoigt(page, d, a) : coup(page, d, a)),
      // Une page du jeu : sur le site servi à part (« absents » y répondent 404, « entetes » ajoutés à ses
      // réponses : pages.js), ou à « adresse ». Rend aussi ce serveur (null à « adresse »).
      async ouvre({ appareil, absents = [], entetes = {}, avant, adresse, preparation, jusqua } = {}) {
        const srv = adresse ? null : await serveur(site, absents);
        if (srv)
          srv.reseau.entetes = entetes;
        adresse = adresse || `http://127.0.0.1:${srv.address().port}/`;
        if (moteur.limites.appareils)
          appareil = undefined;
        const { page, ailleurs } = await moteur.ouvre(nav, adresse, preparation,
          { appareil, jusqua, avant: avant && ((p) => avant(p, adresse)) });
        if (appareil && appareil.viewport.hasTouch)
          auDoigt.add(page);
        const fin = async () => {
          const liste = Array.isArray(ailleurs) ? ailleurs : await ailleurs();
          verifie(`${nom} : rien chargé d'un autre site`, liste.length === 0, liste.join(' '));
          await page.close();
          if (srv) await arreteServeur(srv);
          ouvertes.splice(ouvertes.indexOf(fin), 1);
        };
        ouvertes.push(fin);
        return { page, fin, srv };
      },
    };
    try {
      await un.lance(ctx);
    } catch (e) {
      verifie(`${nom} mené à bout`, false, e.message.split('\n')[0]);
    }
    for (const fin of [...ouvertes]) await fin().catch(() => {});
  }
}

async function principal() {
  if (!site || !fichierLinux || !fichierAttendu) {
    console.log('Usage : node navigateur.js SITE LINUX.rgb ATTENDU.rgb [CAPTURES]');
    verifie('arguments', false, 'SITE, LINUX.rgb et ATTENDU.rgb attendus');
    return;
  }
  const cas = tousLesCas();
  tableDesCas(cas);
  const manques = choixManques(cas);
  for (const m of manques)
    verifie('choix des cas et des moteurs', false, m);
  if (manques.length)
    return;
  const linux = fs.readFileSync(fichierLinux);
  const attendu = fs.readFileSync(fichierAttendu);
  for (const cleMoteur of moteursChoisis) {
    const moteur = moteurs[cleMoteur];
    etat.moteur = moteur;
    const prefixe = [cleMoteur !== 'chromium' && moteur.nom, choisis && path.basename(site)].filter(Boolean).join(', ');
    etat.prefixe = prefixe && `${prefixe} : `;
    const debut = Date.now();
    let nav;
    try {
      nav = await moteur.lance();
    } catch (e) {
      verifie(`${moteur.nom} lancé`, false, e.message.split('\n')[0]);
      continue;
    }
    for (const note of moteur.notes || []) console.log(`        ${etat.prefixe}${note}`);
    if (moteur.limites.appareils)
      console.log(`        ${etat.prefixe}profils de téléphone et de tablette : ${moteur.limites.appareils}`);
    try {
      await passeMoteur(nav, cleMoteur, cas, linux, attendu);
    } finally {
      await moteur.ferme(nav);
    }
    console.log(`        ${moteur.nom} : ${((Date.now() - debut) / 1000).toFixed(0)} s`);
  }
}

principal().then(bilan, (e) => {
  verifie('passage des cas', false, e.message);
  bilan();
});
