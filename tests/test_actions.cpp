// Actions de la souris : choix d'une case (clic gauche) et coup joué (clic droit),
// menées par l'aiguillage des événements, sans fenêtre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "etatJeu.h"

namespace {

// Les deux messages d'un clic droit mal placé, en Latin-1.
const std::string messageSansSelection = "Selectionnez d'abord une pi\xe8"
                                         "ce \xe0"
                                         " d\xe9"
                                         "placer avec le clic gauche";
// The literals are cut after an escape because a hexadecimal escape swallows the hex digits that
// follow it: written in one piece, "\xe9chiquier" would read the c as part of the escape.
const std::string messageHorsEchiquier = "D\xe9"
                                         "placez vous dans l'\xe9"
                                         "chiquier !";

// Same numbering as SDL's left, middle and right buttons; the values go straight into the event's
// button field.
constexpr Uint8 boutonGauche = 1;
constexpr Uint8 boutonMilieu = 2;
constexpr Uint8 boutonDroit = 3;

// A position in window pixels, with y growing downwards.
struct Point
{
    int x, y;
};

// Indices into echiquier, column first. Kept apart from Point so that a pixel position cannot be
// passed where a square is expected.
struct Case
{
    int colonne, ligne;
};

// "e4" -> colonne 4, ligne 4 (la ligne 0 est la rangée 8).
Case caseNommee(const char *nom)
{
    // "a8" gives (0, 0) and "h1" gives (7, 7). Nothing is checked: the letter must lie in a-h and
    // the digit in 1-8, since callers index echiquier with the result.
    return {nom[0] - 'a', '8' - nom[1]};
}

// Coin haut gauche d'une case : 80 pixels de côté, sous la bande de 80 pixels.
Point coinCase(Case c)
{
    // e4 is (4, 4), so its corner is (320, 400). The 80 added to y skips the top band; a8
    // therefore starts at (0, 80). This is also the form in which the state is expected to store
    // the selection.
    return {80 * c.colonne, 80 * c.ligne + 80};
}

Point centreCase(const char *nom)
{
    const Point coin = coinCase(caseNommee(nom));
    // Half a square from the corner: e4 gives (360, 440), well away from the borders that other
    // tests probe on purpose.
    return {coin.x + 40, coin.y + 40};
}

std::string cellule(int colonne, int ligne)
{
    // The length is given explicitly because a square holds two characters, colour then piece,
    // with no terminator after them.
    return std::string(echiquier[colonne][ligne], 2);
}

std::string cellule(const char *nom)
{
    const Case c = caseNommee(nom);
    return cellule(c.colonne, c.ligne);
}

// Plateau décrit par des mots de quatre lettres : couleur, pièce, case ("BTa1 NRe8").
void posePlateau(const char *description)
{
    // Fills both characters of each square with the same byte, which is why an empty square later
    // compares equal to two spaces.
    std::memset(echiquier, vide, sizeof echiquier);
    // Each word must have exactly four characters: the loop advances by four without looking for
    // the end, so a shorter word would carry p past the terminator. "BTa1" writes 'B' and 'T' into
    // echiquier[0][7].
    for (const char *p = description; *p != '\0';)
    {
        if (*p == ' ')
        {
            // Separators are skipped one at a time, so several spaces in a row or a trailing one
            // do no harm.
            p++;
            continue;
        }
        const Case c = caseNommee(p + 2);
        echiquier[c.colonne][c.ligne][0] = p[0];
        echiquier[c.colonne][c.ligne][1] = p[1];
        p += 4;
    }
}

// Partie neuve sur la position de départ (plateau nul) ou sur un plateau décrit, trait donné.
void commencePartie(EtatJeu &etat, const char *plateau, int auxNoirs)
{
    // The state comes first and the turn last: a fresh state has White to move, so setting
    // auxNoirs before this call would lose the turn asked for.
    initialiseEtat(etat);
    if (plateau == nullptr)
        placePiecesDepart();
    else
        posePlateau(plateau);
    etat.auxNoirs = auxNoirs;
}

// Tout ce que les actions peuvent changer.
struct Photo
{
    // Must keep the dimensions of echiquier, because photo() copies sizeof echiquier bytes into
    // it. The message is not recorded here, so tests have to check it separately from
    // verifieInchange.
    char plateau[nombreCases][nombreCases][2];
    int selectionActive;
    int selectionX, selectionY;
    int auxNoirs;
    int roiBlancEnJeu, roiNoirEnJeu;
};

Photo photo(const EtatJeu &etat)
{
    Photo p;
    // echiquier is global and changed in place by a move, hence a real copy of the bytes rather
    // than a pointer to it.
    std::memcpy(p.plateau, echiquier, sizeof echiquier);
    p.selectionActive = etat.selectionActive;
    p.selectionX = etat.positionSelection.x;
    p.selectionY = etat.positionSelection.y;
    p.auxNoirs = etat.auxNoirs;
    p.roiBlancEnJeu = etat.roiBlancEnJeu;
    p.roiNoirEnJeu = etat.roiNoirEnJeu;
    return p;
}

// Compares both characters of a square, so a capture by the same kind of piece still counts
// through its colour. The result is in column order, not in departure then arrival order. A move
// gives two squares, whether or not it captures.
std::vector<Case> casesChangees(const Photo &avant)
{
    std::vector<Case> changees;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
            if (std::memcmp(avant.plateau[colonne][ligne], echiquier[colonne][ligne], 2) != 0)
                changees.push_back({colonne, ligne});
    return changees;
}

// Rien n'a bougé : plateau, sélection, trait et rois.
void verifieInchange(const Photo &avant, const EtatJeu &etat)
{
    // EXPECT rather than ASSERT, so one failure still lets the remaining fields be reported.
    EXPECT_TRUE(casesChangees(avant).empty());
    EXPECT_EQ(etat.selectionActive, avant.selectionActive);
    EXPECT_EQ(etat.positionSelection.x, avant.selectionX);
    EXPECT_EQ(etat.positionSelection.y, avant.selectionY);
    EXPECT_EQ(etat.auxNoirs, avant.auxNoirs);
    EXPECT_EQ(etat.roiBlancEnJeu, avant.roiBlancEnJeu);
    EXPECT_EQ(etat.roiNoirEnJeu, avant.roiNoirEnJeu);
}

std::string message(const EtatJeu &etat)
{
    // Building a std::string from a null pointer is undefined, so null becomes the marker
    // "(aucun)", which the tests also use as their expected value when no message is due.
    return etat.message == nullptr ? std::string("(aucun)") : std::string(etat.message);
}

// Builds a button release by hand and gives it directly to traiteEvenement, bypassing SDL's event
// queue. That is what lets the tests run without a window.
void relache(EtatJeu &etat, Uint8 bouton, int x, int y)
{
    // SDL_Event is a union: clearing it keeps bytes of the previous event, perhaps of another
    // kind, from showing through the fields not set below.
    etat.evenement = SDL_Event{};
    etat.evenement.type = SDL_MOUSEBUTTONUP;
    etat.evenement.button.type = SDL_MOUSEBUTTONUP;
    etat.evenement.button.button = bouton;
    etat.evenement.button.state = SDL_RELEASED;
    // The cast would turn -1 into 65535, so callers must pass coordinates from 0 upwards. A click
    // beyond the left or top edge cannot be expressed here.
    etat.evenement.button.x = static_cast<Uint16>(x);
    etat.evenement.button.y = static_cast<Uint16>(y);
    traiteEvenement(etat);
}

void relache(EtatJeu &etat, Uint8 bouton, Point p)
{
    relache(etat, bouton, p.x, p.y);
}

// Selects by a real left click, which also clears a pending message. An ASSERT leaves only this
// function, not the calling test, so after a failure here the test goes on and may report further
// errors. The void return type is required by ASSERT.
void choisit(EtatJeu &etat, const char *nom)
{
    relache(etat, boutonGauche, centreCase(nom));
    const Point coin = coinCase(caseNommee(nom));
    ASSERT_EQ(etat.selectionActive, 1) << nom;
    ASSERT_EQ(etat.positionSelection.x, coin.x) << nom;
    ASSERT_EQ(etat.positionSelection.y, coin.y) << nom;
}

// GoogleTest creates a new fixture, hence a new etat, for each test, but echiquier is shared by
// the whole program. SetUp must therefore put the board back, or a test would inherit the position
// left by the previous one.
class Actions : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        initialiseEtat(etat);
        placePiecesDepart();
    }

    EtatJeu etat;
};

