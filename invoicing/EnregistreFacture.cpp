#include "invoicing/EnregistreFacture.h"

void enregistreFacture(TDataModuleBramVale&) {}
