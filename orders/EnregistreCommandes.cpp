/*
 * Wires the orders command to one orders window and lets the new-order dialog's hook refresh that
 * window only while it is open.
 */
#include "orders/EnregistreCommandes.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "orders/TFormCmdEnCours.h"
#include "orders/TFormNewCmd.h"

#include <QPointer>

namespace {

// At most one orders window.
QPointer<TFormCmdEnCours>& ouverte() {
    // QPointer nulls itself when the window is destroyed, so the next command opens a new window
    // instead of reusing a dead one.
    static QPointer<TFormCmdEnCours> f;
    return f;
}

} // namespace

void enregistreCommandes(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::GestionCommandes, [&data] {
        shell::ouvreUnique(ouverte(), [&data] { return new TFormCmdEnCours(data); });
    });
    TFormNewCmd::CommandesModifiees = [] {
        if (TFormCmdEnCours* f = ouverte()) f->CommandesModifiees();
    };
}
