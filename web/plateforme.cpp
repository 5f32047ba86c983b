// Le navigateur : SDL 2 y est liée dans le programme, et le SDL_WaitEvent de notre sdl12-compat y dort
// déjà (dependances/correctifs/web/sdl12-compat-veilleNavigateur.patch).
#include "plateforme.h"

#include <emscripten.h>

// La page (web/page.js) pose Module.partieDecidee.
EM_JS(void, previensPage, (), {
    if (Module['partieDecidee'])
        Module['partieDecidee']();
});

AttenteSdl2 attenteSdl2()
{
    return nullptr;
}

void prepareAffichage()
{
    // La toile n'a pas de serveur d'affichage à ménager.
}

void annoncePartieDecidee()
{
    previensPage();
}

// La page (web/page.js) pose Module.coupTraite.
EM_JS(void, repondsPage, (int joue), {
    if (Module['coupTraite'])
        Module['coupTraite'](Boolean(joue));
});

void annonceCoupTraite(bool joue)
{
    repondsPage(joue ? 1 : 0);
}

// La page (web/page.js) pose Module.echiquierMontre ; les cases y sont une chaîne, deux lettres
// par case, et la partie une autre, son texte.
EM_JS(void, montrePage,
      (const char *cases, unsigned octets, int auxNoirs, int colonne, int ligne, int roiBlanc, int roiNoir,
       unsigned relachements, const char *partie, unsigned octetsPartie),
      {
          if (Module['echiquierMontre'])
              Module['echiquierMontre']({
                  cases : String.fromCharCode.apply(null, HEAPU8.subarray(cases, cases + octets)),
                  auxNoirs : auxNoirs,
                  choisie : colonne < 0 ? null : [ colonne, ligne ],
                  roiBlancEnJeu : Boolean(roiBlanc),
                  roiNoirEnJeu : Boolean(roiNoir),
                  relachementsTraites : relachements >>> 0,
                  partie : String.fromCharCode.apply(null, HEAPU8.subarray(partie, partie + octetsPartie)),
              });
      });

void annonceEchiquier(const EchiquierMontre *montre)
{
    montrePage(montre->cases, montre->octets, montre->auxNoirs, montre->colonneChoisie, montre->ligneChoisie,
               montre->roiBlancEnJeu, montre->roiNoirEnJeu, montre->relachementsTraites, montre->partie,
               montre->octetsPartie);
}

// La page (web/reprise.js, par page.js) pose Module.partieGardee : le texte gardé, ou null. Sa longueur, -1
// sans partie ; ses caractères copiés s'ils tiennent, chacun hors ASCII en octet nul.
EM_JS(int, partiePage, (char *tampon, int taille), {
    var texte = Module['partieGardee'] ? Module['partieGardee']() : null;
    if (typeof texte != 'string')
        return -1;
    if (texte.length <= taille)
        for (var i = 0; i < texte.length; i++)
        {
            var code = texte.charCodeAt(i);
            HEAPU8[tampon + i] = code < 128 ? code : 0;
        }
    return texte.length;
});

bool partieGardee(char *tampon, std::size_t taille, std::size_t &longueur)
{
    const int recue = partiePage(tampon, static_cast<int>(taille));
    if (recue < 0)
        return false;
    longueur = static_cast<std::size_t>(recue);
    return true;
}

// La page (web/page.js) pose Module.partieReprise.
EM_JS(void, repriseDitePage, (int reprise), {
    if (Module['partieReprise'])
        Module['partieReprise'](Boolean(reprise));
});

void annonceReprise(bool reprise)
{
    repriseDitePage(reprise ? 1 : 0);
}

// Une marque de la page, que l'outil de performances du navigateur et mesures/mesureWeb.js lisent.
EM_JS(void, marqueNavigateur, (const char *etape), { performance.mark(UTF8ToString(etape)); });

void marqueEtape(const char *etape)
{
    marqueNavigateur(etape);
}
