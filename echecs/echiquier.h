// Plateau du jeu et règles de déplacement des pièces.
// Ni le plateau ni les règles ne connaissent SDL.
#pragma once

constexpr int nombreCases = 8; // colonnes comme lignes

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

// Réponses des règles.
constexpr int coupPermis = 0;
constexpr int coupRefuse = 1;

// La règle de la pièce de lettre donnée (tour, cavalier, fou, dame, roi, pion) : la dame est un fou, sinon
// une tour ; toute autre lettre, case vide comprise, est refusée. Pure comme les règles : elle ne lit que le
// plateau reçu. Le jeu, ses tests et ses mesures la prennent d'ici.
int regleDeLaPiece(char piece, int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                   const char echiquier[nombreCases][nombreCases][2]);

// Marche en ligne droite commune à la tour et au fou : longueur (au moins 1) pas de
// (pasColonne, pasLigne) depuis la case de départ, le dernier menant à l'arrivée.
int parcoursLigne(int colonneDepart, int ligneDepart, int pasColonne, int pasLigne, int longueur,
                  const char echiquier[nombreCases][nombreCases][2]);

// Outils communs aux règles.

// Camp adverse ; vide pour une lettre qui n'est pas celle d'un camp.
constexpr char lettreAdversaire(char camp)
{
    return camp == blancs ? noirs : camp == noirs ? blancs : vide;
}

// Case libre : seule la lettre de pièce compte.
constexpr bool caseLibre(const char cellule[2])
{
    return cellule[1] == vide;
}

// -1, 0 ou +1 : le pas qui mène vers l'arrivée.
constexpr int signe(int ecart)
{
    return (ecart > 0) - (ecart < 0);
}

// Arrivée d'un saut (cavalier, roi), dont la forme est déjà vérifiée :
// tout sauf une case de son propre camp. Sans pièce au départ, refusé.
inline int arriveeSaut(int colonneDepart, int ligneDepart, int colonneArrivee, int ligneArrivee,
                       const char echiquier[nombreCases][nombreCases][2])
{
    const char camp = echiquier[colonneDepart][ligneDepart][0];
    if (lettreAdversaire(camp) == vide)
        return coupRefuse;
    return echiquier[colonneArrivee][ligneArrivee][0] == camp ? coupRefuse : coupPermis;
}
