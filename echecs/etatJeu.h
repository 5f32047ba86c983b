// État du jeu et opérations qui travaillent dessus.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include "echiquier.h"
#include "geometrie.h"

constexpr int bitsParPixel = 32;

constexpr int taillePolice = 34;
constexpr int taillePetitePolice = 22;
constexpr int pauseBoucle = 20; // ms avant chaque attente d'événement

// Titre coupé après le \x : gardé sur une ligne.
// clang-format off
constexpr char titreFenetre[] = "Jeux d'\xc3\xa9" "chec - Orbu 1A";   // UTF-8 pour le gestionnaire de fenêtres
// clang-format on
constexpr char fichierPolice[] = "Dbbrnms.ttf";

struct EtatJeu
{
    SDL_Surface *ecran;
    SDL_Surface *imageCaseBlanche, *imageCaseNoire, *imageCaseSelectionnee;
    SDL_Surface *piecePionBlanc, *piecePionNoir, *pieceRoiNoir, *pieceRoiBlanc, *pieceTourBlanc, *pieceTourNoir,
        *pieceFouBlanc, *pieceFouNoir, *pieceCavalierNoir, *pieceCavalierBlanc, *pieceDameNoir, *pieceDameBlanc;
    SDL_Rect positionCaseBlanche, positionCaseNoire;
    SDL_Rect positionSelection;
    SDL_Rect positionPiece;
    SDL_Event evenement;
    int continuer;
    int decalage;
    int colonneArrivee, ligneArrivee;
    int colonneClic, ligneClic;
    int selectionActive;
    int auxNoirs;
    int roiBlancEnJeu;
    int roiNoirEnJeu;
    SDL_Surface *texte;
    SDL_Surface *texteTour;
    TTF_Font *police;
    TTF_Font *petitePolice;
    SDL_Color couleurTexte;
    SDL_Rect positionTexte;
    SDL_Rect positionIndicateur;
    // Message d'un clic droit mal placé, montré à la place de la ligne d'aide
    // jusqu'au prochain relâchement d'un bouton ; nullptr sinon.
    const char *message;
};

// La partie entière ; 0 si elle s'est bien terminée
extern "C" int SDL_main(int argc, char *argv[]);

// Démarrage et arrêt
void initialiseEtat(EtatJeu &etat);
bool demarre(EtatJeu &etat);   // faux : message sur stderr, tout est déjà libéré
const char *erreurDemarrage(); // la ligne du dernier démarrage manqué, que montreErreurDemarrage montre aussi
bool ouvreFenetre(EtatJeu &etat);
bool chargeImages(EtatJeu &etat);
bool ouvrePolices(EtatJeu &etat);
void libere(EtatJeu &etat);

// Boucle
void traiteEvenement(EtatJeu &etat);  // aiguillage d'un événement reçu
bool boucleEvenements(EtatJeu &etat); // faux : l'attente a échoué
bool partieTerminee(const EtatJeu &etat);
void ecranFinDePartie(EtatJeu &etat);

// Actions de la souris
void coloreCaseSelectionne(EtatJeu &etat);
void deplacement(EtatJeu &etat);
// La case (colonne, ligne), sur l'échiquier, choisie comme par un clic gauche.
void choisisCase(EtatJeu &etat, int colonne, int ligne);

// Au démarrage, la position de départ posée : la partie que la page a gardée, reprise si elle est bonne
// (reprise.h), la position de départ sinon ; ce qu'il en est, annoncé (plateforme.h).
void reprendsPartieGardee(EtatJeu &etat);

// Dessin
void afficheEcran(EtatJeu &etat);
void affichePieces(const char echiquier[nombreCases][nombreCases][2], EtatJeu &etat);
void afficheIndicateurPosition(EtatJeu &etat);
// Rend un texte dans surface, le dessine à position puis le libère aussitôt.
void dessineTexte(EtatJeu &etat, SDL_Surface *&surface, TTF_Font *police, const char *texte, SDL_Rect &position);
