// Images dessinées dans le processus (pilote vidéo factice), vérifiées pixel par pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "etatJeu.h"

namespace {

// Holds one pixel as three 0 to 255 channels without alpha, so pixels read from surfaces of
// different depths can be compared exactly.
struct Couleur
{
    int r, g, b;
    bool operator==(const Couleur &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Lets GoogleTest print a colour as (r,g,b) when a comparison fails. It stays in the same
// namespace as Couleur, where argument-dependent lookup finds it.
std::ostream &operator<<(std::ostream &flux, const Couleur &c)
{
    return flux << '(' << c.r << ',' << c.g << ',' << c.b << ')';
}

constexpr Couleur blanc{255, 255, 255};
constexpr Couleur magenta{255, 0, 255};

Couleur couleurDe(SDL_Surface *surface, int x, int y)
{
    const int octets = surface->format->BytesPerPixel;
    // Rows are stepped by pitch, a byte count that may include padding, and not by width times
    // pixel size.
    const Uint8 *p =
        static_cast<const Uint8 *>(surface->pixels) + std::ptrdiff_t{y} * surface->pitch + std::ptrdiff_t{x} * octets;
    // Must start at zero: a 24-bit pixel fills only three of the four bytes.
    Uint32 valeur = 0;
    std::memcpy(&valeur, p, octets); // petit-boutiste
    Uint8 r, g, b;
    SDL_GetRGB(valeur, surface->format, &r, &g, &b);
    return {r, g, b};
}

// Image lue ici depuis son fichier, une fois : le test ne dépend pas des champs du jeu,
// une image rangée dans le mauvais champ se voit. Table jamais détruite : les images lues
// restent joignables jusqu'à la fin du programme, sans passer pour perdues.
SDL_Surface *imageFichier(const std::string &fichier)
{
    static auto &lues = *new std::map<std::string, SDL_Surface *>;
    // A reference into the table, so the assignment below stores the loaded image. A file that
    // fails to load leaves a null entry and is tried again on the next call. The same name gives
    // the same pointer afterwards, which lets tests compare images by address.
    SDL_Surface *&image = lues[fichier];
    if (image == nullptr)
        image = SDL_LoadBMP(fichier.c_str());
    return image;
}

bool sombre(const Couleur &c)
{
    return c.r <= 60 && c.g <= 60 && c.b <= 60;
}

// One started game serves the whole suite, and each test draws with afficheEcran before reading
// pixels back from etat.ecran. The expected colours come from the BMP files or from a fresh text
// rendering.
class Affichage : public testing::Test
{
  protected:
    static EtatJeu etat;

    static void SetUpTestSuite()
    {
        initialiseEtat(etat);
        placePiecesDepart();
        ASSERT_TRUE(demarre(etat));
    }

    static void TearDownTestSuite() { libere(etat); }

    // Undoes what the tests change in the shared state and the global board. positionSelection is
    // not reset, so a test that turns the selection on must set both coordinates first.
    void SetUp() override
    {
        placePiecesDepart();
        etat.selectionActive = 0;
        etat.auxNoirs = 0;
        etat.message = nullptr;
    }

    static Couleur ecran(int x, int y) { return couleurDe(etat.ecran, x, y); }

    static SDL_Surface *imageCase(int colonne, int ligne)
    {
        // An even sum is a light square: (0,0) and (7,7) give 0 and 14, while (0,7) gives 7 and is
        // dark.
        return imageFichier((colonne + ligne) % 2 == 0 ? "caseBlanche.bmp" : "caseNoire.bmp");
    }

    // Ce que doit montrer le pixel (dx, dy) de la case : la pièce, ou la case sous son magenta.
    static Couleur attendu(int colonne, int ligne, int dx, int dy, SDL_Surface *piece)
    {
        if (piece != nullptr)
        {
            // A piece pixel of exactly 255,0,255 falls through to the same pixel of the square;
            // any other colour hides the square. A null piece means the bare square.
            const Couleur c = couleurDe(piece, dx, dy);
            if (!(c == magenta))
                return c;
        }
        return couleurDe(imageCase(colonne, ligne), dx, dy);
    }

    // Nombre de pixels de la case qui diffèrent de ce qu'on attend.
    static int ecartsCase(int colonne, int ligne, SDL_Surface *piece)
    {
        int ecarts = 0;
        // The board starts 80 pixels below the top of the window, so square (6,7) covers x from
        // 480 and y from 640.
        for (int dy = 0; dy < tailleCase; dy++)
            for (int dx = 0; dx < tailleCase; dx++)
                if (!(ecran(80 * colonne + dx, 80 * ligne + 80 + dy) == attendu(colonne, ligne, dx, dy, piece)))
                    ecarts++;
        return ecarts;
    }

    // Le texte est là, entier, à sa place, sur fond blanc : ses pixels pleins sont
    // sombres à l'écran, ses pixels transparents sont blancs (au-dessus de yMax, rien n'est regardé).
    static testing::AssertionResult texteDessine(TTF_Font *police, const char *texte, int x, int y,
                                                 int yMax = hauteurFenetre)
    {
        // Renders the same text in black with the same font, to use its alpha channel as a mask:
        // where ink must be and where it must not.
        SDL_Surface *rendu = TTF_RenderText_Blended(police, texte, SDL_Color{0, 0, 0, 0});
        if (rendu == nullptr)
            return testing::AssertionFailure() << "rendu impossible";
        int pleins = 0, fautes = 0;
        for (int j = 0; j < rendu->h && y + j < yMax; j++)
            for (int i = 0; i < rendu->w && x + i < largeurFenetre; i++)
            {
                // pitch is in bytes, hence the division by 4 to index 32-bit pixels.
                const Uint32 valeur = static_cast<const Uint32 *>(rendu->pixels)[j * rendu->pitch / 4 + i];
                Uint8 r, g, b, a;
                SDL_GetRGBA(valeur, rendu->format, &r, &g, &b, &a);
                const Couleur c = ecran(x + i, y + j);
                // Alpha of 250 or more over white leaves about 5 per channel at most, well under
                // the limit of 60 in sombre. Partly covered edge pixels, with alpha from 1 to 249,
                // are not judged.
                if (a >= 250)
                {
                    pleins++;
                    fautes += !sombre(c);
                }
                else if (a == 0)
                    fautes += !(c == blanc);
            }
        SDL_FreeSurface(rendu);
        // Requiring at least one solid pixel keeps a blank or fully clipped text from passing with
        // zero faults.
        if (pleins > 0 && fautes == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "« " << texte << " » : " << fautes << " pixels faux, " << pleins << " pleins";
    }

    // Scans rows 0 to 29 over the full width, which stops short of the column letters drawn from y
    // = 32.
    static bool bandeHauteEcrite()
    {
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < largeurFenetre; x++)
                if (sombre(ecran(x, y)))
                    return true;
        return false;
    }
};

EtatJeu Affichage::etat;

// L'image attendue d'une pièce, d'après ses deux lettres ; nulle pour toute autre paire.
SDL_Surface *imageAttendue(char couleur, char piece)
{
    const std::map<char, std::string> noms = {{tour, "Tour"}, {cavalier, "Cavalier"}, {fou, "Fou"},
                                              {dame, "Dame"}, {roi, "Roi"},           {pion, "Pion"}};
    // Tested before noms.at, which would throw on an unknown letter. The null result is what
    // ecartsCase takes as an empty square.
    if (noms.count(piece) == 0 || (couleur != blancs && couleur != noirs))
        return nullptr;
    return imageFichier("piece" + noms.at(piece) + (couleur == noirs ? "Noir" : "Blanc") + ".bmp");
}

TEST_F(Affichage, casesClairesEtFonceesEnDamier)
{
    std::memset(echiquier, ' ', sizeof echiquier);
    afficheEcran(etat);
    // A8 et H1 claires, A1 foncée : le reste suit le damier.
    SDL_Surface *claire = imageFichier("caseBlanche.bmp");
    SDL_Surface *foncee = imageFichier("caseNoire.bmp");
    EXPECT_EQ(imageCase(0, 0), claire);
    EXPECT_EQ(imageCase(7, 7), claire);
    EXPECT_EQ(imageCase(0, 7), foncee);
    // If both centres had the same colour, the comparison below could not tell a light square from
    // a dark one.
    ASSERT_FALSE(couleurDe(claire, 40, 40) == couleurDe(foncee, 40, 40));
    for (int colonne = 0; colonne < 8; colonne++)
        for (int ligne = 0; ligne < 8; ligne++)
            EXPECT_EQ(ecartsCase(colonne, ligne, nullptr), 0) << "case " << colonne << "," << ligne;
    // Fond blanc autour : panneau et bande du bas.
    EXPECT_EQ(ecran(1000, 400), blanc);
    // The board ends at y = 720, so this point lies in the strip under it.
    EXPECT_EQ(ecran(300, 740), blanc);
}

TEST_F(Affichage, chaquePieceSurSaCaseMagentaTransparent)
{
    afficheEcran(etat);
    int magentaVus = 0;
    for (int colonne = 0; colonne < 8; colonne++)
        for (int ligne = 0; ligne < 8; ligne++)
        {
            SDL_Surface *piece = imageAttendue(echiquier[colonne][ligne][0], echiquier[colonne][ligne][1]);
            EXPECT_EQ(ecartsCase(colonne, ligne, piece), 0) << "case " << colonne << "," << ligne;
        }
    // Covers exactly the 640 x 640 board, and looks for magenta without relying on attendu.
    for (int y = 80; y < 720; y++)
        for (int x = 0; x < 640; x++)
            magentaVus += ecran(x, y) == magenta;
    EXPECT_EQ(magentaVus, 0);
}

TEST_F(Affichage, lettresInconnuesNeDessinentRien)
{
    std::memset(echiquier, ' ', sizeof echiquier);
    // In turn: unknown colour, unknown piece, colour without piece, piece without colour, and a
    // lowercase colour, since case matters.
    const char cases[][2] = {{'X', 'T'}, {'B', 'Z'}, {'N', ' '}, {' ', 'R'}, {'b', 'P'}};
    for (int i = 0; i < 5; i++)
        std::memcpy(echiquier[i][3], cases[i], 2);
    afficheEcran(etat);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ecartsCase(i, 3, nullptr), 0) << "case " << i;
}

TEST_F(Affichage, selectionADemiTeinteSurLaCaseEtSaPiece)
{
    // Cavalier blanc en G1 : case claire, pièce dessous.
    etat.selectionActive = 1;
    // Column 6 gives 6 * 80 = 480, and row 7 gives 7 * 80 + 80 = 640.
    etat.positionSelection.x = 480;
    etat.positionSelection.y = 640;
    afficheEcran(etat);
    int ecartMax = 0;
    for (int dy = 0; dy < 80; dy++)
        for (int dx = 0; dx < 80; dx++)
        {
            const Couleur dessous = attendu(6, 7, dx, dy, imageAttendue(blancs, cavalier));
            const Couleur dessus = couleurDe(imageFichier("caseSelectionnee.bmp"), dx, dy);
            const Couleur vu = ecran(480 + dx, 640 + dy);
            const int canaux[3][3] = {
                {dessous.r, dessus.r, vu.r}, {dessous.g, dessus.g, vu.g}, {dessous.b, dessus.b, vu.b}};
            // Each row holds below, above and seen for one channel. With 255 below and 100 above
            // the half-tone is 177, and the tolerance of 2 accepts 175 to 179, leaving room for
            // rounding in the blend.
            for (const auto &c : canaux)
                ecartMax = std::max(ecartMax, std::abs((c[0] + c[1]) / 2 - c[2]));
        }
    EXPECT_LE(ecartMax, 2);
    // Les autres cases restent nettes.
    EXPECT_EQ(ecartsCase(5, 7, imageAttendue(blancs, fou)), 0);
    EXPECT_EQ(ecartsCase(6, 6, imageAttendue(blancs, pion)), 0);
}

TEST_F(Affichage, ligneAideSeulementSansSelection)
{
    afficheEcran(etat);
    // The literal is cut after \xe8 because a hex escape swallows every hex digit that follows,
    // here the c and e of "ce". The check stops at y = 30, above the letters.
    EXPECT_TRUE(texteDessine(etat.police,
                             "Selectionnez la pi\xe8"
                             "ce avec le clic gauche et d\xe9"
                             "placez la avec le clic droit",
                             50, 0, 30));
    etat.selectionActive = 1;
    etat.positionSelection.x = 0;
    etat.positionSelection.y = 80;
    afficheEcran(etat);
    EXPECT_FALSE(bandeHauteEcrite());
    // The line must come back once the selection ends, which also shows that bandeHauteEcrite can
    // see it.
    etat.selectionActive = 0;
    afficheEcran(etat);
    EXPECT_TRUE(bandeHauteEcrite());
}

TEST_F(Affichage, messageAlaPlaceDeLaLigneAide)
{
    const char *message = "D\xe9"
                          "placez vous dans l'\xe9"
                          "chiquier !";
    etat.message = message;
    etat.selectionActive = 1; // la sélection reste dessinée avec le message
    etat.positionSelection.x = 0;
    etat.positionSelection.y = 80;
    afficheEcran(etat);
    EXPECT_TRUE(texteDessine(etat.police, message, 50, 0, 30));
    // A8 must differ from its plain black rook, which shows the selection is still drawn over it.
    EXPECT_GT(ecartsCase(0, 0, imageAttendue(noirs, tour)), 0);
}

TEST_F(Affichage, lettresEtChiffresAleurPlace)
{
    etat.selectionActive = 1; // pas de ligne d'aide : la bande du haut ne porte que les lettres
    etat.positionSelection.x = 0;
    etat.positionSelection.y = 80;
    afficheEcran(etat);
    for (int colonne = 0; colonne < 8; colonne++)
    {
        // The rendering call needs a terminated string, so the letter is followed by a null
        // character.
        const char lettre[] = {static_cast<char>('A' + colonne), '\0'};
        EXPECT_TRUE(texteDessine(etat.police, lettre, 25 + 80 * colonne, 32, 80));
    }
    for (int ligne = 0; ligne < 8; ligne++)
    {
        const char chiffre[] = {static_cast<char>('8' - ligne), '\0'};
        // Row 0 carries the 8 at y = 92 and row 7 the 1 at y = 652, all to the right of the board,
        // which ends at x = 640.
        EXPECT_TRUE(texteDessine(etat.police, chiffre, 665, 92 + 80 * ligne, 92 + 80 * ligne + 60));
    }
}

TEST_F(Affichage, ligneDuTraitSuitLeCampAuTrait)
{
    const char *lignes[2] = {"Aux Blancs de jouer !", "Aux Noirs de jouer !"};
    for (int auxNoirs = 0; auxNoirs < 2; auxNoirs++)
    {
        etat.auxNoirs = auxNoirs;
        afficheEcran(etat);
        EXPECT_TRUE(texteDessine(etat.petitePolice, lignes[auxNoirs], 700, 80, 80 + 40));
        // The other side's text must not match. Since transparent pixels must be white, remains of
        // the line drawn on the first pass would also fail the second.
        EXPECT_FALSE(texteDessine(etat.petitePolice, lignes[1 - auxNoirs], 700, 80, 80 + 40));
    }
}

} // namespace
