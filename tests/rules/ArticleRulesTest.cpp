/*
 * Checks the article rules of the data module through the RulesTest fixture: the computed HT, TTC
 * and VAT fields under each price mode, the VAT rate given on post, the unique-code and
 * repeated-reference checks, code lookup from a reference prefix, the safety-stock filter, the
 * price walk, index switching and the stock totals. Each test sets the module's flags and then
 * posts, refreshes or refilters, because the results are read back from fields and filters that
 * follow those flags. Messages are checked through what the fixture's presenter recorded.
 */
#include "tests/rules/RulesFixture.h"

#include "core/types/Money.h"

using store::Table;

namespace {

// One row of the price table: the article type and price-type radios, the stored prices,
// subdivision, coefficient and rate, then the expected PRIX_HT, prixTTC and ValeurTVA.
struct CasPrix {
    const char* nom;
    int radioType, radioPrixHT;
    double achat, pondere;
    QVariant subdivision;
    double coefficient, tva;
    QVariant ht, ttc, valeurTva; // invalid = empty
};

} // namespace

class PrixCalcules : public RulesTest, public ::testing::WithParamInterface<CasPrix> {};

TEST_P(PrixCalcules, FollowTheModes) {
    const CasPrix& c = GetParam();
    dm->RadioType = c.radioType;
    dm->TableTva.insert(); // the rate a standard-price article takes when posted
    dm->TableTva.field(QStringLiteral("TVA")).setAsFloat(c.tva);
    dm->TableTva.post();
    // In type 0 the TVA given here is replaced by the table's first rate, which the insert above
    // makes equal to c.tva. In type 1 the value given here is kept.
    article(QStringLiteral("P1"), {{"PRIX_ACHAT", c.achat},
                                   {"PRIX_PONDERE", c.pondere},
                                   {"SUBDIVISION", c.subdivision},
                                   {"COEFFICIENT", c.coefficient},
                                   {"TVA", c.tva}});
    // The price-type radio is set only after the post, so it acts only through the refresh below,
    // which recomputes the calculated fields.
    dm->RadioPrixHT = c.radioPrixHT;
    dm->TableArticle.refreshRecord();
    // Both sides are compared as Money, so TtcNonArrondi expects 0.07 × 1.196 = 0.08372 to read as
    // 0.0837 and its VAT of 0.01372 to read as 0.0137. An invalid expectation requires a null
    // field.
    auto verifie = [&](const char* champ, const QVariant& attendu) {
        auto f = dm->TableArticle.field(QString::fromLatin1(champ));
        if (!attendu.isValid())
            EXPECT_TRUE(f.isNull()) << champ << " = " << f.asFloat();
        else
            EXPECT_EQ(f.asMoney(), *Money::fromDouble(attendu.toDouble())) << champ << " = " << f.asFloat();
    };
    verifie("PRIX_HT", c.ht);
    verifie("prixTTC", c.ttc);
    verifie("ValeurTVA", c.valeurTva);
}

