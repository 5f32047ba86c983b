// Les cas hors ligne et du réseau, sur des copies du site servies à part : le jeu sans réseau, un serveur
// muet ou lent, une nouvelle version, l'installation, sans travailleur hors ligne.
// Voisins : navigateur.js (qui les passe), sites.js et caches.js (les copies servies, l'état des caches),
// bilan.js, pixels.js, attentes.js et gestes.js (leurs autres outils), pages.js (le serveur et ses pannes),
// casReleves.js (les pannes d'une relève du travailleur), casBureau.js, casDemarrage.js, casToucher.js et
// casReprise.js (les autres sujets).
'use strict';
const { tous, delai, verifie } = require('./bilan');
const { image, caseVaut, appareils } = require('./pixels');
const { attendPremiereImage } = require('./attentes');
const { coupAuDoigt } = require('./gestes');
const { surSites, premiereVisite, versionsDe, uneVersion, retiensOnglet } = require('./sites');
const { attendsEtat } = require('./caches');

// Avant les scripts de la page : l'issue de l'inscription du travailleur hors ligne, dans
// window.installationFinie, une fois connue : 'refusée' (l'inscription rejetée), 'échouée' (son
// installation n'aboutit pas), 'installée'.
function guetteInstallation() {
  const conteneur = navigator.serviceWorker;
  if (!conteneur)
    return;
  const inscris = conteneur.register.bind(conteneur);
  conteneur.register = (...args) => {
    const promesse = inscris(...args);
    promesse.then((inscription) => {
      const travailleur = inscription.installing;
      const suis = () => {
        if (travailleur.state === 'redundant')
          window.installationFinie = 'échouée';
        else if (travailleur.state === 'installed' || travailleur.state === 'activating' || travailleur.state === 'activated')
          window.installationFinie = 'installée';
      };
      if (travailleur) {
        travailleur.addEventListener('statechange', suis);
        suis();
      } else {
        window.installationFinie = inscription.waiting || inscription.active ? 'installée' : 'échouée';
      }
    }, () => { window.installationFinie = 'refusée'; });
    return promesse;
  };
}

