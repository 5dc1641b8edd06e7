/*
 * Exercises the stock movements of the data module: averaging the weighted price on reception,
 * refusing input that cannot be read or computed, the negative-stock correction on exit, history
 * records and their totals. It also covers the whole movements MouvementSortie, MouvementArrivage
 * and MouvementNouvelleEntree, which write the article with its history, order line, label list or
 * imputation pair as one unit of work. Results are read back with articleEnFichier and fichier and
 * compared with snapshots taken before, so a movement that fails, or whose unit is given up, must
 * leave every table as it was. Tests holding a VeilleUnite end by requiring its dansUneUnite list
 * to be empty.
 */
#include "tests/rules/RulesFixture.h"

#include "core/types/Money.h"
#include "rules/MessagesDifferes.h"
#include "tests/support/Enregistrements.h"

#include <functional>
#include <limits>

using store::Table;

namespace {

// A reception case: initial stock q0 at weighted price pp0, a reception of q at prix, and the
// expected stock q1 and weighted price pp1 read back from the file.
struct CasEntree {
    const char* nom;
    double q0, pp0, prix, q;
    double q1, pp1;
    const char* message; // nullptr: none
};

// Shown when the stock plus the reception would pass 1 000 000. In the Plafond row the stock is
// held at 1 000 000 and the reception still lands.
const char* const kMaxi = "La quantité actuelle + la quantité rentrée ne peuvent exéder 1 000 000";

} // namespace

class Entree : public RulesTest, public ::testing::WithParamInterface<CasEntree> {};

TEST_P(Entree, AveragesTheWeightedPriceInTenThousandths) {
    const CasEntree& c = GetParam();
    article(QStringLiteral("E1"), {{"QUANTITE", c.q0}, {"PRIX_PONDERE", c.pp0}});
    // EntreeArticle returns false when the reception goes through. It posts the article, leaving
    // the handle in Browse, and dates the reception today.
    EXPECT_FALSE(dm->EntreeArticle(c.prix, c.q));
    EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse);
    dm->TableArticle.refreshRecord(); // what the file holds
    EXPECT_EQ(nombre("QUANTITE"), c.q1);
    EXPECT_EQ(dm->TableArticle.field(QStringLiteral("PRIX_PONDERE")).asMoney(), *Money::fromDouble(c.pp1));
    EXPECT_EQ(dm->TableArticle.field(QStringLiteral("DATE_RENTREE")).asDate(), presenter.fixedToday);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
}

// Worked rows: (10 × 2 + 5 × 3.5) / 15 = 2.5, and an empty stock takes the reception price. 0
// received on 0 leaves 0. For -5 + 5 the total quantity is 0, so nothing is divided and the price
// stays 10.
INSTANTIATE_TEST_SUITE_P(Exemples, Entree,
                         ::testing::Values(CasEntree{"Exemple", 10, 2.0, 3.5, 5, 15, 2.5, nullptr},
                                           CasEntree{"StockVide", 0, 0, 4.25, 8, 8, 4.25, nullptr},
                                           CasEntree{"QuantiteNulleValeurNulle", 0, 0, 7, 0, 0, 0, nullptr},
                                           CasEntree{"TotalNonDivise", -5, 10, 12, 5, 0, 10, nullptr},
                                           CasEntree{"Plafond", 999990, 1, 1, 20, 1000000, 1.00001, kMaxi},
                                           // 1/3 rounded to the ten-thousandth.
                                           CasEntree{"Arrondi", 2, 0, 1, 1, 3, 0.3333, nullptr}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(RulesTest, ReceptionThatCannotBeComputedLeavesEverythingAsItWas) {
    article(QStringLiteral("E2"), {{"QUANTITE", 4.0}, {"PRIX_PONDERE", 2.0}});
    struct Cas {
        double prix, q;
        const char* message;
    };
    // Each case overflows or is not a number: 1e308 at quantity 2, a NaN price, and a quantity of
    // infinity from 1e308 × 10. EntreeArticle returns true and names the failure.
    const Cas cas[] = {{1e308, 2, "Problème avec le nouveau prix d'achat (ligne 2323)"},
                       {std::nan(""), 1, "Problème avec le nouveau prix d'achat (ligne 2323)"},
                       {1, 1e308 * 10, "Problème avec le nouveau prix d'achat (ligne 2323)"}};
    for (const Cas& c : cas) {
        presenter.shown.clear();
        EXPECT_TRUE(dm->EntreeArticle(c.prix, c.q));
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{QString::fromUtf8(c.message)});
        // Drops any change the failed reception left on the handle before the record is read back.
        // Stock, price and reception date must be as before.
        dm->TableArticle.cancel();
        dm->TableArticle.refreshRecord();
        EXPECT_EQ(nombre("QUANTITE"), 4.0);
        EXPECT_EQ(nombre("PRIX_PONDERE"), 2.0);
        EXPECT_TRUE(dm->TableArticle.field(QStringLiteral("DATE_RENTREE")).isNull());
    }
}

TEST_F(RulesTest, NewEntryWithoutPriceOnlyAddsTheQuantity) {
    article(QStringLiteral("N1"), {{"QUANTITE", 4.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 3.0}});
    // An empty price string leaves both prices as they were. Only the stock grows, 4 + 6 = 10, and
    // a "+Entrée" history record with an empty imputation is written.
    dm->NouvelleEntree(QString(), 6, true, false);
    dm->TableArticle.refreshRecord();
    EXPECT_EQ(nombre("QUANTITE"), 10.0);
    EXPECT_EQ(nombre("PRIX_PONDERE"), 2.0);
    EXPECT_EQ(nombre("PRIX_ACHAT"), 3.0);
    EXPECT_EQ(dm->TableArticle.field(QStringLiteral("DATE_RENTREE")).asDate(), presenter.fixedToday);
    dm->TableHistorique.refresh();
    dm->TableHistorique.last();
    EXPECT_EQ(texte(dm->TableHistorique, "Mouvement"), QStringLiteral("+Entrée"));
    EXPECT_EQ(texte(dm->TableHistorique, "Imputation"), QString());
    EXPECT_EQ(dm->TableHistorique.field(QStringLiteral("Quantite")).asFloat(), 6.0);
}

TEST_F(RulesTest, NewEntryWithAPriceSetsThePurchasePriceAndAverages) {
    article(QStringLiteral("N2"), {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}});
    // The price is read with a comma as decimal separator. It becomes the purchase price and is
    // averaged: (10 × 2 + 5 × 3.5) / 15 = 2.5.
    dm->NouvelleEntree(QStringLiteral("3,5"), 5, true, false);
    dm->TableArticle.refreshRecord();
    EXPECT_EQ(nombre("QUANTITE"), 15.0);
    EXPECT_EQ(nombre("PRIX_ACHAT"), 3.5);
    EXPECT_EQ(nombre("PRIX_PONDERE"), 2.5);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RulesTest, NewEntryRefusals) {
    article(QStringLiteral("N3"), {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 2.0}});
    // With the third argument false, the entry is refused as no article chosen; this is the first
    // message expected below.
    dm->NouvelleEntree(QStringLiteral("3"), 5, false, false);
    const QString refus =
        QStringLiteral("Cette nouvelle entrée de l'article: \"N3\" n'a pas été prise en compte.");
    // Unreadable prices, including 1e400, which no double can hold, are each refused with the same
    // message.
    for (const char* prix : {"abc", "1.5.5", "1e400"}) {
        dm->NouvelleEntree(QString::fromLatin1(prix), 5, true, false);
    }
    // A value too large for the reception: the new purchase price is not kept either.
    dm->NouvelleEntree(QStringLiteral("100000000000000"), 1000000, true, false);
    const QStringList attendus{
        QStringLiteral("Vous n'avez pas fait, le choix d'un article \nL'entrée est annulée."), refus, refus,
        refus, QStringLiteral("Problème avec le nouveau prix d'achat (ligne 2323)")};
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), attendus);
    dm->TableArticle.refreshRecord();
    // None of the five calls changed the file: stock 10, purchase price 2 and an empty history.
    EXPECT_EQ(nombre("QUANTITE"), 10.0);
    EXPECT_EQ(nombre("PRIX_ACHAT"), 2.0);
    dm->TableHistorique.refresh();
    EXPECT_TRUE(dm->TableHistorique.isEmpty());
}

