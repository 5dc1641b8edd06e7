/*
 * Registers two order options commands: the letterhead window, kept single through a guarded
 * static pointer, and the order-quantity options, opened through executeDialogue with the data
 * module.
 */
#include "orders/EnregistreOptionsCommande.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"
#include "orders/TFormOptQteCmd.h"
#include "orders/TPagesDlg.h"

#include <QPointer>

void enregistreOptionsCommande(TDataModuleBramVale& data) {
    using shell::Commande;
    // One letterhead window: the orders window's "Options" brings the open one forward.
    shell::commandes().enregistre(Commande::CiviliteLogo, [&data] {
        // Lives across calls of the command, so a second call finds the open window; it goes null
        // once that window is destroyed.
        static QPointer<TPagesDlg> ouverte;
        shell::ouvreUnique(ouverte, [&data] { return new TPagesDlg(data); });
    });
    shell::commandes().enregistre(Commande::CalculAlerte,
                                  [&data] { shell::executeDialogue<TFormOptQteCmd>(data); });
}