// ---------------------------------------------------------------- choix d'une case

struct ClicGauche
{
    // Window pixels of the click. For a click that selects nothing, the expected column and row
    // are filled with zeros and not read.
    int x, y;
    bool choisie;
    int colonne, ligne; // case attendue quand choisie
};

TEST_F(Actions, clicGaucheBordsDuPlateau)
{
    // The board covers x 0 to 639 and y 80 to 719, and the table takes the pixels on both sides of
    // these limits: 639 is still column 7 while 640 is in the panel. (80, 160) is the first pixel
    // of column 1, row (160 - 80) / 80 = 1.
    const ClicGauche clics[] = {
        {639, 80, true, 7, 0},   {640, 80, false, 0, 0},  {1023, 400, false, 0, 0}, {0, 79, false, 0, 0},
        {0, 0, false, 0, 0},     {0, 80, true, 0, 0},     {79, 159, true, 0, 0},    {80, 160, true, 1, 1},
        {0, 719, true, 0, 7},    {639, 719, true, 7, 7},  {0, 720, false, 0, 0},    {300, 767, false, 0, 0},
        {639, 720, false, 0, 0}, {640, 719, false, 0, 0},
    };
    for (const ClicGauche &clic : clics)
    {
        SCOPED_TRACE(::testing::Message() << "clic gauche en (" << clic.x << ", " << clic.y << ")");
        // Une case déjà choisie, c3, pour voir ce que devient l'ancienne position.
        initialiseEtat(etat);
        placePiecesDepart();
        // c3 is column 2, row 5, so the stored position is (160, 480). None of the clicks in the
        // table falls on c3, so a selecting click that did nothing would be noticed.
        choisit(etat, "c3");
        const Photo avant = photo(etat);

        relache(etat, boutonGauche, clic.x, clic.y);

        if (clic.choisie)
        {
            EXPECT_EQ(etat.selectionActive, 1);
            EXPECT_EQ(etat.positionSelection.x, 80 * clic.colonne);
            EXPECT_EQ(etat.positionSelection.y, 80 * clic.ligne + 80);
        }
        else
        {
            // A click off the board clears the flag but leaves the coordinates, so
            // positionSelection means something only while selectionActive is 1.
            EXPECT_EQ(etat.selectionActive, 0);
            EXPECT_EQ(etat.positionSelection.x, avant.selectionX); // l'ancienne position reste
            EXPECT_EQ(etat.positionSelection.y, avant.selectionY);
        }
        EXPECT_TRUE(casesChangees(avant).empty());
        EXPECT_EQ(etat.auxNoirs, 0);
        EXPECT_EQ(etat.roiBlancEnJeu, 1);
        EXPECT_EQ(etat.roiNoirEnJeu, 1);
        EXPECT_EQ(etat.message, nullptr);
    }
}

TEST_F(Actions, chaqueCaseSeChoisitParSesQuatreCoins)
{
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            const Point coin = coinCase({colonne, ligne});
            // A square spans 80 pixels, so its last one is at +79; +80 would already belong to the
            // neighbour. The stored position must be the top left corner whichever pixel was hit.
            const Point coins[] = {coin, {coin.x + 79, coin.y}, {coin.x, coin.y + 79}, {coin.x + 79, coin.y + 79}};
            for (const Point p : coins)
            {
                // (700, 10) is off the board. Without this step the flag would still be 1 from the
                // previous corner, and a click that had no effect would pass.
                relache(etat, boutonGauche, 700, 10); // rien de choisi avant
                ASSERT_EQ(etat.selectionActive, 0);
                relache(etat, boutonGauche, p);
                EXPECT_EQ(etat.selectionActive, 1) << p.x << ", " << p.y;
                EXPECT_EQ(etat.positionSelection.x, coin.x) << p.x << ", " << p.y;
                EXPECT_EQ(etat.positionSelection.y, coin.y) << p.x << ", " << p.y;
            }
        }
}

