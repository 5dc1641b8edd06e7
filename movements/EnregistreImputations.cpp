#include "movements/EnregistreImputations.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "movements/TFormEtatsImputation.h"
#include "movements/TFormImputation.h"

#include <QPointer>

void enregistreImputations(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::Imputations, [&data] {
        // At most one imputation window: a second command brings it forward.
        static QPointer<TFormImputation> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFormImputation(data); });
    });
    shell::commandes().enregistre(shell::Commande::EtatsStocks, [&data] {
        // A user refused the stock states never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdEtatStock)) return;
        static QPointer<TFormEtatsImputation> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFormEtatsImputation(data); });
    });
}
