#include "movements/EnregistreArrivage.h"

#include "core/data/TDataModuleBramVale.h"

void enregistreArrivage(TDataModuleBramVale& data) {
    (void)data;
}
