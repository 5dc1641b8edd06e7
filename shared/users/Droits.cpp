#include "shared/users/Droits.h"

namespace users {

QString cleDroit(Droit d) {
    static const std::array<const char*, kNombreDroits> cles = {
        "AdImpression", "AdPrix",      "AdOptions",     "AdModif",       "AdHistorique",
        "AdEtatStock",  "AdSortieArt", "AdCmdArrivage", "AdEntreeArt",   "AdSave",
        "AdInventaire", "AdGestStock", "AdModifStand",  "AdFacturation", "AdGestClients",
        "AdGestFourn",  "AdGestTva",   "AdModifPrint",  "AdImport",      "AdExport",
    };
    return QString::fromLatin1(cles[static_cast<size_t>(d)]);
}

} // namespace users
