#include "movements/EnregistreSortie.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "movements/TFormSortie.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

void enregistreSortie(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::SortiesImputation, [&data] {
        // A user refused the exits never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdSortieArt)) return;
        // At most one exit window: a second command brings it forward.
        static QPointer<TFormSortie> ouverte;
        if (ouverte) {
            if (auto* cadre = qobject_cast<QMdiSubWindow*>(ouverte->parentWidget())) {
                if (QMdiArea* zone = cadre->mdiArea()) zone->setActiveSubWindow(cadre);
            } else {
                ouverte->raise();
                ouverte->activateWindow();
            }
            return;
        }
        auto* fenetre = new TFormSortie(data);
        ouverte = fenetre;
        if (shell::Bureau* b = shell::bureau()) {
            b->ajouteFenetreFille(fenetre);
        } else {
            fenetre->setAttribute(Qt::WA_DeleteOnClose);
            fenetre->show();
        }
    });
}
