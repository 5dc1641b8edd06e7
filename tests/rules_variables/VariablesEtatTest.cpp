/*
 * Pins the answers the report rules give for report variables: money formatting, which open window
 * supplies a name, and the history, stock, orders and invoice groups. Each test sets fields of the
 * data module `dm`, opens windows through `fenetres`, then asks the rules for a name through
 * `valeur` or `texteDe`. An empty optional means the rules declined the name and left the engine's
 * value untouched, so cases can assert that a variable is not answered. Parameterised suites name
 * their cases through `nomCas`, so each row shows up under its own readable name.
 */
#include "tests/rules_variables/VariablesFixture.h"

#include "tests/support/Enregistrements.h"

using store::Table;

#include <QSet>

#include <cmath>
#include <limits>

namespace {

// ---- Money texts -------------------------------------------------------------------------------

struct CasMonnaie {
    // Case name shown by the test runner; it must be a valid identifier, as it is passed straight
    // through `nomCas`.
    const char* nom;
    double valeur;
    QString attendu;
};

// A plain parameterised test with no data-module fixture, because `TexteMonnaie` is called without
// an instance.
class Monnaie : public ::testing::TestWithParam<CasMonnaie> {};

// The DemiCentime row shows that a tie at the cent goes up: 0.125 survives the ten-thousandth step
// as 0.1250 and becomes 0,13.
TEST_P(Monnaie, AmountsAreWrittenInTheRegionalCurrencyFormat) {
    EXPECT_EQ(TDataModuleBramVale::TexteMonnaie(GetParam().valeur), GetParam().attendu);
}

// The text printed for any amount outside ±1e15, for NaN and for infinity; 1e15 itself is still
// formatted (the Limite row), while 2e15 and -2e15 both fail.
const QString kErreur = QStringLiteral("Erreur");

// The expected texts are built with `euros`, which swaps the plain spaces for the narrow no-break
// space and appends the euro sign, so rows are written as ordinary French amounts.
INSTANTIATE_TEST_SUITE_P(
    Francais, Monnaie,
    ::testing::Values(
        CasMonnaie{"MilliersEtDecimales", 1234.5, euros("1 234,50")}, CasMonnaie{"Zero", 0, euros("0,00")},
        // A minus sign before the amount, never the accountant's brackets.
        CasMonnaie{"Negatif", -12.3, QStringLiteral("-") + euros("12,30")},
        CasMonnaie{"Millions", 1234567.891, euros("1 234 567,89")},
        // Rounded to the ten-thousandth first (ties to even), then to the cent.
        CasMonnaie{"DixMillemeArrondi", 0.00005, euros("0,00")},
        CasMonnaie{"PresqueZeroNegatif", -0.001, euros("0,00")},
        CasMonnaie{"DemiCentime", 0.125, euros("0,13")},
        CasMonnaie{"Milliards", 98765432109.8765, euros("98 765 432 109,88")},
        CasMonnaie{"Limite", 1e15, euros("1 000 000 000 000 000,00")}, CasMonnaie{"TropGrand", 2e15, kErreur},
        CasMonnaie{"TropPetit", -2e15, kErreur}, CasMonnaie{"PasUnNombre", std::nan(""), kErreur},
        CasMonnaie{"Infini", std::numeric_limits<double>::infinity(), kErreur}),
    [](const auto& cas) { return nomCas(cas.param.nom); });

// ---- Group order and override ---------------------------------------------------------------

struct CasGroupe {
    // Each flag opens one window, in the same order as the `fenetres` arguments; that order is
    // also the override order, so a later group replaces an earlier one.
    const char* nom;
    bool historique, etatStock, article, commandes, facture;
    // Plain ASCII name; matching is case-sensitive, so "monnaie" and "Monnaie" are different
    // variables.
    const char* variable;
    // Empty when the rules must leave the name to the engine.
    std::optional<QString> attendu;
};

// Derives from `VariablesTest` for `dm`, `fenetres` and the `valeur`/`texteDe` probes.
class Groupes : public VariablesTest, public ::testing::WithParamInterface<CasGroupe> {};

// The group that answered is identified by the value it gives.
TEST_P(Groupes, LaterGroupsOverrideEarlierOnes) {
    const CasGroupe& c = GetParam();
    // Every source gets a distinct value, so the text tells which group answered: 10 is the stock
    // purchase total, 20 the orders total, 30 the history entries and 40 the orders' HT amount.
    dm->Texttva = QStringLiteral("T.V.A.");
    dm->TotauxValeurStock.achat = 10;
    dm->TotalAchatCommandes = 20;
    dm->TotauxHisto.entree = 30;
    dm->MontantTotalHT = 40;
    // The invoice's prepared HT text, which the rules return as is rather than formatting
    // `MontantTotalHT`.
    dm->TexteMontantTotalHT = QStringLiteral("HT de la facture");
    // With both the article and stock-state windows open, the article filter wins, as the
    // FiltreArticleAvantEtatStock row checks.
    dm->FiltreFenetreArticle = QStringLiteral("filtre des articles");
    dm->FiltreFenetreEtatStock = QStringLiteral("filtre de l'état du stock");
    // All five flags are set on every case, so each row starts from exactly the windows it lists.
    fenetres(c.historique, c.etatStock, c.article, c.commandes, c.facture);
    EXPECT_EQ(texteDe(QString::fromLatin1(c.variable)), c.attendu);
}

// Shared "not answered" expectation; `valeur` has already checked that the engine's value came
// back unchanged.
const std::optional<QString> kAucune;

INSTANTIATE_TEST_SUITE_P(
    Fenetres, Groupes,
    ::testing::Values(
        CasGroupe{"AchatSansFenetre", false, false, false, false, false, "PrixTotauxAchat", kAucune},
        CasGroupe{"AchatArticle", false, false, true, false, false, "PrixTotauxAchat", euros("10,00")},
        CasGroupe{"AchatEtatStock", false, true, false, false, false, "PrixTotauxAchat", euros("10,00")},
        CasGroupe{"AchatHistoriqueEtArticle", true, false, true, false, false, "PrixTotauxAchat",
                  euros("10,00")},
        CasGroupe{"AchatCommandesRemplaceStock", true, false, true, true, false, "PrixTotauxAchat",
                  euros("20,00")},
        CasGroupe{"AchatCommandesSeules", false, false, false, true, false, "PrixTotauxAchat",
                  euros("20,00")},
        CasGroupe{"MontantHTCommandes", false, false, false, true, false, "MontantTotalHT", euros("40,00")},
        CasGroupe{"MontantHTFactureRemplaceCommandes", false, false, false, true, true, "MontantTotalHT",
                  QStringLiteral("HT de la facture")},
        CasGroupe{"MontantHTSansFenetre", false, false, true, false, false, "MontantTotalHT", kAucune},
        CasGroupe{"EntreeHistorique", true, false, false, false, false, "PrixTotauxEntree", euros("30,00")},
        CasGroupe{"EntreeSansHistorique", false, true, true, true, true, "PrixTotauxEntree", kAucune},
        CasGroupe{"MonnaieToujours", false, false, false, false, false, "Monnaie", QStringLiteral("€")},
        CasGroupe{"TvaToujours", false, false, false, false, false, "TVA", QStringLiteral("T.V.A.")},
        CasGroupe{"FiltreArticleAvantEtatStock", false, true, true, false, false, "Filtre",
                  QStringLiteral("filtre des articles")},
        CasGroupe{"FiltreEtatStock", false, true, false, false, false, "Filtre",
                  QStringLiteral("filtre de l'état du stock")},
        // Names are compared with regard to case.
        CasGroupe{"CasseMonnaie", true, true, true, true, true, "monnaie", kAucune},
        CasGroupe{"CasseSocieteFacture", false, false, false, false, true, "Societe", kAucune},
        CasGroupe{"CasseSocieteCommandes", false, false, false, true, false, "societe", kAucune},
        CasGroupe{"Inconnue", true, true, true, true, true, "Inconnue", kAucune}),
    [](const auto& cas) { return nomCas(cas.param.nom); });

// ---- History group ----------------------------------------------------------------------------

struct CasPrixHistorique {
    // The gtest name for the row.
    const char* nom;
    // Selects the history price; 1 to 4 pick purchase, weighted, standard and HT prices, and any
    // other value, such as 0 or 5, leaves both names unanswered.
    int type;
    // Expected texts for `TitrePrix` and `ChampPrix`; empty when the type is not recognised.
    std::optional<QString> titre, champ;
};

// Runs one history row through every price type.
class PrixHistorique : public VariablesTest, public ::testing::WithParamInterface<CasPrixHistorique> {};

// Each price column of the row holds a different value, so the formatted field proves which column
// the type chose.
TEST_P(PrixHistorique, TitleAndPriceFollowTheHistoryPriceType) {
    const CasPrixHistorique& c = GetParam();
    essai::ajoute(folders.data, "TableHistorique",
                  {{"Code_article", "H1"},
                   {"Mouvement", "Sortie"},
                   {"Quantite", 2.0},
                   {"Prix_achat", 1.5},
                   {"Prix_Pondere", 2.25},
                   {"Prix_standard", 3.0},
                   {"Prix_HT", 4.2}});
    // The row was written into the folder behind the table, so the table is re-read and moved to
    // its first record, making that row the current one the rules read.
    dm->TableHistorique.refresh();
    dm->TableHistorique.first();
    // The history group answers only while its window is open.
    dm->FenetreHistoriqueOuverte = true;
    dm->TypePrixHistorique = c.type;
    EXPECT_EQ(texteDe(QStringLiteral("TitrePrix")), c.titre);
    EXPECT_EQ(texteDe(QStringLiteral("ChampPrix")), c.champ);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PrixHistorique,
    ::testing::Values(CasPrixHistorique{"Achat", 1, QStringLiteral("Prix achat"), euros("1,50")},
                      CasPrixHistorique{"Pondere", 2, QStringLiteral("Prix pondéré"), euros("2,25")},
                      CasPrixHistorique{"Standard", 3, QStringLiteral("Prix standard"), euros("3,00")},
                      CasPrixHistorique{"HorsTaxe", 4, QStringLiteral("Prix HT"), euros("4,20")},
                      CasPrixHistorique{"Aucun", 0, kAucune, kAucune},
                      CasPrixHistorique{"Autre", 5, kAucune, kAucune}),
    [](const auto& cas) { return nomCas(cas.param.nom); });

// Reads the four history totals straight from `TotauxHisto`, formatted as money, with no rounding
// or sign change of their own.
TEST_F(VariablesTest, HistoryTotalsArePrintedAsTheyStandWhenAsked) {
    dm->FenetreHistoriqueOuverte = true;
    // Aggregate order is entries, entries plus, exits, invoiced exits, matching the four names
    // asked below.
    dm->TotauxHisto = {1234.5, 2.0, 3.25, -4.0};
    EXPECT_EQ(texteDe(QStringLiteral("PrixTotauxEntree")), euros("1 234,50"));
    EXPECT_EQ(texteDe(QStringLiteral("PrixTotauxPlusEntree")), euros("2,00"));
    EXPECT_EQ(texteDe(QStringLiteral("PrixTotauxSortie")), euros("3,25"));
    // A negative total keeps its minus sign before the amount.
    EXPECT_EQ(texteDe(QStringLiteral("PrixTotauxFactureSortie")),
              QStringLiteral("-") + euros("4,00"));
    // A total that grows while the report runs is read at each question.
    dm->TotauxHisto.entree += 10;
    // Read again after the change: 1234.5 + 10 gives 1 244,50, so the value is not cached from the
    // first question.
    EXPECT_EQ(texteDe(QStringLiteral("PrixTotauxEntree")), euros("1 244,50"));
    dm->TotauxHisto.sortie = std::numeric_limits<double>::infinity();
    // The money formatter's error text passes through the group unchanged.
    EXPECT_EQ(texteDe(QStringLiteral("PrixTotauxSortie")), kErreur);
}

// The stock-state window alone supplies all six totals.
TEST_F(VariablesTest, StockGroupGivesTheSixStockValueTotals) {
    dm->FenetreEtatStockOuverte = true;
    // The fields are standard, weighted, purchase, TTC, HT and VAT, in that order, so 3,00 marks
    // the purchase total.
    dm->TotauxValeurStock = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    const std::pair<const char*, QString> attendus[] = {
        {"PrixTotauxStandard", euros("1,00")}, {"PrixTotauxPondere", euros("2,00")},
        {"PrixTotauxAchat", euros("3,00")},    {"PrixTotauxTTC", euros("4,00")},
        {"PrixTotauxHT", euros("5,00")},       {"PrixTotauxTVA", euros("6,00")}};
    // Each expectation is tagged with its name, so a failure shows which total went wrong.
    for (const auto& [nom, attendu] : attendus)
        EXPECT_EQ(texteDe(QString::fromLatin1(nom)), attendu) << nom;
}

// ---- Orders group -----------------------------------------------------------------------------

const char* const kChampsFournisseur[] = {"TableFournisseur.\"NOM\"",      "TableFournisseur.\"ADRESSE\"",
                                          "TableFournisseur.\"ADRESSE2\"", "TableFournisseur.\"CODEPOSTAL\"",
                                          "TableFournisseur.\"VILLE\"",    "TableFournisseur.\"PAYS\""};

// One supplier choice against the six supplier fields.
struct CasFournisseur {
    // The gtest name for the row.
    const char* nom;
    // The supplier picked in the orders window; "(Tous)" and the empty text both mean no single
    // supplier.
    const char* choisi;
    // Whether the orders window is active; without it the supplier fields are never answered.
    bool commandes;
    bool vide; // the rules give empty texts; otherwise the engine prints the supplier's fields
};

// Runs one supplier choice through every supplier field.
class Fournisseur : public VariablesTest, public ::testing::WithParamInterface<CasFournisseur> {};

// With no single supplier chosen, an empty text replaces each field, so no supplier heading is
// printed.
TEST_P(Fournisseur, AllSuppliersPrintNoSupplierHeading) {
    const CasFournisseur& c = GetParam();
    // Latin-1 is enough for these ASCII codes.
    dm->FournisseurChoisi = QString::fromLatin1(c.choisi);
    dm->FenetreCommandesActive = c.commandes;
    // Every field must behave the same way: all empty, or all left to the engine.
    for (const char* champ : kChampsFournisseur)
        EXPECT_EQ(texteDe(QString::fromLatin1(champ)), c.vide ? std::optional<QString>(QString()) : kAucune)
            << champ;
}

// An empty text and "(Tous)" give the same result; a named supplier, or an inactive orders window,
// leaves the fields to the engine.
INSTANTIATE_TEST_SUITE_P(Choix, Fournisseur,
                         ::testing::Values(CasFournisseur{"Tous", "(Tous)", true, true},
                                           CasFournisseur{"Aucun", "", true, true},
                                           CasFournisseur{"Un", "WURTH", true, false},
                                           CasFournisseur{"TousFenetreInactive", "(Tous)", false, false}),
                         [](const auto& cas) { return nomCas(cas.param.nom); });

// Letterhead switches and open windows against one letterhead variable.
struct CasEnTete {
    // The gtest name for the row.
    const char* nom;
    // Print company, print sender and print prices; each gates the orders-window names tied to it.
    bool societe, emetteur, prix;
    // Only the orders and invoice windows vary here; the three other windows stay closed.
    bool commandes, facture;
    // Capitalised names belong to the orders window, lowercase ones to the invoice.
    const char* variable;
    // Empty when the rules leave the name to the engine.
    std::optional<QString> attendu;
};

// Runs one switch setting through one letterhead name.
class EnTete : public VariablesTest, public ::testing::WithParamInterface<CasEnTete> {};

// Distinct letterhead values are set so each expected text shows which field was printed.
TEST_P(EnTete, LetterheadSwitchesDecideWhatOrdersPrint) {
    const CasEnTete& c = GetParam();
    dm->EnTete.societe = QStringLiteral("Outils Bramvale SA");
    dm->EnTete.codeVille = QStringLiteral("21000 Dijon");
    dm->EnTete.info4 = QStringLiteral("TVA FR00");
    dm->EnTete.affaireSuivie = QStringLiteral("Mme Durand");
    dm->EnTete.emetFax = QStringLiteral("Fax 03");
    // The switches are copied from the row last, after the texts they gate.
    dm->EnTete.imprimerSociete = c.societe;
    dm->EnTete.imprimerEmetteur = c.emetteur;
    dm->EnTete.imprimerPrix = c.prix;
    // The history, stock and article windows are closed, so only the orders and invoice groups can
    // answer.
    fenetres(false, false, false, c.commandes, c.facture);
    EXPECT_EQ(texteDe(QString::fromLatin1(c.variable)), c.attendu);
}

// Company lines (`CodeVille`, `Info4`) follow the company switch, and sender lines
// (`AffaireSuivie`, `Emet_fax`) follow the sender switch. The lowercase invoice names print
// whatever the switches say, and `Prix` gives its own title, or an empty text when prices are
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Interrupteurs, EnTete,
    ::testing::Values(
        CasEnTete{"SocieteImprimee", true, true, true, true, false, "Societe",
                  QStringLiteral("Outils Bramvale SA")},
        CasEnTete{"CodeVille", true, false, true, true, false, "CodeVille", QStringLiteral("21000 Dijon")},
        CasEnTete{"Info4", true, false, true, true, false, "Info4", QStringLiteral("TVA FR00")},
        CasEnTete{"SocieteNonImprimee", false, true, true, true, false, "Societe", kAucune},
        CasEnTete{"SocieteFactureMalgreInterrupteur", false, false, false, false, true, "societe",
                  QStringLiteral("Outils Bramvale SA")},
        CasEnTete{"SocieteFactureEtCommandes", false, false, false, true, true, "societe",
                  QStringLiteral("Outils Bramvale SA")},
        CasEnTete{"SocieteCommandesAvecFacture", false, false, false, true, true, "Societe", kAucune},
        CasEnTete{"InfoFacture", false, false, false, false, true, "info4", QStringLiteral("TVA FR00")},
        CasEnTete{"SuiviImprime", false, true, true, true, false, "AffaireSuivie",
                  QStringLiteral("Mme Durand")},
        CasEnTete{"FaxEmetteur", false, true, true, true, false, "Emet_fax", QStringLiteral("Fax 03")},
        CasEnTete{"SuiviNonImprime", true, false, true, true, false, "AffaireSuivie", kAucune},
        CasEnTete{"SuiviPasSurFacture", true, true, true, false, true, "AffaireSuivie", kAucune},
        CasEnTete{"PrixAffiches", true, true, true, true, false, "Prix", QStringLiteral("Prix")},
        CasEnTete{"PrixCaches", true, true, false, true, false, "Prix", QString()},
        CasEnTete{"PrixAchatAffiche", true, true, true, true, false, "TableArticle.\"PRIX_ACHAT\"", kAucune},
        CasEnTete{"PrixSansCommandes", true, true, false, false, true, "Prix", kAucune}),
    [](const auto& cas) { return nomCas(cas.param.nom); });

