/*
 * Tests the activation rules in isolation, without a window. shell::commandeActive decides from
 * the program state (rights, arrivals, open-window marks), the command registry and the situation
 * (open child windows). Contexte starts with every command registered and arrivals waiting, so
 * each test changes a single factor and checks which commands grey. Commands whose rule needs at
 * least one child window are skipped wherever no child is open. The last tests cover menuActif and
 * the registry's registration and observer calls.
 */
#include "core/shell/ReglesActivation.h"

#include <gtest/gtest.h>

#include <vector>

using shell::Commande;
using shell::Fenetre;
using users::Droit;

namespace {

// Starts with every command active except those needing a child window.
struct Contexte {
    shell::EtatProgramme etat;
    shell::RegistreCommandes registre;
    shell::Situation situation;

    Contexte() {
        // Each command is registered with an empty function, so a missing window never greys
        // anything here.
        for (int i = 0; i < shell::kNombreCommandes; ++i)
            registre.enregistre(static_cast<Commande>(i), [] {});
        // Arrivals are waiting, so Reception is not greyed unless a test changes this.
        etat.arrivage = true;
    }
    bool active(Commande c) const { return shell::commandeActive(c, etat, registre, situation); }
};

// Lists every command, assuming the Commande values run from 0 to kNombreCommandes - 1.
std::vector<Commande> toutes() {
    std::vector<Commande> v;
    for (int i = 0; i < shell::kNombreCommandes; ++i)
        v.push_back(static_cast<Commande>(i));
    return v;
}

// True for commands whose rule requires at least one open child window, such as the
// window-arrangement ones.
bool demandeUneFille(Commande c) {
    return shell::regleActivation(c).filles == shell::RegleActivation::Filles::AuMoinsUne;
}

// What each refusal greys, and nothing else.
struct CasDroit {
    Droit droit;
    std::vector<Commande> grisees;
};

class ReglesDroits : public ::testing::TestWithParam<CasDroit> {};

// Refuses one right and expects exactly the listed commands to grey; every other command must stay
// active.
TEST_P(ReglesDroits, GreyExactlyTheCommandsOfTheRefusedRight) {
    const CasDroit& cas = GetParam();
    Contexte ctx;
    ctx.etat.droits.setRefuse(cas.droit, true);
    for (Commande c : toutes()) {
        if (demandeUneFille(c)) continue; // no child window open here
        const bool attendue = std::find(cas.grisees.begin(), cas.grisees.end(), c) == cas.grisees.end();
        EXPECT_EQ(ctx.active(c), attendue)
            << users::cleDroit(cas.droit).toStdString() << ", command " << static_cast<int>(c);
    }
}

// Here AdSave also greys SauvegardeAutomatique.
INSTANTIATE_TEST_SUITE_P(
    Droits, ReglesDroits,
    ::testing::Values(
        CasDroit{Droit::AdImpression,
                 {Commande::Etiquettes, Commande::ListeEtiquettes, Commande::ConfigurationImprimante,
                  Commande::ModifierImpressions}},
        CasDroit{Droit::AdOptions,
                 {Commande::OptionsEtiquettes, Commande::CiviliteLogo, Commande::Apparence,
                  Commande::CalculAlerte, Commande::OptionsArticles, Commande::OptionsSauvegarde}},
        CasDroit{Droit::AdInventaire, {Commande::PlanComptage, Commande::Comptage, Commande::MiseAJourStock}},
        CasDroit{Droit::AdGestStock, {Commande::Articles}},
        CasDroit{Droit::AdSortieArt, {Commande::SortiesImputation}},
        CasDroit{Droit::AdFacturation, {Commande::SortiesFacture}},
        CasDroit{Droit::AdCmdArrivage,
                 {Commande::Reception, Commande::NouvelleCommande, Commande::GestionCommandes}},
        CasDroit{Droit::AdEntreeArt, {Commande::EntreeNonCommandee}},
        CasDroit{Droit::AdHistorique, {Commande::Historique}},
        CasDroit{Droit::AdEtatStock, {Commande::EtatsStocks}},
        CasDroit{Droit::AdGestClients, {Commande::Clients}},
        CasDroit{Droit::AdGestFourn, {Commande::Fournisseurs}}, CasDroit{Droit::AdGestTva, {Commande::Tva}},
        CasDroit{Droit::AdModifPrint, {Commande::ModifierImpressions}},
        CasDroit{Droit::AdSave, {Commande::Sauvegarde, Commande::SauvegardeAutomatique}},
        CasDroit{Droit::AdModifStand, {Commande::ModifPrixStandard}},
        CasDroit{Droit::AdPrix, {Commande::ModifPrixStandard}},
        CasDroit{Droit::AdModif, {Commande::ModifPrixStandard}},
        // Each alone leaves import and export available.
        CasDroit{Droit::AdImport, {}}, CasDroit{Droit::AdExport, {}}),
    [](const ::testing::TestParamInfo<CasDroit>& cas) {
        // Each case is named after cleDroit of its right, so the names must be distinct valid test
        // names.
        return users::cleDroit(cas.param.droit).toStdString();
    });

// Only refusing both rights greys ImportExport.
TEST(ReglesActivation, ImportExportNeedsOneOfItsTwoRights) {
    struct Cas {
        bool import, exportation, active;
    };
    for (const Cas& cas :
         {Cas{false, false, true}, Cas{true, false, true}, Cas{false, true, true}, Cas{true, true, false}}) {
        Contexte ctx;
        ctx.etat.droits.setRefuse(Droit::AdImport, cas.import);
        ctx.etat.droits.setRefuse(Droit::AdExport, cas.exportation);
        EXPECT_EQ(ctx.active(Commande::ImportExport), cas.active) << cas.import << cas.exportation;
    }
}

// Marking a window as open greys the command that opens it; Information and NouvelleCommande grey
// nothing, because any number of those may be open.
TEST(ReglesActivation, AWindowOpenOnceGreysTheCommandThatWouldOpenItAgain) {
    struct Cas {
        Fenetre fenetre;
        std::vector<Commande> grisees;
    };
    const std::vector<Cas> cas = {
        {Fenetre::Articles, {Commande::Articles}},
        {Fenetre::Sorties, {Commande::SortiesImputation}},
        {Fenetre::Historique, {Commande::Historique}},
        {Fenetre::EntreesNonCommandees, {Commande::EntreeNonCommandee}},
        {Fenetre::Factures, {Commande::SortiesFacture}},
        {Fenetre::Etiquettes, {Commande::Etiquettes}},
        {Fenetre::ListeEtiquettes, {Commande::ListeEtiquettes}},
        {Fenetre::Clients, {Commande::Clients}},
        {Fenetre::Fournisseurs, {Commande::Fournisseurs}},
        {Fenetre::Tva, {Commande::Tva}},
        {Fenetre::Familles, {Commande::Familles}},
        {Fenetre::Lieux, {Commande::Lieux}},
        {Fenetre::Unites, {Commande::Unites}},
        {Fenetre::Imputations, {Commande::Imputations}},
        {Fenetre::EtatStockImputation, {Commande::EtatsStocks}},
        {Fenetre::Commandes, {Commande::GestionCommandes}},
        {Fenetre::OptionsCommande, {Commande::CiviliteLogo}},
        {Fenetre::OptionsEtiquettes, {Commande::OptionsEtiquettes}},
        {Fenetre::PlanComptage, {Commande::PlanComptage}},
        {Fenetre::MiseAJourStock, {Commande::MiseAJourStock}},
        {Fenetre::Image, {Commande::ImageArticle}},
        {Fenetre::Reception, {Commande::Reception}},
        {Fenetre::Sauvegarde, {Commande::Sauvegarde, Commande::SauvegardeAutomatique}},
        {Fenetre::CalculAlerte, {Commande::CalculAlerte}},
        // Any number of these may be open.
        {Fenetre::Information, {}},
        {Fenetre::NouvelleCommande, {}},
    };
    for (const Cas& c : cas) {
        Contexte ctx;
        ctx.etat.marque(c.fenetre, true);
        for (Commande cmd : toutes()) {
            if (demandeUneFille(cmd)) continue;
            const bool attendue = std::find(c.grisees.begin(), c.grisees.end(), cmd) == c.grisees.end();
            EXPECT_EQ(ctx.active(cmd), attendue)
                << "window " << static_cast<int>(c.fenetre) << ", command " << static_cast<int>(cmd);
        }
    }
}

// With no child window, the arrangement commands are grey while backup and import are active; one
// child window reverses both, and ordinary commands such as Articles stay active.
TEST(ReglesActivation, ChildWindowsDecideTheBackupImportAndTheWindowMenu) {
    Contexte ctx;
    const std::vector<Commande> arrangement = {
        Commande::Cascade,     Commande::Mosaique, Commande::ReorganiserIcones,
        Commande::ToutReduire, Commande::Fermer,   Commande::ToutFermer};
    for (Commande c : arrangement)
        EXPECT_FALSE(ctx.active(c));
    EXPECT_TRUE(ctx.active(Commande::Sauvegarde));
    EXPECT_TRUE(ctx.active(Commande::ImportExport));

    ctx.situation.fillesOuvertes = 1;
    for (Commande c : arrangement)
        EXPECT_TRUE(ctx.active(c));
    EXPECT_FALSE(ctx.active(Commande::Sauvegarde));
    EXPECT_FALSE(ctx.active(Commande::ImportExport));
    EXPECT_TRUE(ctx.active(Commande::Articles));
}

TEST(ReglesActivation, ReceptionWaitsForSentOrderLines) {
    Contexte ctx;
    ctx.etat.arrivage = false;
    EXPECT_FALSE(ctx.active(Commande::Reception));
    ctx.etat.arrivage = true;
    EXPECT_TRUE(ctx.active(Commande::Reception));
}

// With an empty registry, only the commands marked interne in their rule stay active.
TEST(ReglesActivation, ACommandWithoutItsWindowStaysGreyUntilRegistered) {
    Contexte ctx;
    ctx.registre.vide();
    for (Commande c : toutes()) {
        if (demandeUneFille(c)) continue;
        EXPECT_EQ(ctx.active(c), shell::regleActivation(c).interne) << static_cast<int>(c);
    }
    ctx.registre.enregistre(Commande::Historique, [] {});
    EXPECT_TRUE(ctx.active(Commande::Historique));
    bool condition = false;
    // Registering Historique again with a condition replaces the earlier entry, and the command is
    // then active only while the condition returns true.
    ctx.registre.enregistre(
        Commande::Historique, [] {}, [&condition] { return condition; });
    EXPECT_FALSE(ctx.active(Commande::Historique));
    condition = true;
    EXPECT_TRUE(ctx.active(Commande::Historique));
}

TEST(ReglesActivation, MenusGreyedByTheirRights) {
    shell::EtatProgramme e;
    // With no right refused, every menu is active.
    for (auto m :
         {shell::Menu::Editions, shell::Menu::Mouvements, shell::Menu::Impressions, shell::Menu::Options,
          shell::Menu::Inventaire, shell::Menu::Utilitaires, shell::Menu::Fenetre, shell::Menu::Aide})
        EXPECT_TRUE(shell::menuActif(m, e));
    e.droits.setRefuse(Droit::AdImpression, true);
    e.droits.setRefuse(Droit::AdOptions, true);
    e.droits.setRefuse(Droit::AdInventaire, true);
    EXPECT_FALSE(shell::menuActif(shell::Menu::Impressions, e));
    EXPECT_FALSE(shell::menuActif(shell::Menu::Options, e));
    EXPECT_FALSE(shell::menuActif(shell::Menu::Inventaire, e));
    EXPECT_TRUE(shell::menuActif(shell::Menu::Editions, e));
}

TEST(RegistreCommandes, OpensWhatWasRegisteredAndTellsItsObservers) {
    shell::RegistreCommandes r;
    int changements = 0, ouvertures = 0;
    // observe returns an id that oublie later uses to stop the notifications.
    const int id = r.observe([&changements] { ++changements; });
    // A command that was never registered does not open, and ouvre returns false.
    EXPECT_FALSE(r.ouvre(Commande::Articles));
    r.enregistre(Commande::Articles, [&ouvertures] { ++ouvertures; });
    EXPECT_EQ(changements, 1);
    EXPECT_TRUE(r.ouvre(Commande::Articles));
    EXPECT_EQ(ouvertures, 1);
    r.retire(Commande::Articles);
    EXPECT_FALSE(r.disponible(Commande::Articles));
    // Both enregistre and retire notify the observer.
    EXPECT_EQ(changements, 2);
    r.oublie(id);
    r.vide();
    // After oublie, vide no longer notifies, so the count stays at 2.
    EXPECT_EQ(changements, 2);
}

} // namespace