TEST_F(RulesTest, ExitIntoNegativeStockOffersACorrection) {
    struct Cas {
        const char* nom;
        std::optional<QString> saisie;
        double attendu;
        QStringList erreurs;
    };
    // The stock is 2 and 5 go out, leaving -3. The user's count replaces it, an empty or
    // unreadable answer sets it to 0 with an error, and a cancelled question keeps -3.
    const Cas cas[] = {
        {"Confirme", QStringLiteral("2"), 2, {}},
        {"Vide", QString(), 0, {QStringLiteral("Erreur de saisie: La quantité est remise à ZERO")}},
        {"PasUnNombre",
         QStringLiteral("deux"),
         0,
         {QStringLiteral("Erreur de saisie: La quantité est remise à ZERO")}},
        {"Annule", std::nullopt, -3, {}},
    };
    int n = 0;
    for (const Cas& c : cas) {
        // A fresh article per case, so each one starts from a stock of 2.
        const QString code = QStringLiteral("S%1").arg(n++);
        article(code, {{"QUANTITE", 2.0}, {"STOCK_SECU", 0.0}});
        presenter.shown.clear();
        presenter.expectInput(c.saisie);
        EXPECT_TRUE(dm->SortieArticle(QStringLiteral("5"))) << c.nom; // 0 >= -3: mode 0 reorders
        dm->TableArticle.refreshRecord();
        EXPECT_EQ(nombre("QUANTITE"), c.attendu) << c.nom;
        EXPECT_EQ(dm->TableArticle.field(QStringLiteral("DATE_SORTIE")).asDate(), presenter.fixedToday);
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs) << c.nom;
        // The first thing shown is the input asking for the count.
        ASSERT_EQ(presenter.shown.front().kind, QStringLiteral("saisie"));
    }
}

TEST_F(RulesTest, ExitQuantityThatIsNotANumberChangesNothing) {
    article(QStringLiteral("S9"), {{"QUANTITE", 8.0}});
    // Empty, text, negative, 1e308 and NaN quantities are refused with the same message and return
    // false, and the article is not written nor left in edit.
    for (const char* t : {"", "abc", "-2", "1e308", "nan"}) {
        presenter.shown.clear();
        EXPECT_FALSE(dm->SortieArticle(QString::fromLatin1(t))) << t;
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
                  QStringList{QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.")})
            << t;
    }
    dm->TableArticle.refreshRecord();
    EXPECT_EQ(nombre("QUANTITE"), 8.0);
    EXPECT_TRUE(dm->TableArticle.field(QStringLiteral("DATE_SORTIE")).isNull());
    EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse);
}

