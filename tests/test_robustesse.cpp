// N'importe quelle entrée : des milliers d'événements tirés au hasard livrés au vrai jeu,
// dans le processus. Après chacun (à l'attente suivante) : plateau bien formé, rien de créé
// qui ne soit rendu, et la mémoire du processus ne grandit pas d'une image à l'autre.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "etatJeu.h"

namespace {

constexpr int budgetEvenements = 6000; // événements livrés, toutes parties comprises
constexpr int periodeMesure = 200;     // événements entre deux relevés de VmRSS
constexpr int echauffement = 1000;     // événements avant le relevé de référence
constexpr long margeMemoireKo = 1024;  // croissance tolérée entre ce relevé et le dernier
constexpr int imagesDuJeu = 15;
constexpr int policesDuJeu = 2;

using Plateau = std::vector<char>;

struct Journal
{
    std::mt19937 hasard{20240611};
    std::deque<SDL_Event> enAttente; // suite déjà tirée (un coup tenté et son bruit)
    int livres = 0;                  // événements livrés, toutes parties
    bool echapEnvoye = false;        // la partie en cours a reçu Échap
    bool evenementLivre = false;     // un événement de la partie en cours attend sa vérification
    SDL_Event dernier{};
    Plateau plateauAvant;
    int coupsPartie = 0; // coups joués dans la partie en cours : le trait s'en déduit
    int coups = 0;
    int prises = 0;
    int roisPris = 0;
    int parties = 0;
    int coupsTentes = 0;
    int typesLivres[SDL_NUMEVENTS] = {};
    std::set<const void *> surfaces; // créées par le jeu, pas encore libérées
    std::set<const void *> polices;
    int liberationsInconnues = 0;
    int anomalies = 0;
    std::vector<std::string> premieresAnomalies;
    std::vector<std::pair<int, long>> memoire; // (événements livrés, VmRSS en ko)
};

Journal journal;

void anomalie(const std::string &texte)
{
    journal.anomalies++;
    if (journal.premieresAnomalies.size() < 10)
        journal.premieresAnomalies.push_back("après " + std::to_string(journal.livres) + " événements : " + texte);
}

long vmRssKo()
{
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind("VmRSS:", 0) == 0)
            return std::stol(ligne.substr(6));
    return -1;
}

Plateau copiePlateau()
{
    const char *debut = &echiquier[0][0][0];
    return Plateau(debut, debut + sizeof echiquier);
}

char cellule(const Plateau &p, int colonne, int ligne, int k)
{
    return p[(colonne * nombreCases + ligne) * 2 + k];
}

int nombrePieces(const Plateau &p)
{
    int n = 0;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
            n += cellule(p, colonne, ligne, 1) != vide;
    return n;
}

bool celluleBienFormee(char couleur, char piece)
{
    if (couleur == vide && piece == vide)
        return true;
    return (couleur == blancs || couleur == noirs) && std::strchr("TCFDRP", piece) != nullptr && piece != '\0';
}

char campAuTrait()
{
    return journal.coupsPartie % 2 == 0 ? blancs : noirs;
}

// Le plateau après l'événement livré : bien formé, et changé seulement par un coup
// du camp qui a le trait, sur un relâchement du bouton droit.
void verifiePlateau()
{
    const Plateau apres = copiePlateau();
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            const char couleur = cellule(apres, colonne, ligne, 0);
            const char piece = cellule(apres, colonne, ligne, 1);
            if (!celluleBienFormee(couleur, piece))
            {
                char texte[96];
                std::snprintf(texte, sizeof texte, "case (%d, %d) mal formée : 0x%02x 0x%02x", colonne, ligne,
                              static_cast<unsigned char>(couleur), static_cast<unsigned char>(piece));
                anomalie(texte);
            }
        }
    if (apres == journal.plateauAvant)
        return;

    const SDL_Event &e = journal.dernier;
    if (e.type != SDL_MOUSEBUTTONUP || e.button.button != SDL_BUTTON_RIGHT)
        anomalie("plateau changé par un événement de type " + std::to_string(e.type) + " qui n'est pas un clic droit");
    // Un coup : une case vidée, une case gagnée par le camp au trait, rien d'autre.
    int videes = 0, gagnees = 0, autres = 0;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            const bool avantOccupee = cellule(journal.plateauAvant, colonne, ligne, 1) != vide;
            const bool apresOccupee = cellule(apres, colonne, ligne, 1) != vide;
            const bool change = cellule(journal.plateauAvant, colonne, ligne, 0) != cellule(apres, colonne, ligne, 0) ||
                                cellule(journal.plateauAvant, colonne, ligne, 1) != cellule(apres, colonne, ligne, 1);
            if (!change)
                continue;
            if (avantOccupee && !apresOccupee)
                videes++;
            else if (apresOccupee && cellule(apres, colonne, ligne, 0) == campAuTrait())
                gagnees++;
            else
                autres++;
        }
    if (videes != 1 || gagnees != 1 || autres != 0)
        anomalie("changement du plateau qui n'est pas un coup des " + std::string(1, campAuTrait()) + " : " +
                 std::to_string(videes) + " vidée(s), " + std::to_string(gagnees) + " gagnée(s), " +
                 std::to_string(autres) + " autre(s)");
    const int avant = nombrePieces(journal.plateauAvant);
    const int maintenant = nombrePieces(apres);
    if (maintenant > avant)
        anomalie("une pièce est apparue");
    journal.prises += avant - maintenant;
    journal.coups++;
    journal.coupsPartie++;
}

