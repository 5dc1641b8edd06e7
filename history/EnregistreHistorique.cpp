#include "history/EnregistreHistorique.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "history/TFenetreHistorique.h"

#include <QPointer>

void enregistreHistorique(TDataModuleBramVale& data) {
    shell::commandes().enregistre(shell::Commande::Historique, [&data] {
        // A user refused the history never reaches the window, whatever path the command took.
        if (shell::etat().droits.refuse(users::Droit::AdHistorique)) return;
        // At most one history window: a second command brings it forward.
        static QPointer<TFenetreHistorique> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TFenetreHistorique(data); });
    });
}
