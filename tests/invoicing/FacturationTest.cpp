// The invoice rules on their own: the number the user answers, the largest number given, a
// deletion of an invoice that a table refuses half way, a price typed that cannot be read.
#include "tests/invoicing/FactureFixture.h"
#include "tests/support/RunProgram.h"

#include <sqlite3.h>

namespace {

using namespace facture;

TEST(NumeroFactureSaisi, KeepsOnlyWholeNumbersAboveZeroAndBelowTwoToTheThirtyOneMinusOne) {
    const struct {
        const char* reponse;
        std::optional<int> numero;
    } cas[] = {{"1", 1},
               {"100", 100},
               {" 42 ", 42},
               {"2147483646", 2147483646},
               {"0", std::nullopt},
               {"-5", std::nullopt},
               {"abc", std::nullopt},
               {"2147483647", std::nullopt},
               {"", std::nullopt},
               {"1e3", std::nullopt},
               {"12,5", std::nullopt},
               {"4294967296", std::nullopt}};
    for (const auto& c : cas)
        EXPECT_EQ(regles::NumeroFactureSaisi(QString::fromLatin1(c.reponse)), c.numero) << c.reponse;
}

// A trigger in a table file that refuses every deletion, as a store that fails half way would.
void refuseEffacement(const QString& fichier) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fichier.toUtf8().constData(), &db), SQLITE_OK);
    char* erreur = nullptr;
    ASSERT_EQ(sqlite3_exec(
                  db, "CREATE TRIGGER panne BEFORE DELETE ON records BEGIN SELECT RAISE(ABORT, 'panne'); END",
                  nullptr, nullptr, &erreur),
              SQLITE_OK)
        << (erreur ? erreur : "");
    sqlite3_close(db);
}

class Regles : public FactureTest {
protected:
    // Invoice 101 of DUPONT SA with two lines, 102 with one.
    Regles() {
        facture(101, "C1", "DUPONT SA");
        facture(102, "C1", "DUPONT SA");
        facture(57, "C2", "MARTIN");
        ligne(101, "A1", 4, 12.5, 20);
        ligne(101, "B2", 1, 4, 5.5);
        ligne(102, "A1", 1, 12.5, 20);
    }
};

TEST_F(Regles, TheLargestNumberIsReadWithoutMovingTheInvoices) {
    ouvreModule();
    ASSERT_TRUE(data->TableFactures.locate(QStringLiteral("NumFacture"), {101}));
    EXPECT_EQ(regles::PlusGrandNumeroFacture(*data), 102);
    EXPECT_EQ(data->TableFactures.field("NumFacture").asInteger(), 101);
    EXPECT_EQ(data->TableFactures.master(), &data->TableClients);
}

struct CasEffacement {
    const char* nom;
    const char* fichier;
    QString message;
};
void PrintTo(const CasEffacement& c, std::ostream* os) {
    *os << c.nom;
}
class EffacementRefuse : public Regles, public ::testing::WithParamInterface<CasEffacement> {};