void verifieRessources()
{
    if (static_cast<int>(journal.surfaces.size()) != imagesDuJeu)
        anomalie(std::to_string(journal.surfaces.size()) + " surfaces vivantes au lieu des " +
                 std::to_string(imagesDuJeu) + " images");
    if (static_cast<int>(journal.polices.size()) != policesDuJeu)
        anomalie(std::to_string(journal.polices.size()) + " polices ouvertes au lieu de " +
                 std::to_string(policesDuJeu));
}

// ---- Tirage des événements ----

int tire(int min, int max)
{
    return std::uniform_int_distribution<int>(min, max)(journal.hasard);
}

bool chance(double p)
{
    return std::bernoulli_distribution(p)(journal.hasard);
}

// Un point de la fenêtre ou un peu au-delà ; de loin en loin, tout au bout des 16 bits.
void pointAuHasard(Uint16 &x, Uint16 &y)
{
    x = static_cast<Uint16>(chance(0.01) ? 65535 : tire(0, largeurFenetre + 100));
    y = static_cast<Uint16>(chance(0.01) ? 65535 : tire(0, hauteurFenetre + 100));
}

// Un point pris au hasard dans une case de l'échiquier.
void pointDansCase(int colonne, int ligne, Uint16 &x, Uint16 &y)
{
    x = static_cast<Uint16>(tailleCase * colonne + tire(0, tailleCase - 1));
    y = static_cast<Uint16>(decalageInitial + tailleCase * ligne + tire(0, tailleCase - 1));
}

