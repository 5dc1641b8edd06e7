#include "orders/EnregistreCommandes.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "orders/TFormCmdEnCours.h"
#include "orders/TFormNewCmd.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// At most one orders window.
QPointer<TFormCmdEnCours>& ouverte() {
    static QPointer<TFormCmdEnCours> f;
    return f;
}

} // namespace

void enregistreCommandes(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::GestionCommandes, [&data] {
        if (TFormCmdEnCours* f = ouverte()) {
            if (auto* cadre = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
                if (QMdiArea* zone = cadre->mdiArea()) zone->setActiveSubWindow(cadre);
            } else {
                f->raise();
                f->activateWindow();
            }
            return;
        }
        auto* fenetre = new TFormCmdEnCours(data);
        ouverte() = fenetre;
        if (shell::Bureau* b = shell::bureau()) {
            b->ajouteFenetreFille(fenetre);
        } else {
            fenetre->setAttribute(Qt::WA_DeleteOnClose);
            fenetre->show();
        }
    });
    TFormNewCmd::CommandesModifiees = [] {
        if (TFormCmdEnCours* f = ouverte()) f->CommandesModifiees();
    };
}