// Worked rows: purchase 10 / subdivision 4 × coefficient 2 gives 5, and the weighted price 8 gives
// 4. With VAT management, 10 at 19.6 gives 1.96 and 11.96, and a negative price of -5 gets no VAT.
// A null subdivision or the unknown price type 7 leaves all three fields null.
INSTANTIATE_TEST_SUITE_P(
    Modes, PrixCalcules,
    ::testing::Values(
        CasPrix{"AchatDiviseMultiplie", 0, 0, 10, 8, 4.0, 2, 20, 5.0, {}, {}},
        CasPrix{"Pondere", 0, 1, 10, 8, 4.0, 2, 20, 4.0, {}, {}},
        // From the price with VAT in standard-price mode: unrounded from the rate.
        CasPrix{"TtcNonArrondi", 0, 2, 0.07, 0, 1.0, 1, 19.6, 0.07, 0.0837, 0.0137},
        // With VAT management the VAT goes through the percentage helper (two currency decimals).
        CasPrix{"TtcArrondiFacturation", 1, 2, 0.07, 0, 1.0, 1, 19.6, 0.07, 0.08, 0.01},
        CasPrix{"Facturation", 1, 0, 10, 0, 1.0, 1, 19.6, 10.0, 11.96, 1.96},
        CasPrix{"TauxNul", 1, 0, 10, 0, 1.0, 1, 0, 10.0, 10.0, 0.0},
        CasPrix{"PrixNegatif", 1, 0, -5, 0, 1.0, 1, 19.6, -5.0, -5.0, 0.0},
        CasPrix{"SansSubdivision", 1, 0, 10, 0, QVariant(), 1, 19.6, {}, {}, {}},
        CasPrix{"ModeInconnu", 0, 7, 10, 8, 1.0, 1, 20, {}, {}, {}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Posted in type 0, the article gets 5.5, the rate entered first, not the 33 it was given nor the
// later 19.6. In type 1 the 33 stays.
TEST_F(RulesTest, StandardPriceModeGivesTheFirstVatRateOnPost) {
    article(QStringLiteral("V0")); // no VAT rate yet: an empty rate reads as 0
    EXPECT_EQ(nombre("TVA"), 0);
    dm->TableTva.insert();
    dm->TableTva.field(QStringLiteral("TVA")).setAsFloat(5.5);
    dm->TableTva.post();
    dm->TableTva.insert();
    dm->TableTva.field(QStringLiteral("TVA")).setAsFloat(19.6);
    dm->TableTva.post();
    article(QStringLiteral("V1"), {{"TVA", 33.0}});
    EXPECT_EQ(nombre("TVA"), 5.5);
    dm->RadioType = 1;
    article(QStringLiteral("V2"), {{"TVA", 33.0}});
    EXPECT_EQ(nombre("TVA"), 33.0);
}

TEST_F(RulesTest, ExistingCodeMovesToTheArticleAndDropsTheNewRecord) {
    article(QStringLiteral("A1"));
    article(QStringLiteral("B2"));
    dm->TableArticle.insert();
    dm->TableArticle.field(QStringLiteral("CODE_ARTICLE")).setAsString(QStringLiteral("A1"));
    // A code already on file returns true, moves the handle to that article and drops the pending
    // insert, as the Browse state and the two remaining records show.
    EXPECT_TRUE(dm->ControleCodeUnique(QStringLiteral("A1")));
    EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse);
    EXPECT_EQ(texte(dm->TableArticle, "CODE_ARTICLE"), QStringLiteral("A1"));
    EXPECT_EQ(dm->TableArticle.recordCount(), 2);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("CET ARTICLE \" A1 \" EXISTE DEJA !!, le code article est unique\n"
                                         "Cette modification est annulée. Voici l'existant")});
    EXPECT_FALSE(dm->ControleCodeUnique(QStringLiteral("a1"))); // exact, case included
    EXPECT_FALSE(dm->TableRechercheArticle.isOpen());
}

// One article with the reference is not reported. A second one makes the check return true, with
// an info message giving the count.
TEST_F(RulesTest, RepeatedReferenceIsReportedWithItsCount) {
    article(QStringLiteral("A1"), {{"REFERENCE", "DIN338"}});
    EXPECT_FALSE(dm->ControleReferenceDoublon(QStringLiteral("DIN338")));
    article(QStringLiteral("A2"), {{"REFERENCE", "DIN338"}});
    EXPECT_TRUE(dm->ControleReferenceDoublon(QStringLiteral("DIN338")));
    EXPECT_EQ(
        presenter.texts(QStringLiteral("info")),
        QStringList{QStringLiteral("Cette référence \" DIN338 \" existe déja 2 fois, mais c'est possible")});
    EXPECT_FALSE(dm->TableRechercheArticle.isOpen());
}

// The references in order are AA9, ABC, ABD. The prefix AB finds C2 through ABC, and the full ABD
// finds C3. AC and ZZ both sort after ABD and give an empty code.
TEST_F(RulesTest, CodeFromTheBeginningOfAReference) {
    article(QStringLiteral("C1"), {{"REFERENCE", "AA9"}});
    article(QStringLiteral("C2"), {{"REFERENCE", "ABC"}});
    article(QStringLiteral("C3"), {{"REFERENCE", "ABD"}});
    EXPECT_EQ(dm->CodeDepuisReference(QStringLiteral("AB")), QStringLiteral("C2"));
    EXPECT_EQ(dm->CodeDepuisReference(QStringLiteral("AC")), QString());
    EXPECT_EQ(dm->CodeDepuisReference(QStringLiteral("ABD")), QStringLiteral("C3"));
    EXPECT_EQ(dm->CodeDepuisReference(QStringLiteral("ZZ")), QString()); // past the last one
}

TEST_F(RulesTest, SafetyStockFilterFollowsTheReorderMode) {
    article(QStringLiteral("Z0"), {{"QUANTITE", 0.0}, {"STOCK_SECU", 0.0}});
    article(QStringLiteral("Z1"), {{"QUANTITE", 4.0}, {"STOCK_SECU", 5.0}});
    article(QStringLiteral("Z2"), {{"QUANTITE", 9.0}, {"STOCK_SECU", 5.0}});
    dm->FiltreStockSecurite = true;
    // Reorder mode and records kept, with Z0 (0/0), Z1 (4/5) and Z2 (9/5): mode 0 keeps two, modes
    // 1 and 2 keep one each, and the unknown mode 9 keeps all three.
    const std::pair<int, int> attendus[] = {{0, 2}, {1, 1}, {2, 1}, {9, 3}};
    for (auto [mode, n] : attendus) {
        dm->RadioCalcul = mode;
        // Turning the filter off and on again makes the table test every record with the new mode.
        dm->TableArticle.setFiltered(false);
        dm->TableArticle.setFiltered(true);
        EXPECT_EQ(dm->TableArticle.recordCount(), n) << "mode " << mode;
    }
    dm->FiltreStockSecurite = false;
    dm->TableArticle.setFiltered(false);
    dm->TableArticle.setFiltered(true);
    EXPECT_EQ(dm->TableArticle.recordCount(), 3);
}

