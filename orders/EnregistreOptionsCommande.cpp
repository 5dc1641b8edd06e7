#include "orders/EnregistreOptionsCommande.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "orders/TFormOptQteCmd.h"
#include "orders/TPagesDlg.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void enregistreOptionsCommande(TDataModuleBramVale& data) {
    using shell::Commande;
    // One letterhead window: the orders window's "Options" brings the open one forward.
    shell::commandes().enregistre(Commande::CiviliteLogo, [&data] {
        static QPointer<TPagesDlg> ouverte;
        if (ouverte) {
            if (auto* cadre = qobject_cast<QMdiSubWindow*>(ouverte->parentWidget())) {
                if (QMdiArea* zone = cadre->mdiArea()) zone->setActiveSubWindow(cadre);
            } else {
                ouverte->raise();
                ouverte->activateWindow();
            }
            return;
        }
        auto* fenetre = new TPagesDlg(data);
        ouverte = fenetre;
        if (shell::Bureau* b = shell::bureau()) {
            b->ajouteFenetreFille(fenetre);
        } else {
            fenetre->setAttribute(Qt::WA_DeleteOnClose);
            fenetre->show();
        }
    });
    shell::commandes().enregistre(Commande::CalculAlerte, [&data] {
        TFormOptQteCmd dialogue(data, shell::bureau() ? shell::bureau()->cadre() : nullptr);
        if (shell::bureau()) shell::bureau()->echelle(&dialogue);
        dialogue.exec();
    });
}
