// The rotating numbers of the saves: the next number, where it goes in the name, and the options
// that keep the last one.
#include "core/settings/BramvaleOptions.h"
#include "exchange/Sauvegarde.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct CasNumero {
    int increment, maxIncrement;
    int numero;
    const char* texte;
};

class NumeroSauvegarde : public ::testing::TestWithParam<CasNumero> {};

TEST_P(NumeroSauvegarde, FollowsTheLastSaveAndTurnsBackToOne) {
    const CasNumero c = GetParam();
    const echange::NumeroSauvegarde n = echange::numeroSuivant(c.increment, c.maxIncrement);
    EXPECT_EQ(n.numero, c.numero);
    EXPECT_EQ(n.texte, QString::fromLatin1(c.texte));
}

INSTANTIATE_TEST_SUITE_P(Cas, NumeroSauvegarde,
                         ::testing::Values(CasNumero{1, 10, 2, "02"}, CasNumero{9, 10, 10, "10"},
                                           CasNumero{10, 10, 1, "01"}, CasNumero{1, 100, 2, "002"},
                                           CasNumero{99, 100, 100, "100"}, CasNumero{100, 100, 1, "001"},
                                           CasNumero{1, 1, 1, "1"}, CasNumero{0, 1, 1, "1"},
                                           CasNumero{2, 3, 3, "3"}, CasNumero{3, 3, 1, "1"},
                                           // MaxIncrement lowered below the last number.
                                           CasNumero{12, 10, 1, "01"},
                                           // Options edited by hand out of their range.
                                           CasNumero{-4, 10, 1, "01"}, CasNumero{5, 0, 1, "1"}));

struct CasNom {
    const char* nom;
    const char* numero;
    bool copie;
    const char* attendu;
};

class NomSauvegarde : public ::testing::TestWithParam<CasNom> {};

TEST_P(NomSauvegarde, TakesTheNumberAtItsPlace) {
    const CasNom c = GetParam();
    EXPECT_EQ(echange::nomNumerote(QString::fromUtf8(c.nom), QString::fromLatin1(c.numero), c.copie),
              QString::fromUtf8(c.attendu));
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NomSauvegarde,
    ::testing::Values(CasNom{"D:\\Sauve\\stock.zip", "2", false, "D:\\Sauve\\stock_2.zip"},
                      CasNom{"/sauve/stock.ZIP", "07", false, "/sauve/stock_07.ZIP"},
                      CasNom{"/sauve/Données", "01", true, "/sauve/Données_01"},
                      CasNom{"/sauve/Data50/", "01", true, "/sauve/Data50_01"},
                      // A copy keeps whatever its name ends with.
                      CasNom{"/sauve/auto.zip", "3", true, "/sauve/auto.zip_3"},
                      // An archive name without ".zip" is not cut into: the extension is added.
                      CasNom{"/sauve/stock", "3", false, "/sauve/stock_3.zip"},
                      CasNom{"a", "1", false, "a_1.zip"}));

// The worked example: three numbered archives of D:\Sauve\stock.zip, each overwriting the oldest.
TEST(ProchainNom, RotatesThroughMaxIncrementAndKeepsTheLastNumber) {
    TempDir programme;
    settings::ecrire(programme.path(), settings::opt::zip, false);
    settings::ecrire(programme.path(), settings::opt::maxIncrement, 3);
    const QString nom = QStringLiteral("D:\\Sauve\\stock.zip");
    QStringList noms;
    QList<int> increments;
    for (int i = 0; i < 5; ++i) {
        noms << echange::prochainNom(programme.path(), nom);
        increments << settings::lire(programme.path(), settings::opt::increment);
    }
    EXPECT_EQ(noms, (QStringList{"D:\\Sauve\\stock_2.zip", "D:\\Sauve\\stock_3.zip", "D:\\Sauve\\stock_1.zip",
                                 "D:\\Sauve\\stock_2.zip", "D:\\Sauve\\stock_3.zip"}));
    EXPECT_EQ(increments, (QList<int>{2, 3, 1, 2, 3}));
}

// Without options, a copy of 10 saves numbered "02" first; at the top of 100, back to "001".
TEST(ProchainNom, CopyModeByDefaultAndIncrementAtTheMaximum) {
    TempDir programme;
    EXPECT_EQ(echange::prochainNom(programme.path(), QStringLiteral("/sauve/Data50")),
              QStringLiteral("/sauve/Data50_02"));
    settings::ecrire(programme.path(), settings::opt::maxIncrement, 100);
    settings::ecrire(programme.path(), settings::opt::increment, 100);
    EXPECT_EQ(echange::prochainNom(programme.path(), QStringLiteral("/sauve/Data50")),
              QStringLiteral("/sauve/Data50_001"));
    EXPECT_EQ(echange::prochainNom(programme.path(), QStringLiteral("/sauve/Data50")),
              QStringLiteral("/sauve/Data50_002"));
    EXPECT_EQ(settings::lire(programme.path(), settings::opt::increment), 2);
}

} // namespace
