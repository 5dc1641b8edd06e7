/*
 * Builds, once, a table with one RegleActivation per command and decides from it whether a command
 * is usable now. commandeActive checks, in turn, the menu's refusal, the command's refused rights,
 * the single-instance window, the count of child windows and the arrivals flag. For commands the
 * main window does not run itself, it also checks whether the registry has an opening whose
 * condition holds. The first check that fails greys the command. menuDe finds a command's menu
 * from the order of the Commande enum.
 */
#include "core/shell/ReglesActivation.h"

#include <algorithm>
#include <array>

namespace shell {

using users::Droit;
using F = RegleActivation::Filles;

namespace {

// A command that opens a window: greyed by the given refusals and, when unique is set, while a
// window of that kind is open.
RegleActivation fenetre(std::vector<Droit> refus, std::optional<Fenetre> unique) {
    RegleActivation r;
    r.refus = std::move(refus);
    r.unique = unique;
    return r;
}

// A command the main window runs itself: no refusal, no single window, only the child-window rule
// given.
RegleActivation interne(F filles = F::Indifferent) {
    RegleActivation r;
    r.interne = true;
    r.filles = filles;
    return r;
}

std::array<RegleActivation, kNombreCommandes> construitRegles() {
    // Value-initialised: a command not set below keeps the default rule, which checks only the
    // registry.
    std::array<RegleActivation, kNombreCommandes> t{};
    // Indexing by the enum value keeps each rule on the line of its command.
    auto regle = [&t](Commande c) -> RegleActivation& { return t[static_cast<size_t>(c)]; };

    regle(Commande::Articles) = fenetre({Droit::AdGestStock}, Fenetre::Articles);
    regle(Commande::Fournisseurs) = fenetre({Droit::AdGestFourn}, Fenetre::Fournisseurs);
    regle(Commande::Clients) = fenetre({Droit::AdGestClients}, Fenetre::Clients);
    regle(Commande::Unites) = fenetre({}, Fenetre::Unites);
    regle(Commande::Lieux) = fenetre({}, Fenetre::Lieux);
    regle(Commande::Familles) = fenetre({}, Fenetre::Familles);
    regle(Commande::Imputations) = fenetre({}, Fenetre::Imputations);
    regle(Commande::Tva) = fenetre({Droit::AdGestTva}, Fenetre::Tva);
    regle(Commande::EtatsStocks) = fenetre({Droit::AdEtatStock}, Fenetre::EtatStockImputation);
    // No single-instance kind: a new order may be started while another order window is open.
    regle(Commande::NouvelleCommande) = fenetre({Droit::AdCmdArrivage}, std::nullopt);
    regle(Commande::GestionCommandes) = fenetre({Droit::AdCmdArrivage}, Fenetre::Commandes);
    regle(Commande::Quitter) = interne();

    regle(Commande::Reception) = fenetre({Droit::AdCmdArrivage}, Fenetre::Reception);
    // Reception also needs sent order lines awaiting reception (EtatProgramme::arrivage).
    regle(Commande::Reception).arrivage = true;
    regle(Commande::SortiesFacture) = fenetre({Droit::AdFacturation}, Fenetre::Factures);
    regle(Commande::SortiesImputation) = fenetre({Droit::AdSortieArt}, Fenetre::Sorties);
    regle(Commande::Historique) = fenetre({Droit::AdHistorique}, Fenetre::Historique);
    regle(Commande::EntreeNonCommandee) = fenetre({Droit::AdEntreeArt}, Fenetre::EntreesNonCommandees);

    regle(Commande::Etiquettes) = fenetre({}, Fenetre::Etiquettes);
    regle(Commande::ListeEtiquettes) = fenetre({}, Fenetre::ListeEtiquettes);
    regle(Commande::ConfigurationImprimante) = fenetre({}, std::nullopt);
    regle(Commande::ModifierImpressions) = fenetre({Droit::AdModifPrint}, std::nullopt);

    regle(Commande::OptionsEtiquettes) = fenetre({}, Fenetre::OptionsEtiquettes);
    regle(Commande::CiviliteLogo) = fenetre({}, Fenetre::OptionsCommande);
    regle(Commande::Apparence) = fenetre({}, std::nullopt);
    regle(Commande::CalculAlerte) = fenetre({}, Fenetre::CalculAlerte);
    regle(Commande::OptionsArticles) = fenetre({}, std::nullopt);
    regle(Commande::OptionsSauvegarde) = fenetre({}, std::nullopt);

    regle(Commande::PlanComptage) = fenetre({}, Fenetre::PlanComptage);
    regle(Commande::Comptage) = interne();
    regle(Commande::MiseAJourStock) = fenetre({}, Fenetre::MiseAJourStock);

    regle(Commande::Sauvegarde) = fenetre({Droit::AdSave}, Fenetre::Sauvegarde);
    // The backup needs every child window closed.
    regle(Commande::Sauvegarde).filles = F::Aucune;
    regle(Commande::ImportExport) = fenetre({Droit::AdImport, Droit::AdExport}, std::nullopt);
    // Greyed only when both rights are refused: a user with import or export alone keeps the
    // command.
    regle(Commande::ImportExport).refusEnsemble = true;
    regle(Commande::ImportExport).filles = F::Aucune;
    // Without refusEnsemble, any one of the three rights refused greys it.
    regle(Commande::ModifPrixStandard) =
        fenetre({Droit::AdModifStand, Droit::AdPrix, Droit::AdModif}, std::nullopt);

    // The window arrangement commands need at least one child window open.
    for (Commande c : {Commande::Cascade, Commande::Mosaique, Commande::ReorganiserIcones,
                       Commande::ToutReduire, Commande::Fermer, Commande::ToutFermer})
        regle(c) = interne(F::AuMoinsUne);
    // Any number of information windows may be open.
    regle(Commande::InformationsArticle) = fenetre({}, std::nullopt);
    regle(Commande::ImageArticle) = fenetre({}, Fenetre::Image);

    regle(Commande::Sommaire) = interne();
    regle(Commande::APropos) = interne();

    // Same right and single window as the menu command, so the automatic backup does not open a
    // second backup window.
    regle(Commande::SauvegardeAutomatique) = fenetre({Droit::AdSave}, Fenetre::Sauvegarde);
    return t;
}

} // namespace

// Only these three menus have a right of their own; the others are never greyed as a whole.
std::optional<Droit> droitMenu(Menu m) {
    switch (m) {
    case Menu::Impressions:
        return Droit::AdImpression;
    case Menu::Options:
        return Droit::AdOptions;
    case Menu::Inventaire:
        return Droit::AdInventaire;
    default:
        return std::nullopt;
    }
}

// Relies on the enum listing each menu's commands together and in menu order: each test takes the
// last command of a menu as its upper bound. Reception, after Quitter and up to
// EntreeNonCommandee, falls in Mouvements. A command added after the last of a menu must move that
// bound.
Menu menuDe(Commande c) {
    if (c <= Commande::Quitter) return Menu::Editions;
    if (c <= Commande::EntreeNonCommandee) return Menu::Mouvements;
    if (c <= Commande::ModifierImpressions) return Menu::Impressions;
    if (c <= Commande::OptionsSauvegarde) return Menu::Options;
    if (c <= Commande::MiseAJourStock) return Menu::Inventaire;
    if (c <= Commande::ModifPrixStandard) return Menu::Utilitaires;
    if (c <= Commande::ImageArticle) return Menu::Fenetre;
    if (c <= Commande::APropos) return Menu::Aide;
    // Only SauvegardeAutomatique comes after APropos.
    return Menu::Utilitaires; // the automatic backup goes with the backup
}

const RegleActivation& regleActivation(Commande c) {
    // Built on the first call and kept for the program's life.
    static const auto regles = construitRegles();
    return regles[static_cast<size_t>(c)];
}

bool menuActif(Menu m, const EtatProgramme& e) {
    const auto droit = droitMenu(m);
    // A menu without a right of its own is always active.
    return !droit || !e.droits.refuse(*droit);
}

bool commandeActive(Commande c, const EtatProgramme& e, const RegistreCommandes& r, const Situation& s) {
    // A greyed menu also silences the shortcuts of its items.
    if (!menuActif(menuDe(c), e)) return false;
    const RegleActivation& regle = regleActivation(c);
    // An empty list refuses nothing, whatever refusEnsemble says.
    if (!regle.refus.empty()) {
        auto refuse = [&e](Droit d) { return e.droits.refuse(d); };
        const bool refusee = regle.refusEnsemble
                                 ? std::all_of(regle.refus.begin(), regle.refus.end(), refuse)
                                 : std::any_of(regle.refus.begin(), regle.refus.end(), refuse);
        if (refusee) return false;
    }
    // While a window of that kind is marked open in the state, its command is greyed, so a second
    // one cannot be opened from the menu.
    if (regle.unique && e.ouverte(*regle.unique)) return false;
    if (regle.filles == F::Aucune && s.fillesOuvertes > 0) return false;
    if (regle.filles == F::AuMoinsUne && s.fillesOuvertes == 0) return false;
    if (regle.arrivage && !e.arrivage) return false;
    // Internal commands skip the registry. The others need a registered opening and its condition
    // to hold, so a window not yet in the program stays greyed.
    if (!regle.interne && !(r.disponible(c) && r.conditionRemplie(c))) return false;
    return true;
}

} // namespace shell
