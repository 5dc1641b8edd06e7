/*
 * Maps each Droit to its key in a user's section of "admin.opt" and to the caption of its check
 * box, by indexing two fixed tables with the enumerator's value.
 */
#include "shared/users/Droits.h"

namespace users {

QString cleDroit(Droit d) {
    // One entry per enumerator, in the same order. A right added to the enum must be added at the
    // same place here and in libelleDroit. More than kNombreDroits entries fail to compile.
    static const std::array<const char*, kNombreDroits> cles = {
        "AdImpression", "AdPrix",      "AdOptions",     "AdModif",       "AdHistorique",
        "AdEtatStock",  "AdSortieArt", "AdCmdArrivage", "AdEntreeArt",   "AdSave",
        "AdInventaire", "AdGestStock", "AdModifStand",  "AdFacturation", "AdGestClients",
        "AdGestFourn",  "AdGestTva",   "AdModifPrint",  "AdImport",      "AdExport",
    };
    // The keys are plain ASCII, so Latin-1 keeps them as written. The index is not checked, so d
    // must be a declared enumerator.
    return QString::fromLatin1(cles[static_cast<size_t>(d)]);
}

QString libelleDroit(Droit d) {
    static const std::array<const char*, kNombreDroits> libelles = {
        "Aux impressions",
        "Modification aux prix",
        "Aux options",
        "Aux modifications des données",
        "A l'historique",
        "A l'états des stocks par imputation",
        "Aux sorties d'articles avec imputation",
        "Aux commandes et arrivages",
        "Aux entrées d'articles",
        "Aux sauvegardes des données",
        "Gestion des inventaires",
        " A la gestion du stock",
        "Utilitaire de modification du prix standard",
        "A la facturation",
        "Gestion des clients",
        "Gestion des fournisseurs",
        "Gestion de la TVA",
        "Aux modifications des impressions",
        "Importation des données",
        "Exportation des données",
    };
    // The captions hold accented letters and are read as UTF-8. The leading blank of the stock
    // caption is kept, as the window test expects it.
    return QString::fromUtf8(libelles[static_cast<size_t>(d)]);
}

} // namespace users
