// La partie en texte, telle que la page du navigateur la garde et la rend au démarrage suivant : écrite par
// le jeu après chaque image, relue et vérifiée par lui avant d'en rien prendre. Pure, comme le plateau : ni
// SDL ni navigateur.
#pragma once

#include <cstddef>

#include "echiquier.h"

// Le texte : quatre lignes séparées par '\n', ni plus ni moins, sans '\n' final.
//   « partie 1 »        le format de ce texte (formatReprise) ;
//   « cases ... »       après l'espace, les 128 octets de l'échiquier tels qu'en mémoire : colonne, ligne, puis
//                       couleur et pièce (deux espaces, ou une lettre de couleur et une lettre de pièce) ;
//   « trait 0 »         le camp qui a le trait : 0 les Blancs, 1 les Noirs ;
//   « choix - »         aucune case choisie ; ou « choix 4 6 » : sa colonne et sa ligne, de 0 à 7.
constexpr int formatReprise = 1;
// Un texte plus long n'est pas une partie : refusé sans être lu (la partie en fait 161 au plus).
constexpr std::size_t tailleMaxReprise = 256;

// La partie écrite dans tampon (taille octets, le zéro final compris) ; colonneChoisie -1 : aucune case
// choisie. Rend la longueur du texte, 0 s'il n'y tient pas.
std::size_t ecrisReprise(const char plateau[nombreCases][nombreCases][2], int auxNoirs, int colonneChoisie,
                         int ligneChoisie, char *tampon, std::size_t taille);

// Vrai si texte (longueur octets, sans zéro final exigé) est une partie que le jeu peut reprendre : son
// format, 64 cases dont chacune est vide ou d'une couleur et d'une pièce du jeu, un roi blanc et un roi noir
// et un seul de chaque, un trait de 0 ou 1, une case choisie sur l'échiquier ou aucune. Alors seulement
// plateau, auxNoirs et la case choisie (-1 et -1 sans choix) sont écrits ; sinon rien ne l'est.
bool lisReprise(const char *texte, std::size_t longueur, char plateau[nombreCases][nombreCases][2], int &auxNoirs,
                int &colonneChoisie, int &ligneChoisie);
