#include "invoicing/EnregistreFacture.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "invoicing/TFormFacture.h"

#include <QPointer>

void enregistreFacture(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::SortiesFacture, [&data] {
        // A user refused the invoicing never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdFacturation)) return;
        // At most one invoice window: a second command brings it forward.
        static QPointer<TFormFacture> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFormFacture(data); });
    });
}