TEST_F(RulesTest, HistoryRecordCopiesTheArticleAfterTheMovement) {
    article(QStringLiteral("H1"),
            {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 3.5}, {"JOKER", "J"}});
    dm->TableImputation.insert();
    dm->TableImputation.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
    dm->TableImputation.post();
    // The reception moves the weighted price to 2.5 before the history is written, so the record
    // copies the values after the movement.
    ASSERT_FALSE(dm->EntreeArticle(3.5, 5));
    // In the chosen-imputation mode the record takes the current imputation, ATELIER, the only one
    // entered.
    dm->EcritHistorique(QStringLiteral("Entrée"), true, TDataModuleBramVale::ModeImputationChoisie, 5);
    ASSERT_FALSE(dm->SortieArticle(QStringLiteral("1")));
    dm->EcritHistorique(QStringLiteral("Sortie"), true, TDataModuleBramVale::ModeImputationChoisie, 1);
    // Invoice mode without a readable invoice number.
    dm->EcritHistorique(QStringLiteral("FSortie"), false, TDataModuleBramVale::ModeFacture, 2);
    Table& h = dm->TableHistorique;
    h.refresh();
    ASSERT_EQ(h.recordCount(), 3);
    h.first();
    EXPECT_EQ(texte(h, "Code_article"), QStringLiteral("H1"));
    EXPECT_EQ(texte(h, "Mouvement"), QStringLiteral("Entrée"));
    EXPECT_EQ(texte(h, "Imputation"), QStringLiteral("ATELIER"));
    EXPECT_EQ(texte(h, "Joker"), QStringLiteral("J"));
    EXPECT_EQ(h.field(QStringLiteral("Prix_Pondere")).asFloat(), 2.5);
    EXPECT_EQ(h.field(QStringLiteral("Prix_achat")).asFloat(), 3.5);
    EXPECT_EQ(h.field(QStringLiteral("Date_Mouvement")).asDate(), presenter.fixedToday);
    h.next();
    EXPECT_EQ(texte(h, "Mouvement"), QStringLiteral("Sortie"));
    EXPECT_EQ(h.field(QStringLiteral("Quantite")).asFloat(), 1.0);
    h.next();
    // With no invoice detail to read, the imputation holds an error text and the user is told the
    // number was not recorded.
    EXPECT_EQ(texte(h, "Imputation"), QStringLiteral("Erreur numéro facture"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Le numéro de facture n'a pu être enregistré dans l'historique")});
}

TEST_F(RulesTest, InvoiceExitHistoryHoldsTheInvoiceNumber) {
    article(QStringLiteral("F1"));
    // With the master link cleared, the detail line is posted and read on its own. The history
    // then takes its invoice number, 1052, as imputation.
    dm->TableDetFactures.clearMasterLink();
    dm->TableDetFactures.insert();
    dm->TableDetFactures.field(QStringLiteral("NumFacture")).setAsInteger(1052);
    dm->TableDetFactures.post();
    dm->EcritHistorique(QStringLiteral("FSortie"), false, TDataModuleBramVale::ModeFacture, 1);
    dm->TableHistorique.refresh();
    dm->TableHistorique.last();
    EXPECT_EQ(texte(dm->TableHistorique, "Imputation"), QStringLiteral("1052"));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RulesTest, HistoryLineValueFollowsThePriceType) {
    Table& h = dm->TableHistorique;
    h.insert();
    h.field(QStringLiteral("Quantite")).setAsFloat(4);
    h.field(QStringLiteral("Prix_achat")).setAsFloat(1.25);
    h.field(QStringLiteral("Prix_Pondere")).setAsFloat(2.5);
    h.field(QStringLiteral("Prix_standard")).setAsFloat(3);
    h.field(QStringLiteral("Prix_HT")).setAsFloat(0.1);
    h.post();
    // Quantity 4 times the price the type selects: 1 purchase 1.25 gives 5, 2 weighted 2.5 gives
    // 10, 3 standard 3 gives 12, 4 HT 0.1 gives 0.4. Type 0 and the unknown 9 give 0.
    const std::pair<int, double> cas[] = {{1, 5}, {2, 10}, {3, 12}, {4, 0.4}, {0, 0}, {9, 0}};
    for (auto [type, total] : cas) {
        dm->TypePrixHistorique = type;
        h.refreshRecord();
        EXPECT_EQ(h.field(QStringLiteral("PrixTotal")).asFloat(), total) << type;
    }
}

TEST_F(RulesTest, GroupTotalsFollowTheSortColumn) {
    Table& h = dm->TableHistorique;
    const std::tuple<const char*, const char*, double> lignes[] = {
        {"A", "Entrée", 10}, {"A", "Sortie", 4}, {"B", "Entrée", 7}, {"B", "FSortie", 1}};
    for (auto [code, mvt, prix] : lignes) {
        h.insert();
        h.field(QStringLiteral("Code_article")).setAsString(QString::fromLatin1(code));
        h.field(QStringLiteral("Mouvement")).setAsString(QString::fromUtf8(mvt));
        h.field(QStringLiteral("Quantite")).setAsFloat(1);
        h.field(QStringLiteral("Prix_Pondere")).setAsFloat(prix);
        h.post();
    }
    // Type 2 values each row at quantity × weighted price, which is the listed price here since
    // each quantity is 1. Sorting on Code_article makes a change of code start a new group.
    dm->TypePrixHistorique = 2;
    dm->ColonneTriHistorique = QStringLiteral("Code_article");
    // The totals accumulate across moves, so they are reset before the walk.
    dm->RemiseAZeroTotauxHistorique();
    h.first(); // the report's first move arms the totals without counting
    h.next();  // leaves A "Entrée"
    EXPECT_EQ(dm->TotauxHisto.entree, 10);
    h.next(); // leaves A "Sortie"
    EXPECT_EQ(dm->TotauxHisto.entree, 10);
    EXPECT_EQ(dm->TotauxHisto.sortie, 4);
    h.next(); // leaves B "Entrée": a new group
    EXPECT_EQ(dm->TotauxHisto.entree, 7);
    EXPECT_EQ(dm->TotauxHisto.sortie, 0);
    EXPECT_EQ(dm->TotauxHisto.factureSortie, 0);
}

// ---- Whole movements ------------------------------------------------------------------------------

namespace {

// Added after the failing step's own message when a whole movement is rolled back.
const QString kAnnule =
    QStringLiteral("Ce mouvement n'a pas été enregistré, le stock est inchangé.\nÉcriture refusée");
const QString kHistoriqueNonEcrit = QStringLiteral("L'historique n'a pas été enregistré");
// Shown first when a reception fails in its label-list or order-line step, or when the order line
// found belongs to another article.
const QString kRentree = QStringLiteral("Problème avec la rentrée de la date (ligne 390)");

using Dm = TDataModuleBramVale;

} // namespace

TEST_F(RulesTest, WholeExitLandsStockAndHistoryTogether) {
    struct Cas {
        const char* nom;
        int mode;
        bool avecImputation;
        const char* mouvement;
        const char* imputation;
    };
    // Three exits of 2,5 from the same article, one in each case: the stock goes 10, 7.5, 5, 2.5
    // and each exit adds a history record. The invoice mode writes "FSortie" with invoice number
    // 1052, and no imputation leaves it empty.
    const Cas cas[] = {
        {"Imputation", Dm::ModeImputationChoisie, true, "Sortie", "ATELIER"},
        {"SansImputation", Dm::ModeImputationChoisie, false, "Sortie", ""},
        {"Facture", Dm::ModeFacture, false, "FSortie", "1052"},
    };
    imputation(QStringLiteral("ATELIER"));
    dm->TableDetFactures.clearMasterLink();
    dm->TableDetFactures.insert();
    dm->TableDetFactures.field(QStringLiteral("NumFacture")).setAsInteger(1052);
    dm->TableDetFactures.post();
    article(QStringLiteral("S1"), {{"QUANTITE", 10.0}, {"STOCK_SECU", 0.0}});
    VeilleUnite veille(presenter);
    double stock = 10;
    std::size_t n = 0;
    for (const Cas& c : cas) {
        // The quantity uses a comma decimal separator. Article and history are read from the file
        // after each call.
        EXPECT_FALSE(dm->MouvementSortie(QStringLiteral("2,5"), c.avecImputation, c.mode)) << c.nom;
        stock -= 2.5;
        const QVariantMap a = articleEnFichier(QStringLiteral("S1"));
        EXPECT_EQ(a.value("QUANTITE").toDouble(), stock) << c.nom;
        EXPECT_EQ(a.value("DATE_SORTIE").toDate(), presenter.fixedToday) << c.nom;
        const auto h = fichier("TableHistorique");
        // One more history record after each exit, the newest last.
        ASSERT_EQ(h.size(), ++n) << c.nom;
        EXPECT_EQ(h.back().value("Code_article").toString(), QStringLiteral("S1"));
        EXPECT_EQ(h.back().value("Mouvement").toString(), QString::fromLatin1(c.mouvement)) << c.nom;
        EXPECT_EQ(h.back().value("Imputation").toString(), QString::fromLatin1(c.imputation)) << c.nom;
        EXPECT_EQ(h.back().value("Quantite").toDouble(), 2.5) << c.nom;
    }
    // After the three exits the article handle is back in Browse and nothing was shown.
    EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RulesTest, WholeExitFailingHalfwayLeavesEveryTableAsItWas) {
    struct Cas {
        const char* nom;
        Table Dm::*refusee;
        const char* etape;
    };
    // Each case makes one step fail: the history record, or the order line that is written because
    // 6 - 1 = 5 reaches the safety stock of 5.
    const Cas cas[] = {
        {"Historique", &Dm::TableHistorique, "L'historique n'a pas été enregistré"},
        {"LigneDeCommande", &Dm::TableEnCours, "Une erreur s'est produite. La commande n'a pas été écrite"},
    };
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("X%1").arg(n++);
        // At the reorder point after the exit: the order line is written in the same unit.
        article(code, {{"QUANTITE", 6.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", 20.0}});
        presenter.shown.clear();
        // The member pointer picks which of the module's tables refuses its posts.
        Table& refusee = (*dm).*c.refusee;
        refuse(refusee);
        EXPECT_FALSE(dm->MouvementSortie(QStringLiteral("1"), false, Dm::ModeImputationChoisie,
                                         Dm::ControleSansQuestions))
            << c.nom;
        // Clearing beforePost lifts the refusal so the next case can write to that table.
        refusee.beforePost = nullptr;
        const QVariantMap a = articleEnFichier(code);
        EXPECT_EQ(a.value("QUANTITE").toDouble(), 6.0) << c.nom;
        EXPECT_TRUE(a.value("DATE_SORTIE").isNull()) << c.nom;
        EXPECT_TRUE(fichier("TableHistorique").empty()) << c.nom;
        EXPECT_TRUE(fichier("TableEnCours").empty()) << c.nom;
        // The failing step's message comes first, then kAnnule.
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
                  (QStringList{QString::fromUtf8(c.etape), kAnnule}))
            << c.nom;
        // The handles show the files again, with nothing pending.
        EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse) << c.nom;
        // The handle reads 6 again, the quantity in the file.
        EXPECT_EQ(nombre("QUANTITE"), 6.0) << c.nom;
        EXPECT_EQ(dm->TableHistorique.state(), Table::State::Browse) << c.nom;
        EXPECT_EQ(dm->TableEnCours.state(), Table::State::Browse) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}

TEST_F(RulesTest, WholeExitAsksTheNegativeStockQuestionBeforeItsUnit) {
    struct Cas {
        const char* nom;
        std::optional<QString> saisie;
        double attendu;
        QStringList erreurs;
    };
    // As in the earlier negative-stock test, 2 - 5 = -3 and the answer sets the stock. Here the
    // whole movement asks before its unit, and the empty dansUneUnite list at the end is required.
    const Cas cas[] = {
        {"Confirme", QStringLiteral("2"), 2, {}},
        {"PasUnNombre",
         QStringLiteral("deux"),
         0,
         {QStringLiteral("Erreur de saisie: La quantité est remise à ZERO")}},
        {"Annule", std::nullopt, -3, {}},
    };
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("S%1").arg(n++);
        article(code, {{"QUANTITE", 2.0}, {"STOCK_SECU", 0.0}});
        presenter.shown.clear();
        presenter.expectInput(c.saisie);
        EXPECT_TRUE(dm->MouvementSortie(QStringLiteral("5"), false, Dm::ModeImputationChoisie)) << c.nom;
        EXPECT_EQ(articleEnFichier(code).value("QUANTITE").toDouble(), c.attendu) << c.nom;
        // The history tells the quantity taken out, whatever the correction.
        const auto h = fichier("TableHistorique", "Code_article", code);
        ASSERT_EQ(h.size(), 1u) << c.nom;
        EXPECT_EQ(h.front().value("Quantite").toDouble(), 5.0) << c.nom;
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs) << c.nom;
        ASSERT_FALSE(presenter.shown.empty());
        EXPECT_EQ(presenter.shown.front().kind, QStringLiteral("saisie")) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();

    // A caller that nests the exit in its own unit asks first and hands the answer in.
    article(QStringLiteral("S9"), {{"QUANTITE", 2.0}, {"STOCK_SECU", 0.0}});
    presenter.expectInput(QStringLiteral("1"));
    // DemandeStockNegatif asks the question for an exit of 5 outside any unit. Its answer, 1, goes
    // in as the last argument with SansControle, and the committed exit leaves 1.
    const auto reponse = dm->DemandeStockNegatif(5);
    {
        store::UnitOfWork dehors;
        dm->MouvementSortie(QStringLiteral("5"), false, Dm::ModeImputationChoisie, Dm::SansControle, reponse);
        dehors.commit();
    }
    EXPECT_EQ(articleEnFichier(QStringLiteral("S9")).value("QUANTITE").toDouble(), 1.0);
    EXPECT_TRUE(veille.dansUneUnite.isEmpty());
}

TEST_F(RulesTest, StockMovedByAnotherProgramWhileTheUserAnswers) {
    struct Cas {
        const char* nom;
        double stockEntreTemps; // what the other program leaves
        double attendu;
    };
    // The other program writes while the question is open. From 100, 100 - 5 = 95 and the answer
    // of 1 is ignored. From 4, 4 - 5 = -1 is still negative and the answer 1 is kept.
    const Cas cas[] = {
        // Goods came in: the exit no longer leaves a negative stock, the correction does not apply.
        {"Rentre", 100, 95},
        // Still negative: the user's count is what the shelf holds.
        {"ToujoursNegatif", 4, 1},
    };
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("R%1").arg(n++);
        article(code, {{"QUANTITE", 2.0}, {"STOCK_SECU", 0.0}});
        veille.pendantQuestion = [&] {
            // A second handle on the article file, opened on the data folder, changes the stock
            // without going through the module's handle.
            Table autre(*tables::byHandle(QStringLiteral("TableArticle")));
            autre.setFolder(folders.data);
            autre.open();
            ASSERT_TRUE(autre.findKey({code}));
            autre.edit();
            autre.field(QStringLiteral("QUANTITE")).setAsFloat(c.stockEntreTemps);
            autre.post();
        };
        presenter.expectInput(QStringLiteral("1"));
        // The exit starts from 2 - 5 = -3, so the question is asked and pendantQuestion runs
        // during it.
        dm->MouvementSortie(QStringLiteral("5"), false, Dm::ModeImputationChoisie);
        EXPECT_EQ(articleEnFichier(code).value("QUANTITE").toDouble(), c.attendu) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty());
}

