/*
 * Checks the starting position that placePiecesDepart writes into the global board, both square by
 * square and by its byte layout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "echiquier.h"

namespace {

// Case écrite comme ses deux lettres, "  " pour une case vide.
std::string caseEn(int colonne, int ligne)
{
    // The length is given because a square is two letters with no terminator.
    return std::string(echiquier[colonne][ligne], 2);
}

TEST(PositionDepart, toutesLesCasesSontEcrites)
{
    // Fills the board with a letter found in no expected square, so a square left unwritten shows
    // up.
    std::memset(echiquier, 'x', sizeof echiquier);
    placePiecesDepart();
    const char *attendu[8] = {
        "NTNCNFNDNRNFNCNT", "NPNPNPNPNPNPNPNP", "                ", "                ",
        "                ", "                ", "BPBPBPBPBPBPBPBP", "BTBCBFBDBRBFBCBT",
    };
    // Each string is one row, two characters per column: column 3 starts at offset 6.
    for (int ligne = 0; ligne < 8; ligne++)
        for (int colonne = 0; colonne < 8; colonne++)
            EXPECT_EQ(caseEn(colonne, ligne), std::string(attendu[ligne] + std::ptrdiff_t{2} * colonne, 2))
                << "colonne " << colonne << " ligne " << ligne;
}

TEST(PositionDepart, seizePiecesParCamp)
{
    placePiecesDepart();
    int blanches = 0, noires = 0;
    for (int colonne = 0; colonne < 8; colonne++)
        for (int ligne = 0; ligne < 8; ligne++)
        {
            blanches += echiquier[colonne][ligne][0] == blancs;
            noires += echiquier[colonne][ligne][0] == noirs;
        }
    EXPECT_EQ(blanches, 16);
    EXPECT_EQ(noires, 16);
    EXPECT_EQ(caseEn(3, 0), "ND"); // D8 : dame noire
    EXPECT_EQ(caseEn(4, 7), "BR"); // E1 : roi blanc
}

TEST(PositionDepart, colonneDabordPuisLigne)
{
    placePiecesDepart();
    // La case (colonne, ligne) commence à l'octet (colonne * 8 + ligne) * 2.
    const char *octets = &echiquier[0][0][0];
    // Byte 65 is the piece letter of E8, and byte 13 below that of A2.
    EXPECT_EQ(octets[(4 * 8 + 0) * 2 + 1], roi);
    EXPECT_EQ(octets[(0 * 8 + 6) * 2 + 1], pion);
}

} // namespace
