#include "inventory/EnregistreAjoursInv.h"

void enregistreAjoursInv(TDataModuleBramVale&) {}