TEST_F(RulesTest, PriceWalkGivesTheFirstRateAndSkipsArticlesWithoutSubdivision) {
    dm->RadioType = 1; // the rates entered are kept while the articles are made
    article(QStringLiteral("W1"), {{"TVA", 20.0}});
    article(QStringLiteral("W2"), {{"TVA", 20.0}, {"SUBDIVISION", QVariant()}});
    dm->RadioType = 0;
    dm->TableTva.insert();
    dm->TableTva.field(QStringLiteral("TVA")).setAsFloat(5.5);
    dm->TableTva.post();
    // W1 is given the first rate, 5.5, while W2, whose subdivision is null, keeps its 20 and no
    // message is shown.
    dm->RecalculePrixHT(1);
    va(QStringLiteral("W1"));
    EXPECT_EQ(nombre("TVA"), 5.5);
    va(QStringLiteral("W2"));
    EXPECT_EQ(nombre("TVA"), 20.0);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RulesTest, UnknownIndexKeepsThePreviousOrder) {
    dm->IndexArticle(QStringLiteral("LIEU"));
    dm->IndexArticle(QStringLiteral("PasUnIndex"));
    // The unknown name leaves LIEU in force and reports an error. The empty name afterwards clears
    // the index.
    EXPECT_EQ(dm->TableArticle.indexName(), QStringLiteral("LIEU"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Probléme avec l'index PasUnIndex de la table Article")});
    dm->IndexArticle(QString());
    EXPECT_EQ(dm->TableArticle.indexName(), QString());
}

TEST_F(RulesTest, StockTotalsCountEachRecordAsTheOpenWindowsSay) {
    article(QStringLiteral("T1"),
            {{"QUANTITE", 3.0}, {"PRIX_ACHAT", 2.5}, {"PRIX_PONDERE", 2.0}, {"PRIX_STANDARD", 4.0}});
    article(QStringLiteral("T2"),
            {{"QUANTITE", 2.0}, {"PRIX_ACHAT", 1.0}, {"PRIX_PONDERE", 1.5}, {"PRIX_STANDARD", 1.0}});
    Table& a = dm->TableArticle;
    dm->TotauxActifs = true;
    // Only the stock-state window: a record read twice in a row is counted once.
    dm->FenetreEtatStockOuverte = true;
    dm->DernierCodeCompte = QStringLiteral("ZZZXX");
    // Each record is read by the move and once more by refreshRecord, yet each is counted once:
    // purchase is 3 × 2.5 + 2 × 1.0 = 9.5.
    for (a.first(); !a.eof(); a.next())
        a.refreshRecord();
    EXPECT_DOUBLE_EQ(dm->TotauxValeurStock.achat, 3 * 2.5 + 2 * 1.0);
    EXPECT_DOUBLE_EQ(dm->TotauxValeurStock.pondere, 3 * 2.0 + 2 * 1.5);
    EXPECT_DOUBLE_EQ(dm->TotauxValeurStock.standard, 3 * 4.0 + 2 * 1.0);
    // The field shows 2 × 1.0, the value of T2, the last record read.
    EXPECT_EQ(a.field(QStringLiteral("ValeurStockAchat")).asFloat(), 2.0);
    // Neither window: nothing is counted and the values stay empty.
    dm->FenetreEtatStockOuverte = false;
    dm->TotauxValeurStock = {};
    a.first();
    EXPECT_EQ(dm->TotauxValeurStock.achat, 0);
    EXPECT_TRUE(a.field(QStringLiteral("ValeurStockAchat")).isNull());
    // Both windows: the user is told to close one.
    dm->FenetreArticleOuverte = dm->FenetreEtatStockOuverte = true;
    a.first();
    ASSERT_FALSE(presenter.texts(QStringLiteral("erreur")).isEmpty());
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur"))
                    .front()
                    .startsWith(QStringLiteral(
                        "Veuillez fermer et réouvrir, si besoin:\n - la fenêtre \"Gestion des articles\"")));
    dm->TotauxActifs = false;
}
