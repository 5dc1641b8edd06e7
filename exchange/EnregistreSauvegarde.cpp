#include "exchange/EnregistreSauvegarde.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "exchange/TFormOptSave.h"
#include "exchange/TFormSavRest.h"

void enregistreSauvegarde(TDataModuleBramVale& data) {
    using shell::Commande;
    // One backup window at a time, whichever way it was opened: its mark is up while it exists.
    const auto ouvre = [&data](bool automatique) {
        if (shell::etat().ouverte(shell::Fenetre::Sauvegarde)) return;
        shell::executeDialogue<TFormSavRest>(data, automatique);
    };
    shell::commandes().enregistre(Commande::Sauvegarde, [ouvre] { ouvre(false); });
    shell::commandes().enregistre(Commande::SauvegardeAutomatique, [ouvre] { ouvre(true); });
    shell::commandes().enregistre(Commande::OptionsSauvegarde,
                                  [&data] { shell::executeDialogue<TFormOptSave>(data); });
}
