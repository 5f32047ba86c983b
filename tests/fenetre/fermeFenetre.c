/* Envoie à une fenêtre la demande de fermeture du gestionnaire de fenêtres
 * (ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW), comme le bouton de fermeture.
 * Usage : fermeFenetre IDENTIFIANT_FENETRE   (décimal ou 0x...) */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char *argv[])
{
    if (argc != 2)
    {
        fprintf(stderr, "usage : %s IDENTIFIANT_FENETRE\n", argv[0]);
        return 2;
    }
    char *fin = NULL;
    /* Base 0 lets the prefix choose the base, so a leading zero means octal: 010 is window 8. */
    unsigned long fenetre = strtoul(argv[1], &fin, 0);
    /* Rejects text without digits, trailing characters, and 0, which is None in X. */
    if (fin == argv[1] || *fin != '\0' || fenetre == 0)
    {
        fprintf(stderr, "%s : identifiant de fenêtre invalide : %s\n", argv[0], argv[1]);
        return 2;
    }

    Display *affichage = XOpenDisplay(NULL);
    if (affichage == NULL)
    {
        fprintf(stderr, "%s : impossible d'ouvrir l'affichage\n", argv[0]);
        return 1;
    }

    XEvent message;
    memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = (Window)fenetre;
    message.xclient.message_type = XInternAtom(affichage, "WM_PROTOCOLS", False);
    /* Format 32 means the data is read as longs, hence data.l below. */
    message.xclient.format = 32;
    message.xclient.data.l[0] = (long)XInternAtom(affichage, "WM_DELETE_WINDOW", False);
    message.xclient.data.l[1] = CurrentTime;

    /* With an empty event mask, the server sends the event to the client that created the window. */
    Status envoye = XSendEvent(affichage, (Window)fenetre, False, NoEventMask, &message);
    /* Waits until the server has handled the request. If the window does not exist, Xlib's default
       handler prints the error and exits here. */
    XSync(affichage, False);
    XCloseDisplay(affichage);
    if (!envoye)
    {
        fprintf(stderr, "%s : envoi refusé pour la fenêtre %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
