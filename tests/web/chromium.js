// Chromium sans tête de Debian, piloté par puppeteer-core, et un serveur de fichiers local :
// ce que partagent les tests de la page et les mesures dans le navigateur.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// Serveur des fichiers du dossier sur 127.0.0.1 ; « absents » répond 404 pour ces noms ; « port » 0 en
// prend un libre.
function serveur(dossier, absents = [], port = 0) {
  dossier = path.resolve(dossier);
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8' };
  const srv = http.createServer((req, res) => {
    const nom = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const fichier = path.join(dossier, path.normalize(nom));
    if (absents.includes(nom) || !fichier.startsWith(dossier) || !fs.existsSync(fichier)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('absent');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(nom)] || 'application/octet-stream' });
    fs.createReadStream(fichier).pipe(res);
  });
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

// Un profil neuf à chaque fois, rien vers le réseau.
async function navigateur() {
  const profil = fs.mkdtempSync(path.join(os.tmpdir(), 'chromiumEchecs.'));
  const nav = await puppeteer.launch({
    executablePath: process.env.ECHECS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profil,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--window-size=1200,1000'],
    defaultViewport: { width: 1200, height: 1000 },
    protocolTimeout: 600000, // la mesure du dessin tient la page plusieurs minutes
  });
  return { nav, profil };
}

// Une page du jeu ouverte : les requêtes vers un autre site sont relevées ; la première image est
// datée depuis le début du chargement, sans aucun geste. « preparation » tourne dans la page avant
// tout script de celle-ci ; « appareil » est un profil de puppeteer (KnownDevices), écran tactile
// compris ; « contexte » un contexte de navigation à part (profil vierge), le navigateur sinon ;
// « avant » tourne sur la page avant son chargement.
// Les pixels de la toile se lisent dans la page par lisToile(x, y, l, h), sur une copie : rien du
// module du jeu n'y sert.
async function ouvre(nav, adresse, preparation, { appareil, contexte, avant } = {}) {
  const page = await (contexte || nav).newPage();
  if (appareil)
    await page.emulate(appareil);
  if (avant)
    await avant(page);
  if (preparation)
    await page.evaluateOnNewDocument(preparation);
  const ailleurs = [];
  page.on('request', (r) => { if (!r.url().startsWith(adresse) && !r.url().startsWith('data:')) ailleurs.push(r.url()); });
  await page.evaluateOnNewDocument(() => {
    window.lisToile = (x, y, l, h) => {
      const copie = document.createElement('canvas');
      copie.width = l;
      copie.height = h;
      const ctx = copie.getContext('2d');
      ctx.drawImage(document.getElementById('canvas'), x, y, l, h, 0, 0, l, h);
      return ctx.getImageData(0, 0, l, h);
    };
    // Images présentées, comptées : chaque présentation de SDL finit par un putImageData.
    window.images = 0;
    const dessine = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.images++;
      return dessine.apply(this, args);
    };
    // Date de la première image : un pixel de la case a1 qui n'est plus celui d'une toile vide.
    const guette = () => {
      // Le contexte 2d que SDL a pris sur la toile, une fois le jeu lancé (la page ne le crée pas).
      const toile = document.getElementById('canvas');
      if (toile && toile.width === 1024) {
        const p = window.lisToile(40, 700, 1, 1).data;
        if (p[3] !== 0 && (p[0] !== 0 || p[1] !== 0 || p[2] !== 0)) {
          window.premiereImage = performance.now();
          return;
        }
      }
      requestAnimationFrame(guette);
    };
    requestAnimationFrame(guette);
  });
  await page.goto(adresse + 'index.html', { waitUntil: 'load' });
  return { page, ailleurs };
}

module.exports = { serveur, arreteServeur, navigateur, ouvre };
