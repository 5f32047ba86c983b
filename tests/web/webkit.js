// Pilote de WebKit : le MiniBrowser de WebKitGTK (paquet libwebkit2gtk-4.1-0) mené par WebKitWebDriver
// (paquet webkit2gtk-driver) avec selenium-webdriver, en WebDriver classique : ni tête en moins (il lui
// faut l'affichage X du test), ni BiDi. Les cas y voient une page qui répond comme celle de puppeteer
// pour ce qu'ils en font : evaluate, waitForFunction, souris, Échap, Tab et Maj, clic d'un bouton,
// rechargement.
// Le bouton droit : le pilote de WebKit rend un relâchement droit de WebDriver comme un relâchement
// gauche (mouseup de bouton 0, puis click) ; il passe donc par un vrai clic droit de X (xdotool) sur
// la fenêtre du MiniBrowser.
'use strict';
const { spawn, execFileSync } = require('child_process');
const net = require('net');
const { Builder, By, Key } = require('selenium-webdriver');
const { outilsPage, origineDe } = require('./pages');

const miniBrowser = process.env.ECHECS_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8', timeout: 10000 }).trim();

// Un port libre sur 127.0.0.1.
const portLibre = () => new Promise((ok, echec) => {
  const srv = net.createServer().once('error', echec).listen(0, '127.0.0.1', () => {
    const { port } = srv.address();
    srv.close(() => ok(port));
  });
});

async function lance() {
  if (!process.env.DISPLAY)
    throw new Error('WebKitWebDriver veut un affichage X (DISPLAY)');
  const port = await portLibre();
  const pilote = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { stdio: 'ignore' });
  let session;
  for (let i = 0; i < 50 && !session; i++) {
    await pause(200);
    try {
      session = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
      }).build();
    } catch (e) {
      if (pilote.exitCode !== null || i === 49)
        throw e;
    }
  }
  // Toute la largeur de l'écran de Xvfb ; la fenêtre ne descend pas sous 447 px de large.
  await session.manage().window().setRect({ x: 0, y: 0, width: 1024, height: 768 });
  return { session, pilote, fenetre: null, decalage: null };
}

// Un script dans la page, ses outils posés d'abord s'ils n'y sont pas (page neuve ou rechargée).
function execute(nav, fn, args) {
  return nav.session.executeScript(`
    if (!window.lisToile) {
      (${outilsPage})();
      window.addEventListener('mousemove', (e) => { if (e.isTrusted) window.pointeur = [e.clientX, e.clientY]; }, true);
    }
    return (${fn}).apply(null, arguments);`, ...args);
}

// Le point de l'écran X sous un point de la page : une fois, le vrai pointeur amené dans la fenêtre dit
// où la page y commence.
async function pointEcran(nav, x, y) {
  if (!nav.decalage) {
    nav.fenetre = xdotool('search', '--onlyvisible', '--classname', 'MiniBrowser').split('\n').pop();
    const g = Object.fromEntries(xdotool('getwindowgeometry', '--shell', nav.fenetre).split('\n').map((l) => l.split('=')));
    const sx = Number(g.X) + Math.floor(Number(g.WIDTH) / 2);
    const sy = Number(g.Y) + Number(g.HEIGHT) - 20;
    await execute(nav, () => { window.pointeur = null; }, []);
    xdotool('mousemove', sx, sy);
    let vu = null;
    for (let i = 0; i < 50 && !vu; i++) {
      await pause(50);
      vu = await execute(nav, () => window.pointeur, []);
    }
    if (!vu)
      throw new Error('le pointeur de X ne parvient pas à la page du MiniBrowser');
    nav.decalage = [sx - vu[0], sy - vu[1]];
  }
  return [Math.round(x + nav.decalage[0]), Math.round(y + nav.decalage[1])];
}

