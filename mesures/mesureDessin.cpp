// Mesures dans le processus : image complète du jeu contre image nue (pilote vidéo factice),
// puis règles de déplacement sur des échiquiers tirés au hasard.
// Affiche une ligne « clé valeur » par mesure ; scripts/mesure.sh en fait un tableau.
// Usage : mesureDessin [--court] [--detail]   (depuis le dossier où sont les images et la police)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "etatJeu.h"

namespace {

// Temps processeur du fil courant, en secondes : peu sensible aux autres programmes de la machine.
double tempsProcesseur()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    const size_t n = valeurs.size();
    return n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

// Durée d'une série de images appels de dessine(), en microsecondes par appel.
template <typename Dessin>
double serie(Dessin &dessine, int images)
{
    const double debut = tempsProcesseur();
    for (int i = 0; i < images; i++)
        dessine();
    return (tempsProcesseur() - debut) * 1e6 / images;
}

// Durée médiane d'un appel de dessine(), en microsecondes, sur series séries de images appels.
template <typename Dessin>
double dureeImage(Dessin dessine, int series, int images)
{
    dessine(); // une image pour chauffer les caches (glyphes, tables)
    std::vector<double> durees;
    durees.reserve(series);
    for (int s = 0; s < series; s++)
        durees.push_back(serie(dessine, images));
    return mediane(durees);
}

void imageNue(EtatJeu &etat)
{
    SDL_FillRect(etat.ecran, nullptr, SDL_MapRGB(etat.ecran->format, 255, 255, 255));
    SDL_Flip(etat.ecran);
}

// Les 64 cases, comme dans l'image du jeu.
void cases(EtatJeu &etat)
{
    SDL_Rect position;
    for (int colonne = 0; colonne < nombreCases; colonne++)
        for (int ligne = 0; ligne < nombreCases; ligne++)
        {
            position.x = static_cast<Sint16>(tailleCase * colonne);
            position.y = static_cast<Sint16>(tailleCase * ligne + etat.decalage);
            SDL_UpperBlit((colonne + ligne) % 2 ? etat.imageCaseNoire : etat.imageCaseBlanche, nullptr, etat.ecran,
                          &position);
        }
}

// Où va le temps d'une image : chaque étape seule, en microsecondes.
void detailImage(EtatJeu &etat, int series, int images)
{
    const Uint32 blanc = SDL_MapRGB(etat.ecran->format, 255, 255, 255);
    std::printf("detail_remplissage_us %.1f\n",
                dureeImage([&] { SDL_FillRect(etat.ecran, nullptr, blanc); }, series, images));
    std::printf("detail_echange_us %.1f\n", dureeImage([&] { SDL_Flip(etat.ecran); }, series, images));
    std::printf("detail_cases_us %.1f\n", dureeImage([&] { cases(etat); }, series, images));
    std::printf("detail_pieces_us %.1f\n", dureeImage([&] { affichePieces(echiquier, etat); }, series, images));
    std::printf(
        "detail_selection_us %.1f\n",
        dureeImage([&] { SDL_UpperBlit(etat.imageCaseSelectionnee, nullptr, etat.ecran, &etat.positionSelection); },
                   series, images));
    std::printf("detail_ligne_aide_us %.1f\n", dureeImage(
                                                   [&] {
                                                       dessineTexte(etat, etat.texte, etat.police,
                                                                    "Selectionnez la pi\xe8"
                                                                    "ce avec le clic gauche et d\xe9"
                                                                    "placez la avec le clic droit",
                                                                    etat.positionTexte);
                                                   },
                                                   series, images));
    std::printf("detail_panneau_us %.1f\n", dureeImage([&] { afficheIndicateurPosition(etat); }, series, images));
}

using Plateau = char[nombreCases][nombreCases][2];

// Un échiquier au hasard : chaque case vide ou tenue par une pièce quelconque, densité variable.
void tirePlateau(Plateau &plateau, std::mt19937 &hasard)
{
    static constexpr char pieces[] = {tour, cavalier, fou, dame, roi, pion};
    const int densite = static_cast<int>(hasard() % 80) + 10; // pour cent
    for (int c = 0; c < nombreCases; c++)
        for (int l = 0; l < nombreCases; l++)
        {
            if (static_cast<int>(hasard() % 100) < densite)
            {
                plateau[c][l][0] = hasard() % 2 ? blancs : noirs;
                plateau[c][l][1] = pieces[hasard() % 6];
            }
            else
            {
                plateau[c][l][0] = vide;
                plateau[c][l][1] = vide;
            }
        }
}

// Toutes les arrivées de toutes les pièces d'un échiquier ; rend le nombre de coups permis.
long arriveesPlateau(const Plateau &plateau)
{
    long permis = 0;
    for (int c0 = 0; c0 < nombreCases; c0++)
        for (int l0 = 0; l0 < nombreCases; l0++)
        {
            const char piece = plateau[c0][l0][1];
            if (piece == vide)
                continue;
            for (int c1 = 0; c1 < nombreCases; c1++)
                for (int l1 = 0; l1 < nombreCases; l1++)
                    permis += regleDeLaPiece(piece, c0, l0, c1, l1, plateau) == coupPermis;
        }
    return permis;
}

void mesureRegles(bool court)
{
    const int nombrePlateaux = court ? 200 : 2000;
    const int series = court ? 1 : 7;
    std::mt19937 hasard(20240611);
    std::vector<Plateau> plateaux(nombrePlateaux);
    for (Plateau &plateau : plateaux)
        tirePlateau(plateau, hasard);

    long permis = 0;
    std::vector<double> debits;
    for (int s = 0; s < series; s++)
    {
        const double debut = tempsProcesseur();
        for (const Plateau &plateau : plateaux)
            permis += arriveesPlateau(plateau);
        debits.push_back(nombrePlateaux / (tempsProcesseur() - debut));
    }
    std::printf("regles_plateaux_par_s %.0f\n", mediane(debits));
    std::printf("regles_coups_permis %ld\n", permis / series);
}

} // namespace

