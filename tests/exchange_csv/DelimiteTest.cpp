#include "tests/exchange_csv/CsvFixture.h"

#include <QStringList>

using echange::decoupeLigne;
using echange::ecritEntete;
using echange::ecritLigne;
using echange::FormatDelimite;

namespace {

struct CasLigne {
    const char* nom;
    QStringList valeurs;
    char delimiteur, separateur;
    QString ligne; // as written
};

class Lignes : public ::testing::TestWithParam<CasLigne> {};

// Each list of values is written as expected and read back whole.
TEST_P(Lignes, WriteAndReadBack) {
    const CasLigne& c = GetParam();
    const FormatDelimite f = csvessai::format(c.delimiteur, c.separateur);
    EXPECT_EQ(ecritLigne(c.valeurs, f), c.ligne);
    EXPECT_EQ(decoupeLigne(c.ligne, f), c.valeurs);
}

INSTANTIATE_TEST_SUITE_P(
    Format, Lignes,
    ::testing::Values(
        CasLigne{"Simple", {"A1", "Casier 1"}, '"', ';', R"("A1";"Casier 1")"},
        CasLigne{"Vides", {"", "x", ""}, '"', ';', R"("";"x";"")"},
        CasLigne{"UneValeurVide", {""}, '"', ';', R"("")"},
        CasLigne{"DelimiteurDedans", {R"(Vis 6" inox)", R"(")"}, '"', ';', R"("Vis 6"" inox";"""")"},
        CasLigne{"SeparateurDedans", {"a;b", ";"}, '"', ';', R"("a;b";";")"},
        CasLigne{"EspacesAuxBouts", {"  gauche", "droite  ", " "}, '"', ';', R"("  gauche";"droite  ";" ")"},
        CasLigne{"AutresCaracteres", {"l'été", "a,b"}, '\'', ',', "'l''été','a,b'"},
        CasLigne{"Tabulation", {"a\tb", "c"}, '"', '\t', "\"a\tb\"\t\"c\""},
        CasLigne{"DelimiteurBlanc", {"a b", "c"}, ' ', ';', " a  b ; c "},
        CasLigne{"Accents", {QStringLiteral("Désignation €"), QStringLiteral("œ")}, '"', ';',
                 QStringLiteral("\"Désignation €\";\"œ\"")}),
    [](const auto& cas) { return std::string(cas.param.nom); });

struct CasLecture {
    const char* nom;
    QString ligne;
    QStringList valeurs;
};

class Lectures : public ::testing::TestWithParam<CasLecture> {};

// Lines that no export wrote, as a spreadsheet or a person leaves them.
TEST_P(Lectures, ReadAsTheStoreKeeperMeantThem) {
    EXPECT_EQ(decoupeLigne(GetParam().ligne, csvessai::format('"', ';')), GetParam().valeurs);
}

INSTANTIATE_TEST_SUITE_P(
    Format, Lectures,
    ::testing::Values(CasLecture{"Nues", "a;b;c", {"a", "b", "c"}},
                      CasLecture{"EspacesAutour", R"(  a ;  "b c"  ; )", {"a", "b c", ""}},
                      CasLecture{"LigneVide", "", {""}},
                      CasLecture{"SeparateurFinal", R"("CODE";"LIEU";)", {"CODE", "LIEU", ""}},
                      // The closing delimiter is missing: the rest of the line is the value, whole.
                      CasLecture{"NonFerme", R"("abc;def)", {"abc;def"}},
                      CasLecture{"DelimiteurSeul", R"(";x)", {";x"}},
                      CasLecture{"DelimiteurAuMilieu", R"(ab"c;d"e;f)", {R"(ab"c;d"e)", "f"}},
                      CasLecture{"TexteApresFermeture", R"("ab"cd;e)", {R"(ab"cd)", "e"}}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The names line: every name enclosed as a value and followed by the separator, so that a
// spreadsheet shows one more, empty, column; read back, that column is an empty name.
TEST(Entete, EachNameIsFollowedByTheSeparator) {
    const FormatDelimite f = csvessai::format('"', ';');
    const QString ligne = ecritEntete({"CODE_ARTICLE", "E-MAIL", "LIEU"}, f);
    EXPECT_EQ(ligne, R"("CODE_ARTICLE";"E-MAIL";"LIEU";)");
    EXPECT_EQ(decoupeLigne(ligne, f), (QStringList{"CODE_ARTICLE", "E-MAIL", "LIEU", ""}));
    // A name holding the separator stays one name.
    EXPECT_EQ(decoupeLigne(ecritEntete({"E-MAIL"}, csvessai::format('"', '-')), csvessai::format('"', '-')),
              (QStringList{"E-MAIL", ""}));
    EXPECT_EQ(ecritEntete({}, f), QString());
}

// A line end inside a value would cut its record in two: it is written as a space.
TEST(FinsDeLigne, AreWrittenAsSpaces) {
    const FormatDelimite f = csvessai::format('"', ';');
    const QString ligne = ecritLigne({"a\r\nb", "c\nd\re", "\r\n"}, f);
    EXPECT_FALSE(ligne.contains(QLatin1Char('\r')) || ligne.contains(QLatin1Char('\n')));
    EXPECT_EQ(decoupeLigne(ligne, f), (QStringList{"a b", "c d e", " "}));
}

// The same character as delimiter and separator: values are written bare and the line is split
// at every separator; nothing loops or fails.
TEST(MemeCaractere, WritesBareValuesAndSplitsAtEachSeparator) {
    const FormatDelimite f = csvessai::format(';', ';');
    EXPECT_EQ(ecritLigne({"a", "b c", ""}, f), "a;b c;");
    EXPECT_EQ(decoupeLigne(QStringLiteral("a;b c;"), f), (QStringList{"a", "b c", ""}));
    EXPECT_EQ(ecritEntete({"X", "Y"}, f), "X;Y;");
    EXPECT_EQ(decoupeLigne(QStringLiteral(";;\"x\";"), f), (QStringList{"", "", "\"x\"", ""}));
}

TEST(Reglages, TakeTheFirstCharacterOrTheSpreadsheetDefaults) {
    const FormatDelimite vide = FormatDelimite::depuis(QString(), QString());
    EXPECT_EQ(vide.delimiteur, QLatin1Char('"'));
    EXPECT_EQ(vide.separateur, QLatin1Char(';'));
    const FormatDelimite f = FormatDelimite::depuis(QStringLiteral("'x"), QStringLiteral(",;"));
    EXPECT_EQ(f.delimiteur, QLatin1Char('\''));
    EXPECT_EQ(f.separateur, QLatin1Char(','));
}

} // namespace
