// L'attente d'un événement qui dort dans SDL 2 : sur la vraie file de SDL 1.2 (pilote factice), avec
// une attente de SDL 2 simulée qui dit quand « un événement arrive » et note les délais qu'on lui donne.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "plateforme.h"

namespace {

// Ce que l'attente simulée répond à chaque appel : 1 après avoir poussé un événement dans la file
// (SDL 2 en a un), 0 sans rien (délai écoulé, ou erreur).
struct Simulation
{
    std::vector<int> reponses;
    size_t appels = 0;
    std::vector<int> delais;
};

Simulation simulation;

int attenteSimulee(void *evenement, int delai)
{
    EXPECT_EQ(evenement, nullptr); // elle ne prend jamais l'événement : SDL_PollEvent le fera
    simulation.delais.push_back(delai);
    const int reponse = simulation.appels < simulation.reponses.size() ? simulation.reponses[simulation.appels] : 0;
    simulation.appels++;
    if (reponse == 1)
    {
        SDL_Event arrive{};
        arrive.type = SDL_USEREVENT;
        SDL_PushEvent(&arrive);
    }
    else if (delai < 0)
        SDL_SetError("attente de SDL 2 en échec");
    return reponse;
}

struct Cas
{
    const char *nom;
    std::vector<int> reponses; // de l'attente simulée, appel après appel
    std::vector<int> delais;   // attendus, donnés à l'attente simulée
    int repetition;            // SDL_EnableKeyRepeat(repetition, repetition)
    int resultat;
    bool evenementEnAttente; // déjà dans la file avant l'appel
    bool toucheTenue;
};

class Attente : public ::testing::TestWithParam<Cas>
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(64, 64, 32, 0), nullptr) << SDL_GetError();
        SDL_Event e;
        while (SDL_PollEvent(&e))
        {
        }
        simulation = Simulation{};
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_P(Attente, prendUnEvenementEtDortSansFinOuJusquALaRepetition)
{
    const Cas &cas = GetParam();
    if (cas.evenementEnAttente)
    {
        SDL_Event present{};
        present.type = SDL_USEREVENT;
        SDL_PushEvent(&present);
    }
    SDL_EnableKeyRepeat(cas.repetition, cas.repetition);
    int nombre = 0;
    Uint8 *etats = SDL_GetKeyState(&nombre);
    ASSERT_GT(nombre, SDLK_a);
    etats[SDLK_a] = cas.toucheTenue ? 1 : 0;
    simulation.reponses = cas.reponses;

    SDL_Event evenement{};
    const int resultat = attendsEvenementAvec(&evenement, attenteSimulee);
    etats[SDLK_a] = 0;

    EXPECT_EQ(resultat, cas.resultat);
    EXPECT_EQ(simulation.delais, cas.delais);
    if (cas.resultat == 1)
        EXPECT_EQ(evenement.type, SDL_USEREVENT);
    else
        EXPECT_STREQ(SDL_GetError(), "attente de SDL 2 en échec");
}

const Cas cas[] = {
    {"dejaLa", {}, {}, 0, 1, true, false},
    {"dortSansFin", {1}, {-1}, 0, 1, false, false},
    {"erreurSansFin", {0}, {-1}, 0, 0, false, false},
    // Touche tenue : réveil à chaque répétition possible ; un délai écoulé n'est pas une erreur.
    {"toucheTenue", {0, 0, 1}, {10, 10, 10}, 10, 1, false, true},
    {"toucheTenueSansRepetition", {1}, {-1}, 0, 1, false, true},
    {"repetitionSansTouche", {1}, {-1}, 10, 1, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cas, Attente, ::testing::ValuesIn(cas),
                         [](const ::testing::TestParamInfo<Cas> &info) { return info.param.nom; });

// Sans attente de SDL 2, c'est SDL_WaitEvent tel quel.
TEST(AttenteSansSdl2, prendCeQueDonneSdlWaitEvent)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Event present{};
    present.type = SDL_USEREVENT;
    SDL_PushEvent(&present);
    SDL_Event evenement{};
    EXPECT_EQ(attendsEvenementAvec(&evenement, nullptr), 1);
    EXPECT_EQ(evenement.type, SDL_USEREVENT);
    SDL_Quit();
}

// Sous sdl12-compat, la SDL 2 qu'il a chargée est trouvée : sans elle, les programmes n'attendraient
// que par SDL_WaitEvent, qui interroge la file toutes les 10 ms.
TEST(AttenteSdl2, trouveeDansLeProcessus)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_NE(attenteSdl2(), nullptr);
    SDL_Quit();
}

} // namespace
