/*
 * Checks with GoogleTest the movement functions of the six chess pieces, which take a departure,
 * an arrival and a board and answer with an int. Boards come from three sources: short texts such
 * as "BT A3", the starting position, or a seeded random generator. A small table pairs each piece
 * letter with its function, so the tests can loop over the rules or look one up. Fixed cases
 * compare single answers or arrival lists with literal values. The property tests compare the
 * rules with a second, independent move enumerator, or scramble a board and require the same
 * answer. The starting position goes through the global echiquier and is copied at once, so the
 * tests then work on their own boards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "echiquier.h"

namespace {

// Zero means permitted, so a rule's answer must be compared with these constants and never used
// directly as a boolean.
constexpr int permis = 0;
constexpr int refuse = 1;

using Regle = int (*)(int, int, int, int, const char[nombreCases][nombreCases][2]);

// La dame telle que le jeu la joue : son aiguillage, le fou d'abord, la tour seulement si le fou refuse.
int regleDame(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
              const char plateau[nombreCases][nombreCases][2])
{
    // This wrapper gives the dispatcher the same signature as the other rules, which lets the
    // queen sit in the table below as an ordinary function pointer.
    return regleDeLaPiece(dame, colonneDepart, ligneDepart, colonneArrivee, ligneArrivee, plateau);
}

// Ties a printable name, used in failure messages, to the piece letter and the function that
// judges that piece.
struct RegleNommee
{
    const char *nom;
    char piece;
    Regle regle;
};

// Several tests walk this table in order. The last one replays it backwards, so its reversed loop
// depends on the table being the same in both passes.
const RegleNommee regles[] = {
    {"tour", tour, deplacementTour}, {"fou", fou, deplacementFou},
    {"dame", dame, regleDame},       {"cavalier", cavalier, deplacementCavalier},
    {"roi", roi, deplacementRoi},    {"pion", pion, deplacementPion},
};

// Linear search by letter. An unknown letter gives nullptr, and the callers here call the result
// without checking it, so they must pass one of the six letters in the table.
Regle regleDe(char piece)
{
    for (const RegleNommee &r : regles)
        if (r.piece == piece)
            return r.regle;
    return nullptr;
}

struct Plateau
{
    // Indexed by column, then line, then character: 0 holds the colour and 1 the piece. Wrapping
    // the array in a struct makes a board copyable by plain assignment, which the scrambling tests
    // rely on.
    char cases[nombreCases][nombreCases][2];
};

struct Case
{
    int colonne, ligne;
    bool operator<(const Case &autre) const
    {
        return std::make_pair(colonne, ligne) < std::make_pair(autre.colonne, autre.ligne);
    }
    // Needed when two sets of moves are compared, when a Case is checked with EXPECT_EQ, and to
    // stop the walk in casesEntre.
    bool operator==(const Case &autre) const { return colonne == autre.colonne && ligne == autre.ligne; }
};

// "D4" -> colonne 3, ligne 4 : A..H de gauche à droite, 8..1 de haut en bas.
Case caseNommee(const char *nom)
{
    // Reads just two characters and checks no range, so it can be pointed into the middle of a
    // longer text such as "B1-A3".
    return {nom[0] - 'A', '8' - nom[1]};
}

// Inverse of caseNommee: (3, 4) gives 'A' + 3 = 'D' and '8' - 4 = '4', so "D4".
std::string nomDe(Case c)
{
    return std::string(1, char('A' + c.colonne)) + char('8' - c.ligne);
}

// Has to be tested before reading a square computed by adding an offset, since the board arrays
// have no border.
bool surPlateau(int colonne, int ligne)
{
    return colonne >= 0 && colonne < nombreCases && ligne >= 0 && ligne < nombreCases;
}

Plateau plateauVide()
{
    Plateau p;
    // Sets both characters of each square, because a rule may look at the colour or at the piece
    // letter to decide whether a square is free.
    std::memset(p.cases, vide, sizeof p.cases);
    return p;
}

// Pièces écrites "BT A3" : couleur, pièce, espace, case.
Plateau position(std::initializer_list<const char *> pieces)
{
    // Squares not named stay empty. If two texts name the same square, the later one overwrites
    // the earlier.
    Plateau p = plateauVide();
    for (const char *piece : pieces)
    {
        // Skips colour, piece and space: "BT A3" + 3 is "A3", which becomes (0, 5). The offset is
        // fixed, so the text must keep exactly this layout.
        const Case c = caseNommee(piece + 3);
        p.cases[c.colonne][c.ligne][0] = piece[0];
        p.cases[c.colonne][c.ligne][1] = piece[1];
    }
    return p;
}

Plateau positionDepart()
{
    // The pieces must be placed before the copy, which takes the content of the global board as it
    // stands at that moment.
    placePiecesDepart();
    Plateau p;
    std::memcpy(p.cases, echiquier, sizeof p.cases);
    return p;
}

// Unpacks two named squares into the four integers a rule expects and returns its raw answer,
// permis or refuse.
int demande(Regle regle, const Plateau &p, Case depart, Case arrivee)
{
    return regle(depart.colonne, depart.ligne, arrivee.colonne, arrivee.ligne, p.cases);
}

// Toutes les arrivées que la règle permet depuis une case.
std::set<Case> arriveesPermises(Regle regle, const Plateau &p, Case depart)
{
    // Asks the rule about the 64 squares, the departure included, so a rule that accepted a move
    // of zero length would show up here as an extra arrival.
    std::set<Case> arrivees;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
            if (demande(regle, p, depart, {colonne, ligne}) == permis)
                arrivees.insert({colonne, ligne});
    return arrivees;
}

// Writes a space after each name, the last one included, so expected texts must end with a space
// too. An empty set gives an empty text. Two sets of board squares are equal exactly when their
// texts are, and the text reads better in a failure message.
std::string liste(const std::set<Case> &cases)
{
    std::string texte;
    for (Case c : cases)
        texte += nomDe(c) + " ";
    return texte;
}

// ---------------------------------------------------------------------------
// Plateaux tirés au hasard, graine fixe : chaque case vide ou couleur + pièce.

constexpr char lettresPiece[] = {tour, cavalier, fou, dame, roi, pion};

// Each test creates its own instance and so starts from the same seed, whatever tests ran before
// it. The number and order of draws matter: adding one draw shifts everything drawn afterwards.
// The distribution's algorithm is left to the standard library, so boards may differ from one
// library to another.
struct Hasard
{
    std::mt19937 generateur{20240611u};

    // Both bounds are included: entre(0, 7) can give 0 as well as 7.
    int entre(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(generateur); }

    void remplitCase(char cellule[2])
    {
        // A single draw decides both occupancy and piece: 0 to 5 is an index into lettresPiece, 6
        // to 11 means empty. A draw of 3 gives a queen, a draw of 8 an empty square.
        const int tirage = entre(0, 11); // à peu près une case sur deux occupée
        if (tirage >= 6)
        {
            // Both characters are written even for an empty square, because the cell may be
            // uninitialised or still hold an earlier piece.
            cellule[0] = vide;
            cellule[1] = vide;
            return;
        }
        // The colour takes a second draw, made just for occupied squares. The index used on the
        // next line is below 6 here, thanks to the return above.
        cellule[0] = entre(0, 1) ? blancs : noirs;
        cellule[1] = lettresPiece[tirage];
    }

    Plateau plateau()
    {
        // Left uninitialised on purpose of speed or not, it is complete on return because the
        // loops fill each of the 64 cells.
        Plateau p;
        for (auto &colonne : p.cases)
            for (auto &cellule : colonne)
                remplitCase(cellule);
        return p;
    }

    // Une pièce quelconque de l'un ou l'autre camp sur la case.
    void placePiece(Plateau &p, Case c)
    {
        p.cases[c.colonne][c.ligne][0] = entre(0, 1) ? blancs : noirs;
        p.cases[c.colonne][c.ligne][1] = lettresPiece[entre(0, 5)];
    }

    // Values inside braces are evaluated from left to right, so the column is drawn before the
    // line and the sequence stays reproducible.
    Case uneCase() { return {entre(0, 7), entre(0, 7)}; }
};

// ---------------------------------------------------------------------------
// Générateur de coups indépendant des règles : on part de la pièce et on énumère
// ses arrivées, au lieu de juger un coup donné.

const std::vector<std::pair<int, int>> droites = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const std::vector<std::pair<int, int>> diagonales = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// The eight offsets that move two squares along one axis and one along the other, written as
// (column, line).
const std::vector<std::pair<int, int>> sautsCavalier = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                                        {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

// Takes the piece as a parameter and ignores the letter on the departure square, so each rule can
// be tried from any occupied square. Only the colour is read there, and it must be blancs or
// noirs: an empty departure would be treated as a camp of its own, with white as its adversary.
std::set<Case> arriveesAttendues(char piece, const Plateau &p, Case depart)
{
    std::set<Case> arrivees;
    const char camp = p.cases[depart.colonne][depart.ligne][0];
    const char adverse = camp == blancs ? noirs : blancs;
    auto couleur = [&](int c, int l) { return p.cases[c][l][0]; };

    // Walks each direction from the square next to the departure until the edge or the first
    // occupied square.
    auto rayons = [&](const std::vector<std::pair<int, int>> &directions) {
        for (auto [pc, pl] : directions)
            for (int c = depart.colonne + pc, l = depart.ligne + pl; surPlateau(c, l); c += pc, l += pl)
            {
                // The insertion comes before the stop, so an enemy piece is reached but not
                // passed. A white rook on A3 facing a piece on A6 gets A4, A5 and A6 if that piece
                // is black, but just A4 and A5 if it is white.
                if (couleur(c, l) != camp)
                    arrivees.insert({c, l});
                if (couleur(c, l) != vide)
                    break;
            }
    };
    // Looks at the landing square alone. Nothing in between is read, which is what lets a knight
    // pass over other pieces, and it suits the king's single steps as well.
    auto sauts = [&](const std::vector<std::pair<int, int>> &ecarts) {
        for (auto [ec, el] : ecarts)
        {
            const int c = depart.colonne + ec, l = depart.ligne + el;
            // The bounds test must come first, since it protects the board read to its right.
            if (surPlateau(c, l) && couleur(c, l) != camp)
                arrivees.insert({c, l});
        }
    };

    // A letter that matches no case leaves the set empty.
    switch (piece)
    {
    case tour: rayons(droites); break;
    case fou: rayons(diagonales); break;
    case dame:
        rayons(droites);
        rayons(diagonales);
        break;
    case cavalier: sauts(sautsCavalier); break;
    case roi:
    {
        // A copy, because the four straight directions are constant and the diagonals are appended
        // to it. The king is then handled as eight one-square jumps.
        auto tout = droites;
        tout.insert(tout.end(), diagonales.begin(), diagonales.end());
        sauts(tout);
    }
    break;
    case pion:
    {
        const int avance = camp == noirs ? 1 : -1;
        const int ligneInitiale = camp == noirs ? 1 : 6;
        const int c = depart.colonne, l = depart.ligne + avance;
        // On its last line a pawn would step to line -1 or 8. Leaving here gives it no move,
        // captures included.
        if (!surPlateau(c, l))
            break;
        if (couleur(c, l) == vide)
        {
            arrivees.insert({c, l});
            if (depart.ligne == ligneInitiale && couleur(c, l + avance) == vide)
                arrivees.insert({c, l + avance});
        }
        // Captures do not depend on the square ahead, but they need an enemy on the diagonal: an
        // empty square is not enough. The bounds test covers columns A and H, which have a
        // neighbour on one side only.
        for (int cote : {-1, 1})
            if (surPlateau(c + cote, l) && couleur(c + cote, l) == adverse)
                arrivees.insert({c + cote, l});
    }
    break;
    }
    return arrivees;
}

// ---------------------------------------------------------------------------
// Coup de longueur nulle

TEST(LongueurNulle, refuseParToutesLesReglesEtLaDame)
{
    Hasard hasard;
    // The random boards are added to the two fixed ones, so the refusal is checked with free,
    // blocked and crowded surroundings.
    std::vector<Plateau> plateaux = {plateauVide(), positionDepart()};
    for (int i = 0; i < 20; i++)
        plateaux.push_back(hasard.plateau());

    // The board is taken by value because the test overwrites it. Each visited square keeps the
    // last combination written, a black pawn, so the surroundings gradually fill up as the loops
    // advance.
    for (Plateau p : plateaux)
        for (int colonne = 0; colonne < nombreCases; colonne++)
            for (int ligne = 0; ligne < nombreCases; ligne++)
                for (char camp : {blancs, noirs})
                    for (const RegleNommee &r : regles)
                    {
                        p.cases[colonne][ligne][0] = camp;
                        p.cases[colonne][ligne][1] = r.piece;
                        EXPECT_EQ(r.regle(colonne, ligne, colonne, ligne, p.cases), refuse)
                            << r.nom << " " << camp << " sur " << nomDe({colonne, ligne});
                    }
}

// ---------------------------------------------------------------------------
// Pièce seule sur un plateau vide

struct Decompte
{
    const char *piece; // "BT" : couleur et pièce
    const char *depart;
    size_t attendu;
};

TEST(PieceSeule, nombreDArriveesPermises)
{
    // The counts follow from geometry. From D4 = (3, 4) a rook has 7 squares on its column and 7
    // on its line, so 14. A bishop has 4 up right and 3 in each other direction, so 13, and the
    // queen has 27. A white pawn on A8 is already on its last line, hence 0.
    const Decompte decomptes[] = {
        {"BT", "D4", 14},
        {"NT", "D4", 14},
        {"BF", "D4", 13},
        {"NF", "D4", 13},
        {"BD", "D4", 27},
        {"ND", "D4", 27},
        {"BC", "D4", 8},
        {"NC", "D4", 8},
        {"BR", "D4", 8},
        {"NR", "D4", 8},
        {"BP", "D4", 1},
        {"NP", "D4", 1},
        {"BT", "A8", 14},
        {"NT", "A8", 14},
        {"BF", "A8", 7},
        {"NF", "A8", 7},
        {"BD", "A8", 21},
        {"ND", "A8", 21},
        {"BC", "A8", 2},
        {"NC", "A8", 2},
        {"BR", "A8", 3},
        {"NR", "A8", 3},
        {"NP", "A8", 1},
        {"BP", "A8", 0},
        // Coins et bords opposés
        {"BF", "H1", 7},
        {"BC", "H1", 2},
        {"NR", "H1", 3},
        {"BR", "E1", 5},
        {"BC", "B1", 3},
        {"NF", "E4", 13},
        {"ND", "H8", 21},
        {"NC", "G6", 6},
    };
    for (const Decompte &d : decomptes)
    {
        const Case depart = caseNommee(d.depart);
        // The temporary string lives until the end of this statement, which is long enough because
        // position copies the characters into the board.
        const Plateau p = position({(std::string(d.piece) + " " + d.depart).c_str()});
        const auto arrivees = arriveesPermises(regleDe(d.piece[1]), p, depart);
        EXPECT_EQ(arrivees.size(), d.attendu) << d.piece << " en " << d.depart << " : " << liste(arrivees);
    }
}

TEST(PieceSeule, tourPartoutQuatorze)
{
    // With no other piece present, a rook reaches 7 squares on its column and 7 on its line from
    // each of the 64 squares, so the count does not depend on where it stands.
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            Plateau p = plateauVide();
            p.cases[colonne][ligne][0] = noirs;
            p.cases[colonne][ligne][1] = tour;
            EXPECT_EQ(arriveesPermises(deplacementTour, p, {colonne, ligne}).size(), 14u) << nomDe({colonne, ligne});
        }
}

struct Destinations
{
    const char *piece;    // "NP D4"
    const char *arrivees; // noms séparés par des espaces, dans l'ordre (colonne, ligne)
};

TEST(PieceSeule, arriveesExactes)
{
    // Texts are compared character by character with the output of liste, hence the trailing space
    // and the order by column, then from rank 8 down to rank 1: "D4 D3 " for the white pawn, not
    // "D3 D4 ".
    const Destinations cas[] = {
        {"NP D4", "D3 "}, // le pion noir descend
        {"BP D4", "D5 "}, // le pion blanc monte
        {"NP A8", "A7 "},
        {"NP D7", "D6 D5 "}, // double pas depuis la ligne 1
        {"BP D2", "D4 D3 "}, // double pas depuis la ligne 6
        {"NC A8", "B6 C7 "},
        {"BR A8", "A7 B8 B7 "},
        {"NF A8", "B7 C6 D5 E4 F3 G2 H1 "},
        {"BT H8", "A8 B8 C8 D8 E8 F8 G8 H7 H6 H5 H4 H3 H2 H1 "},
    };
    for (const Destinations &d : cas)
    {
        const Case depart = caseNommee(d.piece + 3);
        const auto arrivees = arriveesPermises(regleDe(d.piece[1]), position({d.piece}), depart);
        EXPECT_EQ(liste(arrivees), d.arrivees) << d.piece;
    }
}

// ---------------------------------------------------------------------------
// Position de départ : vingt coups par camp

std::set<std::pair<Case, Case>> coupsDuCamp(const Plateau &p, char camp)
{
    // Collects (departure, arrival) pairs for one colour, choosing the rule from the letter on
    // each square. What the rules permit is taken as is, with no extra filter for check.
    std::set<std::pair<Case, Case>> coups;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            if (p.cases[colonne][ligne][0] != camp)
                continue;
            for (Case arrivee : arriveesPermises(regleDe(p.cases[colonne][ligne][1]), p, {colonne, ligne}))
                coups.insert({{colonne, ligne}, arrivee});
        }
    return coups;
}

std::set<std::pair<Case, Case>> coupsNommes(std::initializer_list<const char *> noms)
{
    std::set<std::pair<Case, Case>> coups;
    // The first name is read at offset 0 and the second at offset 3, after the two characters of
    // the first and the dash.
    for (const char *nom : noms) // "B1-A3"
        coups.insert({caseNommee(nom), caseNommee(nom + 3)});
    return coups;
}

TEST(PositionDepart, vingtCoupsPourLesBlancs)
{
    const auto attendus = coupsNommes({
        "A2-A3", "A2-A4", "B2-B3", "B2-B4", "C2-C3", "C2-C4", "D2-D3", "D2-D4", "E2-E3", "E2-E4",
        "F2-F3", "F2-F4", "G2-G3", "G2-G4", "H2-H3", "H2-H4", "B1-A3", "B1-C3", "G1-F3", "G1-H3",
    });
    // A set silently drops duplicates, so this catches a move typed twice in the list before it is
    // compared with the rules.
    ASSERT_EQ(attendus.size(), 20u);
    EXPECT_EQ(coupsDuCamp(positionDepart(), blancs), attendus);
    // Les cavaliers en coordonnées : (1, 7) vers (0, 5) et (2, 5), (6, 7) vers (5, 5) et (7, 5).
    EXPECT_EQ(caseNommee("B1"), (Case{1, 7}));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(caseNommee("H3"), (Case{7, 5}));
}

TEST(PositionDepart, vingtCoupsPourLesNoirs)
{
    // Sixteen pawn moves, a single and a double step for each of the eight pawns, plus two jumps
    // for each of the two knights.
    const auto attendus = coupsNommes({
        "A7-A6", "A7-A5", "B7-B6", "B7-B5", "C7-C6", "C7-C5", "D7-D6", "D7-D5", "E7-E6", "E7-E5",
        "F7-F6", "F7-F5", "G7-G6", "G7-G5", "H7-H6", "H7-H5", "B8-A6", "B8-C6", "G8-F6", "G8-H6",
    });
    EXPECT_EQ(coupsDuCamp(positionDepart(), noirs), attendus);
}

// ---------------------------------------------------------------------------
// Cas particuliers : (position, règle, départ, arrivée, réponse attendue)

struct Coup
{
    const char *sujet;
    Plateau plateau;
    // Chooses the rule to question. It is given separately from the board, so it has to agree with
    // the piece placed on the departure square for the case to mean what its subject says.
    char piece;
    const char *depart;
    const char *arrivee;
    int attendu;
};

// Uses EXPECT rather than ASSERT, so one wrong answer does not hide the following cases. The
// subject and the move identify the failing row.
void verifie(const std::vector<Coup> &coups)
{
    for (const Coup &c : coups)
        EXPECT_EQ(demande(regleDe(c.piece), c.plateau, caseNommee(c.depart), caseNommee(c.arrivee)), c.attendu)
            << c.sujet << " : " << c.piece << " " << c.depart << "-" << c.arrivee;
}

TEST(Lignes, tourEtFou)
{
    // Obstacles are placed by coordinates. From A3 (0, 5) to A8 (0, 0) the rook crosses A6 (0, 2),
    // so A8 is refused while A6 itself is a capture. From H1 (7, 7) to A8 (0, 0) the bishop
    // crosses D5 (3, 3) and B7 (1, 1), and either one blocks it whatever its colour.
    verifie({
        {"prise au bout de la colonne", position({"BT A3", "NP A8"}), tour, "A3", "A8", permis},
        {"pion noir en travers", position({"BT A3", "NP A6"}), tour, "A3", "A8", refuse},
        {"prise du pion en travers", position({"BT A3", "NP A6"}), tour, "A3", "A6", permis},
        {"au-delà d'une pièce adverse", position({"BT A3", "NP A6"}), tour, "A3", "A7", refuse},
        {"au-delà d'une pièce à soi", position({"BT A1", "BP A2"}), tour, "A1", "A3", refuse},
        {"arrivée sur une pièce à soi", position({"BT A1", "BP A4"}), tour, "A1", "A4", refuse},
        {"jusqu'à la pièce à soi", position({"BT A1", "BP A4"}), tour, "A1", "A3", permis},
        {"prise sur le bord droit", position({"NT D4", "BC H4"}), tour, "D4", "H4", permis},
        {"prise sur le bord gauche", position({"NT D4", "BC A4"}), tour, "D4", "A4", permis},
        {"prise sur le bord haut", position({"NT D4", "BC D8"}), tour, "D4", "D8", permis},
        {"prise sur le bord bas", position({"NT D4", "BC D1"}), tour, "D4", "D1", permis},
        {"prise du roi adverse", position({"NT D4", "BR D1"}), tour, "D4", "D1", permis},
        {"pièce derrière l'arrivée", position({"BT D4", "BP D7"}), tour, "D4", "D6", permis},
        {"tour en diagonale", position({"BT D4"}), tour, "D4", "F6", refuse},
        {"tour en L", position({"BT D4"}), tour, "D4", "E6", refuse},

        {"grande diagonale", position({"NF H1", "BP A8"}), fou, "H1", "A8", permis},
        {"grande diagonale barrée", position({"NF H1", "BP A8", "BC D5"}), fou, "H1", "A8", refuse},
        {"barrée par une pièce à soi", position({"NF H1", "BP A8", "NC B7"}), fou, "H1", "A8", refuse},
        {"grande diagonale sur soi", position({"NF H1", "NP A8"}), fou, "H1", "A8", refuse},
        {"prise vers le haut à droite", position({"BF D4", "NP H8"}), fou, "D4", "H8", permis},
        {"prise vers le bas à droite", position({"BF D4", "NP G1"}), fou, "D4", "G1", permis},
        {"prise vers le bas à gauche", position({"BF D4", "NP A1"}), fou, "D4", "A1", permis},
        {"prise vers le haut à gauche", position({"BF D4", "NP A7"}), fou, "D4", "A7", permis},
        {"au-delà d'une pièce adverse", position({"BF D4", "NP F6"}), fou, "D4", "G7", refuse},
        {"fou tout droit", position({"BF D4"}), fou, "D4", "D6", refuse},
        {"fou hors diagonale", position({"BF D4"}), fou, "D4", "F5", refuse},

        {"dame en diagonale", position({"BD D4"}), dame, "D4", "G7", permis},
        {"dame tout droit", position({"BD D4"}), dame, "D4", "D8", permis},
        {"dame en L", position({"BD D4"}), dame, "D4", "E2", refuse},
        {"dame barrée en diagonale", position({"BD D4", "NP E5"}), dame, "D4", "F6", refuse},
        {"dame barrée en colonne", position({"BD D4", "BP D6"}), dame, "D4", "D7", refuse},
    });
}

TEST(Sauts, cavalierEtRoi)
{
    // Cavalier enfermé par ses propres pions : il saute par-dessus.
    const Plateau enferme = position({"BC D4", "BP C3", "BP D3", "BP E3", "BP C4", "BP E4", "BP C5", "BP D5", "BP E5"});
    // The rules judge movement alone. A king may step next to or onto the other king, or onto E5
    // although the rook on A5 commands that line, and a king can be captured like another piece.
    // Castling shapes are refused because they cross two columns.
    verifie({
        {"saut par-dessus", enferme, cavalier, "D4", "E6", permis},
        {"saut par-dessus", enferme, cavalier, "D4", "B3", permis},
        {"prise", position({"NC D4", "BF F5"}), cavalier, "D4", "F5", permis},
        {"prise du roi", position({"NC D4", "BR C2"}), cavalier, "D4", "C2", permis},
        {"sur soi", position({"NC D4", "NF F5"}), cavalier, "D4", "F5", refuse},
        {"deux en diagonale", position({"NC D4"}), cavalier, "D4", "F6", refuse},
        {"deux tout droit", position({"NC D4"}), cavalier, "D4", "D6", refuse},
        {"trois et un", position({"NC D4"}), cavalier, "D4", "G5", refuse},
        {"un pas", position({"NC D4"}), cavalier, "D4", "D5", refuse},

        {"sur l'autre roi", position({"BR E4", "NR E5"}), roi, "E4", "E5", permis},
        {"prise en diagonale", position({"NR E4", "BT F3"}), roi, "E4", "F3", permis},
        {"sur soi", position({"NR E4", "NT F3"}), roi, "E4", "F3", refuse},
        {"forme du roque", position({"BR E1", "BT H1"}), roi, "E1", "G1", refuse},
        {"forme du grand roque", position({"BR E1", "BT A1"}), roi, "E1", "C1", refuse},
        {"une colonne, deux lignes", position({"BR E4"}), roi, "E4", "F6", refuse},
        {"deux lignes", position({"BR E4"}), roi, "E4", "E2", refuse},
        {"sur une case attaquée", position({"BR E4", "NT A5"}), roi, "E4", "E5", permis},
    });
}

TEST(Pion, pasEtDoublePas)
{
    // The same board is often asked about both the single and the double step, to tell which
    // square blocks. With a piece on E5, the black pawn on E7 may still go to E6 but not to E5.
    // With a piece on E6, both are refused.
    verifie({
        // Pion noir en E7 = (4, 1)
        {"case devant occupée (noir)", position({"NP E7", "NC E6"}), pion, "E7", "E6", refuse},
        {"case devant occupée (noir)", position({"NP E7", "NC E6"}), pion, "E7", "E5", refuse},
        {"case devant occupée (blanc)", position({"NP E7", "BC E6"}), pion, "E7", "E6", refuse},
        {"case devant occupée (blanc)", position({"NP E7", "BC E6"}), pion, "E7", "E5", refuse},
        {"cavalier à soi deux cases devant", position({"NP E7", "NC E5"}), pion, "E7", "E5", refuse},
        {"cavalier à soi deux cases devant", position({"NP E7", "NC E5"}), pion, "E7", "E6", permis},
        {"double pas libre (noir)", position({"NP E7"}), pion, "E7", "E5", permis},
        {"double pas hors ligne de départ", position({"NP E6"}), pion, "E6", "E4", refuse},
        {"triple pas", position({"NP E7"}), pion, "E7", "E4", refuse},
        // Pion blanc en E2 = (4, 6)
        {"pièce deux cases devant (noire)", position({"BP E2", "NF E4"}), pion, "E2", "E4", refuse},
        {"pièce deux cases devant (noire)", position({"BP E2", "NF E4"}), pion, "E2", "E3", permis},
        {"pièce deux cases devant (blanche)", position({"BP E2", "BF E4"}), pion, "E2", "E4", refuse},
        {"pièce deux cases devant (blanche)", position({"BP E2", "BF E4"}), pion, "E2", "E3", permis},
        {"case devant occupée (blanc)", position({"BP E2", "NF E3"}), pion, "E2", "E3", refuse},
        {"case devant occupée (blanc)", position({"BP E2", "NF E3"}), pion, "E2", "E4", refuse},
        {"double pas libre (blanc)", position({"BP E2"}), pion, "E2", "E4", permis},
        {"double pas hors ligne de départ", position({"BP E3"}), pion, "E3", "E5", refuse},
        // Chaque camp garde son sens et sa ligne de départ.
        {"blanc sur la ligne de départ noire", position({"BP E7"}), pion, "E7", "E5", refuse},
        {"blanc sur la ligne de départ noire", position({"BP E7"}), pion, "E7", "E8", permis},
        {"noir sur la ligne de départ blanche", position({"NP E2"}), pion, "E2", "E4", refuse},
        {"noir sur la ligne de départ blanche", position({"NP E2"}), pion, "E2", "E1", permis},
        {"double pas en arrière (noir)", position({"NP E5"}), pion, "E5", "E7", refuse},
        {"double pas en arrière (blanc)", position({"BP E4"}), pion, "E4", "E2", refuse},
    });
}

TEST(Pion, prisesEtCoupsInterdits)
{
    // The same move changes answer with the content of the arrival: D4 to E5 is refused when E5 is
    // empty or holds a white piece, and permitted when it holds a black one. Straight ahead it is
    // the reverse, since an enemy there blocks the pawn.
    verifie({
        {"tout droit sur l'adversaire", position({"BP D4", "NP D5"}), pion, "D4", "D5", refuse},
        {"tout droit sur l'adversaire", position({"NP D5", "BP D4"}), pion, "D5", "D4", refuse},
        {"diagonale libre", position({"BP D4"}), pion, "D4", "E5", refuse},
        {"diagonale libre", position({"NP D4"}), pion, "D4", "C3", refuse},
        {"prise à droite (blanc)", position({"BP D4", "NC E5"}), pion, "D4", "E5", permis},
        {"prise à gauche (blanc)", position({"BP D4", "NC C5"}), pion, "D4", "C5", permis},
        {"prise à droite (noir)", position({"NP D4", "BC E3"}), pion, "D4", "E3", permis},
        {"prise à gauche (noir)", position({"NP D4", "BC C3"}), pion, "D4", "C3", permis},
        {"prise du roi", position({"NP D4", "BR C3"}), pion, "D4", "C3", permis},
        {"prise sur le bord", position({"BP B2", "NT A3"}), pion, "B2", "A3", permis},
        {"diagonale sur soi", position({"BP D4", "BC E5"}), pion, "D4", "E5", refuse},
        {"diagonale sur soi", position({"NP D4", "NC C3"}), pion, "D4", "C3", refuse},
        {"prise en arrière", position({"BP D4", "NC E3"}), pion, "D4", "E3", refuse},
        {"prise en arrière", position({"NP D4", "BC C5"}), pion, "D4", "C5", refuse},
        {"recul", position({"BP D4"}), pion, "D4", "D3", refuse},
        {"recul", position({"NP D4"}), pion, "D4", "D5", refuse},
        {"de côté", position({"BP D4"}), pion, "D4", "E4", refuse},
        {"prise de côté", position({"BP D4", "NC C4"}), pion, "D4", "C4", refuse},
        {"prise à deux colonnes", position({"BP D4", "NC F5"}), pion, "D4", "F5", refuse},
        {"double pas en diagonale", position({"BP D2", "NC F4"}), pion, "D2", "F4", refuse},
    });
}

TEST(Pion, aucunCoupSurLaDerniereLigne)
{
    // Le pion entouré de pièces adverses, toutes les arrivées essayées.
    for (char camp : {blancs, noirs})
    {
        const int ligneDuBout = camp == blancs ? 0 : 7;
        for (int colonne = 0; colonne < nombreCases; colonne++)
        {
            Plateau p = plateauVide();
            for (auto &col : p.cases)
                for (auto &cellule : col)
                {
                    cellule[0] = lettreAdversaire(camp);
                    cellule[1] = cavalier;
                }
            // Written after the fill, which covered this square with an enemy knight as well.
            p.cases[colonne][ligneDuBout][0] = camp;
            p.cases[colonne][ligneDuBout][1] = pion;
            EXPECT_TRUE(arriveesPermises(deplacementPion, p, {colonne, ligneDuBout}).empty())
                << camp << " en " << nomDe({colonne, ligneDuBout});
            // Sur un plateau vide aussi.
            Plateau seul = plateauVide();
            seul.cases[colonne][ligneDuBout][0] = camp;
            seul.cases[colonne][ligneDuBout][1] = pion;
            EXPECT_TRUE(arriveesPermises(deplacementPion, seul, {colonne, ligneDuBout}).empty());
        }
    }
}

TEST(Dame, fouPuisTour)
{
    // D4 is (3, 4). G7 (6, 1) lies three columns and three lines away, so the bishop rule answers.
    // D8 (3, 0) keeps the column, so the rook rule has to be asked. E2 (4, 6) is a knight's jump
    // that neither accepts.
    const Plateau p = position({"BD D4"});
    EXPECT_EQ(deplacementFou(3, 4, 6, 1, p.cases), permis); // G7 par le fou
    EXPECT_EQ(regleDame(3, 4, 6, 1, p.cases), permis);
    EXPECT_EQ(deplacementFou(3, 4, 3, 0, p.cases), refuse);  // D8 : le fou refuse,
    EXPECT_EQ(deplacementTour(3, 4, 3, 0, p.cases), permis); // la tour accepte
    EXPECT_EQ(regleDame(3, 4, 3, 0, p.cases), permis);
    EXPECT_EQ(regleDame(3, 4, 4, 6, p.cases), refuse); // E2 : ni l'un ni l'autre
}

// ---------------------------------------------------------------------------
// Case de départ sans pièce : toujours refusé, quelle que soit l'arrivée.

TEST(DepartSansCamp, refuseParToutesLesRegles)
{
    Hasard hasard;
    for (int essai = 0; essai < 200; essai++)
    {
        Plateau p = hasard.plateau();
        const Case depart = hasard.uneCase();
        // Case vide, ou lettre de pièce sans couleur : aucune n'a de camp.
        p.cases[depart.colonne][depart.ligne][0] = vide;
        // Odd trials leave the square fully empty. Even ones keep a piece letter without a colour
        // and cycle through the six: trial 0 gives the rook, 2 the knight, 10 the pawn, and 12 the
        // rook again.
        p.cases[depart.colonne][depart.ligne][1] = essai % 2 ? vide : lettresPiece[essai / 2 % 6];
        for (const RegleNommee &r : regles)
            EXPECT_TRUE(arriveesPermises(r.regle, p, depart).empty()) << r.nom << " depuis " << nomDe(depart);
    }
    // Même sur un plateau vide, où toute arrivée est libre.
    for (const RegleNommee &r : regles)
        EXPECT_TRUE(arriveesPermises(r.regle, plateauVide(), {3, 4}).empty()) << r.nom;
}

// ---------------------------------------------------------------------------
// Propriétés sur des plateaux tirés au hasard

TEST(Proprietes, chaqueRegleSuitLeGenerateurDeCoups)
{
    Hasard hasard;
    // Counts the permitted arrivals met, so that the test cannot pass merely because both sides
    // kept returning empty sets.
    int permisVus = 0;
    for (int essai = 0; essai < 300; essai++)
    {
        const Plateau p = hasard.plateau();
        for (int colonne = 0; colonne < nombreCases; colonne++)
            for (int ligne = 0; ligne < nombreCases; ligne++)
            {
                // The expected-move generator needs a camp on the departure square, so empty
                // squares are skipped here. They have their own test above.
                if (p.cases[colonne][ligne][0] == vide)
                    continue;
                // All six rules are tried from each occupied square, whatever piece stands there,
                // since only the colour of the departure matters. This gives far more positions
                // per board than judging each piece by its own rule.
                for (const RegleNommee &r : regles)
                {
                    const auto obtenues = arriveesPermises(r.regle, p, {colonne, ligne});
                    const auto attendues = arriveesAttendues(r.piece, p, {colonne, ligne});
                    permisVus += static_cast<int>(obtenues.size());
                    ASSERT_EQ(liste(obtenues), liste(attendues))
                        << r.nom << " " << p.cases[colonne][ligne][0] << " en " << nomDe({colonne, ligne}) << " (essai "
                        << essai << ")";
                }
            }
    }
    EXPECT_GT(permisVus, 10000); // les plateaux tirés laissent bien des coups possibles
}

TEST(Proprietes, dameEgaleUnionDuFouEtDeLaTour)
{
    Hasard hasard;
    for (int essai = 0; essai < 300; essai++)
    {
        Plateau p = hasard.plateau();
        const Case depart = hasard.uneCase();
        // The drawn square may be empty, in which case each rule would refuse everything and the
        // comparison would prove nothing. Placing a piece guarantees a colour.
        hasard.placePiece(p, depart);
        const auto parFou = arriveesPermises(deplacementFou, p, depart);
        const auto parTour = arriveesPermises(deplacementTour, p, depart);
        // If the size of the union equals the sum of the two sizes, no arrival was in both sets.
        // That is what the second assertion below uses.
        std::set<Case> reunion = parFou;
        reunion.insert(parTour.begin(), parTour.end());
        ASSERT_EQ(liste(arriveesPermises(regleDame, p, depart)), liste(reunion)) << "essai " << essai;
        // Aucun coup commun : l'ordre des deux questions ne change rien.
        ASSERT_EQ(reunion.size(), parFou.size() + parTour.size());
        // Et c'est bien le déplacement d'une dame.
        ASSERT_EQ(liste(reunion), liste(arriveesAttendues(dame, p, depart))) << "essai " << essai;
    }
}

// Cases strictement entre départ et arrivée sur une même ligne droite ou diagonale.
std::vector<Case> casesEntre(Case depart, Case arrivee)
{
    const int ec = arrivee.colonne - depart.colonne, el = arrivee.ligne - depart.ligne;
    std::vector<Case> entre;
    // Without this exit the walk below could step past the arrival and never end: for a jump of
    // (1, 2) the step would be (1, 1), which never lands on the target.
    if (!(ec == 0 || el == 0 || ec == el || ec == -el))
        return entre;
    // Reduces each difference to its sign, -1, 0 or 1. From D4 to G7 the differences 3 and -3 give
    // the step (1, -1), and the walk collects E5 and F6.
    const int pc = (ec > 0) - (ec < 0), pl = (el > 0) - (el < 0);
    // Starts one step after the departure and stops before the arrival, so neither is included.
    // Neighbouring squares give an empty list, and so does an arrival equal to the departure,
    // where the step is (0, 0) and the loop ends at once.
    for (Case c{depart.colonne + pc, depart.ligne + pl}; !(c == arrivee); c.colonne += pc, c.ligne += pl)
        entre.push_back(c);
    return entre;
}

// Les cases qu'une règle a le droit de lire pour un coup donné (hors départ et arrivée).
std::vector<Case> cheminLu(char piece, Case depart, Case arrivee)
{
    // Knight and king depend on no intermediate square, nor does a pawn changing column. A pawn on
    // its own column falls through to casesEntre, so the double step E7-E5 depends on E6. The list
    // follows alignment and not the shape of the piece's move: for a rook asked about D4-F6 it
    // still contains E5, which merely leaves that square unscrambled.
    if (piece == cavalier || piece == roi)
        return {};
    if (piece == pion && depart.colonne != arrivee.colonne)
        return {};
    return casesEntre(depart, arrivee);
}

TEST(Proprietes, lesCasesHorsDuCheminNeComptentPas)
{
    Hasard hasard;
    // Both answers are counted, because a test that met only refusals would say nothing about
    // permitted moves, and the reverse.
    int permisVus = 0, refusVus = 0;
    for (int essai = 0; essai < 200; essai++)
    {
        Plateau p = hasard.plateau();
        const Case depart = hasard.uneCase();
        hasard.placePiece(p, depart);
        for (const RegleNommee &r : regles)
            for (int colonne = 0; colonne < nombreCases; colonne++)
                for (int ligne = 0; ligne < nombreCases; ligne++)
                {
                    const Case arrivee{colonne, ligne};
                    const int reponse = demande(r.regle, p, depart, arrivee);
                    (reponse == permis ? permisVus : refusVus)++;

                    // Departure and arrival are added here because cheminLu leaves them out. These
                    // squares are the ones kept intact in the variants.
                    std::set<Case> chemin = {depart, arrivee};
                    for (Case c : cheminLu(r.piece, depart, arrivee))
                        chemin.insert(c);
                    for (int variante = 0; variante < 4; variante++)
                    {
                        // Each variant starts again from the original board, so the squares on the
                        // path keep the values that produced the reference answer.
                        Plateau autre = p;
                        for (int c = 0; c < nombreCases; c++)
                            for (int l = 0; l < nombreCases; l++)
                                if (!chemin.count({c, l}))
                                    hasard.remplitCase(autre.cases[c][l]);
                        // La lettre de pièce du départ n'est pas lue non plus.
                        autre.cases[depart.colonne][depart.ligne][1] = lettresPiece[hasard.entre(0, 5)];
                        // The colour of the departure is still the original one here: just its
                        // piece letter was redrawn.
                        ASSERT_EQ(demande(r.regle, autre, depart, arrivee), reponse)
                            << r.nom << " " << nomDe(depart) << "-" << nomDe(arrivee) << " (essai " << essai << ")";
                    }
                }
    }
    EXPECT_GT(permisVus, 1000);
    EXPECT_GT(refusVus, 1000);
}

// Chaque règle ne lit que certains caractères des cases de son chemin :
// on brouille tous les autres, quitte à écrire des cases incohérentes.
TEST(Proprietes, seulsLesCaracteresPrevusSontLus)
{
    // Nine letters, drawn below with entre(0, 8). Adding or removing one requires changing that
    // bound as well.
    constexpr char lettres[] = {vide, blancs, noirs, tour, cavalier, fou, dame, roi, pion};
    Hasard hasard;
    for (int essai = 0; essai < 200; essai++)
    {
        Plateau p = hasard.plateau();
        const Case depart = hasard.uneCase();
        hasard.placePiece(p, depart);
        for (const RegleNommee &r : regles)
            for (int colonne = 0; colonne < nombreCases; colonne++)
                for (int ligne = 0; ligne < nombreCases; ligne++)
                {
                    const Case arrivee{colonne, ligne};
                    // lu[c][l][k] : caractère que la règle peut lire.
                    bool lu[nombreCases][nombreCases][2] = {};
                    lu[depart.colonne][depart.ligne][0] = true;
                    // An obstacle must be recognised by its piece letter alone. The colour of
                    // these squares is scrambled, so a rule that tested colour to find a blocked
                    // path would fail here.
                    for (Case c : cheminLu(r.piece, depart, arrivee))
                        lu[c.colonne][c.ligne][1] = true; // entre les deux : la pièce seule
                    // Points to the two flags of the arrival square. When arrival and departure
                    // coincide, they are the same flags, and the colour already marked as readable
                    // stays so.
                    bool *arriveeLue = lu[colonne][ligne];
                    if (r.piece == cavalier || r.piece == roi)
                        arriveeLue[0] = true; // case à soi ?  NOLINT(bugprone-branch-clone) : même case lue que la
                                              // prise du pion, autre raison
                    else if (r.piece == pion && colonne == depart.colonne)
                        arriveeLue[1] = true; // case libre ?
                    else if (r.piece == pion)
                        arriveeLue[0] = true; // case adverse ?
                    else
                        arriveeLue[0] = arriveeLue[1] = true; // tour, fou, dame : les deux

                    // The reference answer is taken on the coherent board, before the copies are
                    // scrambled.
                    const int reponse = demande(r.regle, p, depart, arrivee);
                    for (int variante = 0; variante < 4; variante++)
                    {
                        // Scrambling works character by character, so it can produce a colour
                        // without a piece or a piece letter in the colour position. The answer
                        // must hold even then.
                        Plateau autre = p;
                        for (int c = 0; c < nombreCases; c++)
                            for (int l = 0; l < nombreCases; l++)
                                for (int k = 0; k < 2; k++)
                                    if (!lu[c][l][k])
                                        autre.cases[c][l][k] = lettres[hasard.entre(0, 8)];
                        ASSERT_EQ(demande(r.regle, autre, depart, arrivee), reponse)
                            << r.nom << " " << nomDe(depart) << "-" << nomDe(arrivee) << " (essai " << essai << ")";
                    }
                }
    }
}

TEST(Proprietes, aucuneRegleNEcritLePlateau)
{
    Hasard hasard;
    for (int essai = 0; essai < 60; essai++)
    {
        // Kept untouched as the reference. The rules receive a const board, and this also detects
        // a write made through a cast.
        const Plateau original = hasard.plateau();
        Plateau p = original;
        for (const RegleNommee &r : regles)
            for (int depart = 0; depart < 64; depart++)
                for (int arrivee = 0; arrivee < 64; arrivee++)
                {
                    // The answer is ignored, since only a side effect is looked for. Squares are
                    // numbered 0 to 63, column first: 28 gives 28 / 8 = 3 and 28 % 8 = 4, so D4.
                    r.regle(depart / 8, depart % 8, arrivee / 8, arrivee % 8, p.cases);
                    // Comparing after each call, rather than once per board, names the exact rule
                    // and move that changed something.
                    ASSERT_EQ(std::memcmp(p.cases, original.cases, sizeof p.cases), 0)
                        << r.nom << " " << nomDe({depart / 8, depart % 8}) << "-" << nomDe({arrivee / 8, arrivee % 8});
                }
    }
}

TEST(Proprietes, memeReponseQuelQueSoitLOrdreDesQuestions)
{
    // Sans état caché, reposer les questions à l'envers redonne les mêmes réponses.
    Hasard hasard;
    const Plateau p = hasard.plateau();
    // A move is packed as four base-8 digits: departure column, departure line, arrival column,
    // arrival line. D4-G7 is 3 * 512 + 4 * 64 + 6 * 8 + 1 = 1841, and the divisions give back 3,
    // 4, 6 and 1.
    std::vector<int> aLEndroit;
    for (const RegleNommee &r : regles)
        for (int coup = 0; coup < 64 * 64; coup++)
            aLEndroit.push_back(r.regle(coup / 512, coup / 64 % 8, coup / 8 % 8, coup % 8, p.cases));
    // Starts one past the last answer and is decremented before each read. The loops below must
    // mirror the first pass exactly, rules and moves both reversed, for question and stored answer
    // to stay paired.
    size_t i = aLEndroit.size();
    // The counter is a signed int so that it can reach -1 and end the loop. An unsigned one would
    // wrap around and the condition would hold forever.
    for (int n = std::size(regles) - 1; n >= 0; n--)
        for (int coup = 64 * 64 - 1; coup >= 0; coup--)
            ASSERT_EQ(regles[n].regle(coup / 512, coup / 64 % 8, coup / 8 % 8, coup % 8, p.cases), aLEndroit[--i]);
}

} // namespace