TEST_F(RulesTest, WholeReceptionLandsStockHistoryLineAndLabels) {
    struct Cas {
        const char* nom;
        double q;
        bool enListe;
        double pondere; // (10 x 2 + q x 3) / (10 + q)
        Dm::ResultatArrivage resultat;
        const char* info;
    };
    const char* const solde = "La quantité commandée est bien reçue, cette commande est soldée.";
    // The order line asks 10 with 4 received. Receiving 5 makes 9 and leaves the line waiting with
    // its received quantity and date updated, while 6 or 8 reach the 10 and remove the line.
    const Cas cas[] = {
        {"EnAttente", 5, false, 2.3333, Dm::ArrivageEnAttente,
         "La commande non soldée est toujours en attente."},
        {"Soldee", 6, true, 2.375, Dm::ArrivageSolde, solde},
        {"AuDela", 8, false, 2.4444, Dm::ArrivageSolde, solde},
    };
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("A%1").arg(n++);
        article(code, {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 3.0}});
        ligne(code, 10, 4);
        presenter.shown.clear();
        // After the quantity come whether the article goes on the label list, then the label count
        // 12 and the remark Fragile written there.
        EXPECT_EQ(dm->MouvementArrivage(c.q, c.enListe, 12, QStringLiteral("Fragile")), c.resultat) << c.nom;

        const QVariantMap a = articleEnFichier(code);
        EXPECT_EQ(a.value("QUANTITE").toDouble(), 10 + c.q) << c.nom;
        // Worked from the purchase price 3: receiving 5 gives (20 + 15) / 15 = 2.3333 in
        // ten-thousandths.
        EXPECT_EQ(a.value("PRIX_PONDERE").toDouble(), c.pondere) << c.nom;
        EXPECT_EQ(a.value("DATE_RENTREE").toDate(), presenter.fixedToday) << c.nom;
        const auto h = fichier("TableHistorique", "Code_article", code);
        ASSERT_EQ(h.size(), 1u) << c.nom;
        EXPECT_EQ(h.front().value("Mouvement").toString(), QStringLiteral("Entrée"));
        EXPECT_EQ(h.front().value("Imputation").toString(), QString());
        EXPECT_EQ(h.front().value("Quantite").toDouble(), c.q);
        const auto l = fichier("TableEnCours", "Article", code);
        if (c.resultat == Dm::ArrivageSolde) {
            EXPECT_TRUE(l.empty()) << c.nom;
        } else {
            ASSERT_EQ(l.size(), 1u) << c.nom;
            // The 4 already received plus this reception.
            EXPECT_EQ(l.front().value("QteREcu").toDouble(), 4 + c.q);
            EXPECT_EQ(l.front().value("DateRecu").toDate(), presenter.fixedToday);
            EXPECT_EQ(l.front().value("QteCmd").toDouble(), 10);
        }
        const auto e = fichier("TableListEtiq", "ARTICLE", code);
        if (c.enListe) {
            ASSERT_EQ(e.size(), 1u) << c.nom;
            EXPECT_EQ(e.front().value("QteEtiq").toInt(), 12);
            EXPECT_EQ(e.front().value("ReCom").toString(), QStringLiteral("Fragile"));
        } else {
            EXPECT_TRUE(e.empty()) << c.nom;
        }
        // Exactly one info message tells whether the order is settled or still waiting.
        EXPECT_EQ(presenter.texts(QStringLiteral("info")), QStringList{QString::fromUtf8(c.info)}) << c.nom;
        EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).isEmpty()) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}

