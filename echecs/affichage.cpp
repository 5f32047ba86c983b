// Dessin d'une image complète de la fenêtre.
#include "etatJeu.h"

namespace {

// Textes Latin-1 coupés après chaque \x : gardés sur une ligne.
// clang-format off
constexpr char ligneAide[] =
    "Selectionnez la pi\xe8" "ce avec le clic gauche et d\xe9" "placez la avec le clic droit";
// clang-format on
constexpr char tourBlancs[] = "Aux Blancs de jouer !";
constexpr char tourNoirs[] = "Aux Noirs de jouer !";

// Ce que geometrie.h ne peut écrire qu'en nombres, pour que la construction les lise.
static_assert(cotePlateau == nombreCases * tailleCase, "l'échiquier a nombreCases cases de côté");
static_assert(hautPlateauSeul == finAide + 0.5, "l'échiquier seul commence une demi-ligne sous l'aide");

void dessineImage(EtatJeu &etat, SDL_Surface *image, SDL_Rect &position, int x, int y)
{
    position.x = static_cast<Sint16>(x);
    position.y = static_cast<Sint16>(y);
    SDL_UpperBlit(image, nullptr, etat.ecran, &position);
}

// L'image d'une pièce selon ses deux lettres ; nulle pour toute autre paire.
SDL_Surface *imagePiece(const EtatJeu &etat, char couleur, char piece)
{
    const bool noire = couleur == noirs;
    if (!noire && couleur != blancs)
        return nullptr;
    switch (piece)
    {
    case fou: return noire ? etat.pieceFouNoir : etat.pieceFouBlanc;
    case tour: return noire ? etat.pieceTourNoir : etat.pieceTourBlanc;
    case pion: return noire ? etat.piecePionNoir : etat.piecePionBlanc;
    case cavalier: return noire ? etat.pieceCavalierNoir : etat.pieceCavalierBlanc;
    case dame: return noire ? etat.pieceDameNoir : etat.pieceDameBlanc;
    case roi: return noire ? etat.pieceRoiNoir : etat.pieceRoiBlanc;
    default: return nullptr;
    }
}

} // namespace

void dessineTexte(EtatJeu &etat, SDL_Surface *&surface, TTF_Font *police, const char *texte, SDL_Rect &position)
{
    surface = TTF_RenderText_Blended(police, texte, etat.couleurTexte);
    if (surface == nullptr)
        return; // texte absent de cette image, rien à libérer
    SDL_UpperBlit(surface, nullptr, etat.ecran, &position);
    SDL_FreeSurface(surface);
    surface = nullptr;
}

void affichePieces(const char echiquier[nombreCases][nombreCases][2], EtatJeu &etat)
{
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            SDL_Surface *image = imagePiece(etat, echiquier[colonne][ligne][0], echiquier[colonne][ligne][1]);
            if (image != nullptr)
                dessineImage(etat, image, etat.positionPiece, tailleCase * colonne, tailleCase * ligne + etat.decalage);
        }
}

void afficheIndicateurPosition(EtatJeu &etat)
{
    SDL_Rect &position = etat.positionIndicateur;
    position.x = xLigneTour;
    position.y = yLigneTour;
    dessineTexte(etat, etat.texteTour, etat.petitePolice, etat.auxNoirs == 0 ? tourBlancs : tourNoirs, position);

    for (int colonne = 0; colonne < nombreCases; colonne++)
    {
        const char lettre[] = {static_cast<char>('A' + colonne), '\0'};
        position.x = static_cast<Sint16>(margeLettre + tailleCase * colonne);
        position.y = static_cast<Sint16>(etat.decalage - hauteurLettre);
        dessineTexte(etat, etat.texteTour, etat.police, lettre, position);
    }
    for (int ligne = 0; ligne < nombreCases; ligne++)
    {
        const char chiffre[] = {static_cast<char>('8' - ligne), '\0'};
        position.x = xChiffre;
        position.y = static_cast<Sint16>(etat.decalage + margeChiffre + tailleCase * ligne);
        dessineTexte(etat, etat.texteTour, etat.police, chiffre, position);
    }
}

// Nommée dans web/asyncify.txt : tout autre nom ou paramètre s'y recopie, sans quoi le site ne se construit pas.
void afficheEcran(EtatJeu &etat)
{
    SDL_FillRect(etat.ecran, nullptr, SDL_MapRGB(etat.ecran->format, 255, 255, 255));

    // Cases foncées puis claires, deux par passage : (i, j+1) et (i+1, j) sont foncées.
    for (int i = 0; i < nombreCases; i += 2)
        for (int j = 0; j < nombreCases; j += 2)
        {
            dessineImage(etat, etat.imageCaseNoire, etat.positionCaseNoire, tailleCase * i,
                         tailleCase * j + etat.decalage + tailleCase);
            dessineImage(etat, etat.imageCaseNoire, etat.positionCaseNoire, tailleCase * i + tailleCase,
                         tailleCase * j + etat.decalage);
        }
    for (int i = 0; i < nombreCases; i += 2)
        for (int j = 0; j < nombreCases; j += 2)
        {
            dessineImage(etat, etat.imageCaseBlanche, etat.positionCaseBlanche, tailleCase * i,
                         tailleCase * j + etat.decalage);
            dessineImage(etat, etat.imageCaseBlanche, etat.positionCaseBlanche, tailleCase * i + tailleCase,
                         tailleCase * j + etat.decalage + tailleCase);
        }

    affichePieces(echiquier, etat);

    if (etat.selectionActive != 0)
        SDL_UpperBlit(etat.imageCaseSelectionnee, nullptr, etat.ecran, &etat.positionSelection);
    // Le message d'un clic mal placé prend la place de la ligne d'aide.
    if (etat.message != nullptr)
        dessineTexte(etat, etat.texte, etat.police, etat.message, etat.positionTexte);
    else if (etat.selectionActive == 0)
        dessineTexte(etat, etat.texte, etat.police, ligneAide, etat.positionTexte);

    afficheIndicateurPosition(etat);
    SDL_Flip(etat.ecran);
}