TEST_F(Actions, clicSurLaCaseChoisieLaGarde)
{
    choisit(etat, "e2");
    const Photo avant = photo(etat);
    // A second click on the chosen square does not toggle the selection off. The corner is tried
    // as well as the centre, since both must lead to the same stored position.
    relache(etat, boutonGauche, centreCase("e2"));
    verifieInchange(avant, etat);
    relache(etat, boutonGauche, coinCase(caseNommee("e2")));
    verifieInchange(avant, etat);
}

TEST_F(Actions, leContenuDeLaCaseNeComptePas)
{
    // Case vide, pièce adverse, pièce du camp au trait : toutes choisies pareil.
    for (const char *nom : {"e4", "e7", "e2", "h8"})
    {
        // The selection from the previous turn of the loop is still active, so this also covers
        // moving it directly from one square to another.
        const Photo avant = photo(etat);
        choisit(etat, nom);
        EXPECT_TRUE(casesChangees(avant).empty()) << nom;
        EXPECT_EQ(etat.auxNoirs, 0) << nom;
    }
}

// ---------------------------------------------------------------- coups refusés

struct CoupSansEffet
{
    const char *nom;
    const char *plateau; // nullptr : position de départ
    int auxNoirs;
    const char *selection; // nullptr : rien de choisi
    Point pointeur;        // relâchement du bouton droit
    // Null means that the refusal is silent; otherwise it points to one of the two constants at
    // the top.
    const std::string *message;
};

TEST_F(Actions, clicDroitSansEffet)
{
    const Point e2 = centreCase("e2"), e4 = centreCase("e4");
    // The groups follow the order in which a right click is refused. Without a selection, the
    // first message wins even in the panel; with one, leaving the board gives the second message,
    // whatever the piece. The cases are picked so that a single reason refuses them: the rook
    // aiming at (0, 79) has an open file and is one pixel above a8, and black's e7 to e5 fails on
    // the turn alone.
    const CoupSansEffet cas[] = {
        // 1 : rien de choisi, où que tombe le pointeur
        {"aucune case, sur le plateau", nullptr, 0, nullptr, e4, &messageSansSelection},
        {"aucune case, sur un pion", nullptr, 0, nullptr, e2, &messageSansSelection},
        {"aucune case, bande du haut", nullptr, 0, nullptr, {320, 10}, &messageSansSelection},
        {"aucune case, panneau", nullptr, 0, nullptr, {800, 400}, &messageSansSelection},
        {"aucune case, bande du bas", nullptr, 0, nullptr, {320, 740}, &messageSansSelection},
        // 2 : arrivée hors du plateau
        {"bande du haut, y 79", nullptr, 0, "e2", {e2.x, 79}, &messageHorsEchiquier},
        {"bande du haut, y 0", nullptr, 0, "e2", {e2.x, 0}, &messageHorsEchiquier},
        {"panneau, x 640", nullptr, 0, "e2", {640, e4.y}, &messageHorsEchiquier},
        {"panneau, x 1023", nullptr, 0, "e2", {1023, 767}, &messageHorsEchiquier},
        {"bande du bas, y 720", nullptr, 0, "e2", {e2.x, 720}, &messageHorsEchiquier},
        {"bande du bas, y 767", nullptr, 0, "e2", {e2.x, 767}, &messageHorsEchiquier},
        {"tour vers la bande du haut", "BTa1 BRe1 NRe8", 0, "a1", {0, 79}, &messageHorsEchiquier},
        {"tour noire vers la bande du bas", "NTa8 BRe1 NRe8", 1, "a8", {0, 720}, &messageHorsEchiquier},
        {"pion vers le panneau", nullptr, 0, "h2", {640, 400}, &messageHorsEchiquier},
        // 3 : case vide ou pièce du camp qui n'a pas le trait
        {"case vide", nullptr, 0, "e4", centreCase("e5"), nullptr},
        {"case vide, aux Noirs", nullptr, 1, "e5", centreCase("e4"), nullptr},
        {"pion noir aux Blancs", nullptr, 0, "e7", centreCase("e5"), nullptr},
        {"cavalier noir aux Blancs", nullptr, 0, "g8", centreCase("f6"), nullptr},
        {"pion blanc aux Noirs", nullptr, 1, "e2", e4, nullptr},
        {"cavalier blanc aux Noirs", nullptr, 1, "b1", centreCase("c3"), nullptr},
        // 4 : la règle refuse
        {"sur la case choisie", nullptr, 0, "e2", e2, nullptr},
        {"sur la case choisie, coin", nullptr, 0, "e2", coinCase(caseNommee("e2")), nullptr},
        {"pion de trois cases", nullptr, 0, "e2", centreCase("e5"), nullptr},
        {"pion en arrière", "BPe4 BRe1 NRe8", 0, "e4", centreCase("e3"), nullptr},
        {"pion en diagonale sans prise", nullptr, 0, "e2", centreCase("d3"), nullptr},
        {"cavalier sur sa propre pièce", nullptr, 0, "b1", centreCase("d2"), nullptr},
        {"tour bloquée", nullptr, 0, "a1", centreCase("a3"), nullptr},
        {"fou bloqué", nullptr, 0, "c1", centreCase("e3"), nullptr},
        {"dame bloquée en ligne", nullptr, 0, "d1", centreCase("d3"), nullptr},
        {"dame bloquée en diagonale", nullptr, 0, "d1", centreCase("f3"), nullptr},
        {"roi sur sa propre pièce", nullptr, 0, "e1", centreCase("e2"), nullptr},
        {"pion noir de trois cases", nullptr, 1, "d7", centreCase("d4"), nullptr},
        {"dame en saut de cavalier", "BDd4 BRe1 NRe8", 0, "d4", centreCase("e6"), nullptr},
        {"roi de deux cases", "BRe1 NRe8", 0, "e1", centreCase("e3"), nullptr},
        {"tour en diagonale", "BTd4 BRe1 NRe8", 0, "d4", centreCase("e5"), nullptr},
        {"fou en ligne", "NFd4 BRe1 NRe8", 1, "d4", centreCase("d2"), nullptr},
    };
    for (const CoupSansEffet &c : cas)
    {
        SCOPED_TRACE(c.nom);
        commencePartie(etat, c.plateau, c.auxNoirs);
        if (c.selection != nullptr)
            choisit(etat, c.selection);
        // Taken after the selection, so that the selection is part of what the refused move must
        // leave alone.
        const Photo avant = photo(etat);

        relache(etat, boutonDroit, c.pointeur);

        verifieInchange(avant, etat);
        EXPECT_EQ(message(etat), c.message == nullptr ? std::string("(aucun)") : *c.message);
    }
}