TEST_F(RulesTest, ReceptionTakesThePurchasePriceBeingTyped) {
    article(QStringLiteral("P1"), {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 3.0}});
    // An order of 5, so this reception of 5 settles it.
    ligne(QStringLiteral("P1"), 5);
    va(QStringLiteral("P1"));
    // The purchase price 5 is only typed, not posted, when the reception runs. The reception both
    // keeps it and averages with it.
    dm->TableArticle.edit();
    dm->TableArticle.field(QStringLiteral("PRIX_ACHAT")).setAsFloat(5);
    EXPECT_EQ(dm->MouvementArrivage(5), Dm::ArrivageSolde);
    const QVariantMap a = articleEnFichier(QStringLiteral("P1"));
    EXPECT_EQ(a.value("PRIX_ACHAT").toDouble(), 5.0);
    EXPECT_EQ(a.value("PRIX_PONDERE").toDouble(), 3.0); // (20 + 25) / 15
    EXPECT_EQ(a.value("QUANTITE").toDouble(), 15.0);
}

TEST_F(RulesTest, WholeReceptionFailingHalfwayLeavesEveryTableAsItWas) {
    struct Cas {
        const char* nom;
        Table Dm::*refusee; // nullptr: nothing refused
        double q;
        bool ligneDUnAutre;
        QStringList erreurs;
    };
    const QString ligneAutre = QStringLiteral(
        "Ce mouvement n'a pas été enregistré, le stock est inchangé.\nLa ligne de commande n'est pas celle "
        "de l'article \"F%1\".");
    // A history refusal reports its own message, while label-list and order-line failures report
    // kRentree. A line belonging to another article is refused with its own text. An infinite
    // quantity fails in the average and shows only that message.
    const Cas cas[] = {
        {"Historique", &Dm::TableHistorique, 5, false, {kHistoriqueNonEcrit, kAnnule}},
        {"ListeEtiquettes", &Dm::TableListEtiq, 5, false, {kRentree, kAnnule}},
        {"LigneDeCommande", &Dm::TableEnCours, 5, false, {kRentree, kAnnule}},
        {"LigneDUnAutreArticle", nullptr, 5, true, {kRentree, ligneAutre.arg(3)}},
        {"EntreeImpossible",
         nullptr,
         std::numeric_limits<double>::infinity(),
         false,
         {QStringLiteral("Problème avec le nouveau prix d'achat (ligne 2323)")}},
    };
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("F%1").arg(n++);
        article(code, {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 3.0}});
        // The fourth case gives its line to AUTRE, so the reception of F3 meets another article's
        // order line.
        ligne(c.ligneDUnAutre ? QStringLiteral("AUTRE") : code, 10, 4);
        va(code);
        // Snapshots of history and order lines before the call, compared after it.
        const auto historique = fichier("TableHistorique");
        const auto lignes = fichier("TableEnCours");
        presenter.shown.clear();
        if (c.refusee) refuse((*dm).*c.refusee);
        // Every case returns ArrivageEchoue and, as checked below, leaves no label row, no info
        // message, and the handle back on the file's values.
        EXPECT_EQ(dm->MouvementArrivage(c.q, true, 3, QString()), Dm::ArrivageEchoue) << c.nom;
        if (c.refusee) ((*dm).*c.refusee).beforePost = nullptr;
        const QVariantMap a = articleEnFichier(code);
        EXPECT_EQ(a.value("QUANTITE").toDouble(), 10.0) << c.nom;
        EXPECT_EQ(a.value("PRIX_PONDERE").toDouble(), 2.0) << c.nom;
        EXPECT_TRUE(a.value("DATE_RENTREE").isNull()) << c.nom;
        EXPECT_EQ(fichier("TableHistorique"), historique) << c.nom;
        EXPECT_EQ(fichier("TableEnCours"), lignes) << c.nom;
        EXPECT_TRUE(fichier("TableListEtiq").empty()) << c.nom;
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs) << c.nom;
        EXPECT_TRUE(presenter.texts(QStringLiteral("info")).isEmpty()) << c.nom;
        EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse) << c.nom;
        EXPECT_EQ(nombre("QUANTITE"), 10.0) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}

