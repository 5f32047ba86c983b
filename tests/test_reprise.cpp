// La partie en texte (echecs/reprise.h) : écrite puis relue telle quelle ; et une table de textes que le jeu ne
// doit pas reprendre, dont aucun ne touche à l'échiquier, au trait ni au choix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reprise.h"

namespace {

using Plateau = char[nombreCases][nombreCases][2];

// Le texte de la position de départ, une case choisie ou non.
std::string texteDe(const Plateau plateau, int auxNoirs, int colonne, int ligne)
{
    char tampon[tailleMaxReprise];
    // The string is built from the returned length, not from a terminator; a refused write returns
    // 0 and so gives an empty string.
    const std::size_t longueur = ecrisReprise(plateau, auxNoirs, colonne, ligne, tampon, sizeof tampon);
    return std::string(tampon, longueur);
}

// Built by hand rather than through ecrisReprise, so it serves as an independent reference for the
// writer. Neither argument is checked, which lets the refusal table ask for a turn of 7 or a
// choice of "8 3". Each call also resets the global echiquier to the starting position.
std::string texteDepart(int auxNoirs = 0, const char *choix = "-")
{
    placePiecesDepart();
    // The board goes in as its raw 128 bytes, column by column, colour then piece for each square.
    return "partie 1\ncases " + std::string(&echiquier[0][0][0], sizeof echiquier) + "\ntrait " +
           std::to_string(auxNoirs) + "\nchoix " + choix;
}

// Le texte de départ, les octets de la case (colonne, ligne) remplacés par deux lettres.
std::string avecCase(int colonne, int ligne, const char lettres[2])
{
    std::string texte = texteDepart();
    const std::size_t debut = std::strlen("partie 1\ncases ");
    // Two bytes per square, columns first: (4, 7) starts at 15 + (4 * 8 + 7) * 2 = 93. The
    // explicit count of 2 copies zero bytes like any others.
    texte.replace(debut + (static_cast<std::size_t>(colonne) * nombreCases + static_cast<std::size_t>(ligne)) * 2, 2,
                  lettres, 2);
    return texte;
}

std::string remplace(std::string texte, const std::string &avant, const std::string &apres)
{
    const std::size_t ou = texte.find(avant);
    // A missing pattern is reported here but does not stop the test; the text then comes back
    // unchanged, since calling replace at npos would throw.
    EXPECT_NE(ou, std::string::npos) << avant;
    return ou == std::string::npos ? texte : texte.replace(ou, avant.size(), apres);
}

TEST(Reprise, ecriteEtRelueTelleQuelle)
{
    placePiecesDepart();
    // Un coup joué, e2-e4, la case quittée choisie, aux Noirs.
    echiquier[4][4][0] = blancs;
    // Rows count down from the black side, so e4 is row 8 - 4 = 4 and e2 is row 6.
    echiquier[4][4][1] = pion;
    echiquier[4][6][0] = vide;
    echiquier[4][6][1] = vide;
    Plateau joue;
    std::memcpy(joue, echiquier, sizeof joue);
    const std::string texte = texteDe(joue, 1, 4, 6);
    // 15 bytes of header, 128 of squares, 8 for the turn line and 10 for the choice line make 161,
    // line breaks included.
    EXPECT_EQ(texte.size(), 161U);
    EXPECT_EQ(texte.substr(0, 15), "partie 1\ncases ");
    EXPECT_EQ(texte.substr(texte.size() - 18), "\ntrait 1\nchoix 4 6");

    Plateau lu;
    // No square holds 'x', so the comparison below succeeds only if the reader fills every byte.
    std::memset(lu, 'x', sizeof lu);
    int auxNoirs = -5, colonne = -5, ligne = -5;
    ASSERT_TRUE(lisReprise(texte.data(), texte.size(), lu, auxNoirs, colonne, ligne));
    EXPECT_EQ(std::memcmp(lu, joue, sizeof lu), 0);
    EXPECT_EQ(auxNoirs, 1);
    EXPECT_EQ(colonne, 4);
    EXPECT_EQ(ligne, 6);
}

TEST(Reprise, sansCaseChoisie)
{
    const std::string texte = texteDepart();
    placePiecesDepart();
    EXPECT_EQ(texteDe(echiquier, 0, -1, -1), texte);
    Plateau lu;
    // 7 differs from each expected result, so a variable left unwritten shows up.
    int auxNoirs = 7, colonne = 7, ligne = 7;
    ASSERT_TRUE(lisReprise(texte.data(), texte.size(), lu, auxNoirs, colonne, ligne));
    EXPECT_EQ(std::memcmp(lu, echiquier, sizeof lu), 0);
    EXPECT_EQ(auxNoirs, 0);
    EXPECT_EQ(colonne, -1);
    EXPECT_EQ(ligne, -1);
}

TEST(Reprise, tamponTropPetit)
{
    placePiecesDepart();
    char tampon[161]; // sans place pour le zéro final
    EXPECT_EQ(ecrisReprise(echiquier, 0, 4, 6, tampon, sizeof tampon), 0U);
    // Room for the 15-byte header but not for the squares: the result must be 0, not a partial
    // length.
    char petit[20];
    EXPECT_EQ(ecrisReprise(echiquier, 0, -1, -1, petit, sizeof petit), 0U);
}

// Chaque texte refusé : rien n'est écrit.
struct Mauvais
{
    const char *nom;
    // A std::string keeps its own length, so a row can contain zero bytes and still be passed
    // whole.
    std::string texte;
};

TEST(Reprise, mauvaisesPartiesRefusees)
{
    std::string megaoctet = texteDepart();
    megaoctet.resize(1 << 20, ' ');
    // Most rows start from the valid text and spoil one thing, so a refusal points to that rule.
    // "63 cases" removes the two bytes at 15 + 126 = 141, the last square. The kings stand at (4,
    // 7) for White and (4, 0) for Black, while (0, 4) is empty at the start, so "BR" there adds a
    // second white king.
    const std::vector<Mauvais> mauvais = {
        {"vide", ""},
        {"pas du format", "bonjour"},
        {"du JSON", "{\"cases\":\"" + std::string(128, ' ') + "\",\"trait\":0}"},
        {"en-tête seul", "partie 1"},
        {"63 cases", texteDepart().erase(15 + 126, 2)},
        {"65 cases", remplace(texteDepart(), "\ntrait", "  \ntrait")},
        {"couleur inconnue", avecCase(0, 4, "XP")},
        {"pièce inconnue", avecCase(0, 4, "BK")},
        {"lettre en minuscule", avecCase(0, 4, "bp")},
        {"couleur sans pièce", avecCase(0, 4, "B ")},
        {"pièce sans couleur", avecCase(0, 4, " P")},
        {"octet nul", avecCase(0, 4, std::string("\0\0", 2).c_str())},
        {"trait de 7", texteDepart(7)},
        {"trait de -1", remplace(texteDepart(), "trait 0", "trait -1")},
        {"trait absent", remplace(texteDepart(), "trait 0", "trait ")},
        {"case choisie hors de l'échiquier (colonne 8)", texteDepart(0, "8 3")},
        {"case choisie hors de l'échiquier (ligne 9)", texteDepart(0, "3 9")},
        {"case choisie à -1 -1", texteDepart(0, "-1 -1")},
        {"case choisie à moitié", texteDepart(0, "4")},
        {"roi blanc absent", avecCase(4, 7, "  ")},
        {"roi noir absent", avecCase(4, 0, "  ")},
        {"roi noir pris (partie décidée)", avecCase(4, 0, "BD")},
        {"deux rois blancs", avecCase(0, 4, "BR")},
        {"un mégaoctet", megaoctet},
        {"un mégaoctet sans rien", std::string(1 << 20, 'B')},
        {"format 2", remplace(texteDepart(), "partie 1", "partie 2")},
        {"format 0", remplace(texteDepart(), "partie 1", "partie 0")},
        {"format 10", remplace(texteDepart(), "partie 1", "partie 10")},
        {"format 01", remplace(texteDepart(), "partie 1", "partie 01")},
        {"retour final", texteDepart() + "\n"},
        {"lignes en CRLF", remplace(remplace(texteDepart(), "\ntrait", "\r\ntrait"), "\nchoix", "\r\nchoix")},
        {"champs dans le désordre", remplace(texteDepart(), "trait 0\nchoix -", "choix -\ntrait 0")},
        {"texte en plus", texteDepart() + "\ntrait 1"},
    };
    for (const Mauvais &m : mauvais)
    {
        Plateau lu;
        std::memset(lu, 'x', sizeof lu);
        // 42 is neither a turn, a coordinate nor the -1 of no choice, so any write to these
        // outputs is noticed.
        int auxNoirs = 42, colonne = 42, ligne = 42;
        EXPECT_FALSE(lisReprise(m.texte.data(), m.texte.size(), lu, auxNoirs, colonne, ligne)) << m.nom;
        bool intact = true;
        for (std::size_t i = 0; i < sizeof lu; i++)
            intact = intact && (&lu[0][0][0])[i] == 'x';
        EXPECT_TRUE(intact && auxNoirs == 42 && colonne == 42 && ligne == 42) << m.nom << " : écrit quand même";
    }
    // Le texte nul.
    Plateau lu;
    int auxNoirs = 0, colonne = 0, ligne = 0;
    // The "vide" row has length 0 with a valid pointer; here the pointer itself is null.
    EXPECT_FALSE(lisReprise(nullptr, 0, lu, auxNoirs, colonne, ligne));
}

// Le mégaoctet n'est pas parcouru : refusé sur sa longueur, même s'il commence comme une bonne partie.
TEST(Reprise, tropLongueRefuseeSurSaLongueur)
{
    const std::string texte = texteDepart();
    Plateau lu;
    int auxNoirs = 0, colonne = 0, ligne = 0;
    // The same bytes are accepted at their true length, so the refusal that follows can come only
    // from the length given.
    EXPECT_TRUE(lisReprise(texte.data(), texte.size(), lu, auxNoirs, colonne, ligne));
    // The length given goes past the end of the string, so lisReprise has to compare it with the
    // maximum before it reads that far.
    EXPECT_FALSE(lisReprise(texte.data(), tailleMaxReprise + 1, lu, auxNoirs, colonne, ligne));
}

} // namespace