// Les touches dont les cas se servent, de leur nom chez puppeteer à celui de WebDriver.
const cles = { Escape: Key.ESCAPE, Tab: Key.TAB, Shift: Key.SHIFT };
function cle(touche) {
  if (!cles[touche])
    throw new Error(`touche ${touche} non prévue`);
  return cles[touche];
}

// La page, vue comme une page de puppeteer pour ce que les cas en font.
function pageDe(nav) {
  const { session } = nav;
  const evaluate = async (fn, ...args) => execute(nav, fn, args);
  const boutonDe = (options) => ((options && options.button) === 'right' ? 'right' : 'left');
  return {
    evaluate,
    async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
      const fin = Date.now() + timeout;
      for (;;) {
        // Pendant un changement de page, le script peut échouer : on réessaie.
        const r = await execute(nav, fn, args).catch(() => false);
        if (r)
          return r;
        if (Date.now() > fin)
          throw new Error(`attente dépassée (${timeout} ms) : ${String(fn).slice(0, 80)}`);
        await pause(typeof polling === 'number' ? polling : 50);
      }
    },
    // Le pointeur de WebDriver et le vrai pointeur de X vont ensemble : leurs mouvements passent avant
    // l'appui, qui ne donne alors que ses deux images.
    mouse: {
      async move(x, y) {
        const [sx, sy] = await pointEcran(nav, x, y);
        xdotool('mousemove', sx, sy);
        await session.actions().move({ origin: 'viewport', x: Math.round(x), y: Math.round(y) }).perform();
      },
      async down(options) {
        if (boutonDe(options) === 'left')
          await session.actions().press(0).perform();
      },
      async up(options) {
        if (boutonDe(options) === 'left')
          await session.actions().release(0).perform();
        else
          xdotool('click', 3);
      },
    },
    // Une touche tenue (Maj) le reste d'une action à l'autre : WebDriver garde l'état du clavier.
    keyboard: {
      press: async (touche) => session.actions().keyDown(cle(touche)).keyUp(cle(touche)).perform(),
      down: async (touche) => session.actions().keyDown(cle(touche)).perform(),
      up: async (touche) => session.actions().keyUp(cle(touche)).perform(),
    },
    focus: (selecteur) => evaluate((s) => document.querySelector(s).focus(), selecteur),
    click: async (selecteur) => (await session.findElement(By.css(selecteur))).click(),
    reload: () => session.navigate().refresh(),
    goto: (adresse) => session.get(adresse),
    close: () => session.get('about:blank'),
  };
}

const moteur = {
  nom: 'WebKit',
  limites: {
    appareils: "pas de profil d'appareil par WebDriver classique : la fenêtre du MiniBrowser sous Xvfb",
    toucher: 'les actions « touch » de WebKitWebDriver arrivent dans la page en souris : ' +
      'le toucher de WebKit ne peut pas être mené ici',
    retenue: "une seule fenêtre et pas de point d'arrêt en WebDriver classique : l'onglet retenu n'est pas mené",
    premiereImage: 'pas de script avant ceux de la page en WebDriver classique : ' +
      'les outils du test sont posés après le chargement',
    fenetre: 'la fenêtre du MiniBrowser ne descend pas sous 447 px de large',
  },
  notes: ['clic droit par X (xdotool click 3 sur la fenêtre du MiniBrowser) : le pilote de WebKit change le ' +
    'relâchement droit de WebDriver en relâchement gauche'],
  lance,
  async ouvre(nav, adresse) {
    await nav.session.get(adresse + 'index.html');
    const page = pageDe(nav);
    await page.evaluate(() => true);
    // Les adresses chargées par la page, vues par elle : pas d'écoute du réseau en WebDriver classique.
    const ailleurs = () => page.evaluate((a) => performance.getEntriesByType('resource').map((r) => r.name)
      .filter((n) => !n.startsWith(a) && !n.startsWith('data:')), origineDe(adresse));
    return { page, ailleurs };
  },
  async ferme({ session, pilote }) {
    await session.quit().catch(() => {});
    pilote.kill();
  },
};

module.exports = { moteur };