TEST_F(RulesTest, WholeNewEntryLandsThePairWithItsHistory) {
    struct Cas {
        const char* nom;
        bool paireExistante;
    };
    const Cas cas[] = {{"NouvellePaire", false}, {"PaireExistante", true}};
    imputation(QStringLiteral("ATELIER"));
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("E%1").arg(n++);
        article(code, {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 2.0}});
        // The existing pair is written straight to the file with ParDefaut Oui, before the
        // dialog's pending pair is made.
        if (c.paireExistante)
            essai::ajoute(folders.data, "TableArtImput",
                          {{"Article", code}, {"Imputation", "ATELIER"}, {"ParDefaut", "Oui"}});
        va(code);
        // The pending pair as the new-entry dialog prepares it.
        dm->TableArtImput.insert();
        dm->TableArtImput.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
        dm->TableArtImput.field(QStringLiteral("ParDefaut")).setAsString(QStringLiteral("Non"));
        presenter.shown.clear();
        // Returns true when the entry lands: stock 15, purchase price 3.5, and a weighted price of
        // (10 × 2 + 5 × 3.5) / 15 = 2.5.
        EXPECT_TRUE(dm->MouvementNouvelleEntree(QStringLiteral("3,5"), 5, true, true)) << c.nom;
        const QVariantMap a = articleEnFichier(code);
        EXPECT_EQ(a.value("QUANTITE").toDouble(), 15.0) << c.nom;
        EXPECT_EQ(a.value("PRIX_ACHAT").toDouble(), 3.5) << c.nom;
        EXPECT_EQ(a.value("PRIX_PONDERE").toDouble(), 2.5) << c.nom;
        const auto p = fichier("TableArtImput", "Article", code);
        ASSERT_EQ(p.size(), 1u) << c.nom;
        EXPECT_EQ(p.front().value("Imputation").toString(), QStringLiteral("ATELIER"));
        // A new pair is written with the dialog's Non. An existing pair stays a single record and
        // keeps its Oui.
        EXPECT_EQ(p.front().value("ParDefaut").toString(),
                  c.paireExistante ? QStringLiteral("Oui") : QStringLiteral("Non"))
            << c.nom;
        const auto h = fichier("TableHistorique", "Code_article", code);
        ASSERT_EQ(h.size(), 1u) << c.nom;
        EXPECT_EQ(h.front().value("Mouvement").toString(), QStringLiteral("+Entrée"));
        EXPECT_EQ(h.front().value("Imputation").toString(), QStringLiteral("ATELIER"));
        EXPECT_TRUE(presenter.shown.empty()) << c.nom;
        // The pending insert on the pair handle is settled, leaving the handle in Browse.
        EXPECT_EQ(dm->TableArtImput.state(), Table::State::Browse) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty());
}

