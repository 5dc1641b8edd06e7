// The revision without its dialog: an empty view, and a price that cannot be held.
#include "catalogue/RevisionPrix.h"
#include "tests/catalogue_options/CatalogueFixture.h"

#include <cstdint>
#include <limits>

namespace {

using RevisionPrix = CatalogueTest;
using revision::Regle;

// A filter matching no article leaves an empty view.
TEST_F(RevisionPrix, AFilterThatShowsNothingRevisesNothing) {
    article(QStringLiteral("A1"), QStringLiteral("OUTIL"), 20.0, 50.0);
    ouvre().FiltreTexteArticle(QStringLiteral("RIEN"), QStringLiteral("RIEN"), 3);
    int appels = 0;
    const auto bilan =
        revision::revise(*data, {Regle::PrixAchat, true, 0, Money()}, [&](int, int) { ++appels; });
    // An empty view counts as a success with nothing revised, and the progress callback is never
    // called, not even at 0.
    EXPECT_TRUE(bilan.reussi);
    EXPECT_EQ(bilan.revises, 0);
    EXPECT_EQ(appels, 0);
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.0));
}

// The progress starts at 0 once the file is held and steps once per article up to the count.
TEST_F(RevisionPrix, TheProgressStepsOncePerArticle) {
    for (int i = 0; i < 5; ++i)
        article(QStringLiteral("A%1").arg(i), QStringLiteral("OUTIL"), 20.0, 50.0);
    ouvre();
    std::vector<std::pair<int, int>> pas;
    const auto bilan = revision::revise(*data, {Regle::PrixAchat, true, 0, Money()},
                                        [&](int fait, int total) { pas.emplace_back(fait, total); });
    ASSERT_TRUE(bilan.reussi);
    // One call at 0 before the first article, then one after each: six calls for five articles.
    EXPECT_EQ(pas, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// A new price beyond what money holds gives the revision up whole, naming the article.
TEST_F(RevisionPrix, APriceThatCannotBeHeldGivesTheRevisionUpWhole) {
    article(QStringLiteral("A1"), QStringLiteral("OUTIL"), 20.0, 50.0);
    article(QStringLiteral("A2"), QStringLiteral("OUTIL"), 20.0, 50.0);
    {
        // A separate table on the same file, outside the window's data, used to store a price that
        // the revision cannot raise.
        store::Table t(*tables::byHandle(QStringLiteral("TableArticle")));
        t.setFolder(folders.data);
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("A2")}));
        t.edit();
        t.field(QStringLiteral("PRIX_STANDARD"))
            .setAsMoney(Money::fromRaw(std::numeric_limits<std::int64_t>::max() - 5));
        t.post();
    }
    ouvre();
    // No progress callback is passed here; rule 4 adds 1,00.
    const auto bilan = revision::revise(*data, {Regle::StandardPlusMontant, true, 0, euros(1.0)});
    EXPECT_FALSE(bilan.reussi);
    // Nothing is counted as revised, although A1 alone could have been raised: the work is undone.
    EXPECT_EQ(bilan.revises, 0);
    EXPECT_EQ(bilan.erreur,
              QStringLiteral("Problème 4 lors de la modification du prix\nAucun prix n'a été modifié.\n"
                             "Article \"A2\" : le nouveau prix ne peut pas être calculé."));
    EXPECT_EQ(prixStandard(QStringLiteral("A1")), euros(50.0));
}

TEST(RevisionRegles, NewPriceByRule) {
    struct Cas {
        const char* nom;
        revision::Consigne c;
        double achat, standard, attendu;
    };
    // Worked cases: a purchase price of -2,00 is copied as it is, a plus on it adds nothing, minus
    // 100 % of 5,00 gives 0,00, and an amount of 0,0001 is kept at four decimals.
    const Cas cas[] = {
        {"rule 1 copies a negative purchase price", {Regle::PrixAchat, true, 0, Money()}, -2.0, 5.0, -2.0},
        {"rule 2 plus on a negative price adds nothing",
         {Regle::AchatPlusPourcentage, true, 10, Money()},
         -2.0,
         5.0,
         -2.0},
        {"rule 3 minus exactly all", {Regle::StandardPlusPourcentage, false, 100, Money()}, 1.0, 5.0, 0.0},
        {"rule 4 amount of four decimals",
         {Regle::StandardPlusMontant, true, 0, euros(0.0001)},
         1.0,
         5.0,
         5.0001},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // nouveauPrix works from the instruction and the two prices alone, with no table.
        EXPECT_EQ(revision::nouveauPrix(c.c, euros(c.achat), euros(c.standard)), euros(c.attendu));
    }
}

TEST(RevisionRegles, TheAmountIsReadAsMoneyOfFourDecimals) {
    // The first text is the percentage, which rule 4 ignores; the second is the amount.
    const auto s =
        revision::lisSaisie(Regle::StandardPlusMontant, false, QString(), QStringLiteral("1,23456"));
    ASSERT_TRUE(s.consigne) << s.erreur.toStdString();
    // 1,23456 is rounded at the fourth decimal to 1,2346, which is 12346 raw units.
    EXPECT_EQ(s.consigne->montant, Money::fromRaw(12346));
    EXPECT_FALSE(s.consigne->plus);
    // Rule 1 reads neither edit.
    EXPECT_TRUE(
        revision::lisSaisie(Regle::PrixAchat, true, QStringLiteral("x"), QStringLiteral("y")).consigne);
}

} // namespace