TEST_F(Actions, selectionEffaceeNeJouePlus)
{
    // La position de e2 reste gardée, mais plus rien n'est choisi.
    choisit(etat, "e2");
    relache(etat, boutonGauche, 700, 300);
    ASSERT_EQ(etat.selectionActive, 0);
    const Photo avant = photo(etat);
    // e2 to e4 would be a legal double step. Code that looked at the stored coordinates without
    // checking selectionActive would play it here.
    relache(etat, boutonDroit, centreCase("e4"));
    verifieInchange(avant, etat);
    EXPECT_EQ(message(etat), messageSansSelection);
}

// ---------------------------------------------------------------- coups joués

struct CoupJoue
{
    const char *nom;
    const char *plateau; // nullptr : position de départ
    int auxNoirs;
    const char *depart, *arrivee;
    Point pointeur; // x négatif : centre de la case d'arrivée
    const char *celluleAttendue;
    // Expected flags after the move: 0 for a king that has just been captured, 1 otherwise.
    int roiBlancEnJeu, roiNoirEnJeu;
};

TEST_F(Actions, clicDroitJoueLeCoup)
{
    // A marker, not a click: the negative x makes the loop aim at the centre of the arrival
    // square, so (-1, -1) is not sent to relache.
    const Point centre = {-1, -1};
    // Rows with explicit pixels aim at the edge of the arrival square. For h6, column 7 and row 2,
    // the last pixel is (639, 319), and (319 - 80) / 80 is still 2. Kings are ordinary targets:
    // capturing one is a normal move that also sets its flag to 0.
    const CoupJoue coups[] = {
        {"pion blanc, double pas", nullptr, 0, "e2", "e4", centre, "BP", 1, 1},
        {"pion blanc, un pas", nullptr, 0, "a2", "a3", centre, "BP", 1, 1},
        {"pion noir, double pas", nullptr, 1, "e7", "e5", centre, "NP", 1, 1},
        {"cavalier blanc", nullptr, 0, "g1", "f3", centre, "BC", 1, 1},
        {"cavalier noir", nullptr, 1, "b8", "c6", centre, "NC", 1, 1},
        // bords du plateau sous le pointeur
        {"pion, x 639", nullptr, 0, "h2", "h4", {639, 400}, "BP", 1, 1},
        {"tour, y 80", "BTa1 BRe1 NRe8", 0, "a1", "a8", {0, 80}, "BT", 1, 1},
        {"tour noire, y 719", "NTa8 BRe1 NRe8", 1, "a8", "a1", {0, 719}, "NT", 1, 1},
        {"coin de la case d'arrivée", "BFc1 BRe1 NRe8", 0, "c1", "h6", {639, 2 * 80 + 80 + 79}, "BF", 1, 1},
        // la dame : d'abord le fou, puis la tour
        {"dame en diagonale", "BDd1 BRe1 NRe8", 0, "d1", "h5", centre, "BD", 1, 1},
        {"dame en ligne", "BDd1 BRe1 NRe8", 0, "d1", "d7", centre, "BD", 1, 1},
        {"dame en rangée", "NDd4 BRe1 NRe8", 1, "d4", "a4", centre, "ND", 1, 1},
        {"dame prend en ligne", "BDd1 NPd7 BRe1 NRe8", 0, "d1", "d7", centre, "BD", 1, 1},
        {"dame prend en diagonale", "NDd8 BPh4 BRe1 NRe8", 1, "d8", "h4", centre, "ND", 1, 1},
        // prises
        {"fou prend un cavalier", "BFc1 NCh6 BRe1 NRe8", 0, "c1", "h6", centre, "BF", 1, 1},
        {"pion noir prend", "NPd5 BPe4 BRe1 NRe8", 1, "d5", "e4", centre, "NP", 1, 1},
        {"tour prend une dame", "NTh8 BDh1 BRe1 NRe8", 1, "h8", "h1", centre, "NT", 1, 1},
        // un pion sur la dernière rangée reste un pion
        {"pion blanc en rangée 8", "BPa7 BRe1 NRe8", 0, "a7", "a8", centre, "BP", 1, 1},
        {"pion noir en rangée 1", "NPh2 BRe1 NRe8", 1, "h2", "h1", centre, "NP", 1, 1},
        {"pion blanc prend en rangée 8", "BPb7 NTa8 BRe1 NRe8", 0, "b7", "a8", centre, "BP", 1, 1},
        // rois pris
        {"tour blanche prend le roi noir", "BTa1 BRe1 NRa8", 0, "a1", "a8", centre, "BT", 1, 0},
        {"dame noire prend le roi blanc", "NDd8 BRh4 NRe8", 1, "d8", "h4", centre, "ND", 0, 1},
        {"pion blanc prend le roi noir", "BPd7 NRe8 BRe1", 0, "d7", "e8", centre, "BP", 1, 0},
        {"cavalier noir prend le roi blanc", "NCf3 BRe1 NRe8", 1, "f3", "e1", centre, "NC", 0, 1},
        {"roi blanc prend le roi noir", "BRe4 NRe5", 0, "e4", "e5", centre, "BR", 1, 0},
        {"roi noir prend le roi blanc", "BRe4 NRd5", 1, "d5", "e4", centre, "NR", 0, 1},
    };
    for (const CoupJoue &c : coups)
    {
        SCOPED_TRACE(c.nom);
        commencePartie(etat, c.plateau, c.auxNoirs);
        choisit(etat, c.depart);
        // Has to be read before the right click, which empties the departure square.
        const std::string piece = cellule(c.depart);
        const Photo avant = photo(etat);

        relache(etat, boutonDroit, c.pointeur.x < 0 ? centreCase(c.arrivee) : c.pointeur);

        const std::vector<Case> changees = casesChangees(avant);
        // A capture also changes exactly two squares, as the captured piece is overwritten on the
        // arrival square. ASSERT, because the checks below make no sense if nothing moved.
        ASSERT_EQ(changees.size(), 2u);
        EXPECT_EQ(cellule(c.depart), "  ");
        // Two checks with different sources: the table guards against a wrong piece on the
        // starting board, the value read before the move against a piece that changes on the way,
        // such as a promoted pawn.
        EXPECT_EQ(cellule(c.arrivee), c.celluleAttendue);
        EXPECT_EQ(cellule(c.arrivee), piece); // même couleur, même pièce
        for (const Case ch : changees)
        {
            // The changed squares come in column order, so either one may be the departure; both
            // possibilities are accepted for each.
            const Case d = caseNommee(c.depart), a = caseNommee(c.arrivee);
            EXPECT_TRUE((ch.colonne == d.colonne && ch.ligne == d.ligne) ||
                        (ch.colonne == a.colonne && ch.ligne == a.ligne));
        }
        EXPECT_EQ(etat.auxNoirs, 1 - c.auxNoirs);
        EXPECT_EQ(etat.roiBlancEnJeu, c.roiBlancEnJeu);
        EXPECT_EQ(etat.roiNoirEnJeu, c.roiNoirEnJeu);
        // La sélection reste sur la case quittée.
        EXPECT_EQ(etat.selectionActive, 1);
        EXPECT_EQ(etat.positionSelection.x, avant.selectionX);
        EXPECT_EQ(etat.positionSelection.y, avant.selectionY);
        EXPECT_EQ(etat.message, nullptr);

        // La case quittée est vide : un nouveau clic droit ne fait plus rien, où qu'il tombe.
        const Photo apres = photo(etat);
        // The selection still points at the emptied square, so these clicks go past the "nothing
        // chosen" message and must be refused silently. The points include the arrival and
        // departure squares themselves.
        for (const Point p : {centreCase(c.arrivee), centreCase(c.depart), centreCase("d4"), centreCase("a1")})
        {
            relache(etat, boutonDroit, p);
            verifieInchange(apres, etat);
            EXPECT_EQ(etat.message, nullptr);
        }
    }
}

