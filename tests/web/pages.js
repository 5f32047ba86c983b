// Ce que partagent les pilotes des trois moteurs (chromium.js, firefox.js, webkit.js), les cas de
// navigateur.js et les mesures (mesures/mesureWeb.js) : un serveur de fichiers local, les outils posés dans la page avant ses scripts,
// et l'ouverture d'une page par puppeteer-core (Chromium et Firefox).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

// Serveur des fichiers du dossier sur 127.0.0.1. L'hébergeur qu'il joue : un serveur de fichiers statiques
// sans règle de cache, comme `python3 -m http.server` (celui de scripts/web.sh --sert) : Last-Modified, pas
// de Cache-Control ni de réponse 304. Le navigateur tient alors chaque fichier pour frais un temps qui
// dépend de son âge (un dixième chez Chromium) : un chargement peut le prendre à son propre cache HTTP sans
// rien demander. Un cas qui compte des requêtes au serveur ne compte donc pas sur l'horloge : il donne à
// « reseau.entetes » les en-têtes qu'il lui faut (Cache-Control: no-store : chaque demande du navigateur
// arrive ici). Un dossier (« /jeux/a/ ») sert son index.html ; « absents » répond 404 pour ces noms ;
// « port » 0 en prend un libre. Son « reseau » règle ses réponses, à tout moment, pour simuler un mauvais
// lien ou un hébergeur :
//   entetes : en-têtes ajoutés à chaque réponse 200 (ceux de cache, d'ordinaire) ;
//   retard : ms avant chaque réponse ;
//   muet : les connexions sont prises, aucune réponse ne vient ;
//   horsLigne : chaque connexion est fermée aussitôt, sans réponse (plus de réseau, le serveur gardé) ;
//   redirige : « …/index.html » renvoyé (301) vers son dossier, comme les hébergeurs aux adresses nues ;
//   dossierSeul : la page servie à l'adresse de son dossier seulement, 404 pour « …/index.html » ;
//   reecrit : la page réécrite en route, comme par un CDN : 'script' (un <script> en ligne ajouté à la fin
//   du corps), 'minifie' (commentaires et blancs entre balises ôtés, guillemets des valeurs simples aussi) ;
//   les en-têtes « Vary » viennent d'« entetes » ;
//   fichiers[nom] : 'muet' pour ce fichier seul, 'coupe' (l'en-tête et la moitié du fichier, puis plus
//   rien), 'refuse' (erreur 500), 'absent' (404), ou des octets servis à sa place (un déploiement en
//   cours : l'ancien fichier encore là).
// « requetes » garde le chemin de chaque requête reçue, « adresses » son chemin et sa requête (« ?v=… »).
// « retiens(nom) » garde sans réponse les requêtes de ce fichier et rend une promesse tenue à la première ;
// « relache(nom) » les laisse repartir, servies selon les règles du moment.
const reecritures = {
  script: (html) => html.replace('</body>', '<script>window.ajoutDuCdn = true;</script></body>'),
  minifie: (html) => html.replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><')
    .replace(/="([^"\s<>=`']+)"/g, '=$1'),
};
function serveur(dossier, absents = [], port = 0) {
  dossier = path.resolve(dossier);
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8' };
  const reseau = { retard: 0, muet: false, horsLigne: false, redirige: false, dossierSeul: false, reecrit: null,
    fichiers: {}, entetes: {} };
  const requetes = [];
  const adresses = [];
  const retenues = new Map(); // nom → { arrivee, attente : réponses à faire une fois relâchées }
  const repond = (req, res) => {
    const adresse = new URL(req.url, 'http://x');
    const chemin = decodeURIComponent(adresse.pathname);
    const nom = chemin.replace(/^\/+/, '').replace(/(^|\/)$/, '$1index.html');
    const fichier = path.join(dossier, path.normalize(nom));
    const regle = reseau.fichiers[path.basename(nom)];
    if (reseau.muet || regle === 'muet')
      return;
    if (reseau.redirige && chemin.endsWith('/index.html')) {
      res.writeHead(301, { Location: chemin.slice(0, -'index.html'.length) + adresse.search, 'Content-Length': 0 });
      res.end();
      return;
    }
    if (reseau.dossierSeul && chemin.endsWith('/index.html')) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('absent');
      return;
    }
    if (regle === 'refuse') {
      res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end('refusé');
      return;
    }
    if (absents.includes(nom) || regle === 'absent' || !fichier.startsWith(dossier) || !fs.existsSync(fichier) || fs.statSync(fichier).isDirectory()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('absent');
      return;
    }
    const { mtime } = fs.statSync(fichier);
    let octets = Buffer.isBuffer(regle) ? regle : fs.readFileSync(fichier);
    if (reseau.reecrit && nom.endsWith('index.html'))
      octets = Buffer.from(reecritures[reseau.reecrit](octets.toString('utf8')));
    res.writeHead(200, { 'Content-Type': types[path.extname(nom)] || 'application/octet-stream',
      'Content-Length': octets.length, 'Last-Modified': mtime.toUTCString(), ...reseau.entetes });
    if (regle === 'coupe') {
      // L'en-tête et la moitié du fichier partent ; le reste ne viendra jamais.
      res.write(octets.subarray(0, Math.floor(octets.length / 2)));
      return;
    }
    res.end(octets);
  };
  const recoit = (req, res) => {
    if (reseau.horsLigne) {
      req.socket.destroy();
      return;
    }
    const recue = new URL(req.url, 'http://x');
    const chemin = decodeURIComponent(recue.pathname);
    requetes.push(chemin);
    adresses.push(chemin + recue.search);
    const retenue = retenues.get(path.basename(chemin));
    if (retenue) {
      retenue.attente.push(() => repond(req, res));
      retenue.arrivee();
    } else if (reseau.retard > 0) {
      setTimeout(() => repond(req, res), reseau.retard);
    } else {
      repond(req, res);
    }
  };
  const srv = http.createServer(recoit);
  srv.on('connection', (socket) => { if (reseau.horsLigne) socket.destroy(); });
  srv.reseau = reseau;
  srv.requetes = requetes;
  srv.adresses = adresses;
  srv.retiens = (nom) => new Promise((arrivee) => retenues.set(nom, { arrivee, attente: [] }));
  srv.relache = (nom) => {
    const retenue = retenues.get(nom);
    retenues.delete(nom);
    for (const reponse of retenue ? retenue.attente : [])
      reponse();
  };
  return new Promise((ok, echec) => {
    srv.once('error', echec);
    srv.listen(port, '127.0.0.1', () => ok(srv));
  });
}

// Le serveur arrêté pour de bon, connexions ouvertes comprises : plus de réseau pour la page.
function arreteServeur(srv) {
  return new Promise((ok) => {
    srv.close(ok);
    srv.closeAllConnections();
  });
}

// Les outils du test dans la page, avant tout script de celle-ci (ou, pour WebKit, dès qu'elle est
// chargée : le compte des images n'y sert qu'en écarts, et la première image y est vue en retard).
function outilsPage() {
  window.lisToile = (x, y, l, h) => {
    const copie = document.createElement('canvas');
    copie.width = l;
    copie.height = h;
    const ctx = copie.getContext('2d');
    ctx.drawImage(document.getElementById('canvas'), x, y, l, h, 0, 0, l, h);
    return ctx.getImageData(0, 0, l, h);
  };
  // Les relâchements des boutons gauche et droit que SDL reçoit, comptés comme lui : un appui sur la toile
  // (il y écoute mousedown), puis le relâchement de ce bouton n'importe où dans le document (il y écoute
  // mouseup) ; un relâchement sans appui, il l'ignore. Ceux de la souris du test comme ceux que la page fait
  // d'un geste au doigt. Le jeu dit combien il en a traité (pageJeu.echiquier.relachementsTraites).
  window.relachesEnvoyes = 0;
  const appuyes = new Set();
  window.addEventListener('mousedown', (e) => {
    if ((e.button === 0 || e.button === 2) && e.target instanceof HTMLCanvasElement && e.target.id === 'canvas')
      appuyes.add(e.button);
  }, true);
  window.addEventListener('mouseup', (e) => {
    if (appuyes.delete(e.button))
      window.relachesEnvoyes++;
  }, true);
  // La molette : les crans reçus par la page, ceux dont elle a fini de juger (empêchés ou non), les
  // défilements (scroll) et ceux finis (scrollend, que Firefox ne donne pas d'un défilement sans animation) ;
  // gestes.js (atteint) attend d'un cran qu'il ait fait défiler, ou qu'il ne le puisse.
  window.molette = { recus: 0, juges: 0, empeches: 0, defilements: 0, defilementsFinis: 0 };
  window.addEventListener('wheel', (e) => {
    window.molette.recus++;
    setTimeout(() => {
      window.molette.juges++;
      if (e.defaultPrevented)
        window.molette.empeches++;
    }, 0);
  }, { capture: true, passive: true });
  window.addEventListener('scroll', () => { window.molette.defilements++; }, true);
  window.addEventListener('scrollend', () => { window.molette.defilementsFinis++; }, true);
  // Images présentées, comptées : chaque présentation de SDL finit par un putImageData.
  window.images = 0;
  const dessine = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.images++;
    return dessine.apply(this, args);
  };
  // Date de la première image : un pixel de la case a1 qui n'est plus celui d'une toile vide. Rien n'est
  // lu avant une première présentation (lire la toile à chaque image prendrait au jeu du temps du fil
  // pendant son chargement), sauf si les outils arrivent après celle-ci (WebKit).
  const tard = document.readyState === 'complete';
  const guette = () => {
    // Avant la première image du jeu, la toile est transparente.
    const toile = document.getElementById('canvas');
    if (toile && toile.width === 1024 && (window.images > 0 || tard)) {
      const p = window.lisToile(40, 700, 1, 1).data;
      if (p[3] !== 0 && (p[0] !== 0 || p[1] !== 0 || p[2] !== 0)) {
        window.premiereImage = performance.now();
        return;
      }
    }
    requestAnimationFrame(guette);
  };
  requestAnimationFrame(guette);
}

// Le site d'une adresse, son origine (un autre dossier du même serveur en est) ; file:// n'en a pas :
// son dossier.
const origineDe = (adresse) => (new URL(adresse).origin === 'null' ? adresse : new URL(adresse).origin + '/');

// Une page du jeu ouverte : les requêtes vers un autre site sont relevées ; la première image est
// datée depuis le début du chargement, sans aucun geste. « preparation » tourne dans la page avant
// tout script de celle-ci ; « appareil » est un profil de puppeteer (KnownDevices), écran tactile
// compris ; « contexte » un contexte de navigation à part (profil vierge), le navigateur sinon ;
// « avant » tourne sur la page avant son chargement ; « jusqua » dit quand elle est tenue pour ouverte
// (load par défaut).
// Les pixels de la toile se lisent dans la page par lisToile(x, y, l, h), sur une copie : rien du
// module du jeu n'y sert.
async function ouvre(nav, adresse, preparation, { appareil, contexte, avant, jusqua = 'load' } = {}) {
  const page = await (contexte || nav).newPage();
  if (appareil)
    await page.emulate(appareil);
  if (avant)
    await avant(page);
  if (preparation)
    await page.evaluateOnNewDocument(preparation);
  const ailleurs = [];
  const site = origineDe(adresse);
  page.on('request', (r) => { if (!r.url().startsWith(site) && !r.url().startsWith('data:')) ailleurs.push(r.url()); });
  await page.evaluateOnNewDocument(outilsPage);
  await page.goto(adresse + 'index.html', { waitUntil: jusqua });
  return { page, ailleurs };
}

module.exports = { serveur, arreteServeur, outilsPage, ouvre, origineDe };
