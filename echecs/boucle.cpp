// Boucle d'événements, aiguillage et écran de fin de partie.
#include <cstdio>

#include "etatJeu.h"
#include "plateforme.h"
#include "reprise.h"

namespace {

constexpr int attenteDerniereImage = 1000; // ms : le coup gagnant reste visible
constexpr int attenteEntreLignes = 1000;
constexpr int attenteFinale = 2000;

// Sous X, chaque pas de la souris est un événement, et il en vient plus que la boucle n'en prend :
// la file de SDL (128 places) déborderait et perdrait les clics suivants. Les mouvements en attente
// ne valent pas plus que le dernier : on les prend tous d'un coup. Boutons et touches restent dans
// la file, dans leur ordre.
void prendMouvementsEnAttente(SDL_Event &evenement)
{
    if (evenement.type != SDL_MOUSEMOTION)
        return;
    SDL_Event suivant;
    while (SDL_PeepEvents(&suivant, 1, SDL_GETEVENT, SDL_MOUSEMOTIONMASK) > 0)
        evenement = suivant;
}

// Sous Windows, une image présentée n'atteint l'écran qu'au prochain passage dans la file des messages :
// on y passe sans rien lire, sans quoi l'écran de fin resterait à moitié dessiné.
// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
void presenteFin(EtatJeu &etat)
{
    SDL_Flip(etat.ecran);
    SDL_PumpEvents();
}

bool relachementLu(const SDL_Event &evenement)
{
    return evenement.type == SDL_MOUSEBUTTONUP &&
           (evenement.button.button == SDL_BUTTON_LEFT || evenement.button.button == SDL_BUTTON_RIGHT);
}

// Ce que l'image qui vient d'être présentée montre, et combien de relâchements sont traités ; la partie en
// texte avec, que la page garde.
void annonceImage(const EtatJeu &etat, unsigned relachementsTraites)
{
    const bool choisie = etat.selectionActive != 0;
    const int colonne = choisie ? etat.colonneClic : -1;
    const int ligne = choisie ? etat.ligneClic : -1;
    char partie[tailleMaxReprise];
    const std::size_t octetsPartie = ecrisReprise(echiquier, etat.auxNoirs, colonne, ligne, partie, sizeof partie);
    const EchiquierMontre montre{
        &echiquier[0][0][0], sizeof echiquier,  etat.auxNoirs,       colonne, ligne,
        etat.roiBlancEnJeu,  etat.roiNoirEnJeu, relachementsTraites, partie,  static_cast<unsigned>(octetsPartie)};
    annonceEchiquier(&montre);
}

} // namespace

void traiteEvenement(EtatJeu &etat)
{
    switch (etat.evenement.type)
    {
    case SDL_QUIT: etat.continuer = 0; break;
    case SDL_KEYDOWN:
        if (etat.evenement.key.keysym.sym == SDLK_ESCAPE)
            etat.continuer = 0;
        break;
    case SDL_MOUSEBUTTONUP:
        // Tout relâchement efface le message d'un clic mal placé.
        etat.message = nullptr;
        if (etat.evenement.button.button == SDL_BUTTON_LEFT)
            coloreCaseSelectionne(etat);
        else if (etat.evenement.button.button == SDL_BUTTON_RIGHT)
            deplacement(etat);
        break;
    default: break;
    }
}

bool partieTerminee(const EtatJeu &etat)
{
    return etat.roiNoirEnJeu == 0 || etat.roiBlancEnJeu == 0;
}

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
bool boucleEvenements(EtatJeu &etat)
{
    unsigned relachementsTraites = 0;
    while (etat.continuer)
    {
        SDL_Delay(pauseBoucle);
        if (!attendsEvenement(&etat.evenement))
        {
            std::fprintf(stderr, "echecs : attente d'un événement impossible : %s\n", SDL_GetError());
            return false;
        }
        prendMouvementsEnAttente(etat.evenement);
        const int auxNoirsAvant = etat.auxNoirs;
        traiteEvenement(etat);
        afficheEcran(etat);
        if (relachementLu(etat.evenement))
            relachementsTraites++;
        annonceImage(etat, relachementsTraites);
        // Le coup tenté, joué ou refusé, une fois son image présentée.
        if (etat.evenement.type == SDL_MOUSEBUTTONUP && etat.evenement.button.button == SDL_BUTTON_RIGHT)
            annonceCoupTraite(etat.auxNoirs != auxNoirsAvant);
        if (partieTerminee(etat))
            etat.continuer = 0;
    }
    return true;
}

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
void ecranFinDePartie(EtatJeu &etat)
{
    annoncePartieDecidee();
    SDL_Delay(attenteDerniereImage);
    SDL_FillRect(etat.ecran, nullptr, SDL_MapRGB(etat.ecran->format, 255, 255, 255));
    etat.positionTexte.x = 350;
    etat.positionTexte.y = 250;
    dessineTexte(etat, etat.texte, etat.police, "Fin de la partie", etat.positionTexte);
    etat.positionTexte.x = 300;
    etat.positionTexte.y = 450;
    presenteFin(etat);
    SDL_Delay(attenteEntreLignes);

    // L'écran n'est pas effacé : le gagnant s'écrit sous la première ligne.
    const char *gagnant = etat.roiNoirEnJeu == 0 ? "Le joueur Blanc a gagn\xe9" : "Le joueur Noir a gagn\xe9";
    dessineTexte(etat, etat.texte, etat.police, gagnant, etat.positionTexte);
    presenteFin(etat);
    SDL_Delay(attenteFinale);
}