TEST_F(Actions, partieCourteJusquAuRoiPris)
{
    // Le mat du berger, puis la dame prend le roi : les Blancs gagnent à leur cinquième coup.
    const char *coups[][2] = {
        {"e2", "e4"}, {"e7", "e5"}, {"f1", "c4"}, {"b8", "c6"}, {"d1", "h5"},
        {"g8", "f6"}, {"h5", "f7"}, {"a7", "a6"}, {"f7", "e8"},
    };
    // The expected turn is tracked apart from the state, 0 for White and 1 for Black, so that a
    // turn that failed to change is caught on the very move concerned.
    int trait = 0;
    for (const auto &coup : coups)
    {
        SCOPED_TRACE(::testing::Message() << coup[0] << "-" << coup[1]);
        // The black king must still be there before each move, the ninth included, so its capture
        // can come only from f7-e8. Black's a7-a6 before that leaves the king attacked and is
        // expected to be played all the same: check does not restrict moves.
        ASSERT_EQ(etat.roiNoirEnJeu, 1);
        choisit(etat, coup[0]);
        const std::string piece = cellule(coup[0]);
        relache(etat, boutonDroit, centreCase(coup[1]));
        EXPECT_EQ(cellule(coup[0]), "  ");
        EXPECT_EQ(cellule(coup[1]), piece);
        trait = 1 - trait;
        EXPECT_EQ(etat.auxNoirs, trait);
    }
    EXPECT_EQ(etat.roiNoirEnJeu, 0);
    EXPECT_EQ(etat.roiBlancEnJeu, 1);
    // One missing king is enough to end the game; no mate has to be recognised.
    EXPECT_TRUE(partieTerminee(etat));
}

// Chaque sorte de pièce suit sa règle : coups comptés seuls sur un plateau vide.
TEST_F(Actions, nombreDeCoupsDepuisD4)
{
    struct Compte
    {
        const char *piece;
        int auxNoirs;
        int coups;
    };
    // Checked by hand from d4: a rook has 7 + 7 = 14 squares, a bishop 3 + 4 + 3 + 3 = 13, a queen
    // the sum, 27. A pawn has one, being off its starting row and with nothing to capture.
    const Compte comptes[] = {
        {"BT", 0, 14}, {"BF", 0, 13}, {"BD", 0, 27}, {"BC", 0, 8}, {"BR", 0, 8}, {"BP", 0, 1},
        {"NT", 1, 14}, {"NF", 1, 13}, {"ND", 1, 27}, {"NC", 1, 8}, {"NR", 1, 8}, {"NP", 1, 1},
    };
    for (const Compte &compte : comptes)
    {
        SCOPED_TRACE(compte.piece);
        int joues = 0;
        for (int colonne = 0; colonne < nombreCases; colonne++)
            for (int ligne = 0; ligne < nombreCases; ligne++)
            {
                // Everything is rebuilt for each of the 64 targets, since an accepted move would
                // leave the piece away from d4 and the turn with the other side.
                initialiseEtat(etat);
                // Gives a single word such as "BTd4" for posePlateau. No king is on the board, so
                // nothing but the piece's own rule limits the moves.
                std::string plateau = std::string(compte.piece) + "d4";
                posePlateau(plateau.c_str());
                etat.auxNoirs = compte.auxNoirs;
                choisit(etat, "d4");
                const Photo avant = photo(etat);
                const Point coin = coinCase({colonne, ligne});
                relache(etat, boutonDroit, coin.x + 40, coin.y + 40);
                const size_t changees = casesChangees(avant).size();
                // The 64 targets include d4 itself, which must count as no move.
                EXPECT_TRUE(changees == 0 || changees == 2);
                if (changees == 2)
                {
                    joues++;
                    EXPECT_EQ(cellule(colonne, ligne), compte.piece);
                    EXPECT_EQ(etat.auxNoirs, 1 - compte.auxNoirs);
                }
                else
                    EXPECT_EQ(etat.auxNoirs, compte.auxNoirs);
            }
        EXPECT_EQ(joues, compte.coups);
    }
}

