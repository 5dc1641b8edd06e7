// Each exit of the window is one unit of work: the article's stock, its history record, the
// article-imputation pair and, in the direct mode, the order line land together or not at all,
// whether a step fails or the program dies at any moment of the commit.
#include "tests/movements_sortie/SortieFixture.h"

#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"

namespace {

using namespace sortie;
using store::StoreError;
using store::Table;

struct CasPanne {
    const char* nom;
    const char* table; // the handle whose post fails
    QStringList erreurs;
};

void PrintTo(const CasPanne& c, std::ostream* os) {
    *os << c.nom;
}

class Panne : public SortieTest, public ::testing::WithParamInterface<CasPanne> {};

// Stock 6, safety stock 5, order quantity 20, direct mode with an imputation: the exit writes four
// tables. A post refused at any of them leaves the four as they were.
TEST_P(Panne, LeavesStockHistoryPairAndOrderAsTheyWere) {
    const CasPanne c = GetParam();
    article("F1", {{"QUANTITE", 6.0}, {"STOCK_SECU", 5.0}, {"QTE_CMD", 20.0}});
    VeilleUnite veille(presenter);
    ouvre(2);
    Table* t = data->table(QString::fromLatin1(c.table));
    ASSERT_NE(t, nullptr);
    t->beforePost = [](Table&) { throw StoreError(StoreError::Kind::General, QStringLiteral("panne")); };
    tapeCode(QStringLiteral("F1"));
    tapeQuantite(QStringLiteral("1"));
    choisitImputation(QStringLiteral("ATELIER"));
    oui()->click();
    t->beforePost = nullptr;

    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), c.erreurs);
    EXPECT_EQ(stock(QStringLiteral("F1")), 6.0);
    EXPECT_TRUE(historique().empty());
    EXPECT_TRUE(paires().isEmpty());
    EXPECT_TRUE(lignes().isEmpty());
    EXPECT_TRUE(veille.dansUneUnite.isEmpty()) << veille.dansUneUnite.join(u'|').toStdString();
    // The handles show what the files hold, nothing is left pending, the window is ready again.
    EXPECT_EQ(data->TableArticle.field("QUANTITE").asFloat(), 6.0);
    EXPECT_EQ(data->CodeCourant(), QStringLiteral("F1"));
    for (const char* h : {"TableArticle", "TableArtImput", "TableHistorique", "TableEnCours"})
        EXPECT_EQ(data->table(QString::fromLatin1(h))->state(), Table::State::Browse) << h;
    EXPECT_TRUE(data->TableHistorique.isEmpty());
    EXPECT_EQ(editCode()->text(), QString());
    EXPECT_EQ(editQuantite()->text(), QStringLiteral("1"));
    EXPECT_TRUE(oui()->isEnabled());

    // Once the fault is gone the same exit lands whole.
    tapeCode(QStringLiteral("F1"));
    choisitImputation(QStringLiteral("ATELIER"));
    oui()->click();
    EXPECT_EQ(stock(QStringLiteral("F1")), 5.0);
    EXPECT_EQ(historique().size(), 1u);
    EXPECT_EQ(paires(), QStringList{QStringLiteral("F1/ATELIER/Non")});
    EXPECT_EQ(lignes(), QStringList{QStringLiteral("F1 x20")});
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Panne,
    ::testing::Values(
        // The pair is written first: the exit's rule never ran.
        CasPanne{"Paire", "TableArtImput", {kMouvementAnnule + QStringLiteral("\npanne")}},
        CasPanne{"Historique",
                 "TableHistorique",
                 {kHistoriqueNonEcrit, kMouvementAnnule + QStringLiteral("\npanne")}},
        CasPanne{"LigneDeCommande",
                 "TableEnCours",
                 {QStringLiteral("Une erreur s'est produite. La commande n'a pas été écrite"),
                  kMouvementAnnule + QStringLiteral("\npanne")}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Another program holding a file for a moment: the whole exit starts again and lands once.
TEST_F(SortieTest, ABusyFileStartsTheWholeExitAgain) {
    article("B1", {{"QUANTITE", 10.0}});
    ouvre(2);
    int refus = 1;
    data->TableHistorique.beforePost = [&refus](Table&) {
        if (refus-- > 0) throw StoreError(StoreError::Kind::Busy, QStringLiteral("occupée"));
    };
    tapeCode(QStringLiteral("B1"));
    choisitImputation(QStringLiteral("BUREAU"));
    oui()->click();
    data->TableHistorique.beforePost = nullptr;
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join(u'|').toStdString();
    EXPECT_EQ(stock(QStringLiteral("B1")), 9.0);
    EXPECT_EQ(historique().size(), 1u);
    EXPECT_EQ(paires(), QStringList{QStringLiteral("B1/BUREAU/Non")});
}

// The program killed at each moment the exit's commit hands to the disk in turn (child program
// sortie_crash_child: the window itself, direct mode, an imputation, the reorder point reached).
// Another program opening the folder afterwards finds the four tables wholly before or wholly
// after the exit.
TEST_F(SortieTest, KilledAtAnyMomentOfTheCommitTheExitIsWhollyThereOrWhollyAbsent) {
    constexpr double kDepart = 100;
    article("K1", {{"QUANTITE", kDepart}, {"STOCK_SECU", 99.0}, {"QTE_CMD", 20.0}});
    mode(2);
    int tues = 0, aterries = 0, perdues = 0;
    int avant = 0; // the exits landed so far
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 100) << "the exit never ran to its end";
        const ProgramResult r = runProgram(binPath("sortie_crash_child"),
                                           {folders.program, QStringLiteral("K1"), QString::number(k)});
        const int n = static_cast<int>(historique().size());
        ASSERT_TRUE(n == avant || n == avant + 1) << "killed at " << k;
        ASSERT_EQ(stock(QStringLiteral("K1")), kDepart - n) << "killed at " << k;
        // The first exit wrote the pair and the order line; the next ones find them there.
        ASSERT_EQ(paires(), n ? QStringList{QStringLiteral("K1/ATELIER/Non")} : QStringList{})
            << "killed at " << k;
        ASSERT_EQ(lignes(), n ? QStringList{QStringLiteral("K1 x20")} : QStringList{}) << "killed at " << k;
        if (r.code == 0) {
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("survived")))
                << r.out.toStdString() << r.err.toStdString();
            EXPECT_EQ(n, avant + 1);
            // Several files, each with its journal, and the super-journal that binds them.
            EXPECT_GE(r.out.section(QLatin1Char(' '), 1).trimmed().toInt(), 6) << r.out.toStdString();
            break;
        }
        ASSERT_EQ(r.code, -1) << r.out.toStdString() << r.err.toStdString();
        ++tues;
        (n > avant ? aterries : perdues) += 1;
        avant = n;
    }
    EXPECT_GT(tues, 4);
    // Killed before the commit point, the exit is gone; after it, the exit is there.
    EXPECT_GT(perdues, 0);
    EXPECT_GT(aterries, 0);
}

} // namespace