SDL_Event bouton(Uint8 type, Uint8 numero, Uint16 x, Uint16 y)
{
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = numero;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event evenementAuHasard()
{
    SDL_Event e{};
    const int sorte = tire(0, 99);
    if (sorte < 35)
    {
        e.type = SDL_MOUSEMOTION;
        pointAuHasard(e.motion.x, e.motion.y);
        e.motion.xrel = static_cast<Sint16>(tire(-300, 300));
        e.motion.yrel = static_cast<Sint16>(tire(-300, 300));
        e.motion.state = static_cast<Uint8>(tire(0, 31));
    }
    else if (sorte < 70)
    {
        // Boutons 1 à 5 : gauche, milieu, droit, molette vers le haut et vers le bas.
        Uint16 x, y;
        pointAuHasard(x, y);
        e = bouton(chance(0.5) ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, static_cast<Uint8>(tire(1, 5)), x, y);
    }
    else if (sorte < 90)
    {
        e.type = chance(0.5) ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        int symbole;
        do
            symbole = tire(1, SDLK_LAST - 1);
        while (symbole == SDLK_ESCAPE);
        e.key.keysym.sym = static_cast<SDLKey>(symbole);
        e.key.keysym.scancode = static_cast<Uint8>(tire(0, 255));
        e.key.keysym.mod = static_cast<SDLMod>(tire(0, 0xFFFF));
        e.key.keysym.unicode = static_cast<Uint16>(tire(0, 0xFFFF));
    }
    else
    {
        const Uint8 autres[] = {SDL_ACTIVEEVENT,   SDL_VIDEOEXPOSE,  SDL_VIDEORESIZE, SDL_JOYAXISMOTION,
                                SDL_JOYBUTTONDOWN, SDL_JOYHATMOTION, SDL_SYSWMEVENT,  SDL_USEREVENT};
        e.type = autres[tire(0, static_cast<int>(sizeof autres) - 1)];
        switch (e.type)
        {
        case SDL_ACTIVEEVENT:
            e.active.gain = static_cast<Uint8>(tire(0, 1));
            e.active.state = static_cast<Uint8>(tire(1, 7));
            break;
        case SDL_VIDEORESIZE:
            e.resize.w = tire(0, 4000);
            e.resize.h = tire(0, 4000);
            break;
        default: break;
        }
    }
    return e;
}

// Cases où la pièce peut aller selon les règles du jeu : le choix même du clic droit.
std::vector<std::pair<int, int>> arriveesPermises(int colonne, int ligne)
{
    std::vector<std::pair<int, int>> arrivees;
    const char piece = echiquier[colonne][ligne][1];
    for (int c = 0; c < nombreCases; c++)
        for (int l = 0; l < nombreCases; l++)
            if (regleDeLaPiece(piece, colonne, ligne, c, l, echiquier) == coupPermis)
                arrivees.emplace_back(c, l);
    return arrivees;
}

// Un coup tenté : clic gauche sur une pièce du camp au trait, un peu de bruit sans
// relâchement, puis clic droit sur une case permise (le plus souvent) ou quelconque.
void tireCoup()
{
    std::vector<std::pair<int, int>> pieces;
    for (int c = 0; c < nombreCases; c++)
        for (int l = 0; l < nombreCases; l++)
            if (echiquier[c][l][0] == campAuTrait() && echiquier[c][l][1] != vide)
                pieces.emplace_back(c, l);
    if (pieces.empty())
        return;
    const auto depart = pieces[tire(0, static_cast<int>(pieces.size()) - 1)];
    const auto permises = arriveesPermises(depart.first, depart.second);
    std::pair<int, int> arrivee{tire(0, nombreCases - 1), tire(0, nombreCases - 1)};
    if (!permises.empty() && chance(0.8))
        arrivee = permises[tire(0, static_cast<int>(permises.size()) - 1)];

    Uint16 x, y;
    pointDansCase(depart.first, depart.second, x, y);
    journal.enAttente.push_back(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y));
    journal.enAttente.push_back(bouton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y));
    for (int bruit = tire(0, 3); bruit > 0; bruit--)
    {
        SDL_Event e = evenementAuHasard();
        if (e.type == SDL_MOUSEBUTTONUP)
            e.type = e.button.type = SDL_MOUSEBUTTONDOWN;
        journal.enAttente.push_back(e);
    }
    pointDansCase(arrivee.first, arrivee.second, x, y);
    journal.enAttente.push_back(bouton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x, y));
    journal.enAttente.push_back(bouton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, y));
    journal.coupsTentes++;
}

SDL_Event prochainEvenement()
{
    if (journal.enAttente.empty())
    {
        if (chance(0.15))
            tireCoup();
        if (journal.enAttente.empty())
            journal.enAttente.push_back(evenementAuHasard());
    }
    const SDL_Event e = journal.enAttente.front();
    journal.enAttente.pop_front();
    return e;
}

void creee(std::set<const void *> &vivants, const void *p)
{
    if (p != nullptr)
        vivants.insert(p);
}

void rendue(std::set<const void *> &vivants, const void *p)
{
    if (p != nullptr && vivants.erase(p) != 1)
        journal.liberationsInconnues++;
}

} // namespace