module.exports = {
  // Une visite, puis sans réseau : le jeu démarre et se joue, à l'adresse du dossier comme avec « # » ou
  // « ? ». Deux sites sur une même origine (/jeux/a/ et /b/) : chacun son cache, tous deux sans réseau.
  horsLigne: {
    moteurs: tous,
    async lance(ctx) {
      await surSites(ctx, ['jeux/a', 'b'], async (sites) => {
        sites.publie('b', 2); // deux versions, comme deux projets
        const pages = {};
        for (const site of ['jeux/a', 'b']) {
          pages[site] = await ctx.ouvre({ appareil: appareils.telephone, adresse: sites.adresse(site) });
          await premiereVisite(pages[site].page);
          if (site === 'jeux/a') {
            const noms = await pages[site].page.evaluate(() => caches.keys());
            verifie('première visite : un cache, nommé par le dossier du site', noms.length === 1 &&
              /^echecs \/jeux\/a\/ [0-9a-f]{16}$/.test(noms[0]), noms.join());
          }
        }
        await sites.arrete();
        // Chaque adresse, une partie neuve où e2-e4 se joue : la partie gardée par l'adresse d'avant dans
        // l'onglet (reprise.js) effacée avant les scripts de la page ; le WebDriver classique (WebKit) n'a
        // pas de script avant ceux de la page : il y joue à la souris, sur la partie reprise.
        for (const { page } of Object.values(pages)) {
          if (!page.evaluateOnNewDocument)
            continue;
          await page.evaluateOnNewDocument(() => {
            try {
              sessionStorage.clear();
            } catch (e) {
              // about:blank n'a pas de stockage à lui
            }
          });
        }
        for (const [site, suite] of [['jeux/a', ''], ['jeux/a', '#partie'], ['b', '?a#b'], ['b', 'index.html?x']]) {
          const { page } = pages[site];
          if (page.bringToFront)
            await page.bringToFront();
          // Une page neuve à chaque adresse : « #partie » seul ne rechargerait pas celle d'avant.
          await page.goto('about:blank');
          await page.goto(sites.adresse(site) + suite, { waitUntil: 'load' });
          await attendPremiereImage(page);
          await ctx.joue(page, 'e2', 'e4');
          verifie(`sans réseau, /${site}/${suite} : le jeu démarre et e2-e4 se joue`,
            caseVaut(await image(page), 'e4', ctx.attendu, 'e2'));
        }
        const reste = await pages.b.page.evaluate(async () => Promise.all((await caches.keys()).map(
          async (n) => `${n} : ${(await (await caches.open(n)).keys()).length}`)));
        verifie('deux sites : deux caches, ni effacés ni vides', reste.length === 2 &&
          reste.every((l) => !/ : 0$/.test(l)) && reste.some((l) => l.includes(' /b/ ')), reste.join(', '));
        for (const { fin } of Object.values(pages))
          await fin();
      });
    },
  },

  // Le serveur qui prend les connexions sans jamais répondre (portail captif, mandataire bloqué), puis un
  // lien où chaque réponse tarde 2 s : après une visite, le jeu démarre de son cache sans l'attendre.
  // Avant, la visite elle-même sur un lien lent : pas un aller-retour de trop.
  reseauMauvais: {
    moteurs: tous,
    async lance(ctx) {
      await surSites(ctx, [''], async (sites) => {
        // Chaque demande du navigateur jusqu'au serveur, aucune prise à son cache HTTP (pages.js) : « sans
        // rien demander » se compte au serveur, quel que soit l'âge des fichiers.
        sites.srv.reseau.entetes = { 'Cache-Control': 'no-store' };
        // La première visite sur un lien de 0,3 s : les scripts de la page (et sa feuille de style) demandés
        // ensemble, puis les trois fichiers du jeu ensemble ; aucun n'attend qu'un autre soit arrivé.
        sites.srv.reseau.retard = 300;
        const { page, fin } = await ctx.ouvre({ adresse: sites.adresse('') });
        await premiereVisite(page);
        const vagues = await page.evaluate(async () => {
          const entrees = performance.getEntriesByType('resource');
          const vague = (demandes) => demandes.length > 0 && demandes.every(Boolean) &&
            Math.max(...demandes.map((r) => r.startTime)) < Math.min(...demandes.map((r) => r.responseEnd));
          // Ce que la page écrit elle-même, lu de sa source : pas ce que ses scripts ont ajouté depuis.
          const source = new DOMParser().parseFromString(await (await fetch(location.href)).text(), 'text/html');
          const adresses = [...source.querySelectorAll('script[src], link[rel~="stylesheet"][href]')]
            .map((el) => new URL(el.getAttribute('src') || el.getAttribute('href'), location.href).href);
          const duJeu = (nom) => entrees.find((r) => new URL(r.name).pathname.endsWith(`/${nom}`));
          return {
            noms: adresses.map((a) => new URL(a).pathname.split('/').pop()),
            scripts: vague(adresses.map((a) => entrees.find((r) => r.name === a))),
            jeu: vague(['echecs.js', 'echecs.wasm', 'echecs.data'].map(duJeu)),
          };
        });
        verifie(`lien lent, première visite : les scripts de la page (${vagues.noms.join(', ')}) demandés ensemble`,
          vagues.scripts);
        verifie('lien lent, première visite : echecs.js, .wasm et .data demandés ensemble', vagues.jeu);
        for (const [libelle, reseau] of [['serveur muet', { muet: true }], ['serveur muet, deuxième fois', { muet: true }],
          ['lien de 2 s', { retard: 2000 }]]) {
          Object.assign(sites.srv.reseau, { muet: false, retard: 0 }, reseau);
          const avant = sites.srv.requetes.length;
          await page.reload({ waitUntil: 'domcontentloaded' });
          await attendPremiereImage(page);
          const ms = await page.evaluate(() => window.premiereImage);
          const demandes = sites.srv.requetes.slice(avant).filter((r) => !r.endsWith('/horsLigne.js'));
          if (!ctx.moteur.limites.premiereImage) // sinon, datée après coup
            console.log(`        ${libelle} : première image ${ms.toFixed(0)} ms après le début du chargement`);
          verifie(`${libelle} : l'échiquier vient du cache, sans rien demander au serveur`, demandes.length === 0,
            demandes.join(' '));
        }
        Object.assign(sites.srv.reseau, { muet: false, retard: 0 });
        await fin();
      });
    },
  },

  // Une nouvelle version publiée : elle s'installe à côté, puis tient le chargement suivant, en entier.
  // Un onglet retenu avant qu'echecs.js ne tourne pendant qu'un autre prend la nouvelle version : son jeu
  // reste d'une seule version ; l'ancien cache part une fois cet onglet fermé.
  nouvelleVersion: {
    moteurs: tous,
    async lance(ctx) {
      await surSites(ctx, [''], async (sites) => {
        const adresse = sites.adresse('');
        const { page, fin } = await ctx.ouvre({ adresse });
        await premiereVisite(page);
        const v1 = await versionsDe(page);
        const essais = { [v1.page]: 1 };
        const retenu = ctx.limite('retenue', 'onglet retenu pendant la relève') ? null : await retiensOnglet(ctx, adresse);
        if (retenu)
          await page.bringToFront(); // un onglet caché ne peint pas
        essais[sites.publie('', 2)] = 2;
        // Le premier chargement trouve la nouvelle version et l'installe ; le suivant la joue, au plus tard.
        const charges = [];
        for (let i = 0; i < 2; i++) {
          await page.reload({ waitUntil: 'load' });
          await attendPremiereImage(page);
          charges.push(await versionsDe(page));
          if (i === 0)
            await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
              { timeout: delai, polling: 100 });
        }
        for (const [i, v] of charges.entries())
          verifie(`chargement ${i + 1} après la publication : une seule version (${v.page.slice(0, 6)})`,
            uneVersion(v, essais), JSON.stringify(v));
        verifie('la nouvelle version joue au deuxième chargement', essais[charges[1].page] === 2, JSON.stringify(charges));
        await ctx.joue(page, 'e2', 'e4');
        verifie('nouvelle version : le jeu se joue', caseVaut(await image(page), 'e4', ctx.attendu, 'e2'));
        if (retenu) {
          const v = await retenu.relache();
          verifie("onglet retenu pendant la relève : son jeu est d'une seule version", uneVersion(v, essais), JSON.stringify(v));
          await retenu.fin();
          await page.bringToFront();
        }
        // L'ancien cache part une fois qu'aucune page ouverte ne le joue : l'onglet retenu fermé, au ménage
        // qui suit le chargement suivant.
        await page.reload({ waitUntil: 'load' });
        await attendPremiereImage(page);
        const seul = (e) => Object.keys(e.caches).length === 1 && Object.keys(e.caches)[0].endsWith(charges[1].page);
        const restent = await attendsEtat(page, seul);
        verifie("nouvelle version : l'ancien cache effacé, sa dernière page fermée", restent !== null && seul(restent),
          JSON.stringify(restent && Object.keys(restent.caches)));
        await fin();
      });
    },
  },

  // Le contrôle d'installation de Chromium ne trouve rien à redire.
  installable: {
    moteurs: ['chromium'],
    async lance(ctx) {
      const { page, fin } = await ctx.ouvre({ appareil: appareils.tablette });
      await attendPremiereImage(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: delai });
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      verifie('installable : aucune erreur', installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
      const manifeste = await session.send('Page.getAppManifest');
      verifie('manifeste lu sans erreur', manifeste.errors.length === 0 && manifeste.data.includes('Orbu'),
        JSON.stringify(manifeste.errors));
      await fin();
    },
  },

  // Travailleur absent, ou quota plein : l'installation tentée finit sans aboutir, et le jeu se joue en
  // ligne, sans cache.
  sansTravailleur: {
    moteurs: ['chromium'],
    async lance(ctx) {
      for (const [libelle, options, issues] of [
        ['travailleur absent', { absents: ['horsLigne.js'] }, ['refusée']],
        ['quota plein', { avant: async (page, adresse) => (await page.createCDPSession()).send(
          'Storage.overrideQuotaForOrigin', { origin: adresse.replace(/\/$/, ''), quotaSize: 10000 }) },
        ['échouée', 'refusée']],
      ]) {
        const { page, fin } = await ctx.ouvre({ appareil: appareils.telephone, preparation: guetteInstallation, ...options });
        await attendPremiereImage(page);
        // L'inscription ne part qu'après la première image : son issue, quand elle est là.
        await page.waitForFunction(() => window.installationFinie !== undefined, { timeout: delai });
        const issue = await page.evaluate(() => window.installationFinie);
        verifie(`${libelle} : l'installation tentée n'aboutit pas (${issues.join(' ou ')})`, issues.includes(issue), issue);
        await coupAuDoigt(page, 'e2', 'e4');
        const etat = await page.evaluate(async () => ({ caches: await caches.keys(), erreur: document.body.dataset.erreur }));
        verifie(`${libelle} : le jeu se joue, sans cache`, caseVaut(await image(page), 'e4', ctx.attendu, 'e2') &&
          etat.caches.length === 0 && etat.erreur === undefined, JSON.stringify(etat));
        await fin();
      }
    },
  },
};
