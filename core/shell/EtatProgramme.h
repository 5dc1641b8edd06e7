#pragma once

#include "shared/users/Droits.h"

#include <QString>

#include <array>

// What the whole main program shares: who is logged in and what is refused to them, which
// single-instance windows are open, whether a report is being built, and the article last
// selected in a movement, order, stock-state or label window.
namespace shell {

// The window kinds that may be open only once.
enum class Fenetre {
    Articles,
    Sorties,
    Historique,
    EntreesNonCommandees,
    Factures,
    Etiquettes,
    ListeEtiquettes,
    Clients,
    Fournisseurs,
    Tva,
    Familles,
    Lieux,
    Unites,
    Imputations,
    EtatStockImputation,
    Commandes,
    OptionsCommande,
    OptionsEtiquettes,
    PlanComptage,
    MiseAJourStock,
    NouvelleCommande,
    Information,
    Image,
    Reception,
    Sauvegarde,   // the backup and restore window, also in automatic mode
    CalculAlerte, // the order-quantity options
};
inline constexpr int kNombreFenetres = static_cast<int>(Fenetre::CalculAlerte) + 1;

struct EtatProgramme {
    QString utilisateur; // empty without administration
    users::Droits droits;
    std::array<bool, kNombreFenetres> ouvertes{};
    bool ImpressionEnCours = false;
    QString dernierArticle;
    // Sent order lines await reception: the reception command needs it.
    bool arrivage = false;
    // Idle minutes before the automatic backup and its warning in seconds, as last read.
    int TimerSave = 10;
    int TimerMsg = 10;

    bool ouverte(Fenetre f) const { return ouvertes[static_cast<size_t>(f)]; }
    void marque(Fenetre f, bool ouverte) { ouvertes[static_cast<size_t>(f)] = ouverte; }
};

// The one state of the running program.
EtatProgramme& etat();

// Raises the print-busy flag for the life of the object (nested uses are allowed).
class ImpressionOccupee {
public:
    ImpressionOccupee() : avant_(etat().ImpressionEnCours) { etat().ImpressionEnCours = true; }
    ~ImpressionOccupee() { etat().ImpressionEnCours = avant_; }
    ImpressionOccupee(const ImpressionOccupee&) = delete;
    ImpressionOccupee& operator=(const ImpressionOccupee&) = delete;

private:
    bool avant_;
};

} // namespace shell
