// La géométrie de l'image du jeu, en pixels : où sont l'échiquier, ses lettres, ses chiffres et la ligne du
// trait. Le jeu la dessine d'ici ; la construction en tire aussi les nombres de la page du navigateur et
// des tests (echecs/geometrie.cmake), qui la montrent seule, la touchent ou la lisent : une case déplacée ici
// va partout. Une ligne « constexpr int|double nom = valeur; » par nombre, sa valeur un nombre ou une
// expression entière des noms d'au-dessus (c'est tout ce que la construction sait lire).
// Voisins : etatJeu.h, affichage.cpp (le dessin), echecs/geometrie.cmake, web/page.css, web/miseEnPage.js,
// web/calque.js, web/toucher.js, tests/web/pixels.js, tests/fenetre/commun.sh.
#pragma once

constexpr int largeurFenetre = 1024;
constexpr int hauteurFenetre = 768;
constexpr int tailleCase = 80;
constexpr int decalageInitial = 80;         // hauteur de la bande du haut, au-dessus de l'échiquier
constexpr int cotePlateau = 8 * tailleCase; // nombreCases cases (echiquier.h ; vérifié par affichage.cpp)
constexpr int basPlateau = decalageInitial + cotePlateau;

// Les lettres au-dessus de l'échiquier et les chiffres à sa droite : x fixes, y rapportés à la bande du haut.
constexpr int margeLettre = 25;
constexpr int hauteurLettre = 48;
constexpr int xChiffre = 665;
constexpr int margeChiffre = 12;
// Ce que la police (taillePolice) en dessine : les lettres commencent à y = 40, les chiffres finissent à
// x = 680 ; au-dessus, la ligne d'aide du jeu finit à y = 38.
constexpr int hautLettres = 40;
constexpr int finChiffres = 680;
constexpr int finAide = 38;

// La ligne du trait, dans le panneau de droite, et la boîte où elle s'écrit (la page l'y copie).
constexpr int xLigneTour = 700;
constexpr int yLigneTour = 80;
constexpr int largeurLigneTour = 180;
constexpr int hauteurLigneTour = 30;

// L'échiquier montré seul (la page d'un téléphone) : à droite, à mi-chemin des chiffres à la ligne du
// trait ; en haut, une demi-ligne sous l'aide du jeu, dont le lissage de la mise à l'échelle ne prend ainsi
// rien ; en bas, le bas de l'échiquier.
constexpr int droitePlateauSeul = (finChiffres + xLigneTour) / 2;
constexpr double hautPlateauSeul = 38.5; // finAide + 0,5 (affichage.cpp le vérifie)
