#include "etatJeu.h"
