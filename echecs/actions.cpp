// Actions des deux boutons de la souris : choisir une case, jouer un coup.
#include "etatJeu.h"

namespace {

// Textes Latin-1 coupés après chaque \x : gardés sur une ligne.
// clang-format off
constexpr char messageSansSelection[] =
    "Selectionnez d'abord une pi\xe8" "ce \xe0" " d\xe9" "placer avec le clic gauche";
constexpr char messageHorsEchiquier[] = "D\xe9" "placez vous dans l'\xe9" "chiquier !";
// clang-format on

// Case sous le pointeur ; -1 ou 8 et plus hors de l'échiquier.
void caseSousPointeur(const EtatJeu &etat, int &colonne, int &ligne)
{
    const int x = etat.evenement.button.x;
    const int y = etat.evenement.button.y;
    colonne = x / tailleCase;
    ligne = y < etat.decalage ? -1 : (y - etat.decalage) / tailleCase;
}

bool surEchiquier(int colonne, int ligne)
{
    return colonne >= 0 && colonne < nombreCases && ligne >= 0 && ligne < nombreCases;
}

bool auTrait(const EtatJeu &etat, char couleur)
{
    return (couleur == noirs && etat.auxNoirs == 1) || (couleur == blancs && etat.auxNoirs == 0);
}

void joueCoup(EtatJeu &etat, int colonneDepart, int ligneDepart)
{
    char *depart = echiquier[colonneDepart][ligneDepart];
    char *arrivee = echiquier[etat.colonneArrivee][etat.ligneArrivee];
    const char camp = depart[0] == noirs ? noirs : blancs;

    // Seule la lettre compte : un roi pris, de quelque couleur, finit la partie.
    if (arrivee[1] == roi)
    {
        if (camp == noirs)
            etat.roiBlancEnJeu = 0;
        else
            etat.roiNoirEnJeu = 0;
    }
    arrivee[0] = camp;
    arrivee[1] = depart[1]; // un pion reste un pion, même sur la dernière rangée
    depart[0] = vide;
    depart[1] = vide;
    etat.auxNoirs = etat.auxNoirs == 0 ? 1 : 0;
}

} // namespace

void choisisCase(EtatJeu &etat, int colonne, int ligne)
{
    etat.colonneClic = colonne;
    etat.ligneClic = ligne;
    etat.selectionActive = 1;
    etat.positionSelection.x = static_cast<Sint16>(tailleCase * colonne);
    etat.positionSelection.y = static_cast<Sint16>(tailleCase * ligne + etat.decalage);
}

void coloreCaseSelectionne(EtatJeu &etat)
{
    caseSousPointeur(etat, etat.colonneClic, etat.ligneClic);
    if (!surEchiquier(etat.colonneClic, etat.ligneClic))
    {
        etat.selectionActive = 0; // la position gardée ne sert plus
        return;
    }
    choisisCase(etat, etat.colonneClic, etat.ligneClic);
}

void deplacement(EtatJeu &etat)
{
    caseSousPointeur(etat, etat.colonneArrivee, etat.ligneArrivee);
    if (etat.selectionActive != 1)
    {
        etat.message = messageSansSelection;
        return;
    }
    if (!surEchiquier(etat.colonneArrivee, etat.ligneArrivee))
    {
        etat.message = messageHorsEchiquier;
        return;
    }

    const int colonneDepart = etat.positionSelection.x / tailleCase;
    const int ligneDepart = (etat.positionSelection.y - etat.decalage) / tailleCase;
    const char *depart = echiquier[colonneDepart][ligneDepart];
    if (!auTrait(etat, depart[0]))
        return;
    if (regleDeLaPiece(depart[1], colonneDepart, ligneDepart, etat.colonneArrivee, etat.ligneArrivee, echiquier) ==
        coupPermis)
        joueCoup(etat, colonneDepart, ligneDepart);
}
