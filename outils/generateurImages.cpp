// Générateur des images du jeu d'échecs et de l'essai de sprite.
// Les pièces viennent des glyphes pleins de DejaVu Sans (U+265A à U+265F),
// dessinés à grande échelle puis réduits par moyenne de surface.
// Usage : generateurImages <dossier de sortie> [police.ttf]
// Écrit dans le dossier : les quinze BMP du jeu, sprite.bmp (converti ensuite
// en PNG par le script) et icone-<N>.pam (converties en PNG par le script).

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Résolution de travail d'une pièce (carré unité), avant réduction.
constexpr int tailleMaitre = 1280;

struct Couleur
{
    float r, g, b;
};

// Image flottante : couverture et couleur prémultipliée.
struct Calque
{
    int largeur = 0, hauteur = 0;
    std::vector<float> couverture, rouge, vert, bleu;

    Calque(int l, int h)
        : largeur(l), hauteur(h), couverture(l * h, 0.f), rouge(l * h, 0.f), vert(l * h, 0.f), bleu(l * h, 0.f)
    {
    }

    void poser(int x, int y, float a, Couleur c)
    {
        int i = y * largeur + x;
        couverture[i] = a;
        rouge[i] = a * c.r;
        vert[i] = a * c.g;
        bleu[i] = a * c.b;
    }
};

// Masque de glyphe tel que rendu par SDL_ttf (alpha de 0 à 1).
struct Glyphe
{
    int largeur = 0, hauteur = 0;
    std::vector<float> alpha;
    int gauche = 0, droite = -1, haut = 0, bas = -1; // boîte englobante

    float lire(float x, float y) const
    {
        // Interpolation bilinéaire, zéro hors de l'image.
        x -= 0.5f;
        y -= 0.5f;
        int x0 = (int)std::floor(x), y0 = (int)std::floor(y);
        float fx = x - x0, fy = y - y0;
        auto p = [&](int xx, int yy) -> float {
            if (xx < 0 || yy < 0 || xx >= largeur || yy >= hauteur)
                return 0.f;
            return alpha[yy * largeur + xx];
        };
        return (p(x0, y0) * (1 - fx) + p(x0 + 1, y0) * fx) * (1 - fy) +
               (p(x0, y0 + 1) * (1 - fx) + p(x0 + 1, y0 + 1) * fx) * fy;
    }
};