int main(int argc, char *argv[])
{
    bool court = false, detail = false;
    for (int i = 1; i < argc; i++)
    {
        court = court || std::strcmp(argv[i], "--court") == 0;
        detail = detail || std::strcmp(argv[i], "--detail") == 0;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    EtatJeu etat;
    initialiseEtat(etat);
    placePiecesDepart();
    if (!demarre(etat))
        return 1;

    const int series = court ? 1 : 15;
    const int images = court ? 5 : 40;
    // Les trois images tour à tour, série après série : la machine, partagée, change
    // de vitesse d'un moment à l'autre, et chaque rapport compare des séries voisines.
    auto nue = [&] { imageNue(etat); };
    auto sans = [&] {
        etat.selectionActive = 0;
        afficheEcran(etat);
    };
    auto avec = [&] {
        etat.selectionActive = 1; // le pion blanc de E2
        etat.positionSelection.x = tailleCase * 4;
        etat.positionSelection.y = static_cast<Sint16>(tailleCase * 6 + etat.decalage);
        afficheEcran(etat);
    };
    nue();
    sans();
    avec();
    std::vector<double> durees[3];
    for (int s = 0; s < series; s++)
    {
        durees[0].push_back(serie(nue, images));
        durees[1].push_back(serie(sans, images));
        durees[2].push_back(serie(avec, images));
    }
    etat.selectionActive = 0;
    const double nueUs = mediane(durees[0]), sansSelection = mediane(durees[1]), avecSelection = mediane(durees[2]);

    std::printf("dessin_series %d\ndessin_images %d\n", series, images);
    std::printf("image_nue_us %.1f\n", nueUs);
    std::printf("image_sans_selection_us %.1f\n", sansSelection);
    std::printf("image_avec_selection_us %.1f\n", avecSelection);
    if (detail)
        detailImage(etat, series, images);
    libere(etat);

    mesureRegles(court);
    return 0;
}