// Position de départ : vingt coups possibles pour chaque camp, aucun pour l'autre.
TEST_F(Actions, vingtCoupsAuDepart)
{
    for (int auxNoirs = 0; auxNoirs < 2; auxNoirs++)
    {
        SCOPED_TRACE(auxNoirs == 1 ? "Noirs" : "Blancs");
        int joues = 0;
        // Square numbers run down the columns: 38 is column 38 / 8 = 4, row 38 % 8 = 6, that is
        // e2. The two loops try all 64 x 64 pairs, including empty squares and pieces of the side
        // not to move.
        for (int depart = 0; depart < 64; depart++)
            for (int arrivee = 0; arrivee < 64; arrivee++)
            {
                initialiseEtat(etat);
                placePiecesDepart();
                etat.auxNoirs = auxNoirs;
                const Point source = coinCase({depart / 8, depart % 8});
                // Clicks 10 pixels into the square here and 70 for the target, instead of the
                // centre, so that the result is seen not to depend on the exact pixel. choisit is
                // not used, as it would click the centre.
                relache(etat, boutonGauche, source.x + 10, source.y + 10);
                const Photo avant = photo(etat);
                const Point cible = coinCase({arrivee / 8, arrivee % 8});
                relache(etat, boutonDroit, cible.x + 70, cible.y + 70);
                const size_t changees = casesChangees(avant).size();
                ASSERT_TRUE(changees == 0 || changees == 2);
                // Adds 1 for a move played, 0 for a refusal.
                joues += changees == 2;
                EXPECT_EQ(etat.auxNoirs, changees == 2 ? 1 - auxNoirs : auxNoirs);
            }
        // Sixteen pawn moves, one or two steps for eight pawns, and two for each of the two
        // knights. A move accepted for the wrong side would push the total above 20.
        EXPECT_EQ(joues, 20);
    }
}

// ---------------------------------------------------------------- durée du message

TEST_F(Actions, messageJusquauProchainRelachement)
{
    struct Effacement
    {
        const char *nom;
        Uint8 bouton;
        Point pointeur;
        const std::string *message; // état attendu après ce relâchement
    };
    // Covers releases on and off the board, with a move refused and a move played. The last row
    // expects the same text again: the release clears the old message, then sets its own.
    const Effacement effacements[] = {
        {"gauche sur la case choisie", boutonGauche, centreCase("e2"), nullptr},
        {"gauche hors du plateau", boutonGauche, {800, 100}, nullptr},
        {"droit refusé", boutonDroit, centreCase("e5"), nullptr},
        {"droit joué", boutonDroit, centreCase("e4"), nullptr},
        {"milieu sur le plateau", boutonMilieu, centreCase("e4"), nullptr},
        {"milieu hors du plateau", boutonMilieu, {800, 100}, nullptr},
        {"droit de nouveau hors du plateau", boutonDroit, {800, 100}, &messageHorsEchiquier},
    };
    for (const Effacement &e : effacements)
    {
        SCOPED_TRACE(e.nom);
        initialiseEtat(etat);
        placePiecesDepart();
        EXPECT_EQ(etat.message, nullptr);

        // Un clic droit sans case choisie, puis un autre hors du plateau.
        relache(etat, boutonDroit, centreCase("e4"));
        EXPECT_EQ(message(etat), messageSansSelection);
        // This is itself a button release, so it must already clear the first message before the
        // second one is provoked.
        choisit(etat, "e2");
        EXPECT_EQ(etat.message, nullptr);
        relache(etat, boutonDroit, 800, 100);
        EXPECT_EQ(message(etat), messageHorsEchiquier);

        // Ni le mouvement de la souris, ni une touche, ni un bouton enfoncé ne l'effacent.
        etat.evenement = SDL_Event{};
        etat.evenement.type = SDL_MOUSEMOTION;
        etat.evenement.motion.x = 300;
        etat.evenement.motion.y = 300;
        traiteEvenement(etat);
        EXPECT_EQ(message(etat), messageHorsEchiquier);

        etat.evenement = SDL_Event{};
        etat.evenement.type = SDL_KEYDOWN;
        etat.evenement.key.keysym.sym = SDLK_a;
        traiteEvenement(etat);
        EXPECT_EQ(message(etat), messageHorsEchiquier);

        etat.evenement = SDL_Event{};
        etat.evenement.type = SDL_KEYUP;
        etat.evenement.key.keysym.sym = SDLK_a;
        traiteEvenement(etat);
        EXPECT_EQ(message(etat), messageHorsEchiquier);

        etat.evenement = SDL_Event{};
        // Uses the row's own button, to show that pressing it does nothing and that the later
        // change comes from the release.
        etat.evenement.type = SDL_MOUSEBUTTONDOWN;
        etat.evenement.button.button = e.bouton;
        etat.evenement.button.x = 300;
        etat.evenement.button.y = 300;
        traiteEvenement(etat);
        EXPECT_EQ(message(etat), messageHorsEchiquier);
        // The ignored events must not stop the game either.
        EXPECT_EQ(etat.continuer, 1);

        relache(etat, e.bouton, e.pointeur);
        EXPECT_EQ(message(etat), e.message == nullptr ? std::string("(aucun)") : *e.message);
    }
}