// Hidden prices replace the purchase price with a number, not a text, so the raw `valeur` is
// checked instead of `texteDe`, which would flag the non-string type.
TEST_F(VariablesTest, HiddenPricesPrintThePurchasePriceAsTheNumberZero) {
    // A stored price of 12.5 proves the zero comes from the rules and not from the article.
    article(QStringLiteral("P1"), {{"PRIX_ACHAT", 12.5}});
    dm->FenetreCommandesActive = true;
    dm->EnTete.imprimerPrix = false;
    // The engine's own value for this field is left alone when prices are shown, as the
    // PrixAchatAffiche row checks.
    const auto v = valeur(QStringLiteral("TableArticle.\"PRIX_ACHAT\""));
    ASSERT_TRUE(v);
    // Must be a double so the report prints it as a number.
    EXPECT_EQ(v->typeId(), QMetaType::Double);
    EXPECT_EQ(v->toDouble(), 0.0);
}

// The orders window formats its amounts as money and gives the order type text unchanged.
TEST_F(VariablesTest, OrdersGroupGivesItsTotalsAndTypeText) {
    dm->FenetreCommandesActive = true;
    // 135 HT plus 27 VAT makes 162 TTC, so the three amounts agree with each other.
    dm->MontantTotalHT = 135;
    dm->MontantTotalTTC = 162;
    dm->MontantTVA = 27;
    dm->TypeCommande = QStringLiteral("Reste des commandes");
    EXPECT_EQ(texteDe(QStringLiteral("MontantTotalHT")), euros("135,00"));
    EXPECT_EQ(texteDe(QStringLiteral("MontantTotalTTC")), euros("162,00"));
    EXPECT_EQ(texteDe(QStringLiteral("MontantTVA")), euros("27,00"));
    // The type text is returned as is, with no money formatting.
    EXPECT_EQ(texteDe(QStringLiteral("TypeCmd")), QStringLiteral("Reste des commandes"));
    // The invoice's discount is not an order variable.
    EXPECT_EQ(texteDe(QStringLiteral("MontantRemise")), kAucune);
}

