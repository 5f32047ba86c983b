// Lecture des images du jeu, chaque fois dans un dossier à part : en-têtes qui mentent sur la taille,
// refusés avant toute lecture de pixels ; BMP écrits de haut en bas, dessinés comme les autres ;
// dossier à la place d'un fichier.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "etatJeu.h"

namespace fs = std::filesystem;

namespace {

// Ordre de lecture des images par le jeu.
const std::vector<std::string> imagesJeu = {
    "caseBlanche.bmp",   "caseNoire.bmp",      "caseSelectionnee.bmp",  "pieceFouNoir.bmp",       "pieceFouBlanc.bmp",
    "pieceDameNoir.bmp", "pieceDameBlanc.bmp", "pieceCavalierNoir.bmp", "pieceCavalierBlanc.bmp", "pieceRoiNoir.bmp",
    "pieceRoiBlanc.bmp", "pieceTourNoir.bmp",  "pieceTourBlanc.bmp",    "piecePionNoir.bmp",      "piecePionBlanc.bmp"};

int lecturesBmp = 0; // appels à SDL_LoadBMP_RW

} // namespace

extern "C" {
SDL_Surface *__real_SDL_LoadBMP_RW(SDL_RWops *, int);

SDL_Surface *__wrap_SDL_LoadBMP_RW(SDL_RWops *flux, int libereFlux)
{
    lecturesBmp++;
    return __real_SDL_LoadBMP_RW(flux, libereFlux);
}
}

