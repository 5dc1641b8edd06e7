/*
 * Registers the three label commands. Each command keeps its own static QPointer and opens its
 * window through shell::ouvreUnique, then gives the frame a fixed size and, if asked, centres it
 * in the MDI area.
 */
#include "labels/EnregistreEtiquettes.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "labels/TFormDlgEtiq.h"
#include "labels/TFormListEtiq.h"
#include "labels/TFormOptionsEtiq.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>

namespace {

// The frame of a window whose size the user does not change: no maximise button, no resizing,
// and, when asked, in the middle of the area.
void cadreFixe(QMdiSubWindow* cadre, bool centre) {
    cadre->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    cadre->adjustSize();
    // The size is taken after adjustSize, so the frame fits its content and is then locked.
    cadre->setFixedSize(cadre->size());
    if (QMdiArea* zone = cadre->mdiArea()) {
        if (centre) {
            const QSize place = zone->viewport()->size();
            // For example, an 800-pixel viewport and a 300-pixel frame give x = 250. A frame wider
            // than the viewport is clamped to 0.
            cadre->move(std::max(0, (place.width() - cadre->width()) / 2),
                        std::max(0, (place.height() - cadre->height()) / 2));
        }
        cadre->show();
        zone->setActiveSubWindow(cadre);
    } else {
        cadre->show();
    }
}

template <class Fenetre> void ouvre(TDataModuleBramVale& data, QPointer<Fenetre>& ouverte, bool centre) {
    // The frame is set up only when ouvreUnique returns one.
    if (QMdiSubWindow* cadre = shell::ouvreUnique(ouverte, [&data] { return new Fenetre(data); }))
        cadreFixe(cadre, centre);
}

} // namespace

void enregistreEtiquettes(TDataModuleBramVale& data) {
    using shell::Commande;
    shell::RegistreCommandes& r = shell::commandes();
    // The lambdas capture data by reference, so data must outlive the registered commands.
    r.enregistre(Commande::Etiquettes, [&data] {
        // The static pointer lasts across calls and becomes null once its window is destroyed.
        static QPointer<TFormDlgEtiq> ouverte;
        ouvre(data, ouverte, true);
    });
    r.enregistre(Commande::ListeEtiquettes, [&data] {
        static QPointer<TFormListEtiq> ouverte;
        ouvre(data, ouverte, false);
    });
    r.enregistre(Commande::OptionsEtiquettes, [&data] {
        static QPointer<TFormOptionsEtiq> ouverte;
        ouvre(data, ouverte, true);
    });
}
