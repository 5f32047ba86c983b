// Boucle du jeu sur la vraie file d'événements de SDL (pilote factice), avec une souris plus rapide
// que la boucle : à chaque passage, des mouvements arrivent, poussés dans la file pendant la pause
// de 20 ms (SDL_Delay intercepté). Aucun clic ni aucune touche ne se perd, chacun est traité dans
// le passage qui suit ou le suivant, dans l'ordre où il est venu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "etatJeu.h"
#include "plateforme.h"
#include "reprise.h"

namespace {

constexpr int mouvementsParPassage = 10; // 400 par seconde à 25 ms le passage
constexpr int passagesMax = 400;         // au-delà, la boucle est arrêtée de force : échec

// Ce que fait l'utilisateur, au début d'un passage : bouton ou touche, appuyé puis relâché.
struct Geste
{
    int passage;
    bool touche;
    int code; // bouton de la souris, ou touche
    int x, y;
};

// Le centre d'une case, « e2 » : x et y dans la fenêtre.
constexpr int xCase(const char *nom)
{
    return (nom[0] - 'a') * 80 + 40;
}
constexpr int yCase(const char *nom)
{
    return ('8' - nom[1]) * 80 + 120;
}

// Clic gauche sur e2, clic droit sur e4 (le pion avance), une touche, puis Échap.
const std::vector<Geste> gestesSouris = {
    {60, false, SDL_BUTTON_LEFT, xCase("e2"), yCase("e2")},
    {90, false, SDL_BUTTON_RIGHT, xCase("e4"), yCase("e4")},
    {120, true, SDLK_a, 0, 0},
    {150, true, SDLK_ESCAPE, 0, 0},
};

struct Journal
{
    EtatJeu *etat = nullptr;
    const std::vector<Geste> *gestes = &gestesSouris;
    std::vector<std::pair<bool, int>> annonces; // chaque coup annoncé : joué, et les images déjà présentées
    std::vector<EchiquierMontre> montres;       // chaque échiquier annoncé, ses cases recopiées
    std::vector<std::string> casesMontrees;
    std::vector<std::string> partiesMontrees; // la partie en texte de chaque annonce
    std::vector<int> imagesMontrees;          // images déjà présentées à chaque annonce de l'échiquier
    std::vector<int> imagesRelachementDroit;  // rang de chaque image qui suit un relâchement droit
    int passages = 0;                         // appels à SDL_Delay depuis la boucle
    int images = 0;                           // SDL_Flip
    std::vector<Uint32> pauses;
    int poussesRefusees = 0; // SDL_PushEvent en échec : file pleine
    int mouvementsPousses = 0;
    std::vector<Uint8> traites; // type de l'événement de chaque passage, à l'image
    int passageSelection = 0;   // passage dont l'image montre la case choisie
    int passageCoup = 0;        // passage dont l'image montre le pion en e4
    int passageFin = 0;         // dernier passage de la boucle
    int passageEchap = 0;       // passage où Échap a été vu
};

Journal journal;

void pousse(SDL_Event evenement)
{
    if (SDL_PushEvent(&evenement) != 0)
        journal.poussesRefusees++;
}

void pousseMouvement(int i)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(100 + i % 500);
    e.motion.y = static_cast<Uint16>(100 + i * 7 % 500);
    journal.mouvementsPousses++;
    pousse(e);
}

void pousseGeste(const Geste &g)
{
    for (const Uint8 type : {g.touche ? SDL_KEYDOWN : SDL_MOUSEBUTTONDOWN, g.touche ? SDL_KEYUP : SDL_MOUSEBUTTONUP})
    {
        SDL_Event e{};
        e.type = type;
        if (g.touche)
            e.key.keysym.sym = static_cast<SDLKey>(g.code);
        else
        {
            e.button.button = static_cast<Uint8>(g.code);
            e.button.x = static_cast<Uint16>(g.x);
            e.button.y = static_cast<Uint16>(g.y);
        }
        pousse(e);
    }
}

} // namespace

