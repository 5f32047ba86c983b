// Vérifie les images de assets/ telles que le jeu et l'essai de sprite les chargent :
// tailles, absence de franges autour des couleurs clés.
// Usage : verifieImages <dossier assets>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

namespace {

// Counts messages rather than files, since one image can fail several checks. Any nonzero total
// makes main return 1.
int erreurs = 0;

void signaler(const std::string &fichier, const char *message)
{
    std::fprintf(stderr, "%s : %s\n", fichier.c_str(), message);
    ++erreurs;
}

Uint32 lirePixel(SDL_Surface *s, int x, int y)
{
    // Rows may be padded, so the row offset uses pitch, which is in bytes, and not the width times
    // the pixel size.
    Uint8 *p = (Uint8 *)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel)
    {
    // An 8-bit pixel is a palette index, which SDL_GetRGB later resolves through the surface's
    // format.
    case 1: return *p;
    case 2: return *(Uint16 *)p;
    case 3: return p[0] | (p[1] << 8) | (p[2] << 16);
    default: return *(Uint32 *)p;
    }
}

// Compte les pixels exactement de la clé et ceux qui ressemblent à un mélange avec elle.
struct Bilan
{
    // Each pixel falls into exactly one counter, so the three add up to width times height: 6400
    // for an 80 by 80 image.
    int cle = 0, frange = 0, opaques = 0;
};

// The exact key must be tested before proche, because both predicates used here also accept the
// key itself: pure magenta would otherwise count as fringe.
template <typename Proche>
Bilan examiner(SDL_Surface *s, Uint8 cr, Uint8 cv, Uint8 cb, Proche proche)
{
    Bilan b;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
        {
            Uint8 r, v, bl;
            SDL_GetRGB(lirePixel(s, x, y), s->format, &r, &v, &bl);
            if (r == cr && v == cv && bl == cb)
                ++b.cle;
            else if (proche(r, v, bl))
                ++b.frange;
            else
                ++b.opaques;
        }
    SDL_UnlockSurface(s);
    return b;
}

// The bounds are strict: (230, 40, 220) counts as near magenta, (200, 0, 200) does not.
bool quasiMagenta(Uint8 r, Uint8 v, Uint8 b)
{
    return r > 200 && b > 200 && v < 60;
}

// Un mélange avec le bleu garde peu de rouge et de vert face au bleu.
bool quasiBleu(Uint8 r, Uint8 v, Uint8 b)
{
    // The sums are computed as int, so they cannot wrap at 255. With blue at 180, a red of 100
    // passes (180 > 160) but a red of 130 does not (180 > 190 is false).
    return b > 100 && b > r + 60 && b > v + 60;
}

// The caller must free the surface. A null result has already been reported, so callers just move
// on to the next image.
SDL_Surface *chargerBmp(const std::string &chemin)
{
    // The final 1 makes SDL close the stream itself, even when loading fails.
    SDL_Surface *s = SDL_LoadBMP_RW(SDL_RWFromFile(chemin.c_str(), "rb"), 1);
    if (!s)
        signaler(chemin, "illisible par SDL_LoadBMP");
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    std::string dossier = argc > 1 ? argv[1] : "assets";
    const char *cases[] = {"caseBlanche", "caseNoire", "caseSelectionnee"};
    for (const char *nom : cases)
    {
        std::string chemin = dossier + "/" + nom + ".bmp";
        SDL_Surface *s = chargerBmp(chemin);
        if (!s)
            continue;
        if (s->w != 80 || s->h != 80)
            signaler(chemin, "pas en 80 sur 80");
        Bilan b = examiner(s, 255, 0, 255, quasiMagenta);
        // Stricter than for the pieces: here even pixels of the exact key are an error.
        if (b.cle || b.frange)
            signaler(chemin, "contient du magenta");
        SDL_FreeSurface(s);
    }
    const char *pieces[] = {"Fou", "Dame", "Cavalier", "Roi", "Tour", "Pion"};
    for (const char *piece : pieces)
        for (const char *camp : {"Noir", "Blanc"})
        {
            std::string chemin = dossier + "/piece" + piece + camp + ".bmp";
            SDL_Surface *s = chargerBmp(chemin);
            if (!s)
                continue;
            if (s->w != 80 || s->h != 80)
                signaler(chemin, "pas en 80 sur 80");
            Bilan b = examiner(s, 255, 0, 255, quasiMagenta);
            std::printf("%-28s clé %4d  pièce %4d  frange %d\n", chemin.c_str(), b.cle, b.opaques, b.frange);
            if (b.frange)
                signaler(chemin, "frange magenta");
            // Fringe pixels count towards neither threshold. This catches a background that lost
            // its key colour as well as an almost empty piece.
            if (b.cle < 1000 || b.opaques < 500)
                signaler(chemin, "pièce ou fond douteux");
            SDL_FreeSurface(s);
        }
    for (const char *nom : {"caseBlanche.jpg", "caseNoire.jpg"})
    {
        std::string chemin = dossier + "/" + nom;
        SDL_Surface *s = IMG_Load(chemin.c_str());
        if (!s)
        {
            signaler(chemin, "illisible par IMG_Load");
            continue;
        }
        if (s->w != 80 || s->h != 80)
            signaler(chemin, "pas en 80 sur 80");
        SDL_FreeSurface(s);
    }
    std::string chemin = dossier + "/sprite.png";
    if (SDL_Surface *s = IMG_Load(chemin.c_str()))
    {
        Bilan b = examiner(s, 0, 0, 255, quasiBleu);
        std::printf("%-28s %dx%d, clé %d  pièce %d  frange %d\n", chemin.c_str(), s->w, s->h, b.cle, b.opaques,
                    b.frange);
        if (b.frange)
            signaler(chemin, "frange bleue");
        // Both sides must exceed 80: 81 by 81 passes, 200 by 80 is reported.
        if (s->w <= 80 || s->h <= 80)
            signaler(chemin, "pas plus grand qu'une case");
        SDL_FreeSurface(s);
    }
    else
    {
        signaler(chemin, "illisible par IMG_Load");
    }
    // When there is no error the format has no conversion, and printf ignores the extra argument.
    std::printf(erreurs ? "%d problème(s)\n" : "Images correctes\n", erreurs);
    return erreurs ? 1 : 0;
}