TEST_F(RulesTest, WholeNewEntryFailingHalfwayLeavesEveryTableAsItWas) {
    imputation(QStringLiteral("ATELIER"));
    article(QStringLiteral("E9"), {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 2.0}});
    VeilleUnite veille(presenter);
    // With a price and without one, the refused history rolls everything back: no stock, price or
    // date change, and no pair.
    for (const char* prix : {"3,5", ""}) {
        presenter.shown.clear();
        // The pending pair, as the dialog would leave it before the call.
        dm->TableArtImput.insert();
        dm->TableArtImput.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
        refuse(dm->TableHistorique);
        EXPECT_FALSE(dm->MouvementNouvelleEntree(QString::fromLatin1(prix), 5, true, true)) << prix;
        dm->TableHistorique.beforePost = nullptr;
        const QVariantMap a = articleEnFichier(QStringLiteral("E9"));
        EXPECT_EQ(a.value("QUANTITE").toDouble(), 10.0) << prix;
        EXPECT_EQ(a.value("PRIX_ACHAT").toDouble(), 2.0) << prix;
        EXPECT_EQ(a.value("PRIX_PONDERE").toDouble(), 2.0) << prix;
        EXPECT_TRUE(a.value("DATE_RENTREE").isNull()) << prix;
        EXPECT_TRUE(fichier("TableArtImput").empty()) << prix;
        EXPECT_TRUE(fichier("TableHistorique").empty()) << prix;
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), (QStringList{kHistoriqueNonEcrit, kAnnule}))
            << prix;
        EXPECT_EQ(dm->TableArtImput.state(), Table::State::Browse) << prix;
        // The handle shows purchase price 2 again, not the 3,5 passed in.
        EXPECT_EQ(nombre("PRIX_ACHAT"), 2.0) << prix;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty());
}