// ---- Invoice group ----------------------------------------------------------------------------

TEST_F(VariablesTest, InvoiceGroupGivesThePreparedTextsAndTheCurrentMention) {
    // A client and an invoice are posted so the invoice table has a current record to take the
    // mention from.
    Table& cl = dm->TableClients;
    cl.insert();
    cl.field(QStringLiteral("NOM")).setAsString(QStringLiteral("Garage Martin"));
    cl.field(QStringLiteral("CODE")).setAsString(QStringLiteral("C1"));
    cl.post();
    Table& f = dm->TableFactures;
    f.insert();
    f.field(QStringLiteral("NumFacture")).setAsInteger(7);
    f.field(QStringLiteral("Mention")).setAsString(QStringLiteral("Payée à réception"));
    // The mention is read from this posted invoice record.
    f.post();
    dm->FenetreFactureOuverte = true;
    // Single letters make it plain that the prepared texts come back verbatim, not reformatted.
    dm->TexteMontantTotalHT = QStringLiteral("a");
    dm->TexteMontantTotalTTC = QStringLiteral("b");
    dm->TexteMontantRemise = QStringLiteral("c");
    dm->TexteMontantTVA = QStringLiteral("d");
    dm->Transcodage = QStringLiteral("F-0107");
    EXPECT_EQ(texteDe(QStringLiteral("MontantTotalHT")), QStringLiteral("a"));
    EXPECT_EQ(texteDe(QStringLiteral("MontantTotalTTC")), QStringLiteral("b"));
    EXPECT_EQ(texteDe(QStringLiteral("MontantRemise")), QStringLiteral("c"));
    EXPECT_EQ(texteDe(QStringLiteral("MontantTVA")), QStringLiteral("d"));
    EXPECT_EQ(texteDe(QStringLiteral("Transcodage")), QStringLiteral("F-0107"));
    EXPECT_EQ(texteDe(QStringLiteral("Mention")), QStringLiteral("Payée à réception"));
    // Closing the invoice window takes the mention away, even though the record is still there.
    dm->FenetreFactureOuverte = false;
    EXPECT_EQ(texteDe(QStringLiteral("Mention")), kAucune);
}

