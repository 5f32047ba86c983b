// Le choix de la règle par la lettre de la pièce (regleDeLaPiece, echecs/regleDeLaPiece.cpp), celui que
// prennent le jeu, test_robustesse.cpp et mesureDessin.cpp : chaque lettre mène à sa règle, la dame au fou
// puis à la tour, toute autre lettre est refusée, et seul le plateau reçu compte.
// Voisins : test_regles.cpp (chaque règle contre son propre modèle des coups), test_echiquier.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>

#include "echiquier.h"

namespace {

using Plateau = char[nombreCases][nombreCases][2];
using Regle = int (*)(int, int, int, int, const char[nombreCases][nombreCases][2]);

// La dame attendue : le fou d'abord, la tour seulement s'il refuse.
int dameAttendue(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee, const Plateau plateau)
{
    if (deplacementFou(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, plateau) == coupPermis)
        return coupPermis;
    return deplacementTour(colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, plateau);
}

// La table : chaque lettre de pièce et la règle qu'elle doit prendre.
struct Aiguillage
{
    const char *nom;
    char piece;
    Regle regle;
};

constexpr Aiguillage aiguillages[] = {
    {"tour", tour, deplacementTour}, {"cavalier", cavalier, deplacementCavalier},
    {"fou", fou, deplacementFou},    {"dame", dame, dameAttendue},
    {"roi", roi, deplacementRoi},    {"pion", pion, deplacementPion},
};

// Toute autre lettre : case vide, lettres de camp, minuscule, inconnue, octet nul.
constexpr char lettresInconnues[] = {vide, blancs, noirs, 'd', 'X', '\0'};

constexpr char lettresPiece[] = {tour, cavalier, fou, dame, roi, pion};

// Un plateau tiré au hasard, graine fixe : à peu près une case sur deux occupée, par l'un ou l'autre camp.
void tirePlateau(Plateau &plateau, std::mt19937 &hasard)
{
    for (auto &colonne : plateau)
        for (auto &cellule : colonne)
        {
            const int tirage = static_cast<int>(hasard() % 12);
            cellule[0] = tirage < 6 ? (hasard() % 2 ? blancs : noirs) : vide;
            cellule[1] = tirage < 6 ? lettresPiece[tirage] : vide;
        }
}

constexpr int nombrePlateaux = 60;

// Chaque coup, de chaque case vers chaque case, sur chacun des plateaux tirés depuis « graine » :
// corps(plateau, n, c0, l0, c1, l1), n le numéro du plateau. Une vérification fatale de corps arrête les
// boucles ; le test qui l'appelle s'arrête ensuite, comme avec les boucles écrites en lui.
template <typename Corps>
void chaqueCoupDesPlateaux(std::mt19937::result_type graine, Corps corps)
{
    std::mt19937 hasard(graine);
    Plateau plateau;
    for (int n = 0; n < nombrePlateaux; n++)
    {
        tirePlateau(plateau, hasard);
        for (int c0 = 0; c0 < nombreCases; c0++)
            for (int l0 = 0; l0 < nombreCases; l0++)
                for (int c1 = 0; c1 < nombreCases; c1++)
                    for (int l1 = 0; l1 < nombreCases; l1++)
                    {
                        corps(plateau, n, c0, l0, c1, l1);
                        if (::testing::Test::HasFatalFailure())
                            return;
                    }
    }
}

// Chaque coup de chaque plateau, pour chaque ligne de la table : la réponse de regleDeLaPiece est celle de la
// règle de la ligne. Les plateaux distinguent aussi les lignes deux à deux : une lettre menée à la règle d'une
// autre serait vue.
TEST(RegleDeLaPiece, chaqueLettreMeneASaRegle)
{
    constexpr int lignes = static_cast<int>(std::size(aiguillages));
    bool distinctes[lignes][lignes] = {};
    chaqueCoupDesPlateaux(20261219u, [&](const Plateau &plateau, int n, int c0, int l0, int c1, int l1) {
        int reponses[lignes];
        for (int i = 0; i < lignes; i++)
        {
            const Aiguillage &a = aiguillages[i];
            reponses[i] = a.regle(c0, l0, c1, l1, plateau);
            ASSERT_EQ(regleDeLaPiece(a.piece, c0, l0, c1, l1, plateau), reponses[i])
                << a.nom << " de (" << c0 << ", " << l0 << ") à (" << c1 << ", " << l1 << "), plateau " << n;
        }
        for (int i = 0; i < lignes; i++)
            for (int j = 0; j < lignes; j++)
                distinctes[i][j] = distinctes[i][j] || reponses[i] != reponses[j];
    });
    if (HasFatalFailure())
        return; // le premier écart dit, la suite n'a plus de sens
    for (int i = 0; i < lignes; i++)
        for (int j = i + 1; j < lignes; j++)
            EXPECT_TRUE(distinctes[i][j])
                << aiguillages[i].nom << " et " << aiguillages[j].nom << " ne sont jamais distingués";
}

// La dame seule en D4 d'un plateau vide : une diagonale (le fou), une colonne et une rangée (la tour),
// mais ni le saut du cavalier ni une case hors de ses lignes.
TEST(RegleDeLaPiece, laDameEstLeFouSinonLaTour)
{
    Plateau plateau;
    std::memset(plateau, vide, sizeof plateau);
    const int colonne = 3, ligne = 4; // D4
    plateau[colonne][ligne][0] = blancs;
    plateau[colonne][ligne][1] = dame;
    struct Cas
    {
        const char *quoi;
        int colonne, ligne, reponse;
    };
    const Cas cas[] = {
        {"diagonale vers F6", 5, 2, coupPermis},       {"colonne vers D8", 3, 0, coupPermis},
        {"rangée vers A4", 0, 4, coupPermis},          {"saut de cavalier vers E6", 4, 2, coupRefuse},
        {"hors des lignes vers H1", 7, 7, coupRefuse},
    };
    for (const Cas &c : cas)
    {
        EXPECT_EQ(regleDeLaPiece(dame, colonne, ligne, c.colonne, c.ligne, plateau), c.reponse) << c.quoi;
        EXPECT_EQ(deplacementFou(colonne, ligne, c.colonne, c.ligne, plateau) == coupPermis ||
                      deplacementTour(colonne, ligne, c.colonne, c.ligne, plateau) == coupPermis,
                  c.reponse == coupPermis)
            << c.quoi;
    }
}

// Une lettre qui n'est pas celle d'une pièce : tout coup refusé, même ceux que la dame ou le cavalier
// jouerait de la même case.
TEST(RegleDeLaPiece, uneLettreInconnueEstRefusee)
{
    long permisAilleurs = 0;
    chaqueCoupDesPlateaux(20261220u, [&](const Plateau &plateau, int n, int c0, int l0, int c1, int l1) {
        permisAilleurs += regleDeLaPiece(dame, c0, l0, c1, l1, plateau) == coupPermis ||
                          regleDeLaPiece(cavalier, c0, l0, c1, l1, plateau) == coupPermis;
        for (const char lettre : lettresInconnues)
            ASSERT_EQ(regleDeLaPiece(lettre, c0, l0, c1, l1, plateau), coupRefuse)
                << "lettre " << static_cast<int>(lettre) << " de (" << c0 << ", " << l0 << ") à (" << c1 << ", " << l1
                << "), plateau " << n;
    });
    if (HasFatalFailure())
        return; // le premier écart dit, la suite n'a plus de sens
    EXPECT_GT(permisAilleurs, 0);
}

// Seul le plateau reçu compte : l'échiquier du jeu, quel qu'il soit, n'y change rien, et le plateau reçu
// n'est pas écrit.
TEST(RegleDeLaPiece, neLitQueLePlateauRecu)
{
    std::mt19937 hasard(20261221u);
    Plateau plateau, copie;
    tirePlateau(plateau, hasard);
    std::memcpy(copie, plateau, sizeof plateau);
    constexpr int coups = nombreCases * nombreCases * nombreCases * nombreCases;
    static int reponses[std::size(lettresPiece)][coups];
    int differences = 0;
    for (int passe = 0; passe < 2; passe++)
    {
        // D'abord la position de départ, puis un échiquier du jeu qui n'a plus rien d'un échiquier.
        if (passe == 0)
            placePiecesDepart();
        else
            std::memset(echiquier, 'x', sizeof echiquier);
        for (std::size_t p = 0; p < std::size(lettresPiece); p++)
            for (int coup = 0; coup < coups; coup++)
            {
                const int c0 = coup / 512, l0 = coup / 64 % 8, c1 = coup / 8 % 8, l1 = coup % 8;
                const int reponse = regleDeLaPiece(lettresPiece[p], c0, l0, c1, l1, plateau);
                if (passe == 0)
                    reponses[p][coup] = reponse;
                else
                    differences += reponse != reponses[p][coup];
            }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(std::memcmp(copie, plateau, sizeof plateau), 0);
}

} // namespace