TEST_F(RulesTest, MovementsNestedInAUnitTheCallerGivesUpLeaveNothing) {
    imputation(QStringLiteral("ATELIER"));
    article(QStringLiteral("N1"), {{"QUANTITE", 10.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", 20.0}});
    article(QStringLiteral("N2"), {{"QUANTITE", 10.0}});
    ligne(QStringLiteral("N2"), 10, 4);
    ligne(QStringLiteral("N3"), 10, 0, QStringLiteral("OUI"));
    struct Cas {
        const char* nom;
        std::function<void()> mouvement;
    };
    // Each movement runs inside a unit the test opens and then destroys without committing.
    const Cas cas[] = {
        // Below zero and at the reorder point: nested, no question is asked.
        {"Sortie",
         [&] {
             va(QStringLiteral("N1"));
             dm->MouvementSortie(QStringLiteral("12"), true, Dm::ModeImputationChoisie,
                                 Dm::ControleSansQuestions);
         }},
        {"Arrivage",
         [&] {
             va(QStringLiteral("N2"));
             dm->ChercheLigneCommande(QStringLiteral("N2"));
             EXPECT_EQ(dm->MouvementArrivage(3, true, 2, QStringLiteral("Fragile")), Dm::ArrivageEnAttente);
         }},
        {"NouvelleEntree",
         [&] {
             va(QStringLiteral("N1"));
             dm->TableArtImput.insert();
             dm->TableArtImput.field(QStringLiteral("Imputation")).setAsString(QStringLiteral("ATELIER"));
             EXPECT_TRUE(dm->MouvementNouvelleEntree(QStringLiteral("4"), 5, true, true));
         }},
        {"EnvoiDesCommandes",
         [&] {
             // Filters the order lines for every supplier with OUI, marks them sent, then lifts
             // the filter. The N3 line is the one made with OUI.
             dm->FiltreCommandes(Dm::kPremierFournisseur, Dm::kDernierFournisseur, QStringLiteral("OUI"));
             dm->MarqueCommandesEnvoyees();
             dm->SansFiltreCommandes();
         }},
    };
    const char* const tablesEcrites[] = {"TableArticle", "TableHistorique", "TableEnCours", "TableListEtiq",
                                         "TableArtImput"};
    // Reads every row of the five tables the movements can write, in one vector per table.
    auto instantane = [&] {
        std::vector<std::vector<QVariantMap>> t;
        for (const char* h : tablesEcrites)
            t.push_back(fichier(h));
        return t;
    };
    VeilleUnite veille(presenter);
    const auto avant = instantane();
    for (const Cas& c : cas) {
        {
            regles::MessagesDifferes boites; // the caller's, made before its unit
            store::UnitOfWork dehors;
            c.mouvement();
            // Inside the unit the movement is there...
            EXPECT_NE(instantane(), avant) << c.nom;
        }
        // ...and the unit given up takes it all away.
        EXPECT_EQ(instantane(), avant) << c.nom;
        // Refreshes the order-line and pair handles from the file before the next case.
        dm->TableEnCours.refresh();
        dm->TableArtImput.refresh();
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();

    // Committed by the caller, the nested exit lands whole.
    {
        store::UnitOfWork dehors;
        cas[0].mouvement();
        dehors.commit();
    }
    // 10 - 12 = -2, below the safety stock of 5, so the committed unit holds the article, one
    // history record and one order line for N1.
    EXPECT_EQ(articleEnFichier(QStringLiteral("N1")).value("QUANTITE").toDouble(), -2.0);
    EXPECT_EQ(fichier("TableHistorique").size(), 1u);
    EXPECT_EQ(fichier("TableEnCours", "Article", QStringLiteral("N1")).size(), 1u);
}

TEST_F(RulesTest, BusyFilesStartTheWholeMovementAgainOnlyFromTheOutermostUnit) {
    struct Cas {
        const char* nom;
        bool imbrique, enEdition;
        bool atterrit;
        QStringList erreurs;
    };
    // The error text thrown by the refused post, which also ends the rollback message in the
    // EnEdition case.
    const QString occupe = QStringLiteral("La table est occupée");
    const Cas cas[] = {
        {"Dehors", false, false, true, {}},
        // The caller's unit is the one to start again.
        {"Imbrique", true, false, false, {kHistoriqueNonEcrit}},
        // A change being typed cannot be told from the first attempt's own.
        {"EnEdition",
         false,
         true,
         false,
         {kHistoriqueNonEcrit,
          QStringLiteral("Ce mouvement n'a pas été enregistré, le stock est inchangé.\n") + occupe}},
    };
    VeilleUnite veille(presenter);
    int n = 0;
    for (const Cas& c : cas) {
        const QString code = QStringLiteral("B%1").arg(n++);
        article(code, {{"QUANTITE", 10.0}, {"STOCK_SECU", 0.0}});
        presenter.shown.clear();
        int refus = 1; // another program holds the history file, once
        // Throws Busy on the first history post only; later posts go through.
        dm->TableHistorique.beforePost = [&](Table&) {
            if (refus-- > 0) throw store::StoreError(store::StoreError::Kind::Busy, occupe);
        };
        if (c.enEdition) {
            // A change typed on the article before the call and left pending.
            dm->TableArticle.edit();
            dm->TableArticle.field(QStringLiteral("NOTE")).setAsString(QStringLiteral("vu"));
        }
        if (c.imbrique) {
            regles::MessagesDifferes boites;
            store::UnitOfWork dehors;
            // When nested, the busy error leaves the movement as a StoreError for the caller's
            // unit, after the history message, and nothing is written.
            EXPECT_THROW(dm->MouvementSortie(QStringLiteral("1"), false, Dm::ModeImputationChoisie),
                         store::StoreError);
        } else {
            // Outside any unit, with nothing being typed, the movement is attempted again and
            // lands: 10 - 1 = 9 and one history record, with no error.
            dm->MouvementSortie(QStringLiteral("1"), false, Dm::ModeImputationChoisie);
        }
        dm->TableHistorique.beforePost = nullptr;
        EXPECT_EQ(articleEnFichier(code).value("QUANTITE").toDouble(), c.atterrit ? 9.0 : 10.0) << c.nom;
        EXPECT_EQ(fichier("TableHistorique", "Code_article", code).size(), c.atterrit ? 1u : 0u) << c.nom;
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs) << c.nom;
    }
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
}