// ---- Names ---------------------------------------------------------------------------------------

TEST_F(VariablesTest, EveryNameOfEveryGroupIsKnownOnceAndAnswered) {
    // Every name the rules may answer: the lowercase letterhead names belong to the invoice and
    // the capitalised ones to the orders window.
    const QStringList attendus{"Monnaie",
                               "TVA",
                               "PrixTotauxEntree",
                               "PrixTotauxPlusEntree",
                               "PrixTotauxSortie",
                               "PrixTotauxFactureSortie",
                               "TitrePrix",
                               "ChampPrix",
                               "PrixTotauxStandard",
                               "PrixTotauxPondere",
                               "PrixTotauxAchat",
                               "PrixTotauxTTC",
                               "PrixTotauxHT",
                               "PrixTotauxTVA",
                               "Filtre",
                               "MontantTotalHT",
                               "MontantTotalTTC",
                               "MontantTVA",
                               "TableFournisseur.\"NOM\"",
                               "TableFournisseur.\"ADRESSE\"",
                               "TableFournisseur.\"ADRESSE2\"",
                               "TableFournisseur.\"CODEPOSTAL\"",
                               "TableFournisseur.\"VILLE\"",
                               "TableFournisseur.\"PAYS\"",
                               "TypeCmd",
                               "Societe",
                               "Adresse1",
                               "Adresse2",
                               "CodeVille",
                               "Pays",
                               "Tel",
                               "Fax",
                               "Info1",
                               "Info2",
                               "Info3",
                               "Info4",
                               "AffaireSuivie",
                               "Emet_Tel",
                               "Emet_fax",
                               "Prix",
                               "TableArticle.\"PRIX_ACHAT\"",
                               "societe",
                               "adresse1",
                               "adresse2",
                               "codeville",
                               "pays",
                               "tel",
                               "fax",
                               "info1",
                               "info2",
                               "info3",
                               "info4",
                               "MontantRemise",
                               "Mention",
                               "Transcodage"};
    // The list the rules publish as their known names.
    const QStringList& noms = TDataModuleBramVale::NomsVariablesEtat();
    // A duplicate makes the list longer than the set built from it.
    EXPECT_EQ(noms.size(), QSet<QString>(noms.begin(), noms.end()).size()) << "a name is listed twice";
    // Compared as sets, so the order of the list does not matter.
    EXPECT_EQ(QSet<QString>(noms.begin(), noms.end()), QSet<QString>(attendus.begin(), attendus.end()));

    // With every window open and every condition met, each listed name is answered.
    fenetres(true, true, true, true, true);
    // A recognised price type, so `TitrePrix` and `ChampPrix` answer.
    dm->TypePrixHistorique = 1;
    // The all-suppliers choice, so the six supplier fields answer with empty texts.
    dm->FournisseurChoisi = TDataModuleBramVale::kTousFournisseurs;
    // Hidden prices, so the purchase price is answered, as a zero.
    dm->EnTete.imprimerPrix = false;
    // `valeur` and not `texteDe`, because the purchase price comes back as a double.
    for (const QString& nom : noms)
        EXPECT_TRUE(valeur(nom)) << nom.toStdString();
}

} // namespace
