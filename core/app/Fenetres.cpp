#include "core/app/Fenetres.h"

#include "core/shell/Commandes.h"

// Each window module registers its commands here, one line each, for instance:
//   shell::commandes().enregistre(shell::Commande::Articles, [&data] { ... });
// The main window lights a command up as soon as it is registered.
void enregistreFenetres(TDataModuleBramVale& data) {
    Q_UNUSED(data);
}
