// Partie entière dans le processus : événements scriptés, attentes enregistrées
// au lieu d'être faites, surfaces et polices comptées de leur création à leur libération.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "etatJeu.h"
#include "plateforme.h"
#include "reprise.h"

namespace fs = std::filesystem;

namespace {

struct Journal
{
    std::vector<SDL_Event> script; // événements à livrer, dans l'ordre
    size_t prochain = 0;
    bool attenteEchoue = false;   // après le script : l'attente échoue
    std::vector<Uint32> attentes; // SDL_Delay, en ms
    int imagesPresentees = 0;
    int imagesAvantPremierGeste = -1; // images présentées avant le premier événement du script
    int expositions = 0;              // expositions que le jeu s'est demandées, livrées avant le script
    size_t evenementsAuDernierAffichage = 0;
    std::vector<std::string> textes; // textes rendus, dans l'ordre
    std::set<const void *> vivantes; // surfaces et polices créées par le jeu, pas encore libérées
    int acquisitions = 0;
    int liberations = 0;
    int liberationsInconnues = 0; // double libération, ou libération de ce que le jeu n'a pas créé
    // La partie que la page aurait gardée (partieGardee) : aucune, son texte, ou une longueur sans texte.
    bool avecPartie = false;
    std::string partie;
    size_t longueurAnnoncee = 0; // non nulle : plus que le tampon, rien n'est copié
    int demandesPartie = 0;
    bool sdlDemarreALaDemande = false;
    std::string echiquierALaDemande;
    std::vector<bool> reprises;       // chaque annonceReprise
    std::vector<std::string> parties; // la partie en texte de chaque image annoncée
    std::vector<EchiquierMontre> montres;
};

Journal journal;

void acquiert(const void *p)
{
    if (p == nullptr)
        return;
    journal.acquisitions++;
    journal.vivantes.insert(p);
}

void relache(const void *p)
{
    if (p == nullptr)
        return;
    if (journal.vivantes.erase(p) == 1)
        journal.liberations++;
    else
        journal.liberationsInconnues++;
}

} // namespace

extern "C" {
int __real_attendsEvenement(SDL_Event *);
SDL_Surface *__real_SDL_LoadBMP_RW(SDL_RWops *, int);
void __real_SDL_FreeSurface(SDL_Surface *);
int __real_SDL_Flip(SDL_Surface *);
TTF_Font *__real_TTF_OpenFont(const char *, int);
void __real_TTF_CloseFont(TTF_Font *);
SDL_Surface *__real_TTF_RenderText_Blended(TTF_Font *, const char *, SDL_Color);

int __wrap_attendsEvenement(SDL_Event *evenement)
{
    // Ce que le jeu a mis lui-même dans la vraie file passe avant les gestes.
    if (SDL_PeepEvents(evenement, 1, SDL_GETEVENT, SDL_VIDEOEXPOSEMASK) == 1)
    {
        journal.expositions++;
        return 1;
    }
    if (journal.imagesAvantPremierGeste < 0)
        journal.imagesAvantPremierGeste = journal.imagesPresentees;
    if (journal.prochain >= journal.script.size())
    {
        if (journal.attenteEchoue)
        {
            SDL_SetError("attente interrompue");
            return 0;
        }
        // Script épuisé : Échap, pour que la partie finisse toujours.
        SDL_Event echap{};
        echap.type = SDL_KEYDOWN;
        echap.key.keysym.sym = SDLK_ESCAPE;
        journal.script.push_back(echap);
    }
    *evenement = journal.script[journal.prochain++];
    return 1;
}

void __wrap_SDL_Delay(Uint32 ms)
{
    journal.attentes.push_back(ms);
}

int __wrap_SDL_Flip(SDL_Surface *ecran)
{
    journal.imagesPresentees++;
    journal.evenementsAuDernierAffichage = journal.prochain;
    return __real_SDL_Flip(ecran);
}

SDL_Surface *__wrap_SDL_LoadBMP_RW(SDL_RWops *flux, int libereFlux)
{
    SDL_Surface *surface = __real_SDL_LoadBMP_RW(flux, libereFlux);
    acquiert(surface);
    return surface;
}

SDL_Surface *__wrap_TTF_RenderText_Blended(TTF_Font *police, const char *texte, SDL_Color couleur)
{
    journal.textes.push_back(texte);
    SDL_Surface *surface = __real_TTF_RenderText_Blended(police, texte, couleur);
    acquiert(surface);
    return surface;
}

void __wrap_SDL_FreeSurface(SDL_Surface *surface)
{
    relache(surface);
    __real_SDL_FreeSurface(surface);
}

TTF_Font *__wrap_TTF_OpenFont(const char *fichier, int taille)
{
    TTF_Font *police = __real_TTF_OpenFont(fichier, taille);
    acquiert(police);
    return police;
}

void __wrap_TTF_CloseFont(TTF_Font *police)
{
    relache(police);
    __real_TTF_CloseFont(police);
}

bool __wrap_partieGardee(char *tampon, std::size_t taille, std::size_t &longueur)
{
    journal.demandesPartie++;
    journal.sdlDemarreALaDemande = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    journal.echiquierALaDemande.assign(&echiquier[0][0][0], sizeof echiquier);
    if (!journal.avecPartie)
        return false;
    if (journal.longueurAnnoncee != 0)
    {
        longueur = journal.longueurAnnoncee;
        return true;
    }
    longueur = journal.partie.size();
    if (longueur <= taille)
        std::memcpy(tampon, journal.partie.data(), longueur);
    return true;
}

void __wrap_annonceReprise(bool reprise)
{
    journal.reprises.push_back(reprise);
}

void __wrap_annonceEchiquier(const EchiquierMontre *montre)
{
    journal.montres.push_back(*montre);
    journal.parties.emplace_back(montre->partie, montre->octetsPartie);
}
}