namespace {

using Octets = std::vector<unsigned char>;

Octets litFichier(const fs::path &chemin)
{
    std::ifstream flux(chemin, std::ios::binary);
    return Octets(std::istreambuf_iterator<char>(flux), {});
}

void ecritFichier(const fs::path &chemin, const Octets &octets)
{
    std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
    flux.write(reinterpret_cast<const char *>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

Uint32 entier(const Octets &o, size_t position)
{
    return o[position] | o[position + 1] << 8 | o[position + 2] << 16 | static_cast<Uint32>(o[position + 3]) << 24;
}

void changeEntier(Octets &o, size_t position, Sint32 valeur)
{
    const auto v = static_cast<Uint32>(valeur);
    for (int i = 0; i < 4; i++)
        o[position + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Champs de l'en-tête BITMAPINFOHEADER.
constexpr size_t debutPixels = 10, largeur = 18, hauteur = 22, bitsParPixelBmp = 28;

// Les lignes du BMP dans l'autre ordre ; avec la hauteur changée de signe, c'est la même image.
Octets lignesRetournees(const Octets &bmp)
{
    const size_t debut = entier(bmp, debutPixels);
    const size_t rangee =
        (static_cast<size_t>(tailleCase) * (bmp[bitsParPixelBmp] | bmp[bitsParPixelBmp + 1] << 8) + 31) / 32 * 4;
    Octets retourne = bmp;
    for (size_t ligne = 0; ligne < static_cast<size_t>(tailleCase); ligne++)
        std::copy_n(bmp.begin() + static_cast<std::ptrdiff_t>(debut + ligne * rangee), rangee,
                    retourne.begin() + static_cast<std::ptrdiff_t>(debut + (tailleCase - 1 - ligne) * rangee));
    return retourne;
}

// Un dossier de lancement avec tous les fichiers du jeu, effacé en fin de test.
struct DossierJeu
{
    fs::path chemin;

    explicit DossierJeu(const std::string &nom) : chemin(fs::temp_directory_path() / ("echecs-images-" + nom))
    {
        fs::remove_all(chemin);
        fs::create_directories(chemin);
        for (const std::string &image : imagesJeu)
            fs::copy_file(image, chemin / image);
        fs::copy_file(fichierPolice, chemin / fichierPolice);
    }
    ~DossierJeu() { fs::remove_all(chemin); }
    DossierJeu(const DossierJeu &) = delete;
    DossierJeu &operator=(const DossierJeu &) = delete;
};

// Démarre le jeu dans le dossier ; erreurs reçoit ce qu'il a écrit sur stderr.
bool demarreDans(const fs::path &dossier, EtatJeu &etat, std::string &erreurs)
{
    const fs::path origine = fs::current_path();
    initialiseEtat(etat);
    placePiecesDepart();
    lecturesBmp = 0;
    fs::current_path(dossier);
    testing::internal::CaptureStderr();
    const bool reussi = demarre(etat);
    erreurs = testing::internal::GetCapturedStderr();
    fs::current_path(origine);
    return reussi;
}

// Un fichier abîmé : ce qu'on lui fait, et ce que doit dire la ligne d'erreur.
struct Abime
{
    const char *nom;
    const char *fichier;
    void (*abime)(const fs::path &);
    const char *attendu;
    bool avantLecture; // refusé avant SDL_LoadBMP_RW
};

template <Sint32 l, Sint32 h>
void annonceTaille(const fs::path &chemin)
{
    Octets bmp = litFichier(chemin);
    changeEntier(bmp, largeur, l);
    changeEntier(bmp, hauteur, h);
    ecritFichier(chemin, bmp);
}

void coupeA2Ko(const fs::path &chemin)
{
    Octets bmp = litFichier(chemin);
    bmp.resize(2048);
    ecritFichier(chemin, bmp);
}

void pixelsApresLaFin(const fs::path &chemin)
{
    Octets bmp = litFichier(chemin);
    changeEntier(bmp, debutPixels, 0x7fffffff);
    ecritFichier(chemin, bmp);
}

void remplaceParDossier(const fs::path &chemin)
{
    fs::remove(chemin);
    fs::create_directory(chemin);
}

// Toute image dont l'en-tête ment est refusée avant que SDL ne lise ses pixels : une seule ligne
// qui la nomme et dit ce qui ne va pas, rien de gardé. Un dossier est dit dossier.
TEST(Images, enTeteMenteurRefuseAvantLecture)
{
    const Abime cas[] = {
        {"65535 x 80", "pieceRoiNoir.bmp", annonceTaille<65535, 80>, "image de 65535 x 80 au lieu de 80 x 80", true},
        {"80 x 65535", "caseNoire.bmp", annonceTaille<80, 65535>, "image de 80 x 65535 au lieu de 80 x 80", true},
        {"de haut en bas, 80 x -65535", "caseBlanche.bmp", annonceTaille<80, -65535>,
         "image de 80 x 65535 au lieu de 80 x 80", true},
        {"largeur négative", "piecePionBlanc.bmp", annonceTaille<-80, 80>, "image de -80 x 80 au lieu de 80 x 80",
         true},
        {"79 x 80", "caseSelectionnee.bmp", annonceTaille<79, 80>, "image de 79 x 80 au lieu de 80 x 80", true},
        {"80 x 80 en 2 Ko", "pieceDameBlanc.bmp", coupeA2Ko,
         "fichier tronqué : l'en-tête annonce 25666 octets, le fichier en a 2048", true},
        {"pixels après la fin", "caseNoire.bmp", pixelsApresLaFin, "fichier tronqué : l'en-tête annonce", true},
        {"dossier", "pieceTourNoir.bmp", remplaceParDossier, "c'est un dossier, pas un fichier", false},
        {"police en dossier", fichierPolice, remplaceParDossier, "c'est un dossier, pas un fichier", false},
    };
    for (const Abime &c : cas)
    {
        SCOPED_TRACE(c.nom);
        DossierJeu dossier(c.nom);
        c.abime(dossier.chemin / c.fichier);
        EtatJeu etat;
        std::string erreurs;
        EXPECT_FALSE(demarreDans(dossier.chemin, etat, erreurs));
        EXPECT_EQ(std::count(erreurs.begin(), erreurs.end(), '\n'), 1) << erreurs;
        EXPECT_NE(erreurs.find(std::string("« ") + c.fichier + " »"), std::string::npos) << erreurs;
        EXPECT_NE(erreurs.find(c.attendu), std::string::npos) << erreurs;
        // Un en-tête menteur n'est jamais passé à SDL_LoadBMP_RW : SDL n'a lu que les images d'avant.
        const auto rang = std::find(imagesJeu.begin(), imagesJeu.end(), c.fichier) - imagesJeu.begin();
        const auto toutes = static_cast<std::ptrdiff_t>(imagesJeu.size());
        EXPECT_EQ(lecturesBmp, c.avantLecture ? rang : std::min(rang + 1, toutes));
        EXPECT_EQ(etat.ecran, nullptr);
    }
}

// L'écran de départ, case choisie comprise (voile de sélection sur une pièce), pixel par pixel.
std::vector<Uint32> ecranDeDepart(const fs::path &dossier)
{
    EtatJeu etat;
    std::string erreurs;
    if (!demarreDans(dossier, etat, erreurs))
    {
        ADD_FAILURE() << erreurs;
        return {};
    }
    etat.selectionActive = 1;
    etat.positionSelection.x = 4 * tailleCase;
    etat.positionSelection.y = static_cast<Sint16>(7 * tailleCase + decalageInitial);
    afficheEcran(etat);
    SDL_LockSurface(etat.ecran);
    std::vector<Uint32> pixels;
    for (int y = 0; y < etat.ecran->h; y++)
    {
        const auto *ligne = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(etat.ecran->pixels) +
                                                             std::ptrdiff_t{y} * etat.ecran->pitch);
        pixels.insert(pixels.end(), ligne, ligne + etat.ecran->w);
    }
    SDL_UnlockSurface(etat.ecran);
    libere(etat);
    return pixels;
}

size_t pixelsDifferents(const std::vector<Uint32> &a, const std::vector<Uint32> &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t differents = 0;
    for (size_t i = 0; i < a.size(); i++)
        differents += a[i] != b[i];
    return differents;
}

// Les quinze images écrites de haut en bas (hauteur -80) : cases en 24 bits, pièces en 32 bits à
// masques, voile ; l'écran est le même, pixel pour pixel. Témoin : les lignes retournées sans changer
// le signe de la hauteur donnent bien un autre écran.
TEST(Images, bmpDeHautEnBasDessineLesMemesPixels)
{
    DossierJeu normal("de-bas-en-haut");
    DossierJeu hautEnBas("de-haut-en-bas");
    DossierJeu temoin("retournees");
    for (const std::string &image : imagesJeu)
    {
        Octets bmp = lignesRetournees(litFichier(normal.chemin / image));
        ecritFichier(temoin.chemin / image, bmp);
        ASSERT_EQ(static_cast<Sint32>(entier(bmp, hauteur)), tailleCase);
        changeEntier(bmp, hauteur, -tailleCase);
        ecritFichier(hautEnBas.chemin / image, bmp);
    }
    const std::vector<Uint32> attendu = ecranDeDepart(normal.chemin);
    ASSERT_EQ(attendu.size(), static_cast<size_t>(largeurFenetre) * hauteurFenetre);
    EXPECT_EQ(pixelsDifferents(ecranDeDepart(hautEnBas.chemin), attendu), 0u);
    EXPECT_GT(pixelsDifferents(ecranDeDepart(temoin.chemin), attendu), 10000u);
}

} // namespace
