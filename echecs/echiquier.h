// Plateau du jeu et règles de déplacement des pièces.
// Ni le plateau ni les règles ne connaissent SDL.
#pragma once

constexpr int nombreCases = 8;     // colonnes comme lignes

// Lettres de couleur (premier caractère d'une case)
constexpr char blancs = 'B';
constexpr char noirs = 'N';
constexpr char vide = ' ';

// Lettres de pièce (second caractère d'une case)
constexpr char tour = 'T';
constexpr char cavalier = 'C';
constexpr char fou = 'F';
constexpr char dame = 'D';
constexpr char roi = 'R';
constexpr char pion = 'P';

// echiquier[colonne][ligne][k] : colonne 0..7 = A..H de gauche à droite,
// ligne 0..7 = 8..1 de haut en bas, k 0 = couleur, k 1 = pièce.
extern char echiquier[nombreCases][nombreCases][2];

// Position de départ, écrite une seule fois avant l'ouverture de la fenêtre.
void placePiecesDepart();

// Règles : 0 si le coup est permis, 1 s'il est refusé.
// Elles ne lisent que le plateau reçu et n'écrivent rien.
int deplacementTour(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                    const char echiquier[nombreCases][nombreCases][2]);
int deplacementFou(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                   const char echiquier[nombreCases][nombreCases][2]);
int deplacementCavalier(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                        const char echiquier[nombreCases][nombreCases][2]);
int deplacementRoi(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                   const char echiquier[nombreCases][nombreCases][2]);
int deplacementPion(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                    const char echiquier[nombreCases][nombreCases][2]);

// Marche en ligne droite commune à la tour et au fou : n pas de (pasColonne, pasLigne)
// depuis la case de départ, la n-ième étant l'arrivée.
int parcoursLigne(int colonneDepart, int ligneDepart, int pasColonne, int pasLigne, int longueur,
                  const char echiquier[nombreCases][nombreCases][2]);
