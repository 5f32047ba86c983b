// Mesures des vrais programmes sous X : le jeu contre la fenêtre nue, tour à tour.
// Pour chacun : temps du lancement à la fenêtre affichée, mémoire résidente maximale,
// temps processeur par image pendant que la souris bouge, réveils et temps processeur au repos.
// L'essai de sprite, s'il est donné, n'est mesuré qu'au repos, puis arrêté par SIGTERM (il ne se
// ferme que par Échap).
// Affiche les médianes, une ligne « clé valeur » chacune.
// Usage : mesureFenetre [--court] JEU NUE [ESSAI]   (DISPLAY désigne le serveur X, sans autre fenêtre)
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace {

struct Resultat
{
    double fenetreMs;  // lancement -> fenêtre affichée
    double memoireKo;  // VmHWM juste avant la fermeture
    double redessinUs; // processeur par événement de souris
    double reposMs;    // processeur sur cinq secondes sans événement
    double reveils;    // réveils (changements de contexte) sur ces cinq secondes
};

constexpr double dureeRepos = 5; // s

double maintenant()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void dort(double secondes)
{
    timespec t;
    t.tv_sec = static_cast<time_t>(secondes);
    t.tv_nsec = static_cast<long>((secondes - static_cast<double>(t.tv_sec)) * 1e9);
    while (nanosleep(&t, &t) != 0 && errno == EINTR)
    {
    }
}

// Somme, sur tous les fils du processus, de ce que lis tire de leur fichier /proc/PID/task/*/nom.
template <typename Lecture>
double sommeDesFils(pid_t pid, const char *nom, Lecture lis)
{
    const std::string dossier = "/proc/" + std::to_string(pid) + "/task";
    DIR *taches = opendir(dossier.c_str());
    if (taches == nullptr)
        return 0;
    double total = 0;
    while (dirent *tache = readdir(taches))
    {
        if (tache->d_name[0] == '.')
            continue;
        FILE *f = std::fopen((dossier + "/" + tache->d_name + "/" + nom).c_str(), "r");
        if (f == nullptr)
            continue;
        total += lis(f);
        std::fclose(f);
    }
    closedir(taches);
    return total;
}

// Temps processeur de tout le processus (somme de ses fils), en secondes, à la nanoseconde.
double processeur(pid_t pid)
{
    return sommeDesFils(pid, "schedstat", [](FILE *f) {
        unsigned long long ns = 0;
        return std::fscanf(f, "%llu", &ns) == 1 ? static_cast<double>(ns) * 1e-9 : 0.0;
    });
}

// Réveils de tout le processus depuis son départ : changements de contexte de ses fils, volontaires
// (il s'endort) ou non (le système l'interrompt).
double reveils(pid_t pid)
{
    return sommeDesFils(pid, "status", [](FILE *f) {
        double changements = 0;
        char ligne[256];
        while (std::fgets(ligne, sizeof ligne, f))
            if (const char *compte = std::strstr(ligne, "ctxt_switches:"))
                changements += std::atof(compte + std::strlen("ctxt_switches:"));
        return changements;
    });
}

double memoireMaximaleKo(pid_t pid)
{
    FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (f == nullptr)
        return 0;
    char ligne[256];
    double ko = 0;
    while (std::fgets(ligne, sizeof ligne, f))
        if (std::strncmp(ligne, "VmHWM:", 6) == 0)
            ko = std::atof(ligne + 6);
    std::fclose(f);
    return ko;
}

// Attend que le programme ne travaille plus : moins de 2 ms de processeur en 200 ms.
void attendsRepos(pid_t pid, double limite = 15)
{
    const double fin = maintenant() + limite;
    double avant = processeur(pid);
    while (maintenant() < fin)
    {
        dort(0.2);
        const double apres = processeur(pid);
        if (apres - avant < 0.002)
            return;
        avant = apres;
    }
    std::fprintf(stderr, "mesureFenetre : le programme %d ne se calme pas\n", pid);
}

// Attend l'affichage d'une fenêtre de premier niveau de 1024 x 768 ; 0 si rien en limite secondes.
Window attendsFenetre(Display *affichage, double limite)
{
    const double fin = maintenant() + limite;
    while (maintenant() < fin)
    {
        while (XPending(affichage))
        {
            XEvent e;
            XNextEvent(affichage, &e);
            if (e.type != MapNotify || e.xmap.override_redirect)
                continue;
            XWindowAttributes attributs;
            if (XGetWindowAttributes(affichage, e.xmap.window, &attributs) && attributs.width == 1024 &&
                attributs.height == 768)
                return e.xmap.window;
        }
        pollfd p{ConnectionNumber(affichage), POLLIN, 0};
        poll(&p, 1, 5);
    }
    return 0;
}

// La demande de fermeture du gestionnaire de fenêtres, comme le bouton de la barre de titre.
void demandeFermeture(Display *affichage, Window fenetre)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = fenetre;
    message.xclient.message_type = XInternAtom(affichage, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(affichage, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(affichage, fenetre, False, NoEventMask, &message);
    XFlush(affichage);
}

bool termine(pid_t pid, double limite)
{
    const double fin = maintenant() + limite;
    while (maintenant() < fin)
    {
        int etat;
        if (waitpid(pid, &etat, WNOHANG) == pid)
            return true;
        dort(0.01);
    }
    return false;
}

// evenements à 0 : le repos seul, puis SIGTERM.
bool mesure(const char *programme, int evenements, Resultat &resultat)
{
    Display *affichage = XOpenDisplay(nullptr);
    if (affichage == nullptr)
    {
        std::fprintf(stderr, "mesureFenetre : pas de serveur X (DISPLAY)\n");
        return false;
    }
    const Window racine = DefaultRootWindow(affichage);
    XSelectInput(affichage, racine, SubstructureNotifyMask);
    XSync(affichage, False);

    const double debut = maintenant();
    const pid_t pid = fork();
    if (pid == 0)
    {
        execl(programme, programme, static_cast<char *>(nullptr));
        _exit(127);
    }
    const Window fenetre = attendsFenetre(affichage, 15);
    resultat.fenetreMs = (maintenant() - debut) * 1e3;
    bool reussi = fenetre != 0;
    if (!reussi)
        std::fprintf(stderr, "mesureFenetre : %s n'affiche pas de fenêtre 1024 x 768\n", programme);
    else
    {
        attendsRepos(pid);

        // Repos : cinq secondes sans le moindre événement.
        double avant = processeur(pid);
        const double reveilsAvant = reveils(pid);
        dort(dureeRepos);
        resultat.reposMs = (processeur(pid) - avant) * 1e3;
        resultat.reveils = reveils(pid) - reveilsAvant;
    }
    if (reussi && evenements == 0)
        kill(pid, SIGTERM);
    else if (reussi)
    {
        int x = 0, y = 0;
        Window enfant;
        XTranslateCoordinates(affichage, fenetre, racine, 0, 0, &x, &y, &enfant);

        // Quelques mouvements pour chauffer, puis les mouvements comptés, un toutes les 40 ms.
        auto bouge = [&](int i) {
            XWarpPointer(affichage, None, racine, 0, 0, 0, 0, x + 40 + (i * 37) % 940, y + 40 + (i * 53) % 680);
            XFlush(affichage);
        };
        for (int i = 0; i < 3; i++)
        {
            bouge(i);
            dort(0.04);
        }
        attendsRepos(pid);
        const double avant = processeur(pid);
        for (int i = 0; i < evenements; i++)
        {
            bouge(i + 3);
            dort(0.04);
        }
        attendsRepos(pid);
        // Le temps d'attente du calme (au plus 200 ms de presque rien) compte avec les images.
        resultat.redessinUs = (processeur(pid) - avant) * 1e6 / evenements;
        resultat.memoireKo = memoireMaximaleKo(pid);
        demandeFermeture(affichage, fenetre);
    }
    if (!termine(pid, 10))
    {
        std::fprintf(stderr, "mesureFenetre : %s ne se ferme pas, arrêté\n", programme);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        reussi = false;
    }
    XCloseDisplay(affichage);
    return reussi;
}

double mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    const size_t n = valeurs.size();
    return n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

// reposSeul : le programme n'a été mesuré qu'au repos.
void affiche(const char *nom, const std::vector<Resultat> &resultats, bool reposSeul = false)
{
    auto colonne = [&](double Resultat::*champ) {
        std::vector<double> valeurs;
        valeurs.reserve(resultats.size());
        for (const Resultat &r : resultats)
            valeurs.push_back(r.*champ);
        return mediane(valeurs);
    };
    std::printf("%s_fenetre_ms %.1f\n", nom, colonne(&Resultat::fenetreMs));
    if (!reposSeul)
    {
        std::printf("%s_memoire_ko %.0f\n", nom, colonne(&Resultat::memoireKo));
        std::printf("%s_redessin_us %.1f\n", nom, colonne(&Resultat::redessinUs));
    }
    std::printf("%s_repos_ms %.2f\n", nom, colonne(&Resultat::reposMs));
    std::printf("%s_repos_reveils %.0f\n", nom, colonne(&Resultat::reveils));
}

} // namespace

int main(int argc, char *argv[])
{
    int premier = 1;
    const bool court = argc > 1 && std::strcmp(argv[1], "--court") == 0;
    if (court)
        premier++;
    if (argc - premier != 2 && argc - premier != 3)
    {
        std::fprintf(stderr, "usage : %s [--court] JEU NUE [ESSAI]\n", argv[0]);
        return 2;
    }
    const char *essai = argc - premier == 3 ? argv[premier + 2] : nullptr;
    const int fois = court ? 1 : 5;
    const int evenements = court ? 10 : 150;

    std::vector<Resultat> jeu, nue, sprite;
    for (int i = 0; i < fois; i++)
    {
        Resultat r{};
        if (!mesure(argv[premier], evenements, r))
            return 1;
        jeu.push_back(r);
        r = Resultat{};
        if (!mesure(argv[premier + 1], evenements, r))
            return 1;
        nue.push_back(r);
        r = Resultat{};
        if (essai != nullptr && !mesure(essai, 0, r))
            return 1;
        sprite.push_back(r);
    }
    affiche("jeu", jeu);
    affiche("nue", nue);
    if (essai != nullptr)
        affiche("essai", sprite, true);
    std::printf("fenetre_fois %d\nfenetre_evenements %d\n", fois, evenements);
    return 0;
}
