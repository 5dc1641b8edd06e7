/*
 * Runs one day of stock work against the data module, through one exit, the safety-stock check,
 * sending the order and receiving it in two parts. The article FORET8 starts with 6 in stock, a
 * safety stock of 5, an order quantity of 20, a weighted price of 2 and a purchase price of 3. The
 * test stands in for the exit, orders and reception windows by calling module methods in the order
 * those windows would. It then reads the history back to check that each movement kept the
 * weighted price of its moment.
 */
#include "tests/rules/RulesFixture.h"

#include "core/types/Money.h"

using store::Table;

// An exit reaches the safety stock, the order line is written, sent, received in part and then in
// full; the history tells the whole story with the prices of each moment.
TEST_F(RulesTest, TypicalDay) {
    article(QStringLiteral("FORET8"), {{"QUANTITE", 6.0},
                                       {"STOCK_SECU", 5.0},
                                       {"QTE_CMD", 20.0},
                                       {"PRIX_PONDERE", 2.0},
                                       {"PRIX_ACHAT", 3.0},
                                       {"FOURNISSEUR", "WURTH"}});
    dm->TableImputation.insert();
    dm->TableImputation.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
    dm->TableImputation.post();
    Table& a = dm->TableArticle;
    Table& c = dm->TableEnCours;
    Table& h = dm->TableHistorique;

    // The exit window.
    ASSERT_TRUE(dm->SortieArticle(QStringLiteral("1")));
    dm->EcritHistorique(QStringLiteral("Sortie"), true, TDataModuleBramVale::ModeImputationChoisie, 1);
    // The answer is scripted before ControleStockSecurite asks. This is the only message of the
    // day, as checked at the end.
    presenter.expectQuestion(true);
    dm->ControleStockSecurite(true);
    // 6 - 1 = 5, so stock is exactly at the safety level, and the check creates the order line.
    EXPECT_EQ(nombre("QUANTITE"), 5);

    // The orders window prints the lines to send and marks them.
    dm->FiltreCommandes(TDataModuleBramVale::kPremierFournisseur, TDataModuleBramVale::kDernierFournisseur,
                        QStringLiteral("OUI"));
    ASSERT_EQ(c.recordCount(), 1);
    EXPECT_EQ(texte(c, "Cmd_a_Envoyer"), QStringLiteral("OUI"));
    dm->MarqueCommandesEnvoyees();
    EXPECT_TRUE(dm->VueCommandesVide());
    EXPECT_TRUE(dm->Arrivage);

    // The reception window: part, then the rest.
    dm->VueArrivages(QStringLiteral("WURTH"));
    ASSERT_EQ(c.recordCount(), 1);
    c.first();
    EXPECT_EQ(dm->ResteCmdTexte, QStringLiteral("20"));
    // Does what the reception window does for the current order line: finds its article, enters q
    // at the purchase price, writes an entry to the history, then adds q to QteREcu. When the
    // received total reaches QteCmd the line is deleted; otherwise the partial total and today's
    // date are stored.
    auto recoit = [&](double q) {
        ASSERT_TRUE(dm->ChercheArticle(texte(c, "Article")));
        ASSERT_FALSE(dm->EntreeArticle(a.field(QStringLiteral("PRIX_ACHAT")).asFloat(), q));
        dm->EcritHistorique(QStringLiteral("Entrée"), false, TDataModuleBramVale::ModeImputationChoisie, q);
        const double recu = c.field(QStringLiteral("QteREcu")).asFloat() + q;
        if (recu >= c.field(QStringLiteral("QteCmd")).asFloat()) {
            c.deleteRecord();
        } else {
            c.edit();
            c.field(QStringLiteral("QteREcu")).setAsFloat(recu);
            c.field(QStringLiteral("DateRecu")).setAsDate(presenter.fixedToday);
            c.post();
        }
    };
    recoit(8);
    EXPECT_EQ(nombre("QUANTITE"), 13);
    // 5 x 2 + 8 x 3 = 34. Money raw values carry four decimals, so 2.61538 is stored as 26154.
    EXPECT_EQ(a.field(QStringLiteral("PRIX_PONDERE")).asMoney(), Money::fromRaw(26154)); // 34 / 13
    dm->VueArrivages(QStringLiteral("WURTH"));
    c.first();
    // 20 ordered - 8 received = 12 still to come.
    EXPECT_EQ(dm->ResteCmdTexte, QStringLiteral("12"));
    recoit(12);
    dm->VueArrivages(QStringLiteral("WURTH"));
    // The second reception deleted the only line, so no arrivals remain.
    EXPECT_FALSE(dm->Arrivage);
    EXPECT_EQ(nombre("QUANTITE"), 25);
    // 13 x 2.6154 + 12 x 3 = 70.0002, over 25.
    EXPECT_EQ(a.field(QStringLiteral("PRIX_PONDERE")).asMoney(), Money::fromRaw(28000));

    // Refreshes the handle so it sees the rows written by EcritHistorique.
    h.refresh();
    QStringList mouvements;
    std::vector<std::int64_t> ponderes;
    for (h.first(); !h.eof(); h.next()) {
        mouvements << texte(h, "Mouvement") + QLatin1Char(' ') + texte(h, "Imputation");
        ponderes.push_back(h.field(QStringLiteral("Prix_Pondere")).asMoney().raw());
    }
    EXPECT_EQ(mouvements, (QStringList{"Sortie ATELIER", "Entrée ", "Entrée "}));
    // 2.0 at the exit, 2.6154 after the partial reception and 2.8 after the full one, in raw
    // units.
    EXPECT_EQ(ponderes, (std::vector<std::int64_t>{20000, 26154, 28000}));
    ASSERT_EQ(presenter.shown.size(), 1u); // the one question
}
