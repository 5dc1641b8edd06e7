#include "exchange/EnregistreSauvegarde.h"

void enregistreSauvegarde(TDataModuleBramVale&) {}
