#include "orders/EnregistreCommandes.h"

#include "core/data/TDataModuleBramVale.h"

void enregistreCommandes(TDataModuleBramVale& data) {
    (void)data;
}