extern "C" {
SDL_Surface *__real_SDL_LoadBMP_RW(SDL_RWops *, int);
void __real_SDL_FreeSurface(SDL_Surface *);
TTF_Font *__real_TTF_OpenFont(const char *, int);
void __real_TTF_CloseFont(TTF_Font *);
SDL_Surface *__real_TTF_RenderText_Blended(TTF_Font *, const char *, SDL_Color);

int __wrap_attendsEvenement(SDL_Event *evenement)
{
    if (journal.evenementLivre)
        verifiePlateau();
    verifieRessources();
    if (journal.livres % periodeMesure == 0)
        journal.memoire.emplace_back(journal.livres, vmRssKo());

    SDL_Event e{};
    if (journal.livres >= budgetEvenements)
    {
        // Budget épuisé : la partie finit par Échap.
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_ESCAPE;
        journal.echapEnvoye = true;
    }
    else
    {
        e = prochainEvenement();
        journal.livres++;
        journal.typesLivres[e.type]++;
    }
    journal.plateauAvant = copiePlateau();
    journal.dernier = e;
    journal.evenementLivre = true;
    *evenement = e;
    return 1;
}

// Les attentes ne sont pas faites : l'écran de fin ne coûte rien.
void __wrap_SDL_Delay(Uint32)
{
}

SDL_Surface *__wrap_SDL_LoadBMP_RW(SDL_RWops *flux, int libereFlux)
{
    SDL_Surface *surface = __real_SDL_LoadBMP_RW(flux, libereFlux);
    creee(journal.surfaces, surface);
    return surface;
}

SDL_Surface *__wrap_TTF_RenderText_Blended(TTF_Font *police, const char *texte, SDL_Color couleur)
{
    SDL_Surface *surface = __real_TTF_RenderText_Blended(police, texte, couleur);
    creee(journal.surfaces, surface);
    return surface;
}

void __wrap_SDL_FreeSurface(SDL_Surface *surface)
{
    rendue(journal.surfaces, surface);
    __real_SDL_FreeSurface(surface);
}

TTF_Font *__wrap_TTF_OpenFont(const char *fichier, int taille)
{
    TTF_Font *police = __real_TTF_OpenFont(fichier, taille);
    creee(journal.polices, police);
    return police;
}

void __wrap_TTF_CloseFont(TTF_Font *police)
{
    rendue(journal.polices, police);
    __real_TTF_CloseFont(police);
}
}

namespace {

TEST(Robustesse, evenementsAuHasard)
{
    journal = Journal{};
    char nom[] = "echecs";
    char *arguments[] = {nom, nullptr};
    // Une partie finie par la prise d'un roi est relancée tant qu'il reste des événements.
    while (journal.livres < budgetEvenements)
    {
        journal.parties++;
        journal.echapEnvoye = false;
        journal.evenementLivre = false;
        journal.coupsPartie = 0;
        journal.enAttente.clear();
        const int code = SDL_main(1, arguments);
        ASSERT_EQ(code, 0) << "partie " << journal.parties;
        // Le coup qui prend le roi n'est suivi d'aucune attente : il se vérifie ici.
        if (journal.evenementLivre)
            verifiePlateau();
        if (!journal.echapEnvoye)
            journal.roisPris++;
        EXPECT_TRUE(journal.surfaces.empty()) << journal.surfaces.size() << " surfaces jamais libérées";
        EXPECT_TRUE(journal.polices.empty()) << journal.polices.size() << " polices jamais fermées";
        journal.surfaces.clear();
        journal.polices.clear();
    }
    std::ostringstream bilan;
    bilan << journal.livres << " événements, " << journal.parties << " parties, " << journal.roisPris << " rois pris, "
          << journal.coupsTentes << " coups tentés, " << journal.coups << " coups joués, " << journal.prises
          << " prises";
    std::printf("%s\n", bilan.str().c_str());

    for (const std::string &texte : journal.premieresAnomalies)
        ADD_FAILURE() << texte;
    EXPECT_EQ(journal.anomalies, 0);
    EXPECT_EQ(journal.liberationsInconnues, 0);

    // Pas de réussite à vide : des coups, des prises, des rois pris, et de tout dans le flot.
    EXPECT_GE(journal.coups, 100) << bilan.str();
    EXPECT_GE(journal.prises, 10) << bilan.str();
    EXPECT_GE(journal.roisPris, 1) << bilan.str();
    for (Uint8 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_KEYDOWN, SDL_KEYUP, SDL_ACTIVEEVENT,
                       SDL_VIDEOEXPOSE})
        EXPECT_GT(journal.typesLivres[type], 0) << "type " << int(type);

    // Mémoire : le relevé d'après l'échauffement contre le dernier.
    long reference = -1;
    for (const auto &[livres, ko] : journal.memoire)
        if (reference < 0 && livres >= echauffement)
            reference = ko;
    const long derniere = journal.memoire.back().second;
    std::printf("VmRSS (ko) tous les %d événements :", periodeMesure);
    for (const auto &[livres, ko] : journal.memoire)
        std::printf(" %ld", ko);
    std::printf("\n");
    ASSERT_GT(reference, 0) << "VmRSS illisible";
    std::printf("VmRSS : %ld ko après l'échauffement, %ld ko à la fin\n", reference, derniere);
    EXPECT_LE(derniere - reference, margeMemoireKo)
        << "la mémoire grandit : " << reference << " ko -> " << derniere << " ko";
}

} // namespace
