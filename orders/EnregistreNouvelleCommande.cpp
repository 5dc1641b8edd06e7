#include "orders/EnregistreNouvelleCommande.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "orders/TFormNewCmd.h"

void enregistreNouvelleCommande(TDataModuleBramVale& data) {
    // Both ways in open the same dialog over the frame: the menu command and the question that
    // follows an exit when the article has no order quantity.
    const auto ouvre = [&data] {
        ouvreNouvelleCommande(data, shell::parentModal());
    };
    shell::commandes().enregistre(shell::Commande::NouvelleCommande, ouvre);
    data.OuvreNouvelleCommande = ouvre;
}
