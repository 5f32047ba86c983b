// Démarrage manqué : ce que voit le joueur en plus de la ligne sur stderr.
#include "etatJeu.h"

void montreErreurDemarrage(const char *)
{
    // Lancé d'un terminal ou d'un menu, le jeu laisse sa ligne sur stderr, que l'un ou l'autre garde.
}