namespace {

SDL_Event relachement(Uint8 bouton, int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = bouton;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event touche(SDLKey symbole)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = symbole;
    return e;
}

SDL_Event evenementDeType(Uint8 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

// Un coup : clic gauche au centre de la case de départ, clic droit au centre de l'arrivée.
void ajouteCoup(std::vector<SDL_Event> &script, int colonneDepart, int ligneDepart, int colonneArrivee,
                int ligneArrivee)
{
    script.push_back(relachement(SDL_BUTTON_LEFT, 80 * colonneDepart + 40, 80 * ligneDepart + 120));
    script.push_back(relachement(SDL_BUTTON_RIGHT, 80 * colonneArrivee + 40, 80 * ligneArrivee + 120));
}

int joue(const std::vector<SDL_Event> &script, bool attenteEchoue = false, const std::string *partie = nullptr)
{
    journal = Journal{};
    journal.script = script;
    journal.avecPartie = partie != nullptr;
    if (partie)
        journal.partie = *partie;
    journal.attenteEchoue = attenteEchoue;
    char nom[] = "echecs";
    char *arguments[] = {nom, nullptr};
    return SDL_main(1, arguments);
}

// L'image de l'exposition demandée avant la boucle, en tête de toute partie démarrée.
constexpr int premiereImage = 1;

void verifieToutLibere()
{
    EXPECT_TRUE(journal.vivantes.empty()) << journal.vivantes.size() << " encore vivantes";
    EXPECT_EQ(journal.acquisitions, journal.liberations);
    EXPECT_EQ(journal.liberationsInconnues, 0);
}

// Chaque attente d'événement est précédée de la pause de 20 ms.
void verifiePauses(size_t attentesDeBoucle)
{
    ASSERT_GE(journal.attentes.size(), attentesDeBoucle);
    for (size_t i = 0; i < attentesDeBoucle; i++)
        EXPECT_EQ(journal.attentes[i], 20u) << "pause " << i;
}

// La première image vient d'une exposition que le jeu se demande : aucun geste n'est attendu.
TEST(Partie, premiereImageSansGeste)
{
    EXPECT_EQ(joue({}), 0);
    EXPECT_EQ(journal.expositions, 1);
    EXPECT_EQ(journal.imagesAvantPremierGeste, 1);
    // Sans partie gardée, rien à en dire.
    EXPECT_EQ(journal.demandesPartie, 1);
    EXPECT_TRUE(journal.reprises.empty());
}

// La partie en texte d'une position : la position de départ, puis les cases changées (colonne, ligne, deux
// lettres), le trait et la case choisie.
struct Changement
{
    int colonne, ligne;
    const char *lettres;
};

std::string partieEnTexte(const std::vector<Changement> &changements, int auxNoirs, int colonne, int ligne)
{
    placePiecesDepart();
    for (const Changement &c : changements)
        std::memcpy(echiquier[c.colonne][c.ligne], c.lettres, 2);
    char texte[tailleMaxReprise];
    const size_t longueur = ecrisReprise(echiquier, auxNoirs, colonne, ligne, texte, sizeof texte);
    placePiecesDepart();
    return std::string(texte, longueur);
}

// La partie gardée est demandée une fois, la position de départ posée, avant SDL ; reprise, elle est la
// première image : cases, trait et case choisie. Le coup suivant part de la case choisie reprise, au camp
// qui a le trait repris.
TEST(Partie, partieGardeeRepriseDesLaPremiereImage)
{
    placePiecesDepart();
    const std::string depart(&echiquier[0][0][0], sizeof echiquier);
    // e2 choisi, aux Blancs : le clic droit sur e4 joue le pion.
    const std::string blancs = partieEnTexte({}, 0, 4, 6);
    // Après e2-e4, e7 choisi, aux Noirs : le clic droit sur e5 joue le pion noir.
    const std::string noirs = partieEnTexte({{4, 6, "  "}, {4, 4, "BP"}}, 1, 4, 1);
    struct Cas
    {
        const std::string &partie;
        int colonneArrivee, ligneArrivee, auxNoirsApres;
        const char *arrivee;
    };
    for (const Cas &c : {Cas{blancs, 4, 4, 1, "BP"}, Cas{noirs, 4, 3, 0, "NP"}})
    {
        const std::vector<SDL_Event> script = {
            relachement(SDL_BUTTON_RIGHT, 80 * c.colonneArrivee + 40, 80 * c.ligneArrivee + 120), touche(SDLK_ESCAPE)};
        EXPECT_EQ(joue(script, false, &c.partie), 0);
        EXPECT_EQ(journal.demandesPartie, 1);
        EXPECT_FALSE(journal.sdlDemarreALaDemande);
        EXPECT_EQ(journal.echiquierALaDemande, depart);
        EXPECT_EQ(journal.reprises, std::vector<bool>{true});
        ASSERT_EQ(journal.parties.size(), 3u);
        EXPECT_EQ(journal.parties[0], c.partie) << "la première image montre la partie reprise";
        const EchiquierMontre &apres = journal.montres[1];
        EXPECT_EQ(apres.auxNoirs, c.auxNoirsApres) << "le coup est joué";
        EXPECT_EQ(std::string(&echiquier[c.colonneArrivee][c.ligneArrivee][0], 2), c.arrivee);
        verifieToutLibere();
    }
}

// Une partie gardée que le jeu ne reprend pas : la position de départ, sans case choisie, aux Blancs ;
// le refus est annoncé. Plus longue que le tampon, elle n'est pas lue.
TEST(Partie, mauvaisePartieGardeeDonneLaPositionDeDepart)
{
    const std::string depart = partieEnTexte({}, 0, -1, -1);
    const std::string bonne = partieEnTexte({}, 1, 4, 6);
    const std::vector<std::string> mauvaises = {"", "bonjour", partieEnTexte({{4, 0, "  "}}, 1, 4, 6),
                                                partieEnTexte({}, 7, 4, 6)};
    for (const std::string &mauvaise : mauvaises)
    {
        EXPECT_EQ(joue({touche(SDLK_ESCAPE)}, false, &mauvaise), 0);
        EXPECT_EQ(journal.reprises, std::vector<bool>{false}) << mauvaise;
        ASSERT_FALSE(journal.parties.empty());
        EXPECT_EQ(journal.parties[0], depart) << mauvaise;
    }
    EXPECT_EQ(joue({touche(SDLK_ESCAPE)}, false, &bonne), 0);
    EXPECT_EQ(journal.reprises, std::vector<bool>{true}) << "la même, à sa longueur";
    // La même annoncée d'un mégaoctet : refusée sur sa longueur.
    journal = Journal{};
    journal.script = {touche(SDLK_ESCAPE)};
    journal.avecPartie = true;
    journal.partie = bonne;
    journal.longueurAnnoncee = 1 << 20;
    char nom[] = "echecs";
    char *arguments[] = {nom, nullptr};
    EXPECT_EQ(SDL_main(1, arguments), 0);
    EXPECT_EQ(journal.reprises, std::vector<bool>{false});
    ASSERT_FALSE(journal.parties.empty());
    EXPECT_EQ(journal.parties[0], depart);
}

// Fin par Échap ou par demande de fermeture : une dernière image, pas d'écran de fin.
TEST(Partie, finSansEcranDeFin)
{
    const std::vector<std::vector<SDL_Event>> scripts = {
        {evenementDeType(SDL_MOUSEMOTION), touche(SDLK_a), touche(SDLK_ESCAPE)},
        {evenementDeType(SDL_MOUSEBUTTONDOWN), evenementDeType(SDL_KEYUP), evenementDeType(SDL_QUIT)},
        {relachement(SDL_BUTTON_LEFT, 360, 600), evenementDeType(SDL_QUIT)}, // avec une case choisie
    };
    for (const auto &script : scripts)
    {
        EXPECT_EQ(joue(script), 0);
        EXPECT_EQ(journal.prochain, script.size());
        EXPECT_EQ(journal.imagesPresentees, premiereImage + static_cast<int>(script.size()));
        EXPECT_EQ(journal.attentes, std::vector<Uint32>(premiereImage + script.size(), 20));
        verifieToutLibere();
        // Quinze images, deux polices, et chaque texte rendu.
        EXPECT_EQ(journal.acquisitions, 15 + 2 + static_cast<int>(journal.textes.size()));
    }
}

struct PartieGagnee
{
    const char *nom;
    std::vector<int> coups; // colonneDepart, ligneDepart, colonneArrivee, ligneArrivee...
    const char *gagnant;
};

TEST(Partie, roiPrisAfficheLeGagnantPuisTermine)
{
    const PartieGagnee parties[] = {
        // f3 e5 g4, Dh4 a3, Dxe1
        {"Noirs",
         {5, 6, 5, 5, 4, 1, 4, 3, 6, 6, 6, 4, 3, 0, 7, 4, 0, 6, 0, 5, 7, 4, 4, 7},
         "Le joueur Noir a gagn\xe9"},
        // e4 f6, Dh5 g5, Dxe8
        {"Blancs", {4, 6, 4, 4, 5, 1, 5, 2, 3, 7, 7, 3, 6, 1, 6, 3, 7, 3, 4, 0}, "Le joueur Blanc a gagn\xe9"},
    };
    for (const PartieGagnee &partie : parties)
    {
        SCOPED_TRACE(partie.nom);
        std::vector<SDL_Event> script;
        for (size_t i = 0; i < partie.coups.size(); i += 4)
            ajouteCoup(script, partie.coups[i], partie.coups[i + 1], partie.coups[i + 2], partie.coups[i + 3]);
        const size_t evenementsDeLaPartie = script.size();
        // Ce qui suit la prise n'est jamais lu.
        script.push_back(touche(SDLK_ESCAPE));
        script.push_back(evenementDeType(SDL_QUIT));

        EXPECT_EQ(joue(script), 0);
        EXPECT_EQ(journal.prochain, evenementsDeLaPartie);
        const size_t passages = premiereImage + evenementsDeLaPartie;
        verifiePauses(passages);
        // Après la dernière image de la partie : 1 s, « Fin de la partie », 1 s, le gagnant, 2 s.
        const std::vector<Uint32> fin(journal.attentes.begin() + static_cast<std::ptrdiff_t>(passages),
                                      journal.attentes.end());
        EXPECT_EQ(fin, (std::vector<Uint32>{1000, 1000, 2000}));
        EXPECT_EQ(journal.imagesPresentees, static_cast<int>(passages) + 2);
        ASSERT_GE(journal.textes.size(), 2u);
        EXPECT_EQ(journal.textes[journal.textes.size() - 2], "Fin de la partie");
        EXPECT_EQ(journal.textes.back(), partie.gagnant);
        verifieToutLibere();
    }
}

TEST(Partie, attenteEchoueeArretePartieProprement)
{
    testing::internal::CaptureStderr();
    EXPECT_NE(joue({evenementDeType(SDL_MOUSEMOTION)}, true), 0);
    const std::string erreurs = testing::internal::GetCapturedStderr();
    EXPECT_NE(erreurs.find("attente interrompue"), std::string::npos) << erreurs;
    EXPECT_EQ(journal.imagesPresentees, premiereImage + 1);
    verifieToutLibere();
}

// Démarrage dans un dossier où manque un fichier : un message qui le nomme,
// un code non nul, rien de dessiné, tout ce qui a été pris est rendu.
TEST(Partie, fichierManquantArreteLeDemarrage)
{
    const fs::path origine = fs::current_path();
    const char *fichiers[] = {"caseBlanche.bmp", "caseSelectionnee.bmp", "pieceFouNoir.bmp", "piecePionBlanc.bmp",
                              "Dbbrnms.ttf"};
    for (const char *manquant : fichiers)
    {
        SCOPED_TRACE(manquant);
        const fs::path dossier = fs::temp_directory_path() / ("echecs-manque-" + std::string(manquant));
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        for (const auto &entree : fs::directory_iterator(origine))
        {
            const std::string nom = entree.path().filename().string();
            const std::string extension = entree.path().extension().string();
            if ((extension == ".bmp" || extension == ".ttf") && nom != manquant)
                fs::copy_file(entree.path(), dossier / nom);
        }
        fs::current_path(dossier);
        testing::internal::CaptureStderr();
        const int code = joue({touche(SDLK_ESCAPE)});
        const std::string erreurs = testing::internal::GetCapturedStderr();
        fs::current_path(origine);
        fs::remove_all(dossier);

        EXPECT_NE(code, 0);
        EXPECT_NE(erreurs.find(manquant), std::string::npos) << erreurs;
        EXPECT_EQ(std::count(erreurs.begin(), erreurs.end(), '\n'), 1) << erreurs;
        // La ligne montrée au joueur là où il n'a pas de console est la même.
        EXPECT_EQ(erreurs, std::string(erreurDemarrage()) + "\n");
        EXPECT_EQ(journal.prochain, 0u);
        EXPECT_EQ(journal.imagesPresentees, 0);
        verifieToutLibere();
    }
}

} // namespace
