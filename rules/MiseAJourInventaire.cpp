#include "rules/MiseAJourInventaire.h"
