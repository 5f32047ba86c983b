// Chargée par LD_PRELOAD dans un vrai programme : compte ce qu'il acquiert et ce qu'il rend.
// Images (SDL_LoadBMP_RW, IMG_Load), polices (TTF_OpenFont), démarrages et arrêts de SDL et de SDL_ttf,
// et la mémoire résidente de pointe (VmHWM, en ko).
// À la sortie, écrit le bilan sur une ligne dans le fichier nommé par COMPTE_RESSOURCES :
//   acquises=A vivantes=V sdl=D/A ttf=D/A memoire=K
// Sans les en-têtes de SDL : la bibliothèque ne tire ni SDL_ttf ni SDL_image dans le programme ;
// surfaces et polices ne sont ici que des adresses.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

struct Compte
{
    std::set<const void *> vivantes; // images et polices acquises, pas encore rendues
    int acquises = 0;
    int demarragesSdl = 0, arretsSdl = 0;
    int demarragesTtf = 0, arretsTtf = 0;
};

Compte &compte()
{
    static Compte *c = new Compte; // jamais détruit : sert jusqu'au dernier appel
    return *c;
}

template <typename Fonction>
Fonction suivante(const char *nom)
{
    return reinterpret_cast<Fonction>(dlsym(RTLD_NEXT, nom));
}

void *acquiert(void *p)
{
    if (p != nullptr)
    {
        compte().acquises++;
        compte().vivantes.insert(p);
    }
    return p;
}

// Les bibliothèques libèrent aussi leurs propres surfaces : seules comptent les nôtres.
void rend(const void *p)
{
    compte().vivantes.erase(p);
}

// Mémoire résidente de pointe du processus, en ko ; -1 si illisible.
long memoireDePointeKo()
{
    std::FILE *statut = std::fopen("/proc/self/status", "r");
    if (statut == nullptr)
        return -1;
    char ligne[128];
    long ko = -1;
    while (std::fgets(ligne, sizeof ligne, statut) != nullptr)
        if (std::strncmp(ligne, "VmHWM:", 6) == 0)
            ko = std::strtol(ligne + 6, nullptr, 10);
    std::fclose(statut);
    return ko;
}

__attribute__((destructor)) void ecritBilan()
{
    const char *fichier = std::getenv("COMPTE_RESSOURCES");
    if (fichier == nullptr)
        return;
    std::FILE *flux = std::fopen(fichier, "w");
    if (flux == nullptr)
        return;
    const Compte &c = compte();
    std::fprintf(flux, "acquises=%d vivantes=%zu sdl=%d/%d ttf=%d/%d memoire=%ld\n", c.acquises, c.vivantes.size(),
                 c.demarragesSdl, c.arretsSdl, c.demarragesTtf, c.arretsTtf, memoireDePointeKo());
    std::fclose(flux);
}

} // namespace

extern "C" {

void *SDL_LoadBMP_RW(void *flux, int libereFlux)
{
    static auto vraie = suivante<void *(*)(void *, int)>("SDL_LoadBMP_RW");
    return acquiert(vraie(flux, libereFlux));
}

void *IMG_Load(const char *fichier)
{
    static auto vraie = suivante<void *(*)(const char *)>("IMG_Load");
    return acquiert(vraie(fichier));
}

void SDL_FreeSurface(void *surface)
{
    static auto vraie = suivante<void (*)(void *)>("SDL_FreeSurface");
    rend(surface);
    vraie(surface);
}

void *TTF_OpenFont(const char *fichier, int taille)
{
    static auto vraie = suivante<void *(*)(const char *, int)>("TTF_OpenFont");
    return acquiert(vraie(fichier, taille));
}

void TTF_CloseFont(void *police)
{
    static auto vraie = suivante<void (*)(void *)>("TTF_CloseFont");
    rend(police);
    vraie(police);
}

int SDL_Init(unsigned int sousSystemes)
{
    static auto vraie = suivante<int (*)(unsigned int)>("SDL_Init");
    const int resultat = vraie(sousSystemes);
    if (resultat == 0)
        compte().demarragesSdl++;
    return resultat;
}

void SDL_Quit()
{
    static auto vraie = suivante<void (*)()>("SDL_Quit");
    compte().arretsSdl++;
    vraie();
}

int TTF_Init()
{
    static auto vraie = suivante<int (*)()>("TTF_Init");
    const int resultat = vraie();
    if (resultat == 0)
        compte().demarragesTtf++;
    return resultat;
}

void TTF_Quit()
{
    static auto vraie = suivante<void (*)()>("TTF_Quit");
    compte().arretsTtf++;
    vraie();
}
}
