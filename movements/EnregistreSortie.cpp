#include "movements/EnregistreSortie.h"

#include "core/data/TDataModuleBramVale.h"

void enregistreSortie(TDataModuleBramVale& data) {
    (void)data;
}
