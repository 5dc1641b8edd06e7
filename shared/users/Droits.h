#pragma once

#include <QString>

#include <array>

// The twenty functions an administrator may refuse to a user, in the order of "admin.opt".
namespace users {

enum class Droit {
    AdImpression,
    AdPrix,
    AdOptions,
    AdModif,
    AdHistorique,
    AdEtatStock,
    AdSortieArt,
    AdCmdArrivage,
    AdEntreeArt,
    AdSave,
    AdInventaire,
    AdGestStock,
    AdModifStand,
    AdFacturation,
    AdGestClients,
    AdGestFourn,
    AdGestTva,
    AdModifPrint,
    AdImport,
    AdExport,
};
inline constexpr int kNombreDroits = 20;

// The key of a right in a user's section of "admin.opt" ("AdImpression").
QString cleDroit(Droit d);
// The caption of its check box in the administration tool ("Aux impressions").
QString libelleDroit(Droit d);

// The refusals of one user: true means refused. Without administration nothing is refused.
struct Droits {
    std::array<bool, kNombreDroits> refus{};

    bool refuse(Droit d) const { return refus[static_cast<size_t>(d)]; }
    void setRefuse(Droit d, bool oui) { refus[static_cast<size_t>(d)] = oui; }
};

} // namespace users
