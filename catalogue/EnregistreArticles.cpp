#include "catalogue/EnregistreArticles.h"

#include "catalogue/TFenetreArticles.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void enregistreArticles(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::Articles, [&data] {
        // At most one article window: a second command brings it forward.
        static QPointer<TFenetreArticles> ouverte;
        if (ouverte) {
            if (auto* cadre = qobject_cast<QMdiSubWindow*>(ouverte->parentWidget())) {
                if (QMdiArea* zone = cadre->mdiArea()) zone->setActiveSubWindow(cadre);
            } else {
                ouverte->raise();
                ouverte->activateWindow();
            }
            return;
        }
        auto* fenetre = new TFenetreArticles(data);
        ouverte = fenetre;
        if (shell::Bureau* b = shell::bureau()) {
            b->ajouteFenetreFille(fenetre);
        } else {
            fenetre->setAttribute(Qt::WA_DeleteOnClose);
            fenetre->show();
        }
    });
}
