#include "inventory/EnregistrePlanInv.h"

void enregistrePlanInv(TDataModuleBramVale&) {}