TEST_P(EffacementRefuse, LeavesTheInvoiceAndAllItsLines) {
    const CasEffacement c = GetParam();
    refuseEffacement(folders.data + QLatin1Char('/') + QString::fromLatin1(c.fichier));
    ouvreModule();
    ASSERT_TRUE(data->TableFactures.locate(QStringLiteral("NumFacture"), {101}));
    EXPECT_FALSE(regles::SupprimeFacture(*data));
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1u);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).first().startsWith(c.message))
        << presenter.texts().join('|').toStdString();
    EXPECT_EQ(factures(), (QList<int>{57, 101, 102}));
    EXPECT_EQ(lignes(101).size(), 2u);
    EXPECT_EQ(lignes(102).size(), 1u);
    // The handles show the files again, on the same invoice.
    EXPECT_EQ(data->TableFactures.field("NumFacture").asInteger(), 101);
    EXPECT_EQ(data->TableDetFactures.recordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EffacementRefuse,
    ::testing::Values(CasEffacement{"Lignes", "DetFacture50.DB",
                                    QStringLiteral("Les détails de la facture n'ont pu être effacés")},
                      CasEffacement{"Facture", "Facture50.DB",
                                    QStringLiteral("Problème en effaçant la facture")}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST_F(Regles, APriceTypedThatCannotBeReadAddsNothing) {
    ouvreModule();
    ASSERT_TRUE(data->TableFactures.locate(QStringLiteral("NumFacture"), {102}));
    ASSERT_TRUE(data->ChercheArticle(QStringLiteral("B2")));
    EXPECT_FALSE(regles::AjouteLigneFacture(*data, QStringLiteral("1"), QStringLiteral("4,5,0")));
    EXPECT_FALSE(regles::AjouteLigneFacture(*data, QStringLiteral("2000000"), QString()));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")),
              QStringList(2, QStringLiteral("Erreur de saisie, que des chiffres et séparateur décimal.")));
    EXPECT_EQ(lignes(102).size(), 1u);
    EXPECT_EQ(stock(QStringLiteral("B2")), 5.0);
    // A price with its currency sign is read.
    presenter.shown.clear();
    EXPECT_TRUE(regles::AjouteLigneFacture(*data, QStringLiteral("1"), QStringLiteral("4,50 €")));
    EXPECT_EQ(lignes(102), (std::vector<Ligne>{{"A1", 1, 12.5, 20}, {"B2", 1, 4.5, 5.5}}));
    EXPECT_EQ(stock(QStringLiteral("B2")), 4.0);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

TEST_F(Regles, WithoutAnInvoiceNoLineIsAdded) {
    ouvreModule();
    ASSERT_TRUE(data->TableClients.locate(QStringLiteral("CODE"), {QStringLiteral("C2")}));
    ASSERT_TRUE(data->TableFactures.isEmpty() == false);
    essai::ajoute(folders.data, "TableClients", {{"NOM", "SANS FACTURE"}, {"CODE", "C9"}});
    data->TableClients.refresh();
    ASSERT_TRUE(data->TableClients.locate(QStringLiteral("CODE"), {QStringLiteral("C9")}));
    ASSERT_TRUE(data->TableFactures.isEmpty());
    EXPECT_FALSE(regles::AjouteLigneFacture(*data, QStringLiteral("1"), QString()));
    EXPECT_EQ(presenter.texts(QStringLiteral("erreur")), QStringList{kErreurChoix});
    EXPECT_EQ(stock(QStringLiteral("A1")), 10.0);
    EXPECT_TRUE(historique().empty());
}

} // namespace

namespace {

// The program killed at each moment the commit of a line hands to the disk in turn (child program
// facture_crash_child). Another program opening the folder afterwards finds the line, the stock
// and the history record all there or all absent.
TEST_F(Regles, KilledAtAnyMomentOfTheCommitTheLineIsWhollyThereOrWhollyAbsent) {
    int tues = 0, aterries = 0, perdues = 0;
    int avant = 0; // the lines landed so far
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 100) << "the line never ran to its end";
        const ProgramResult r =
            runProgram(binPath("facture_crash_child"), {folders.program, QStringLiteral("C1"),
                                                         QStringLiteral("102"), QStringLiteral("B2"),
                                                         QString::number(k)});
        const int n = static_cast<int>(lignes(102).size()) - 1;
        ASSERT_TRUE(n == avant || n == avant + 1) << "killed at " << k;
        ASSERT_EQ(static_cast<int>(historique().size()), n) << "killed at " << k;
        ASSERT_EQ(stock(QStringLiteral("B2")), 5.0 - n) << "killed at " << k;
        if (r.code == 0) {
            ASSERT_TRUE(r.out.startsWith(QStringLiteral("survived"))) << r.out.toStdString() << r.err.toStdString();
            EXPECT_EQ(n, avant + 1);
            break;
        }
        ASSERT_EQ(r.code, -1) << r.out.toStdString() << r.err.toStdString();
        ++tues;
        (n > avant ? aterries : perdues) += 1;
        avant = n;
    }
    EXPECT_GT(tues, 4);
    // Killed before the commit point, the line is gone; after it, the line is there.
    EXPECT_GT(perdues, 0);
    EXPECT_GT(aterries, 0);
}

} // namespace
