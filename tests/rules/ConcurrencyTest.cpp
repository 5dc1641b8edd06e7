#include "tests/rules/RulesFixture.h"

#include "core/types/Money.h"

#include <QProcess>

#include <cmath>

using store::Table;

namespace {

struct Mouvement {
    bool entree;
    double prix;
    std::int64_t pondere; // as the history recorded it
};

struct Etat {
    double q;
    std::int64_t pp;
};

// The movement applied to a state, with the reception's arithmetic in ten-thousandths.
Etat applique(Etat e, const Mouvement& m) {
    if (!m.entree) return {e.q - 1, e.pp};
    const auto v0 = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(e.q) * e.pp));
    const auto v1 = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(m.prix) * 10 * 10000));
    const double q1 = e.q + 10;
    const std::int64_t total = v0 + v1;
    return {q1, static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(total) / q1))};
}

} // namespace

// Two programs post 500 exits each, and entries at their own prices, on one article. Every
// movement must count: the stock and the weighted price are those of the movements applied one
// after the other in some order, and the history holds each movement with the price it gave.
TEST_F(RulesTest, TwoProgramsNeverLoseAMovement) {
    article(QStringLiteral("PARTAGE"), {{"QUANTITE", 2000.0}, {"PRIX_PONDERE", 10.0}, {"STOCK_SECU", 0.0}});
    for (const char* imp : {"P1", "P2"}) {
        dm->TableImputation.insert();
        dm->TableImputation.field(QStringLiteral("Imputation")).setAsString(QString::fromLatin1(imp));
        dm->TableImputation.post();
    }
    std::vector<std::unique_ptr<QProcess>> programmes;
    const std::pair<const char*, const char*> roles[] = {{"P1", "2"}, {"P2", "3"}};
    for (auto [imp, prix] : roles) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(BRAMVALE_RULES_MOVER),
                 {folders.program, QStringLiteral("PARTAGE"), QString::fromLatin1(imp), QStringLiteral("500"),
                  QString::fromLatin1(prix), QStringLiteral("50")});
        programmes.push_back(std::move(p));
    }
    for (auto& p : programmes) {
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    ASSERT_TRUE(dm->ChercheArticle(QStringLiteral("PARTAGE")));
    dm->TableArticle.refreshRecord();
    EXPECT_EQ(nombre("QUANTITE"), 2000 - 1000 + 2 * 10 * 10);

    // Each program's movements, in the order it made them.
    std::vector<Mouvement> suites[2];
    Table& h = dm->TableHistorique;
    h.refresh();
    for (h.first(); !h.eof(); h.next()) {
        const int qui = texte(h, "Imputation") == QLatin1String("P1") ? 0 : 1;
        suites[qui].push_back({texte(h, "Mouvement") == QStringLiteral("+Entrée"), qui == 0 ? 2.0 : 3.0,
                               h.field(QStringLiteral("Prix_Pondere")).asMoney().raw()});
    }
    ASSERT_EQ(suites[0].size(), 510u);
    ASSERT_EQ(suites[1].size(), 510u);

    // Find the order in which they were applied: at each step only the next movement of one of
    // the two programs can give the price its history record holds.
    Etat e{2000, 100000};
    size_t i[2] = {0, 0};
    while (i[0] < suites[0].size() || i[1] < suites[1].size()) {
        int choisi = -1;
        for (int p : {0, 1}) {
            if (i[p] >= suites[p].size()) continue;
            const Mouvement& m = suites[p][i[p]];
            if (applique(e, m).pp != m.pondere) continue;
            // A matching exit goes first: an exit never changes the price, a reception always does.
            if (choisi < 0 || (!m.entree && suites[choisi][i[choisi]].entree)) choisi = p;
        }
        ASSERT_GE(choisi, 0) << "no serial order explains the history after " << i[0] << " + " << i[1];
        e = applique(e, suites[choisi][i[choisi]]);
        ++i[choisi];
    }
    EXPECT_EQ(e.q, nombre("QUANTITE"));
    EXPECT_EQ(e.pp, dm->TableArticle.field(QStringLiteral("PRIX_PONDERE")).asMoney().raw());
}
