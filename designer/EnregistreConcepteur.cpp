#include "designer/EnregistreConcepteur.h"

#include "core/report/Concepteur.h"
#include "designer/Concepteur.h"

void enregistreConcepteur(TDataModuleBramVale& data) {
    // "&Modifier les impressions ..." has read the template already; the designer opens on it.
    report::enregistreConcepteur([&data](const QString& chemin, QWidget* parent) {
        concepteur::Concepteur::ouvre(data, chemin, parent);
    });
}