extern "C" {
int __real_SDL_Flip(SDL_Surface *);

// La pause de 20 ms en tête de chaque passage : le temps qu'y passent la souris et l'utilisateur.
void __wrap_SDL_Delay(Uint32 ms)
{
    journal.pauses.push_back(ms);
    const int passage = ++journal.passages;
    if (passage > passagesMax)
    {
        journal.etat->continuer = 0;
        pousseMouvement(0); // pour que l'attente rende la main
        return;
    }
    for (int i = 0; i < mouvementsParPassage; i++)
        pousseMouvement(passage * mouvementsParPassage + i);
    for (const Geste &g : *journal.gestes)
        if (g.passage == passage)
            pousseGeste(g);
}

void __wrap_annonceCoupTraite(bool joue)
{
    journal.annonces.emplace_back(joue, journal.images);
}

void __wrap_annonceEchiquier(const EchiquierMontre *montre)
{
    journal.montres.push_back(*montre);
    journal.casesMontrees.emplace_back(montre->cases, montre->octets);
    journal.partiesMontrees.emplace_back(montre->partie, montre->octetsPartie);
    journal.imagesMontrees.push_back(journal.images);
}

int __wrap_SDL_Flip(SDL_Surface *ecran)
{
    const EtatJeu &etat = *journal.etat;
    journal.images++;
    journal.traites.push_back(etat.evenement.type);
    if (etat.evenement.type == SDL_MOUSEBUTTONUP && etat.evenement.button.button == SDL_BUTTON_RIGHT)
        journal.imagesRelachementDroit.push_back(journal.images);
    if (journal.passageSelection == 0 && etat.selectionActive)
        journal.passageSelection = journal.passages;
    if (journal.passageCoup == 0 && echiquier[4][4][1] == pion && echiquier[4][6][1] == vide)
        journal.passageCoup = journal.passages;
    if (etat.evenement.type == SDL_KEYDOWN && etat.evenement.key.keysym.sym == SDLK_ESCAPE)
        journal.passageEchap = journal.passages;
    journal.passageFin = journal.passages;
    return __real_SDL_Flip(ecran);
}
}

