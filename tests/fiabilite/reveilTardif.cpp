// Chargée par LD_PRELOAD : à la fermeture, un réveil arrive au serveur X après la fenêtre détruite, comme
// celui que l'attente de SDL 2 s'envoie sur sa seconde connexion quand Échap part juste avant SDL_Quit.
// Ici l'ordre est sûr : la fenêtre est détruite d'abord, puis l'événement lui est envoyé par une autre
// connexion, dont la fermeture lit l'erreur BadWindow.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" void SDL_Quit()
{
    using Quitte = void (*)();
    static const auto quitte = reinterpret_cast<Quitte>(dlsym(RTLD_NEXT, "SDL_Quit"));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Window fenetre = 0;
    if (SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11)
        fenetre = info.info.x11.window;
    Display *autre = fenetre != 0 ? XOpenDisplay(nullptr) : nullptr;
    quitte();
    if (autre == nullptr)
        return;
    XClientMessageEvent reveil{};
    reveil.type = ClientMessage;
    reveil.display = autre;
    reveil.window = fenetre;
    reveil.format = 8;
    reveil.message_type = XInternAtom(autre, "_SDL_WAKEUP", False);
    XSendEvent(autre, fenetre, False, NoEventMask, reinterpret_cast<XEvent *>(&reveil));
    XCloseDisplay(autre);
}
