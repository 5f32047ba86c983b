/* Écrit ce que le serveur X tient enfoncé, une ligne par touche (« touche NOM ») ou bouton
 * (« bouton N ») ; rien si tout est relâché. Un appui dont le relâchement s'est perdu reste
 * tenu, et le programme suivant le reçoit en prenant le focus.
 * Usage : touchesTenues */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <stdio.h>

int main(int argc, char *argv[])
{
    if (argc != 1)
    {
        fprintf(stderr, "usage : %s\n", argv[0]);
        return 2;
    }
    Display *affichage = XOpenDisplay(NULL);
    if (affichage == NULL)
    {
        fprintf(stderr, "%s : impossible d'ouvrir l'affichage\n", argv[0]);
        return 1;
    }

    char clavier[32];
    XQueryKeymap(affichage, clavier);
    for (int code = 8; code < 256; code++)
    {
        if (!(clavier[code / 8] & (1 << (code % 8))))
            continue;
        const char *nom = XKeysymToString(XkbKeycodeToKeysym(affichage, (KeyCode)code, 0, 0));
        if (nom != NULL)
            printf("touche %s\n", nom);
        else
            printf("touche %d\n", code); /* sans nom : xdotool accepte aussi le code */
    }

    Window racine, enfant;
    int xRacine, yRacine, x, y;
    unsigned int masque = 0;
    XQueryPointer(affichage, DefaultRootWindow(affichage), &racine, &enfant, &xRacine, &yRacine, &x, &y, &masque);
    const unsigned int boutons[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask, Button5Mask};
    for (int i = 0; i < 5; i++)
        if (masque & boutons[i])
            printf("bouton %d\n", i + 1);

    XCloseDisplay(affichage);
    return 0;
}
