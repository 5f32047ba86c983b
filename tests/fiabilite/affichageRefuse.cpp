// Chargée par LD_PRELOAD : les AFFICHAGE_REFUSE premières connexions au serveur X sont refusées, comme
// par un serveur encore occupé du client précédent ; les suivantes passent. Xlib se connecte par libxcb,
// qui appelle connect de la libc : c'est là qu'on refuse.
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

int refusRestants = -1;

bool versServeurX(const sockaddr *adresse)
{
    if (adresse == nullptr || adresse->sa_family != AF_UNIX)
        return false;
    const auto *local = reinterpret_cast<const sockaddr_un *>(adresse);
    // Chemin abstrait (premier octet nul) ou fichier : le nom du serveur suit le premier octet.
    return std::strstr(local->sun_path + 1, ".X11-unix/") != nullptr;
}

} // namespace

extern "C" int connect(int prise, const sockaddr *adresse, socklen_t longueur)
{
    if (refusRestants < 0)
    {
        const char *nombre = std::getenv("AFFICHAGE_REFUSE");
        refusRestants = nombre != nullptr ? std::atoi(nombre) : 0;
    }
    if (versServeurX(adresse) && refusRestants > 0)
    {
        refusRestants--;
        errno = ECONNREFUSED;
        return -1;
    }
    using Connecte = int (*)(int, const sockaddr *, socklen_t);
    static auto vraiConnect = reinterpret_cast<Connecte>(dlsym(RTLD_NEXT, "connect"));
    return vraiConnect(prise, adresse, longueur);
}