Glyphe rendreGlyphe(TTF_Font *police, Uint16 code)
{
    SDL_Color blanc = {255, 255, 255, 0};
    SDL_Surface *s = TTF_RenderGlyph_Blended(police, code, blanc);
    Glyphe g;
    if (!s)
    {
        std::fprintf(stderr, "glyphe U+%04X introuvable : %s\n", code, TTF_GetError());
        return g;
    }
    SDL_LockSurface(s);
    g.largeur = s->w;
    g.hauteur = s->h;
    g.alpha.assign(s->w * s->h, 0.f);
    g.gauche = s->w;
    g.haut = s->h;
    for (int y = 0; y < s->h; ++y)
    {
        const Uint32 *ligne = (const Uint32 *)((const Uint8 *)s->pixels + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
        {
            Uint8 r, v, b, a;
            SDL_GetRGBA(ligne[x], s->format, &r, &v, &b, &a);
            float alpha = a / 255.f;
            g.alpha[y * s->w + x] = alpha;
            if (alpha > 0.5f)
            {
                g.gauche = std::min(g.gauche, x);
                g.droite = std::max(g.droite, x);
                g.haut = std::min(g.haut, y);
                g.bas = std::max(g.bas, y);
            }
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

// Distance euclidienne au carré (Felzenszwalb), en une dimension.
void distance1D(const std::vector<float> &f, std::vector<float> &d, int n)
{
    std::vector<int> v(n);
    std::vector<float> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q)
    {
        float s;
        while (true)
        {
            s = ((f[q] + q * q) - (f[v[k]] + v[k] * v[k])) / (2.f * q - 2.f * v[k]);
            if (s <= z[k] && k > 0)
            {
                --k;
                continue;
            }
            break;
        }
        if (s <= z[k])
        { // k == 0
            v[0] = q;
            z[0] = -1e20f;
            z[1] = 1e20f;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e20f;
    }
    k = 0;
    for (int q = 0; q < n; ++q)
    {
        while (z[k + 1] < q)
            ++k;
        float dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

// Distance au carré de chaque pixel au masque le plus proche.
std::vector<float> carteDistances(const std::vector<uint8_t> &masque, int n)
{
    const float infini = 1e10f;
    std::vector<float> grille(n * n);
    for (int i = 0; i < n * n; ++i)
        grille[i] = masque[i] ? 0.f : infini;
    std::vector<float> f(n), d(n);
    for (int x = 0; x < n; ++x)
    {
        for (int y = 0; y < n; ++y)
            f[y] = grille[y * n + x];
        distance1D(f, d, n);
        for (int y = 0; y < n; ++y)
            grille[y * n + x] = d[y];
    }
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
            f[x] = grille[y * n + x];
        distance1D(f, d, n);
        for (int x = 0; x < n; ++x)
            grille[y * n + x] = d[x];
    }
    return grille;
}

// Pixels reliés au bord sans traverser le masque : l'extérieur de la pièce.
std::vector<uint8_t> exterieur(const std::vector<uint8_t> &plein, int n)
{
    std::vector<uint8_t> dehors(n * n, 0);
    std::vector<int> pile;
    auto pousser = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= n || y >= n)
            return;
        int i = y * n + x;
        if (plein[i] || dehors[i])
            return;
        dehors[i] = 1;
        pile.push_back(i);
    };
    for (int i = 0; i < n; ++i)
    {
        pousser(i, 0);
        pousser(i, n - 1);
        pousser(0, i);
        pousser(n - 1, i);
    }
    while (!pile.empty())
    {
        int i = pile.back();
        pile.pop_back();
        int x = i % n, y = i / n;
        pousser(x + 1, y);
        pousser(x - 1, y);
        pousser(x, y + 1);
        pousser(x, y - 1);
    }
    return dehors;
}

// Teintes des pièces.
const Couleur ivoireHaut = {255, 253, 246};
const Couleur ivoireBas = {226, 219, 204};
const Couleur contourBlanc = {38, 34, 31};
const Couleur ebeneHaut = {78, 72, 68};
const Couleur ebeneBas = {28, 25, 24};
const Couleur contourNoir = {236, 230, 218};

Couleur melange(Couleur a, Couleur b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Placement commun des glyphes dans le carré unité.
struct Placement
{
    float echelle; // unités glyphe par unité du carré
    float hautCommun, basCommun;
};

// Dessine une pièce à la résolution maître.
// epaisseur : largeur du liseré autour du glyphe, en fraction du carré.
Calque dessinerPiece(const Glyphe &g, const Placement &p, bool blanche, float epaisseur)
{
    const int n = tailleMaitre;
    // Centre horizontal propre à la pièce, ligne de base commune.
    float centreX = 0.5f * (g.gauche + g.droite + 1);
    float hauteurUnite = p.basCommun - p.hautCommun;
    float margeHaut = 0.5f * (1.f - hauteurUnite / p.echelle) - 0.005f;
    std::vector<uint8_t> corps(n * n, 0);
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float gx = centreX + (u - 0.5f) * p.echelle;
            float gy = p.hautCommun + (v - margeHaut) * p.echelle;
            corps[y * n + x] = g.lire(gx, gy) >= 0.5f;
        }
    }
    // Liseré : tout ce qui est à moins de « epaisseur » du corps.
    std::vector<float> d2 = carteDistances(corps, n);
    float rayon = epaisseur * n;
    std::vector<uint8_t> silhouette(n * n);
    for (int i = 0; i < n * n; ++i)
        silhouette[i] = d2[i] <= rayon * rayon;
    std::vector<uint8_t> dehors = exterieur(silhouette, n);
    // Haut et bas de la pièce pour le dégradé.
    int yMin = n, yMax = 0;
    for (int i = 0; i < n * n; ++i)
        if (corps[i])
        {
            yMin = std::min(yMin, i / n);
            yMax = std::max(yMax, i / n);
        }
    Calque c(n, n);
    for (int y = 0; y < n; ++y)
    {
        float t = yMax > yMin ? std::clamp((float)(y - yMin) / (yMax - yMin), 0.f, 1.f) : 0.f;
        Couleur fond = blanche ? melange(ivoireHaut, ivoireBas, t) : melange(ebeneHaut, ebeneBas, t);
        Couleur trait = blanche ? contourBlanc : contourNoir;
        for (int x = 0; x < n; ++x)
        {
            int i = y * n + x;
            if (dehors[i])
                continue;
            c.poser(x, y, 1.f, corps[i] ? fond : trait);
        }
    }
    return c;
}

// Moyenne de surface sur un axe, de n vers m échantillons (poids fractionnaires).
std::vector<float> reduireAxe(const std::vector<float> &src, int l, int h, int m, bool horizontal)
{
    int n = horizontal ? l : h;
    int autre = horizontal ? h : l;
    std::vector<float> dst(horizontal ? m * h : l * m, 0.f);
    double pas = (double)n / m;
    for (int j = 0; j < m; ++j)
    {
        double debut = j * pas, fin = (j + 1) * pas;
        for (int i = (int)debut; i < n && i < fin; ++i)
        {
            double w = std::min<double>(i + 1, fin) - std::max<double>(i, debut);
            if (w <= 0)
                continue;
            for (int k = 0; k < autre; ++k)
            {
                if (horizontal)
                    dst[k * m + j] += (float)(w / pas) * src[k * l + i];
                else
                    dst[j * l + k] += (float)(w / pas) * src[i * l + k];
            }
        }
    }
    return dst;
}

std::vector<float> reduire(const std::vector<float> &src, int n, int m)
{
    return reduireAxe(reduireAxe(src, n, n, m, true), m, n, m, false);
}

Calque reduireCalque(const Calque &c, int m)
{
    Calque r(m, m);
    r.couverture = reduire(c.couverture, c.largeur, m);
    r.rouge = reduire(c.rouge, c.largeur, m);
    r.vert = reduire(c.vert, c.largeur, m);
    r.bleu = reduire(c.bleu, c.largeur, m);
    return r;
}

Uint8 octet(float v)
{
    return (Uint8)std::clamp((int)std::lround(v), 0, 255);
}

SDL_Surface *nouvelleSurface(int l, int h)
{
    // 24 bits, ordre BGR en mémoire comme dans un BMP.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, l, h, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

void poserPixel(SDL_Surface *s, int x, int y, Uint8 r, Uint8 v, Uint8 b)
{
    Uint8 *p = (Uint8 *)s->pixels + y * s->pitch + x * 3;
    Uint32 val = SDL_MapRGB(s->format, r, v, b);
    p[0] = val & 0xFF;
    p[1] = (val >> 8) & 0xFF;
    p[2] = (val >> 16) & 0xFF;
}

// BMP 32 bits sans alpha, masques rouge, vert, bleu de l'écran (0x00RRGGBB) : SDL le charge
// directement au format de la fenêtre, sans conversion à chaque copie. SDL_SaveBMP ne sait
// écrire que du 24 bits pour une surface sans alpha.
bool ecrireBmp32(SDL_Surface *s, const std::string &chemin)
{
    const Uint32 taillePixels = (Uint32)s->w * s->h * 4;
    const Uint32 debutPixels = 14 + 40 + 12;
    std::vector<Uint8> f;
    auto mot16 = [&f](Uint32 v) {
        f.push_back(v & 0xFF);
        f.push_back((v >> 8) & 0xFF);
    };
    auto mot32 = [&mot16](Uint32 v) {
        mot16(v & 0xFFFF);
        mot16(v >> 16);
    };
    f.push_back('B');
    f.push_back('M');
    mot32(debutPixels + taillePixels);
    mot32(0);
    mot32(debutPixels);
    mot32(40); // en-tête BITMAPINFOHEADER
    mot32(s->w);
    mot32(s->h); // positif : lignes du bas vers le haut
    mot16(1);
    mot16(32);
    mot32(3); // BI_BITFIELDS : les trois masques suivent l'en-tête
    mot32(taillePixels);
    mot32(2835);
    mot32(2835);
    mot32(0);
    mot32(0);
    mot32(0x00FF0000);
    mot32(0x0000FF00);
    mot32(0x000000FF);
    for (int y = s->h - 1; y >= 0; --y)
        for (int x = 0; x < s->w; ++x)
        {
            Uint8 r, v, b;
            Uint32 valeur = 0;
            std::memcpy(&valeur, (Uint8 *)s->pixels + y * s->pitch + x * 3, 3);
            SDL_GetRGB(valeur, s->format, &r, &v, &b);
            mot32(((Uint32)r << 16) | ((Uint32)v << 8) | b);
        }
    FILE *fichier = std::fopen(chemin.c_str(), "wb");
    if (!fichier)
        return false;
    bool ok = std::fwrite(f.data(), 1, f.size(), fichier) == f.size();
    return std::fclose(fichier) == 0 && ok;
}

// Pièce opaque sur couleur clé : seuil de couverture, aucun mélange avec la clé.
bool ecrireSurCle(const Calque &reduit, Couleur cle, const std::string &chemin)
{
    int m = reduit.largeur;
    SDL_Surface *s = nouvelleSurface(m, m);
    SDL_LockSurface(s);
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x)
        {
            int i = y * m + x;
            float a = reduit.couverture[i];
            if (a < 0.5f)
                poserPixel(s, x, y, octet(cle.r), octet(cle.g), octet(cle.b));
            else
                poserPixel(s, x, y, octet(reduit.rouge[i] / a), octet(reduit.vert[i] / a), octet(reduit.bleu[i] / a));
        }
    SDL_UnlockSurface(s);
    bool ok = ecrireBmp32(s, chemin);
    SDL_FreeSurface(s);
    if (!ok)
        std::fprintf(stderr, "écriture impossible : %s\n", chemin.c_str());
    return ok;
}

// Image avec canal alpha, au format PAM (lu par ImageMagick).
bool ecrirePam(const Calque &c, const std::string &chemin)
{
    FILE *f = std::fopen(chemin.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", c.largeur, c.hauteur);
    for (int i = 0; i < c.largeur * c.hauteur; ++i)
    {
        float a = c.couverture[i];
        Uint8 px[4] = {0, 0, 0, 0};
        if (a > 0.f)
        {
            px[0] = octet(c.rouge[i] / a);
            px[1] = octet(c.vert[i] / a);
            px[2] = octet(c.bleu[i] / a);
            px[3] = octet(a * 255.f);
        }
        std::fwrite(px, 1, 4, f);
    }
    std::fclose(f);
    return true;
}

// Bruit déterministe pour le grain des cases.
float bruit(int x, int y, int graine)
{
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)graine * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.f - 0.5f;
}

// Case au léger grain de bois : veines horizontales douces et un peu de bruit.
bool ecrireCase(Couleur base, float amplitude, int graine, const std::string &chemin)
{
    const int m = 80;
    SDL_Surface *s = nouvelleSurface(m, m);
    SDL_LockSurface(s);
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x)
        {
            float veine = std::sin(y * 0.55f + 2.2f * std::sin(x * 0.045f + graine) +
                                   0.8f * std::sin(x * 0.13f + y * 0.05f + graine * 1.7f));
            float k = amplitude * (0.6f * veine + 0.5f * bruit(x, y, graine));
            poserPixel(s, x, y, octet(base.r + k), octet(base.g + k * 0.9f), octet(base.b + k * 0.75f));
        }
    SDL_UnlockSurface(s);
    bool ok = SDL_SaveBMP(s, chemin.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Calque de sélection : teinte unie, bord un peu plus soutenu.
bool ecrireSelection(const std::string &chemin)
{
    const int m = 80;
    const Couleur centre = {250, 226, 40};
    const Couleur bord = {255, 190, 0};
    SDL_Surface *s = nouvelleSurface(m, m);
    SDL_LockSurface(s);
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x)
        {
            int d = std::min(std::min(x, y), std::min(m - 1 - x, m - 1 - y));
            Couleur c = d < 4 ? bord : centre;
            poserPixel(s, x, y, octet(c.r), octet(c.g), octet(c.b));
        }
    SDL_UnlockSurface(s);
    bool ok = SDL_SaveBMP(s, chemin.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Icône : case bicolore arrondie, cavalier blanc par-dessus, bords lissés.
Calque dessinerIcone(const Calque &cavalier)
{
    const int n = tailleMaitre;
    const Couleur clair = {240, 217, 181};
    const Couleur fonce = {181, 136, 99};
    Calque c(n, n);
    float marge = 0.02f * n, rayon = 0.16f * n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // Carré arrondi : distance au rectangle intérieur.
            float px = x + 0.5f, py = y + 0.5f;
            float qx = std::max(std::fabs(px - n / 2.f) - (n / 2.f - marge - rayon), 0.f);
            float qy = std::max(std::fabs(py - n / 2.f) - (n / 2.f - marge - rayon), 0.f);
            float a = std::clamp(rayon - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.f, 1.f);
            Couleur fond = ((x < n / 2) == (y < n / 2)) ? clair : fonce;
            int i = y * n + x;
            float ap = cavalier.couverture[i];
            // Cavalier par-dessus la case.
            Couleur p = ap > 0 ? Couleur{cavalier.rouge[i] / ap, cavalier.vert[i] / ap, cavalier.bleu[i] / ap} : fond;
            Couleur m = melange(fond, p, ap);
            float aTotal = std::max(a, ap);
            c.poser(x, y, aTotal, m);
        }
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    std::string dossier = argc > 1 ? argv[1] : ".";
    std::string cheminPolice = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (TTF_Init() != 0)
    {
        std::fprintf(stderr, "TTF_Init : %s\n", TTF_GetError());
        return 1;
    }
    TTF_Font *police = TTF_OpenFont(cheminPolice.c_str(), 900);
    if (!police)
    {
        std::fprintf(stderr, "police introuvable : %s\n", cheminPolice.c_str());
        return 1;
    }
    // Ordre des glyphes Unicode : roi, dame, tour, fou, cavalier, pion.
    const std::array<const char *, 6> noms = {"Roi", "Dame", "Tour", "Fou", "Cavalier", "Pion"};
    std::array<Glyphe, 6> glyphes;
    Placement p{0.f, 1e9f, -1e9f};
    float plusLarge = 0.f;
    for (int i = 0; i < 6; ++i)
    {
        glyphes[i] = rendreGlyphe(police, (Uint16)(0x265A + i));
        if (glyphes[i].droite < 0)
            return 1;
        p.hautCommun = std::min(p.hautCommun, (float)glyphes[i].haut);
        p.basCommun = std::max(p.basCommun, (float)glyphes[i].bas + 1);
        plusLarge = std::max(plusLarge, (float)(glyphes[i].droite + 1 - glyphes[i].gauche));
    }
    TTF_CloseFont(police);
    // La plus grande dimension occupe ce qui reste après marge et liseré.
    const float epaisseur = 2.0f / 80.f;
    const float occupation = 1.f - 2.f * (epaisseur + 5.f / 80.f);
    p.echelle = std::max(p.basCommun - p.hautCommun, plusLarge) / occupation;

    const Couleur magenta = {255, 0, 255};
    const Couleur bleu = {0, 0, 255};
    bool ok = true;
    for (int i = 0; i < 6; ++i)
    {
        for (int blanche = 0; blanche < 2; ++blanche)
        {
            Calque maitre = dessinerPiece(glyphes[i], p, blanche, epaisseur);
            std::string nom = dossier + "/piece" + noms[i] + (blanche ? "Blanc" : "Noir") + ".bmp";
            ok &= ecrireSurCle(reduireCalque(maitre, 80), magenta, nom);
            if (blanche && i == 4)
            {
                // Le cavalier blanc sert aussi de sprite et d'icône.
                ok &= ecrireSurCle(reduireCalque(maitre, 160), bleu, dossier + "/sprite.bmp");
                for (int taille : {16, 32, 48, 64, 128, 256})
                {
                    // Petites icônes : liseré d'au moins un pixel pour rester lisible.
                    float trait = std::max(epaisseur, 1.1f / taille);
                    Calque icone =
                        dessinerIcone(trait > epaisseur ? dessinerPiece(glyphes[i], p, true, trait) : maitre);
                    ok &=
                        ecrirePam(reduireCalque(icone, taille), dossier + "/icone-" + std::to_string(taille) + ".pam");
                }
            }
        }
    }
    ok &= ecrireCase({240, 217, 181}, 5.f, 3, dossier + "/caseBlanche.bmp");
    ok &= ecrireCase({181, 136, 99}, 6.f, 7, dossier + "/caseNoire.bmp");
    ok &= ecrireSelection(dossier + "/caseSelectionnee.bmp");
    TTF_Quit();
    return ok ? 0 : 1;
}