TEST_F(Actions, boutonDuMilieuNeFaitRienDAutre)
{
    choisit(etat, "e2");
    const Photo avant = photo(etat);
    // A legal destination, the chosen square itself, the panel and the top band: places where
    // another button would play, select, clear or give a message.
    for (const Point p : {centreCase("e4"), centreCase("e2"), Point{800, 100}, Point{10, 10}})
    {
        relache(etat, boutonMilieu, p);
        verifieInchange(avant, etat);
        // Checked separately, since the message is not part of Photo.
        EXPECT_EQ(etat.message, nullptr);
    }
}

// ---------------------------------------------------------------- suites de clics au hasard

bool celluleValide(const char c[2])
{
    // Both characters must be empty together; a half-filled square such as "B " is rejected below,
    // as a space is not among the piece letters.
    if (c[0] == vide && c[1] == vide)
        return true;
    // strchr also finds the terminating zero, so a null piece character would pass as valid
    // without the last test.
    return (c[0] == blancs || c[0] == noirs) && std::strchr("TCFDRP", c[1]) != nullptr && c[1] != '\0';
}

TEST_F(Actions, suitesDeClicsAuHasard)
{
    // The fixed seed makes a failure repeatable. The numbers of mt19937 are set by the standard,
    // and the plain modulo below keeps the draws the same across libraries, which a standard
    // distribution would not promise.
    std::mt19937 hasard(20240517u);
    // Gives 0 to n - 1; n must be positive.
    auto tirage = [&](int n) { return static_cast<int>(hasard() % static_cast<unsigned>(n)); };

    // Unlike the other tests, the state is carried from one event to the next, so selections,
    // turns and captures pile up as in a real game.
    constexpr int evenements = 60000;
    int coups = 0, prises = 0, parties = 0, messages = 0;

    for (int i = 0; i < evenements; i++)
    {
        // Une fois un roi pris, la partie est finie : on en recommence une.
        if (partieTerminee(etat))
        {
            // The restart comes before the photo is taken. Done after it, the king's return and
            // the refilled board would look like effects of the click and break the checks below.
            parties++;
            initialiseEtat(etat);
            placePiecesDepart();
        }

        const Photo avant = photo(etat);
        // The side to move before the click; it is the side that must have played if the board
        // changes.
        const char camp = etat.auxNoirs == 1 ? noirs : blancs;
        Uint8 bouton;
        int x, y;
        // Out of 100 draws, 35 aim at an own piece and 25 near the selection. If nothing is
        // chosen, those 25 fall through to the next branch, which then covers 35 to 79. The last
        // 20 go anywhere.
        const int choix = tirage(100);
        if (choix < 35)
        {
            // Clic gauche sur une pièce du camp au trait.
            std::vector<int> siennes;
            for (int k = 0; k < 64; k++)
                if (echiquier[k / 8][k % 8][0] == camp)
                    siennes.push_back(k);
            // The list cannot be empty: the game is restarted as soon as a king is taken, so the
            // side to move still has at least its king, and tirage does not get 0.
            const int k = siennes[tirage(static_cast<int>(siennes.size()))];
            bouton = boutonGauche;
            x = 80 * (k / 8) + tirage(80);
            y = 80 * (k % 8) + 80 + tirage(80);
        }
        else if (choix < 60 && etat.selectionActive == 1)
        {
            // Clic droit près de la case choisie, parfois un peu à côté du plateau.
            bouton = boutonDroit;
            // tirage(5) - 2 runs from -2 to 2, enough to reach knight moves and double steps far
            // more often than a click at random.
            const int colonne = etat.positionSelection.x / 80 + tirage(5) - 2;
            // The reverse of coinCase: a stored y of 560 gives (560 - 80) / 80 = 6.
            const int ligne = (etat.positionSelection.y - 80) / 80 + tirage(5) - 2;
            // Clamped to the window, which also keeps negative values out of relache's unsigned
            // cast. Column -1 ends up at x 0, back on the a file, while column 8 gives 640 to 719
            // and really leaves the board.
            x = std::max(0, std::min(1023, 80 * colonne + tirage(80)));
            // Here row -1 gives y 0 to 79, in the top band, and row 8 gives 720 and more, cut at
            // 767, in the bottom band.
            y = std::max(0, std::min(767, 80 * ligne + 80 + tirage(80)));
        }
        else if (choix < 80)
        {
            // Clic droit sur une case quelconque.
            bouton = boutonDroit;
            x = tirage(640);
            y = 80 + tirage(640);
        }
        else
        {
            // N'importe quel bouton, n'importe où dans la fenêtre.
            const Uint8 boutons[] = {boutonGauche, boutonDroit, boutonDroit, boutonMilieu};
            // The right button appears twice so that half of these draws try a move or provoke a
            // message.
            bouton = boutons[tirage(4)];
            x = tirage(1024);
            y = tirage(768);
        }

        relache(etat, bouton, x, y);

        const bool surPlateau = x < 640 && y >= 80 && y < 720;
        // Valid only when surPlateau is true. Division rounds towards zero, so y 10 also gives row
        // 0 although it lies in the band, and x 700 gives column 8, outside the array. The code
        // below tests surPlateau before relying on it.
        const Case sous = {x / 80, (y - 80) / 80};

        // Chaque case : deux espaces, ou une couleur et une pièce.
        for (int colonne = 0; colonne < nombreCases; colonne++)
            for (int ligne = 0; ligne < nombreCases; ligne++)
                ASSERT_TRUE(celluleValide(echiquier[colonne][ligne]))
                    << "événement " << i << " case " << colonne << "," << ligne << " : '" << cellule(colonne, ligne)
                    << "'";

        // Les rois ne reviennent jamais.
        ASSERT_LE(etat.roiBlancEnJeu, avant.roiBlancEnJeu) << "événement " << i;
        // Equality is not required yet, as a capture may lower the flag; the branches below then
        // demand the exact value.
        ASSERT_LE(etat.roiNoirEnJeu, avant.roiNoirEnJeu) << "événement " << i;

        const std::vector<Case> changees = casesChangees(avant);
        ASSERT_TRUE(changees.empty() || changees.size() == 2) << "événement " << i << " : " << changees.size();

        if (changees.empty())
        {
            ASSERT_EQ(etat.auxNoirs, avant.auxNoirs) << "événement " << i;
            ASSERT_EQ(etat.roiBlancEnJeu, avant.roiBlancEnJeu) << "événement " << i;
            ASSERT_EQ(etat.roiNoirEnJeu, avant.roiNoirEnJeu) << "événement " << i;
        }
        else
        {
            // Un coup : seulement par le bouton droit, de la case choisie vers la case sous le pointeur.
            coups++;
            ASSERT_EQ(bouton, boutonDroit) << "événement " << i;
            ASSERT_EQ(avant.selectionActive, 1) << "événement " << i;
            // Must stay ahead of the lines that index the board with sous. An ASSERT in the test
            // body ends the test, so they are not reached with a square outside the array.
            ASSERT_TRUE(surPlateau) << "événement " << i;
            // Taken from the photo, since the move must start from the square chosen before this
            // click.
            const Case depart = {avant.selectionX / 80, (avant.selectionY - 80) / 80};
            const char *ancienDepart = avant.plateau[depart.colonne][depart.ligne];
            const char *ancienneArrivee = avant.plateau[sous.colonne][sous.ligne];
            ASSERT_EQ(ancienDepart[0], camp) << "événement " << i;
            ASSERT_EQ(cellule(depart.colonne, depart.ligne), "  ") << "événement " << i;
            ASSERT_EQ(echiquier[sous.colonne][sous.ligne][0], camp) << "événement " << i;
            // The piece letter is unchanged by the move, so a pawn reaching the last row stays a
            // pawn.
            ASSERT_EQ(echiquier[sous.colonne][sous.ligne][1], ancienDepart[1]) << "événement " << i;
            ASSERT_NE(ancienneArrivee[0], camp) << "événement " << i;
            ASSERT_EQ(etat.auxNoirs, 1 - avant.auxNoirs) << "événement " << i;
            ASSERT_EQ(etat.selectionActive, 1) << "événement " << i;
            ASSERT_EQ(etat.positionSelection.x, avant.selectionX) << "événement " << i;
            ASSERT_EQ(etat.positionSelection.y, avant.selectionY) << "événement " << i;
            // avant still holds what stood on the arrival square; by now echiquier shows the piece
            // that moved there.
            prises += ancienneArrivee[1] != vide;
            // Le roi pris est celui de l'adversaire, et lui seul.
            const bool roiPris = ancienneArrivee[1] == roi;
            // If White captures 'R', roiNoirEnJeu must be 0; for another capture or a plain move
            // it must equal its earlier value. The next check requires the mover's own flag to
            // stay as it was.
            ASSERT_EQ(camp == blancs ? etat.roiNoirEnJeu : etat.roiBlancEnJeu,
                      roiPris ? 0 : (camp == blancs ? avant.roiNoirEnJeu : avant.roiBlancEnJeu))
                << "événement " << i;
            ASSERT_EQ(camp == blancs ? etat.roiBlancEnJeu : etat.roiNoirEnJeu,
                      camp == blancs ? avant.roiBlancEnJeu : avant.roiNoirEnJeu)
                << "événement " << i;
        }

        // Sélection : le clic gauche la pose sur la case du pointeur ou l'efface ;
        // les autres boutons n'y touchent pas.
        if (bouton == boutonGauche)
        {
            ASSERT_EQ(etat.selectionActive, surPlateau ? 1 : 0) << "événement " << i;
            // Off the board the old coordinates are expected, as in the left-click test: only the
            // flag is cleared.
            const int attenduX = surPlateau ? 80 * sous.colonne : avant.selectionX;
            const int attenduY = surPlateau ? 80 * sous.ligne + 80 : avant.selectionY;
            ASSERT_EQ(etat.positionSelection.x, attenduX) << "événement " << i;
            ASSERT_EQ(etat.positionSelection.y, attenduY) << "événement " << i;
        }
        else
        {
            // A played move does not clear the selection either. It stays on the square just left,
            // so a following right click may find it empty, or occupied again by a later move.
            ASSERT_EQ(etat.selectionActive, avant.selectionActive) << "événement " << i;
            ASSERT_EQ(etat.positionSelection.x, avant.selectionX) << "événement " << i;
            ASSERT_EQ(etat.positionSelection.y, avant.selectionY) << "événement " << i;
        }

        // Message : seulement pour un clic droit sans case choisie ou hors du plateau.
        if (bouton == boutonDroit && avant.selectionActive != 1)
            ASSERT_EQ(message(etat), messageSansSelection) << "événement " << i;
        else if (bouton == boutonDroit && !surPlateau)
            ASSERT_EQ(message(etat), messageHorsEchiquier) << "événement " << i;
        else
            ASSERT_EQ(etat.message, nullptr) << "événement " << i;
        // A new message is due for each faulty right click, so this counts clicks, not distinct
        // texts.
        messages += etat.message != nullptr;
    }

    // Le hasard doit avoir vraiment joué : des coups, des prises, des parties finies.
    EXPECT_GE(coups, 1000);
    // These floors keep the test from passing for nothing: if no move were accepted, the board
    // would stay put and the checks made on a move would not run once. They are rough minimums,
    // not exact totals, so a change in the draws need not break them.
    EXPECT_GE(prises, 100);
    EXPECT_GE(parties, 5);
    EXPECT_GE(messages, 1000);
    std::printf("%d événements : %d coups, %d prises, %d parties finies, %d messages\n", evenements, coups, prises,
                parties, messages);
}

} // namespace
