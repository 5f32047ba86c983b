// Inclus de force dans la mesure du dessin pour le navigateur : Emscripten n'a pas d'horloge de
// processeur par fil ; le temps écoulé de l'horloge monotone en tient lieu.
#pragma once
#include <time.h>
#undef CLOCK_THREAD_CPUTIME_ID
#define CLOCK_THREAD_CPUTIME_ID CLOCK_MONOTONIC