namespace {

bool boutonOuTouche(Uint8 type)
{
    return type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_KEYDOWN || type == SDL_KEYUP;
}

// La boucle entière sur ces gestes, jusqu'à Échap.
bool joue(EtatJeu &etat, const std::vector<Geste> &gestes)
{
    journal = Journal{};
    journal.etat = &etat;
    journal.gestes = &gestes;
    initialiseEtat(etat);
    placePiecesDepart();
    if (!demarre(etat))
        return false;
    const bool sansErreur = boucleEvenements(etat);
    libere(etat);
    return sansErreur;
}

TEST(Boucle, sourisPlusRapideQueLaBoucleNePerdAucunClic)
{
    const std::vector<Geste> &gestes = gestesSouris;
    EtatJeu etat;
    EXPECT_TRUE(joue(etat, gestes));

    // Bien plus de mouvements que la file n'a de places, et aucun refusé.
    EXPECT_GT(journal.mouvementsPousses, 10 * 128);
    EXPECT_EQ(journal.poussesRefusees, 0);

    // Chaque geste est traité dans le passage qui suit ou le suivant.
    EXPECT_GE(journal.passageSelection, gestes[0].passage);
    EXPECT_LE(journal.passageSelection, gestes[0].passage + 2);
    EXPECT_GE(journal.passageCoup, gestes[1].passage);
    EXPECT_LE(journal.passageCoup, gestes[1].passage + 2);
    EXPECT_EQ(etat.auxNoirs, 1);
    EXPECT_GE(journal.passageEchap, gestes[3].passage);
    EXPECT_LE(journal.passageEchap, gestes[3].passage + 2);
    EXPECT_EQ(journal.passageFin, journal.passageEchap);

    // Boutons et touches dans l'ordre où ils sont venus, chacun une fois.
    std::vector<Uint8> attendus, vus;
    for (const Geste &g : gestes)
    {
        attendus.push_back(g.touche ? SDL_KEYDOWN : SDL_MOUSEBUTTONDOWN);
        attendus.push_back(g.touche ? SDL_KEYUP : SDL_MOUSEBUTTONUP);
    }
    attendus.pop_back(); // Échap arrête la boucle avant son relâchement
    for (const Uint8 type : journal.traites)
        if (boutonOuTouche(type))
            vus.push_back(type);
    EXPECT_EQ(vus, attendus);

    // Toujours une pause de 20 ms et une image par passage.
    EXPECT_EQ(journal.images, journal.passages);
    EXPECT_EQ(journal.pauses, std::vector<Uint32>(journal.passages, pauseBoucle));
}

// Chaque relâchement droit est annoncé une fois, joué ou refusé, après l'image qui le montre ; les
// relâchements gauches et les touches, jamais.
TEST(Boucle, chaqueCoupTenteEstAnnonceApresSonImage)
{
    const std::vector<Geste> gestes = {
        {10, false, SDL_BUTTON_RIGHT, xCase("e4"), yCase("e4")}, // rien de choisi : refusé
        {20, false, SDL_BUTTON_LEFT, xCase("e2"), yCase("e2")},
        {30, false, SDL_BUTTON_RIGHT, xCase("e4"), yCase("e4")}, // joué
        {40, false, SDL_BUTTON_RIGHT, xCase("e5"), yCase("e5")}, // e2 est vide : refusé
        {50, false, SDL_BUTTON_LEFT, xCase("g8"), yCase("g8")},
        {60, false, SDL_BUTTON_RIGHT, xCase("e7"), yCase("e7")}, // sa propre pièce : refusé
        {70, false, SDL_BUTTON_RIGHT, xCase("f6"), yCase("f6")}, // joué
        {80, false, SDL_BUTTON_RIGHT, 900, 400},                 // hors de l'échiquier : refusé
        {90, true, SDLK_ESCAPE, 0, 0},
    };
    EtatJeu etat;
    ASSERT_TRUE(joue(etat, gestes));
    const std::vector<bool> attendus = {false, true, false, false, true, false};
    std::vector<bool> vus;
    for (const auto &[jouee, images] : journal.annonces)
        vus.push_back(jouee);
    EXPECT_EQ(vus, attendus);
    // Chacun juste après l'image du passage qui a traité son relâchement, avant la suivante.
    EXPECT_EQ(journal.annonces.size(), journal.imagesRelachementDroit.size());
    for (size_t i = 0; i < journal.annonces.size() && i < journal.imagesRelachementDroit.size(); i++)
        EXPECT_EQ(journal.annonces[i].second, journal.imagesRelachementDroit[i]) << "coup " << i;
}

// Chaque image est suivie de l'annonce de ce qu'elle montre : l'échiquier tel qu'il est, le trait, la case
// choisie, les rois et les relâchements des deux boutons traités jusque-là (ni le bouton du milieu ni les
// touches).
TEST(Boucle, chaqueImageAnnonceCeQuElleMontre)
{
    const std::vector<Geste> gestes = {
        {10, false, SDL_BUTTON_LEFT, xCase("e2"), yCase("e2")},
        {20, false, SDL_BUTTON_MIDDLE, xCase("d2"), yCase("d2")},
        {30, false, SDL_BUTTON_RIGHT, xCase("e4"), yCase("e4")}, // joué
        {40, false, SDL_BUTTON_LEFT, 900, 400},                  // hors de l'échiquier : plus de choix
        {50, true, SDLK_ESCAPE, 0, 0},
    };
    EtatJeu etat;
    ASSERT_TRUE(joue(etat, gestes));
    ASSERT_EQ(journal.montres.size(), static_cast<size_t>(journal.images));
    for (size_t i = 0; i < journal.imagesMontrees.size(); i++)
        ASSERT_EQ(journal.imagesMontrees[i], static_cast<int>(i) + 1) << "annonce " << i;

    // L'état annoncé au dernier passage de chaque geste, avant le suivant : relâchements, trait, choix, e2, e4.
    struct Attendu
    {
        int passage;
        unsigned relachements;
        int auxNoirs, colonne, ligne;
        const char *e2, *e4;
    };
    const Attendu attendus[] = {
        {9, 0, 0, -1, -1, "BP", "  "}, {19, 1, 0, 4, 6, "BP", "  "},   {29, 1, 0, 4, 6, "BP", "  "},
        {39, 2, 1, 4, 6, "  ", "BP"},  {49, 3, 1, -1, -1, "  ", "BP"},
    };
    for (const Attendu &a : attendus)
    {
        // Une image par passage : l'annonce de rang passage - 1.
        ASSERT_LT(static_cast<size_t>(a.passage - 1), journal.montres.size());
        const EchiquierMontre &m = journal.montres[a.passage - 1];
        const std::string &cases = journal.casesMontrees[a.passage - 1];
        ASSERT_EQ(cases.size(), sizeof echiquier);
        EXPECT_EQ(m.relachementsTraites, a.relachements) << "passage " << a.passage;
        EXPECT_EQ(m.auxNoirs, a.auxNoirs) << "passage " << a.passage;
        EXPECT_EQ(m.colonneChoisie, a.colonne) << "passage " << a.passage;
        EXPECT_EQ(m.ligneChoisie, a.ligne) << "passage " << a.passage;
        EXPECT_EQ(cases.substr(std::size_t{4 * nombreCases + 6} * 2, 2), a.e2) << "passage " << a.passage;
        EXPECT_EQ(cases.substr(std::size_t{4 * nombreCases + 4} * 2, 2), a.e4) << "passage " << a.passage;
        EXPECT_EQ(m.roiBlancEnJeu, 1);
        EXPECT_EQ(m.roiNoirEnJeu, 1);
        // La partie en texte relue : ce que montre l'image, cases, trait et choix.
        const std::string &partie = journal.partiesMontrees[a.passage - 1];
        char lues[nombreCases][nombreCases][2];
        int auxNoirs = -1, colonne = -2, ligne = -2;
        ASSERT_TRUE(lisReprise(partie.data(), partie.size(), lues, auxNoirs, colonne, ligne))
            << "passage " << a.passage;
        EXPECT_EQ(std::string(&lues[0][0][0], sizeof lues), cases) << "passage " << a.passage;
        EXPECT_EQ(auxNoirs, a.auxNoirs) << "passage " << a.passage;
        EXPECT_EQ(colonne, a.colonne) << "passage " << a.passage;
        EXPECT_EQ(ligne, a.ligne) << "passage " << a.passage;
    }
}

} // namespace
