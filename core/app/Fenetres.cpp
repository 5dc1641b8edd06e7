#include "core/app/Fenetres.h"

#include "core/appearance/TFormApparence.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/Commandes.h"

// Each window module registers its commands here, one line each; the main window lights a
// command up as soon as it is registered.
void enregistreFenetres(TDataModuleBramVale& data) {
    using shell::Commande;
    shell::commandes().enregistre(Commande::Apparence, [&data] {
        TFormApparence dialogue(&data, shell::bureau() ? shell::bureau()->cadre() : nullptr);
        QObject::connect(&dialogue, &TFormApparence::aideDemandee,
                         [](const QString& page) { shell::ouvreAide(page); });
        dialogue.exec();
    });
}
