#include "movements/EnregistreArrivage.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "movements/TFormArrivage.h"
#include "movements/TFormNewEntree.h"

#include <QPointer>

namespace {

// The one reception window, while it exists.
QPointer<TFormArrivage>& arrivage() {
    static QPointer<TFormArrivage> f;
    return f;
}

} // namespace

void enregistreArrivage(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::Reception, [&data] {
        // At most one reception window: a second command brings it forward.
        shell::ouvreUnique(arrivage(), [&data] { return new TFormArrivage(data); });
    });
    shell::commandes().enregistre(shell::Commande::EntreeNonCommandee, [&data] {
        ouvreNouvelleEntree(data, shell::parentModal());
        // The dialog took the links of the shared handles down; the reception window, when it is
        // the active one, sets its own up again.
        if (TFormArrivage* ouverte = arrivage()) ouverte->retablitVue();
    });
}
