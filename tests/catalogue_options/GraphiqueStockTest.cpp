// The stock of an article month by month, worked back from its present quantity, and the
// history records it is worked out from.
#include "catalogue/GraphiqueStock.h"
#include "tests/catalogue_options/CatalogueFixture.h"

namespace {

using graphique::Mouvement;
using graphique::Point;

const QDate kAujourdhui(2026, 12, 16);

std::vector<double> stocks(const std::vector<Point>& points) {
    std::vector<double> s;
    for (const auto& p : points)
        s.push_back(p.stock);
    return s;
}

TEST(StockMensuel, WorksBackFromThePresentQuantity) {
    const std::vector<Mouvement> m{
        {QDate(2026, 12, 5), QStringLiteral("Entrée"), 5},
        {QDate(2026, 11, 20), QStringLiteral("Sortie"), 3},
        {QDate(2026, 11, 2), QStringLiteral("+Entrée"), 2},
        {QDate(2026, 9, 15), QStringLiteral("FSortie"), 4},
        {QDate(2025, 6, 1), QStringLiteral("Entrée"), 50}, // older than the chart
    };
    const auto p = graphique::stockMensuel(10, m, kAujourdhui);
    ASSERT_EQ(p.size(), 12u);
    // January to December 2026; October has no movement.
    EXPECT_EQ(stocks(p), (std::vector<double>{10, 10, 10, 10, 10, 10, 10, 10, 6, 6, 5, 10}));
    EXPECT_EQ(p.front().fin, QDate(2026, 1, 31));
    EXPECT_EQ(p[8].fin, QDate(2026, 9, 30));
    EXPECT_EQ(p[10].fin, QDate(2026, 11, 30));
    EXPECT_EQ(p.back().fin, kAujourdhui);
    EXPECT_TRUE(p[8].mouvement);
    EXPECT_FALSE(p[9].mouvement);
    EXPECT_TRUE(p[10].mouvement);
    EXPECT_TRUE(p[11].mouvement);
    EXPECT_FALSE(p[0].mouvement);
}

TEST(StockMensuel, EdgeCases) {
    // Without history the stock has always been what it is.
    const auto sans = graphique::stockMensuel(7.5, {}, kAujourdhui);
    EXPECT_EQ(stocks(sans), std::vector<double>(12, 7.5));
    // A movement dated after today already counts in the quantity: today's point comes before it.
    const auto futur =
        graphique::stockMensuel(4, {{QDate(2027, 1, 3), QStringLiteral("Entrée"), 1}}, kAujourdhui);
    EXPECT_EQ(futur.back().stock, 3);
    // A code that is no movement, and a record without date, move nothing.
    const auto autres = graphique::stockMensuel(
        4, {{QDate(2026, 12, 1), QStringLiteral("Inventaire"), 9}, {QDate(), QStringLiteral("Sortie"), 2}},
        kAujourdhui);
    EXPECT_EQ(stocks(autres), std::vector<double>(12, 4));
    // The end of February, from the last day of March.
    const auto mars = graphique::stockMensuel(1, {}, QDate(2028, 3, 31), 2);
    EXPECT_EQ(mars[0].fin, QDate(2028, 2, 29));
    // An exit beyond the stock shows a negative stock before the entry that brought it back.
    const auto negatif = graphique::stockMensuel(2,
                                                 {{QDate(2026, 12, 10), QStringLiteral("Entrée"), 6},
                                                  {QDate(2026, 11, 10), QStringLiteral("Sortie"), 5}},
                                                 kAujourdhui, 3);
    EXPECT_EQ(stocks(negatif), (std::vector<double>{1, -4, 2}));
    EXPECT_TRUE(graphique::stockMensuel(1, {}, kAujourdhui, 0).empty());
}

using HistoriqueArticle = CatalogueTest;

// The movements of one article only, read through the index on the article code, which is made
// when the file has none yet.
TEST_F(HistoriqueArticle, ReadsTheArticlesOwnRecordsThroughItsIndex) {
    auto ecrit = [&](const char* code, const char* mouvement, QDate date, double q) {
        essai::ajoute(folders.data, "TableHistorique",
                      {{"Code_article", QString::fromLatin1(code)},
                       {"Mouvement", QString::fromUtf8(mouvement)},
                       {"Date_Mouvement", date},
                       {"Quantite", q}});
    };
    ecrit("A", "Entrée", QDate(2026, 3, 1), 4);
    ecrit("B", "Sortie", QDate(2026, 3, 2), 1);
    ecrit("A", "Sortie", QDate(2026, 4, 1), 2);
    ecrit("AB", "Sortie", QDate(2026, 4, 2), 7);
    store::Table h(*tables::byHandle(QStringLiteral("TableHistorique")));
    h.setFolder(folders.data);
    h.open();
    ASSERT_FALSE(h.hasIndex(QStringLiteral("Code_article")));
    const auto a = graphique::mouvementsArticle(h, QStringLiteral("A"));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].code, QStringLiteral("Entrée"));
    EXPECT_EQ(a[0].quantite, 4);
    EXPECT_EQ(a[1].date, QDate(2026, 4, 1));
    EXPECT_TRUE(h.hasIndex(QStringLiteral("Code_article")));
    EXPECT_EQ(h.indexName(), QStringLiteral("Code_article"));
    // With the index already there, another article.
    EXPECT_EQ(graphique::mouvementsArticle(h, QStringLiteral("AB")).size(), 1u);
    EXPECT_TRUE(graphique::mouvementsArticle(h, QStringLiteral("C")).empty());
}

} // namespace
