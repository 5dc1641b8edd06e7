#include "movements/EnregistreImputations.h"

void enregistreImputations(TDataModuleBramVale&) {}
