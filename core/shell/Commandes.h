#pragma once

#include <QString>

#include <array>
#include <functional>
#include <map>

// Every command of the main window's menus and tool bar has an id. The window that a command
// opens registers how to open it; the main window shows every command from the start and lights
// up those whose window is registered, so a new window never edits the main window.
namespace shell {

enum class Commande {
    // "&Editions"
    Articles,
    Fournisseurs,
    Clients,
    Unites,
    Lieux,
    Familles,
    Imputations,
    Tva,
    EtatsStocks,
    NouvelleCommande,
    GestionCommandes,
    Quitter,
    // "&Mouvements"
    Reception,
    SortiesFacture,
    SortiesImputation,
    Historique,
    EntreeNonCommandee,
    // "&Impressions"
    Etiquettes,
    ListeEtiquettes,
    ConfigurationImprimante,
    ModifierImpressions,
    // "&Options"
    OptionsEtiquettes,
    CiviliteLogo,
    Apparence,
    CalculAlerte,
    OptionsArticles,
    OptionsSauvegarde,
    // "In&ventaire"
    PlanComptage,
    Comptage,
    MiseAJourStock,
    // "&Utilitaires"
    Sauvegarde,
    ImportExport,
    ModifPrixStandard,
    // "Fe&nêtre"
    Cascade,
    Mosaique,
    ReorganiserIcones,
    ToutReduire,
    Fermer,
    ToutFermer,
    InformationsArticle,
    ImageArticle,
    // "&Aide"
    Sommaire,
    APropos,
    // No menu item: the backup window in automatic mode, opened after a period of inactivity.
    SauvegardeAutomatique,
};
inline constexpr int kNombreCommandes = static_cast<int>(Commande::SauvegardeAutomatique) + 1;

// What the status bar says of a command whose window is not part of the program yet.
inline const QString kTexteIndisponible = QStringLiteral("Cette fonction n'est pas encore disponible");

class RegistreCommandes {
public:
    using Ouverture = std::function<void()>;
    using Condition = std::function<bool()>;

    // How to open the command's window (or run its dialog, modal or not). condition, when given,
    // is one more thing the command needs to be enabled, checked with the main window's rules.
    // A second registration replaces the first.
    void enregistre(Commande c, Ouverture ouvre, Condition condition = {});
    void retire(Commande c);
    void vide();

    bool disponible(Commande c) const;
    // True when registered without condition or when the condition holds.
    bool conditionRemplie(Commande c) const;
    // Runs the registered opening; false when there is none.
    bool ouvre(Commande c) const;

    // Called after each change of the registry (the main window lights its commands up).
    int observe(std::function<void()> observateur);
    void oublie(int id);

private:
    struct Entree {
        Ouverture ouvre;
        Condition condition;
    };
    void signale() const;

    std::array<Entree, kNombreCommandes> entrees_{};
    std::map<int, std::function<void()>> observateurs_;
    int prochainObservateur_ = 1;
};

// The registry of the running program.
RegistreCommandes& commandes();

} // namespace shell
