// The information window follows the current article of the shared table, with its stock chart.
#include "catalogue/GraphiqueStock.h"
#include "catalogue/TFormInformations.h"
#include "tests/catalogue_options/CatalogueFixture.h"
#include "tests/support/Widgets.h"

#include <QCoreApplication>
#include <QLineEdit>

using testsupport::widget;

namespace {

class Informations : public CatalogueTest {
protected:
    void SetUp() override {
        // A has a stock of 12 and two history records, whereas B has a stock of 3 and no history,
        // which gives a flat chart.
        article(QStringLiteral("A"), QStringLiteral("OUTIL"), 1.0, 2.0,
                {{"QUANTITE", 12.0},
                 {"DESIGNATION", QStringLiteral("Foret HSS 8 mm")},
                 {"JOKER", QStringLiteral("J1")},
                 {"IMPUTATION", QStringLiteral("ATELIER")},
                 {"LIEU", QStringLiteral("B02")}});
        article(QStringLiteral("B"), QStringLiteral("OUTIL"), 1.0, 2.0, {{"QUANTITE", 3.0}});
        // A came in by 5 in November and went out by 2 in December.
        essai::ajoute(folders.data, "TableHistorique",
                      {{"Code_article", QStringLiteral("A")},
                       {"Mouvement", QStringLiteral("Entrée")},
                       {"Date_Mouvement", QDate(2026, 11, 10)},
                       {"Quantite", 5.0}});
        essai::ajoute(folders.data, "TableHistorique",
                      {{"Code_article", QStringLiteral("A")},
                       {"Mouvement", QStringLiteral("Sortie")},
                       {"Date_Mouvement", QDate(2026, 12, 1)},
                       {"Quantite", 2.0}});
        // The data module opens only after the records are written, so it reads them, and A is
        // made current.
        ouvre();
        data->TableArticle.first();
    }
    static std::vector<double> stocks(const GraphiqueStock* g) {
        std::vector<double> s;
        for (const auto& p : g->points())
            s.push_back(p.stock);
        return s;
    }
};

TEST_F(Informations, ShowsTheCurrentArticleAndFollowsIt) {
    TFormInformations w(*data);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Informations sur l'article en cours"));
    EXPECT_EQ(w.toolTip(),
              QStringLiteral("Pour plus d'informations, ouvrer la fenêtre \"Gestion des articles\""));
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Information));
    auto texte = [&](const char* nom) { return widget<QLineEdit>(&w, QString::fromLatin1(nom))->text(); };
    EXPECT_EQ(texte("DBEditArticle"), QStringLiteral("A"));
    EXPECT_EQ(texte("DBEditReference"), QStringLiteral("R-A"));
    EXPECT_EQ(texte("DBEditDesignation"), QStringLiteral("Foret HSS 8 mm"));
    EXPECT_EQ(texte("DBEditImputation"), QStringLiteral("ATELIER"));
    EXPECT_EQ(texte("DBEditJoker"), QStringLiteral("J1"));
    EXPECT_EQ(texte("DBEditQuantite"), QStringLiteral("12"));
    EXPECT_EQ(texte("DBEditLieu"), QStringLiteral("B02"));
    for (auto* e : w.findChildren<QLineEdit*>())
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();

    // The chart of A: 9 before November's entry, 14 at the end of November, 12 now.
    QCoreApplication::processEvents();
    // Worked back from 12: before December's exit of 2 the stock was 14, and before November's
    // entry of 5 it was 9.
    const auto a = stocks(w.graphique());
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a[9], 9);
    EXPECT_EQ(a[10], 14);
    EXPECT_EQ(a[11], 12);

    // Wherever the shared table moves, the window follows; B has no history: a flat chart.
    data->TableArticle.next();
    EXPECT_EQ(texte("DBEditArticle"), QStringLiteral("B"));
    EXPECT_EQ(texte("DBEditQuantite"), QStringLiteral("3"));
    // The chart is rebuilt when events are processed, so they are run before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(stocks(w.graphique()), std::vector<double>(12, 3));
    EXPECT_TRUE(presenter.shown.empty());
}

// A stock being typed in the article window is not drawn until it is posted.
TEST_F(Informations, TheChartWaitsForAnEditToBePosted) {
    TFormInformations w(*data);
    QCoreApplication::processEvents();
    ASSERT_EQ(stocks(w.graphique()).back(), 12);
    // An edit that has not been posted leaves the chart at the stored stock of 12.
    data->TableArticle.edit();
    data->TableArticle.field(QStringLiteral("QUANTITE")).setAsFloat(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(stocks(w.graphique()).back(), 12);
    data->TableArticle.post();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget<QLineEdit>(&w, QStringLiteral("DBEditQuantite"))->text(), QStringLiteral("20"));
    EXPECT_EQ(stocks(w.graphique()).back(), 20);
    // After the post the chart starts from 20: 20 + 2 = 22 before the exit, 22 - 5 = 17 before the
    // entry.
    EXPECT_EQ(stocks(w.graphique())[9], 17) << "worked back from the new stock";
}

// Several may be open: the mark stays up until the last one closes.
TEST_F(Informations, TheMarkStaysUpWhileAnyIsOpen) {
    auto premiere = std::make_unique<TFormInformations>(*data);
    auto seconde = std::make_unique<TFormInformations>(*data);
    // Destroying the first window leaves the mark up while the second is still alive; it drops
    // only when the second goes.
    premiere.reset();
    EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Information));
    seconde.reset();
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Information));
}

TEST_F(Informations, AnEmptyViewShowsNoArticle) {
    // The filter leaves no article to show, so the window shows an empty code, a chart with no
    // points and the message "Aucun article".
    data->FiltreTexteArticle(QStringLiteral("RIEN"), QStringLiteral("RIEN"), 3);
    TFormInformations w(*data);
    QCoreApplication::processEvents();
    EXPECT_EQ(widget<QLineEdit>(&w, QStringLiteral("DBEditArticle"))->text(), QString());
    EXPECT_TRUE(w.graphique()->points().empty());
    EXPECT_EQ(w.graphique()->message(), QStringLiteral("Aucun article"));
}

} // namespace
