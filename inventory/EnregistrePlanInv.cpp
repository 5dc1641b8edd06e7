#include "inventory/EnregistrePlanInv.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "inventory/TFormPlanInv.h"

#include <QPointer>

void enregistrePlanInv(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::PlanComptage, [&data] {
        // A user refused the inventory never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdInventaire)) return;
        // At most one plan window: a second command brings it forward.
        static QPointer<TFormPlanInv> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFormPlanInv(data); });
    });
}
