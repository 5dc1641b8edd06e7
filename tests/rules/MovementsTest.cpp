#include "tests/rules/RulesFixture.h"

#include "core/types/Money.h"

using store::Table;

namespace {

struct CasEntree {
    const char* nom;
    double q0, pp0, prix, q;
    double q1, pp1;
    const char* message; // nullptr: none
};

const char* const kMaxi = "La quantité actuelle + la quantité rentrée ne peuvent exéder 1 000 000";

} // namespace

class Entree : public RulesTest, public ::testing::WithParamInterface<CasEntree> {};

TEST_P(Entree, AveragesTheWeightedPriceInTenThousandths) {
    const CasEntree& c = GetParam();
    article(QStringLiteral("E1"), {{"QUANTITE", c.q0}, {"PRIX_PONDERE", c.pp0}});
    EXPECT_FALSE(dm->EntreeArticle(c.prix, c.q));
    EXPECT_EQ(dm->TableArticle.state(), Table::State::Browse);
    dm->TableArticle.refreshRecord(); // what the file holds
    EXPECT_EQ(nombre("QUANTITE"), c.q1);
    EXPECT_EQ(dm->TableArticle.field(QStringLiteral("PRIX_PONDERE")).asMoney(), *Money::fromDouble(c.pp1));
    EXPECT_EQ(dm->TableArticle.field(QStringLiteral("DATE_RENTREE")).asDate(), presenter.fixedToday);
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
}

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
    const Cas cas[] = {{1e308, 2, "Problème avec le nouveau prix d'achat (ligne 2323)"},
                       {std::nan(""), 1, "Problème avec le nouveau prix d'achat (ligne 2323)"},
                       {1, 1e308 * 10, "Problème avec le nouveau prix d'achat (ligne 2323)"}};
    for (const Cas& c : cas) {
        presenter.shown.clear();
        EXPECT_TRUE(dm->EntreeArticle(c.prix, c.q));
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{QString::fromUtf8(c.message)});
        dm->TableArticle.cancel();
        dm->TableArticle.refreshRecord();
        EXPECT_EQ(nombre("QUANTITE"), 4.0);
        EXPECT_EQ(nombre("PRIX_PONDERE"), 2.0);
        EXPECT_TRUE(dm->TableArticle.field(QStringLiteral("DATE_RENTREE")).isNull());
    }
}

TEST_F(RulesTest, NewEntryWithoutPriceOnlyAddsTheQuantity) {
    article(QStringLiteral("N1"), {{"QUANTITE", 4.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 3.0}});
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
    dm->NouvelleEntree(QStringLiteral("3,5"), 5, true, false);
    dm->TableArticle.refreshRecord();
    EXPECT_EQ(nombre("QUANTITE"), 15.0);
    EXPECT_EQ(nombre("PRIX_ACHAT"), 3.5);
    EXPECT_EQ(nombre("PRIX_PONDERE"), 2.5);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RulesTest, NewEntryRefusals) {
    article(QStringLiteral("N3"), {{"QUANTITE", 10.0}, {"PRIX_PONDERE", 2.0}, {"PRIX_ACHAT", 2.0}});
    dm->NouvelleEntree(QStringLiteral("3"), 5, false, false);
    const QString refus =
        QStringLiteral("Cette nouvelle entrée de l'article: \"N3\" n'a pas été prise en compte.");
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
        const QString code = QStringLiteral("S%1").arg(n++);
        article(code, {{"QUANTITE", 2.0}, {"STOCK_SECU", 0.0}});
        presenter.shown.clear();
        presenter.expectInput(c.saisie);
        EXPECT_TRUE(dm->SortieArticle(QStringLiteral("5"))) << c.nom; // 0 >= -3: mode 0 reorders
        dm->TableArticle.refreshRecord();
        EXPECT_EQ(nombre("QUANTITE"), c.attendu) << c.nom;
        EXPECT_EQ(dm->TableArticle.field(QStringLiteral("DATE_SORTIE")).asDate(), presenter.fixedToday);
        EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs) << c.nom;
        ASSERT_EQ(presenter.shown.front().kind, QStringLiteral("saisie"));
    }
}

TEST_F(RulesTest, ExitQuantityThatIsNotANumberChangesNothing) {
    article(QStringLiteral("S9"), {{"QUANTITE", 8.0}});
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
    ASSERT_FALSE(dm->EntreeArticle(3.5, 5));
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
    EXPECT_EQ(texte(h, "Imputation"), QStringLiteral("Erreur numéro facture"));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList{QStringLiteral("Le numéro de facture n'a pu être enregistré dans l'historique")});
}

TEST_F(RulesTest, InvoiceExitHistoryHoldsTheInvoiceNumber) {
    article(QStringLiteral("F1"));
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
    dm->TypePrixHistorique = 2;
    dm->ColonneTriHistorique = QStringLiteral("Code_article");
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
