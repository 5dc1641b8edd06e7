#include "orders/EnregistreOptionsCommande.h"

#include "core/data/TDataModuleBramVale.h"

void enregistreOptionsCommande(TDataModuleBramVale& data) {
    (void)data;
}
