#include "movements/EnregistreArrivage.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "movements/TFormArrivage.h"
#include "movements/TFormNewEntree.h"

#include <QMdiArea>
#include <QMdiSubWindow>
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
        if (TFormArrivage* ouverte = arrivage()) {
            if (auto* cadre = qobject_cast<QMdiSubWindow*>(ouverte->parentWidget())) {
                if (QMdiArea* zone = cadre->mdiArea()) zone->setActiveSubWindow(cadre);
            } else {
                ouverte->raise();
                ouverte->activateWindow();
            }
            return;
        }
        auto* fenetre = new TFormArrivage(data);
        arrivage() = fenetre;
        if (shell::Bureau* b = shell::bureau()) {
            b->ajouteFenetreFille(fenetre);
        } else {
            fenetre->setAttribute(Qt::WA_DeleteOnClose);
            fenetre->show();
        }
    });
    shell::commandes().enregistre(shell::Commande::EntreeNonCommandee, [&data] {
        ouvreNouvelleEntree(data, shell::bureau() ? shell::bureau()->cadre() : nullptr);
        // The dialog took the links of the shared handles down; the reception window, when it is
        // the active one, sets its own up again.
        if (TFormArrivage* ouverte = arrivage()) ouverte->retablitVue();
    });
}
