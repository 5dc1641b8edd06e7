#include "labels/EnregistreEtiquettes.h"

#include "core/data/TDataModuleBramVale.h"

void enregistreEtiquettes(TDataModuleBramVale& data) {
    (void)data;
}
