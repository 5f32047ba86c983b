// Ce que chaque système fait à sa façon, en un seul endroit, pour le jeu comme pour l'essai de sprite.
// Le commun est dans plateforme.cpp ; posix.cpp sert Linux et le navigateur, windows/plateforme.cpp
// Windows ; pointEntree.cpp donne le main qui appelle SDL_main là où SDL n'en fournit pas.
#pragma once

#include <cstddef>

// Réglages de SDL que l'utilisateur n'a pas choisis lui-même, et sortie de la console en UTF-8.
void prepareEnvironnement();

// Après SDL_Init : vrai si SDL a pris un écran visible, au besoin après quelques essais de plus sur
// l'affichage désigné qui ne répondait pas ; sinon faux, et pourquoi, en une ligne.
bool trouveEcran(char *pourquoi, std::size_t taille);

// stderr envoyé au néant le temps d'un décodeur qui y écrirait ses propres plaintes ;
// rendsStderr remet ce que tairStderr a mis de côté.
int tairStderr();
void rendsStderr(int stderrGarde);

// Propre à chaque système (posix.cpp, windows/plateforme.cpp).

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
