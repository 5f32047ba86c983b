// Ce que chaque système fait à sa façon, en un seul endroit, pour le jeu comme pour l'essai de sprite, et ce que
// ces deux programmes partagent. Le commun est dans plateforme.cpp et attente.cpp ; posix.cpp sert Linux et le
// navigateur, windows/plateforme.cpp Windows ; SDL 2 se trouve dans le processus par linux.cpp,
// windows/plateforme.cpp ou web/plateforme.cpp ; ce qui ne sert qu'à la page du navigateur est vide au bureau
// (bureau.cpp) ; pointEntree.cpp donne le main qui appelle SDL_main là où SDL n'en fournit pas.
#pragma once

#include <cstddef>

union SDL_Event;

// Commun à tous les systèmes (plateforme.cpp).

// Réglages de SDL que l'utilisateur n'a pas choisis lui-même, et sortie de la console en UTF-8.
void prepareEnvironnement();

// Après SDL_Init : vrai si SDL a pris un écran visible, au besoin après quelques essais de plus sur
// l'affichage désigné qui ne répondait pas ; sinon faux, et pourquoi, en une ligne.
bool trouveEcran(char *pourquoi, std::size_t taille);

// stderr envoyé au néant le temps d'un décodeur qui y écrirait ses propres plaintes ;
// rendsStderr remet ce que tairStderr a mis de côté.
int tairStderr();
void rendsStderr(int stderrGarde);

// Ce qui ne va pas dans un fichier que la bibliothèque n'a pas su lire, dit en clair dans pourquoi : un
// dossier, un fichier absent, illisible ou vide, sinon abîmé, avec erreurBibliotheque (sa dernière erreur).
void decritFichierIllisible(const char *fichier, const char *erreurBibliotheque, char *pourquoi, std::size_t taille);

// Après l'ouverture de la fenêtre : certains systèmes (Windows, le navigateur) en perdent l'exposition ; sans
// elle, la première image attendrait un geste de l'utilisateur. Un SDL_VIDEOEXPOSE mis dans la file la demande.
void demandePremiereImage();

// L'attente d'un événement (attente.cpp).

// SDL_WaitEvent qui dort vraiment jusqu'au prochain événement : 1 et l'événement pris, 0 si l'attente
// est impossible (SDL_GetError dit pourquoi). Extern "C" : les tests peuvent l'intercepter (--wrap).
extern "C" int attendsEvenement(SDL_Event *evenement);

// L'attente de SDL 2 (SDL_WaitEventTimeout) : 1 dès qu'un événement est dans sa file, sans le prendre ;
// 0 au bout du délai en ms (-1 : sans fin) ou en cas d'erreur.
using AttenteSdl2 = int (*)(void *evenement, int delai);
// attendsEvenement sur l'attente donnée ; nullptr : SDL_WaitEvent tel quel.
int attendsEvenementAvec(SDL_Event *evenement, AttenteSdl2 attente);

// Ce que le jeu dit à la page du navigateur (web/plateforme.cpp) ; rien au bureau (bureau.cpp).

// Une étape du démarrage, datée pour les mesures (performance.mark dans le navigateur, lue par
// mesures/mesureWeb.js) ; rien ailleurs. Ne rend pas la main : hors de web/asyncify.txt.
void marqueEtape(const char *etape);

// Un roi vient d'être pris, avant l'écran de fin : le navigateur le dit à sa page, qui n'offre plus
// d'abandonner une partie finie ; ailleurs, rien.
void annoncePartieDecidee();

// Un relâchement droit vient d'être traité et son image présentée : joue dit si le trait a changé (le coup
// est joué) ou non (refusé). Le navigateur le dit à sa page, pour qui le premier coup joué met la partie
// en cours (web/page.js) ; ailleurs, rien. Extern "C" : les tests peuvent l'intercepter (--wrap).
extern "C" void annonceCoupTraite(bool joue);

// Ce que montre l'image qui vient d'être présentée pour un événement traité : les octets de l'échiquier tels qu'en
// mémoire (colonne, ligne, puis couleur et pièce), le camp qui a le trait (1 : les Noirs), la case choisie (-1 et -1
// sans choix), les deux rois (0 : pris), les relâchements des deux boutons traités depuis le départ, et tout cela
// (sauf les rois et les relâchements) en une partie en texte (echecs/reprise.h), que la page garde telle quelle.
struct EchiquierMontre
{
    const char *cases;
    unsigned octets; // des cases
    int auxNoirs;
    int colonneChoisie, ligneChoisie;
    int roiBlancEnJeu, roiNoirEnJeu;
    unsigned relachementsTraites;
    const char *partie;
    unsigned octetsPartie;
};
// Le navigateur le dit à sa page, qui sait ainsi ce que le jeu a traité et ce qu'il montre, sans rien
// deviner des pixels ni recopier les règles, et garde la partie ; ailleurs, rien. Extern "C" : les tests
// peuvent l'intercepter.
extern "C" void annonceEchiquier(const EchiquierMontre *montre);

// Au démarrage, la position de départ posée et avant SDL et la première image : la partie que la page a gardée
// d'un chargement d'avant (rechargement, onglet rendu par le système), en texte (echecs/reprise.h). Vrai s'il y
// en a une : sa longueur entière dans longueur, ses octets copiés dans tampon s'ils tiennent dans taille (un
// caractère hors ASCII y devient un octet nul, qu'aucun champ n'admet). Le bureau ne garde rien : faux.
extern "C" bool partieGardee(char *tampon, std::size_t taille, std::size_t &longueur);
// Ce que le jeu a fait de cette partie, juste après : reprise, ou refusée (la position de départ reste). Le
// navigateur le dit à sa page, qui dit alors en français que la partie d'avant n'a pas pu être reprise ;
// ailleurs, rien. Ni l'un ni l'autre n'attend : hors de web/asyncify.txt.
extern "C" void annonceReprise(bool reprise);

// Propre à chaque système (posix.cpp pour Linux et le navigateur, windows/plateforme.cpp).

// L'écran que désigne l'environnement : le pilote vidéo de SDL qui y mène et son nom ;
// pilote nullptr s'il n'en désigne aucun.
struct EcranDesigne
{
    const char *pilote;
    const char *nom;
};
EcranDesigne ecranDesigne();
void definisVariable(const char *nom, const char *valeur); // valeur nullptr : la variable est retirée
void prepareConsole();
extern const char peripheriqueNul[];
// Un démarrage manqué, pour le joueur qu'aucune console ne voit : sous Windows, une boîte de message au
// titre donné ; ailleurs rien, la ligne sur stderr reste (terminal, menu, page du navigateur).
void montreErreurDemarrage(const char *titre, const char *ligne);

// Propres à la SDL 2 et à l'affichage de chaque système (linux.cpp, windows/plateforme.cpp, web/plateforme.cpp).

// Sous sdl12-compat, l'attente de la SDL 2 qu'il a déjà chargée ; nullptr si SDL 2 n'est pas dans le
// processus (un autre SDL 1.2) ou si SDL_WaitEvent dort déjà (le navigateur).
AttenteSdl2 attenteSdl2();
// Avant SDL_Init (prepareEnvironnement l'appelle) : ce que l'affichage du système demande pour que la
// fermeture de SDL 2 se fasse sans bruit. Sous X, le réveil que l'attente s'envoie et qui arrive après la
// fenêtre fermée n'arrête plus le programme ; ailleurs, rien.
void prepareAffichage();
