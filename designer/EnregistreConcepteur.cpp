#include "designer/EnregistreConcepteur.h"

void enregistreConcepteur(TDataModuleBramVale&) {}
