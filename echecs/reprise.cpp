/*
 * Turns a game into a short text and back, with one header builder shared by both directions so
 * that they agree on the format. Writing lays the text out in the caller's buffer in three pieces
 * and gives up if one does not fit. Reading moves a cursor once through the text, gathers
 * everything in locals, checks the board as a whole, and only then touches the caller's variables.
 */
#include "reprise.h"

#include <cstdio>
#include <cstring>

namespace {

// Taken from the array type, because sizeof on a plateau parameter would give the size of a
// pointer.
constexpr std::size_t octetsCases = sizeof(char[nombreCases][nombreCases][2]);

// « partie 1 » : l'en-tête du format de ce jeu.
struct EnTete
{
    char texte[16];
    std::size_t longueur;
};

// The length must stay below 16, since the reader compares that many bytes of texte; a
// formatReprise of up to eight digits fits.
EnTete enTete()
{
    EnTete e{};
    e.longueur = static_cast<std::size_t>(std::snprintf(e.texte, sizeof e.texte, "partie %d", formatReprise));
    return e;
}

// Le texte lu d'un bout à l'autre : chaque lecture avance si elle trouve ce qu'elle attend.
struct Lecteur
{
    const char *position;
    const char *fin;

    bool lit(const char *attendu, std::size_t longueur)
    {
        // The length is tested first so that memcmp stays within the text; on failure position
        // does not move, which lets the caller try another form at the same place.
        if (static_cast<std::size_t>(fin - position) < longueur || std::memcmp(position, attendu, longueur) != 0)
            return false;
        position += longueur;
        return true;
    }
    bool lit(const char *attendu) { return lit(attendu, std::strlen(attendu)); }
    // Un chiffre de 0 à max.
    bool chiffre(int &valeur, int max)
    {
        if (position == fin || *position < '0' || *position > '0' + max)
            return false;
        valeur = *position++ - '0';
        return true;
    }
    // Copies raw bytes unjudged; casesValides checks them later.
    bool prend(char *octets, std::size_t nombre)
    {
        if (static_cast<std::size_t>(fin - position) < nombre)
            return false;
        std::memcpy(octets, position, nombre);
        position += nombre;
        return true;
    }
    bool fini() const { return position == fin; }
};

constexpr bool pieceDuJeu(char lettre)
{
    return lettre == tour || lettre == cavalier || lettre == fou || lettre == dame || lettre == roi || lettre == pion;
}

// Chaque case vide, ou d'une couleur et d'une pièce ; un roi de chaque couleur, un seul.
bool casesValides(const char cases[nombreCases][nombreCases][2])
{
    int roisBlancs = 0;
    int roisNoirs = 0;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            const char couleur = cases[colonne][ligne][0];
            const char piece = cases[colonne][ligne][1];
            if (couleur == vide && piece == vide)
                continue;
            // Also refuses a half-empty square, with a colour but no piece or the reverse.
            if (lettreAdversaire(couleur) == vide || !pieceDuJeu(piece))
                return false;
            if (piece == roi)
                (couleur == blancs ? roisBlancs : roisNoirs)++;
        }
    return roisBlancs == 1 && roisNoirs == 1;
}

} // namespace

std::size_t ecrisReprise(const char plateau[nombreCases][nombreCases][2], int auxNoirs, int colonneChoisie,
                         int ligneChoisie, char *tampon, std::size_t taille)
{
    const EnTete e = enTete();
    const int avant = std::snprintf(tampon, taille, "%s\ncases ", e.texte);
    // With "partie 1", avant is 15 and the squares end at 143, so a taille of 143 is refused: no
    // byte would remain for the rest.
    if (avant < 0 || static_cast<std::size_t>(avant) + octetsCases >= taille)
        return 0;
    std::memcpy(tampon + avant, plateau, octetsCases);
    const std::size_t milieu = static_cast<std::size_t>(avant) + octetsCases;
    const int apres = colonneChoisie < 0
                          ? std::snprintf(tampon + milieu, taille - milieu, "\ntrait %d\nchoix -", auxNoirs)
                          : std::snprintf(tampon + milieu, taille - milieu, "\ntrait %d\nchoix %d %d", auxNoirs,
                                          colonneChoisie, ligneChoisie);
    // snprintf returns the length it needed, so a cut text shows here; 143 + 18 = 161 with a
    // choice needs a taille of at least 162.
    if (apres < 0 || milieu + static_cast<std::size_t>(apres) >= taille)
        return 0;
    return milieu + static_cast<std::size_t>(apres);
}

bool lisReprise(const char *texte, std::size_t longueur, char plateau[nombreCases][nombreCases][2], int &auxNoirs,
                int &colonneChoisie, int &ligneChoisie)
{
    if (texte == nullptr || longueur > tailleMaxReprise)
        return false;
    const EnTete e = enTete();
    Lecteur lecteur{texte, texte + longueur};
    char cases[nombreCases][nombreCases][2];
    int trait = 0;
    if (!lecteur.lit(e.texte, e.longueur) || !lecteur.lit("\ncases ") || !lecteur.prend(&cases[0][0][0], octetsCases) ||
        !lecteur.lit("\ntrait ") || !lecteur.chiffre(trait, 1) || !lecteur.lit("\nchoix "))
        return false;
    int colonne = -1;
    int ligne = -1;
    // Either both coordinates are read or both stay -1.
    if (!lecteur.lit("-") &&
        (!lecteur.chiffre(colonne, nombreCases - 1) || !lecteur.lit(" ") || !lecteur.chiffre(ligne, nombreCases - 1)))
        return false;
    if (!lecteur.fini() || !casesValides(cases))
        return false;

    // The caller passes the live board, so nothing may be written before this point.
    std::memcpy(plateau, cases, octetsCases);
    auxNoirs = trait;
    colonneChoisie = colonne;
    ligneChoisie = ligne;
    return true;
}
