#include "inventory/EnregistreAjoursInv.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "inventory/TFormAjoursInv.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

void enregistreAjoursInv(TDataModuleBramVale& data) {
    // The main window opens it only while the counting tool is not running; the window checks
    // again before each update, since the tool may have been started meanwhile.
    shell::commandes().enregistre(shell::Commande::MiseAJourStock, [&data] {
        // A user refused the inventory never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdInventaire)) return;
        // At most one update window: a second command brings it forward.
        static QPointer<TFormAjoursInv> ouverte;
        QMdiSubWindow* cadre = shell::ouvreUnique(ouverte, [&data] { return new TFormAjoursInv(data); });
        if (!cadre) return;
        // A fixed border, in the middle of the area.
        cadre->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint);
        cadre->setFixedSize(cadre->size());
        if (QMdiArea* zone = cadre->mdiArea()) {
            const QSize place = zone->viewport()->size();
            cadre->move(std::max(0, (place.width() - cadre->width()) / 2),
                        std::max(0, (place.height() - cadre->height()) / 2));
            cadre->show();
            zone->setActiveSubWindow(cadre);
        } else {
            cadre->show();
        }
    });
}
