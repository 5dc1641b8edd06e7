/*
 * Checks how echange exports a table to a delimited file and what text it writes for each field.
 * Each test builds tables in a temporary folder: either a one-field table of its own, or the
 * article table of a TDataModuleBramVale over test folders. It then calls exporteTable with a
 * field list, a path, a format and whether to write the names line, and reads the file's bytes
 * back. The checks cover the text of single values and the filtered view's order and final record.
 * They also cover memo fields going to a .mem file, failures to create or finish a file leaving
 * any older file whole, and .csv being added to bare names.
 */
#include "core/data/TDataModuleBramVale.h"
#include "core/store/TableFile.h"
#include "core/store/UnitOfWork.h"
#include "core/types/NumberFormat.h"
#include "exchange/Exportation.h"
#include "shared/Cp1252.h"
#include "tests/exchange_csv/CsvFixture.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

using echange::exporteTable;
using echange::FormatDelimite;
using store::FieldType;
using store::Table;

namespace {

// One field of each kind, on a table of its own.
struct CasTexte {
    const char* nom;
    FieldType type;
    QVariant valeur; // invalid: no value
    // The text texteExport must give: a decimal comma, no thousands separator, dates as
    // day/month/year, and empty when there is no value.
    QString texte;
};

class TexteExport : public ::testing::TestWithParam<CasTexte> {};

// Creates a one-field table of the case's type and width 30 on disk, opens a Table handle on the
// same folder, posts one record and compares texteExport of that field.
TEST_P(TexteExport, IsThePlainRegionalText) {
    const CasTexte& c = GetParam();
    TempDir dir;
    store::TableDef def;
    def.fileName = QStringLiteral("essai.db");
    def.fields.push_back(store::makeField(QStringLiteral("V"), c.type, 30));
    store::TableFile::create(dir.path(), def);
    Table t(def);
    t.setFolder(dir.path());
    t.open();
    t.insert();
    // An invalid variant leaves the field never set, so the three empty cases check a posted field
    // that has no value.
    if (c.valeur.isValid()) t.field(0).setValue(c.valeur);
    t.post();
    EXPECT_EQ(echange::texteExport(t.field(0)), c.texte);
}

// Worked cases: 0.1 + 0.2 is 0.30000000000000004 as a double, yet it gives "0,3"; 1e20 switches to
// the exponent form "1E+20".
INSTANTIATE_TEST_SUITE_P(
    Champs, TexteExport,
    ::testing::Values(CasTexte{"Texte", FieldType::Text, QStringLiteral("Vis 6\" inox"), QStringLiteral("Vis 6\" inox")},
                      CasTexte{"Decimal", FieldType::Float, 1.5, QStringLiteral("1,5")},
                      CasTexte{"PlusCourt", FieldType::Float, 0.1 + 0.2, QStringLiteral("0,3")},
                      CasTexte{"SansSeparateurDeMilliers", FieldType::Float, 1234567.25, QStringLiteral("1234567,25")},
                      CasTexte{"Negatif", FieldType::Float, -2.0, QStringLiteral("-2")},
                      CasTexte{"Grand", FieldType::Float, 1e20, QStringLiteral("1E+20")},
                      CasTexte{"MonnaieSansSymbole", FieldType::Currency, 1234.5, QStringLiteral("1234,5")},
                      CasTexte{"MonnaieDixMillieme", FieldType::Currency, 0.0001, QStringLiteral("0,0001")},
                      CasTexte{"MonnaieNegative", FieldType::Currency, -3.0, QStringLiteral("-3")},
                      CasTexte{"Date", FieldType::Date, QDate(2024, 3, 1), QStringLiteral("01/03/2024")},
                      CasTexte{"Entier", FieldType::Integer, 42, QStringLiteral("42")},
                      CasTexte{"DateVide", FieldType::Date, QVariant(), QString()},
                      CasTexte{"NombreVide", FieldType::Float, QVariant(), QString()},
                      CasTexte{"TexteVide", FieldType::Text, QVariant(), QString()}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Numbers of every size through a whole export: the same text as an edit field offers.
TEST(NombresExportes, AreTheEditFieldsText) {
    TempDir dir;
    store::TableDef def;
    def.fileName = QStringLiteral("n.db");
    def.fields.push_back(store::makeField(QStringLiteral("N"), FieldType::Float));
    store::TableFile::create(dir.path(), def);
    Table t(def);
    t.setFolder(dir.path());
    t.open();
    // Zero, negative zero, a third, tiny, huge and near-limit values. Each is posted on its own
    // record and expected enclosed in double quotes, as numberformat::editable writes it.
    const std::vector<double> nombres{0,       -0.0,     1,       -1.25,        0.1 + 0.2,   1.0 / 3,
                                      1e-5,    1.5e-7,   123456789012345.0, 1e15, 1.234e16, -9.87654321e-300,
                                      1e300,   2.5e-4,   999999999999999.9, 42.42};
    QStringList attendu;
    for (double n : nombres) {
        t.insert();
        t.field(0).setAsFloat(n);
        t.post();
        attendu << QStringLiteral("\"%1\"").arg(numberformat::editable(n));
    }
    const QString chemin = dir.file(QStringLiteral("n.csv"));
    // An empty list exports every stored field, here only N; false leaves out the names line, so
    // the file holds data lines only.
    ASSERT_TRUE(exporteTable(t, {}, chemin, FormatDelimite(), false).reussi());
    // The file is read as Latin-1 and cut at each CR LF; SkipEmptyParts drops the empty piece
    // after the last line end.
    EXPECT_EQ(QString::fromLatin1(csvessai::lit(chemin)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), attendu);
}

// The article window's table with its hooks, over a folder of a few articles.
class ExportArticles : public ::testing::Test {
protected:
    TestFolders folders;
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> dm = std::make_unique<TDataModuleBramVale>(folders.program);
    TempDir sortie;
    // Empty settings give the default double quote and semicolon.
    const FormatDelimite format = FormatDelimite::depuis(QString(), QString());

    // Inserts and posts one article with a full set of values, and any key of autres replaces or
    // adds to them. Fields are set by name, in the map's key order.
    void article(const QString& code, const QString& lieu, const QString& designation, const QVariantMap& autres = {}) {
        Table& a = dm->TableArticle;
        a.insert();
        QVariantMap v{{"CODE_ARTICLE", code},      {"LIEU", lieu},           {"DESIGNATION", designation},
                      {"UNITE_DEBIT", "U"},        {"QUANTITE", 10.5},       {"DATE_CREATION", QDate(2026, 1, 5)},
                      {"REFERENCE", "R-" + code},  {"FOURNISSEUR", "WURTH"}, {"Famille", "FORETS"},
                      {"PRIX_STANDARD", 3.25},     {"PRIX_PONDERE", 2.0},    {"PRIX_ACHAT", 4.0},
                      {"STOCK_SECU", 5.0},         {"SUBDIVISION", 2.0}};
        for (auto it = autres.begin(); it != autres.end(); ++it)
            v[it.key()] = it.value();
        for (auto it = v.begin(); it != v.end(); ++it)
            a.field(it.key()).setValue(it.value());
        a.post();
    }
    QString chemin(const char* nom) const { return sortie.file(QString::fromLatin1(nom)); }
};

// The article window's filtered view: only its records, in its order, with the calculated price
// worked out, every value enclosed, cp1252 and CR LF, the names line ending with a separator.
TEST_F(ExportArticles, WritesTheFilteredViewInItsOrderByteForByte) {
    // Four articles, three of them in A1; only A3 has an exit date and only A4 a negative
    // quantity.
    article("A3", "A1", "Zèbre", {{"DATE_SORTIE", QDate(2026, 2, 28)}});
    article("A1", "B2", "Autre casier");
    article("A2", "A1", "Vis 6\" inox; tête");
    article("A4", "A1", "Alésoir", {{"QUANTITE", -1.0}});
    Table& a = dm->TableArticle;
    // Ordered by designation and filtered on A1, the view holds A4 (Alésoir), A2 (Vis) and A3
    // (Zèbre), the order the expected lines follow.
    a.setIndexFieldNames(QStringLiteral("DESIGNATION"));
    a.setFilter(QStringLiteral("LIEU = 'A1'"));
    a.setFiltered(true);
    // The handle stands on the last record, so the check further on shows that the export leaves
    // it on the first.
    a.last();

    std::vector<std::pair<qint64, qint64>> etapes;
    const auto r = exporteTable(
        a,
        {"CODE_ARTICLE", "DESIGNATION", "QUANTITE", "PRIX_STANDARD", "DATE_CREATION", "DATE_SORTIE", "PRIX_HT", "INCONNU"},
        chemin("articles.csv"), format, true, [&](qint64 fait, qint64 total) { etapes.emplace_back(fait, total); });

    ASSERT_TRUE(r.reussi()) << r.erreur.toStdString();
    EXPECT_EQ(r.enregistrements, 3);
    // The names line ends with a separator and data lines do not. The empty exit date is written
    // as an enclosed empty value. A2's quote is doubled, while its semicolon stays inside the
    // enclosure.
    const QByteArray attendu = cp1252::encode(QStringLiteral(
        "\"CODE_ARTICLE\";\"DESIGNATION\";\"QUANTITE\";\"PRIX_STANDARD\";\"DATE_CREATION\";\"DATE_SORTIE\";\"PRIX_HT\";\r\n"
        "\"A4\";\"Alésoir\";\"-1\";\"3,25\";\"05/01/2026\";\"\";\"2\"\r\n"
        "\"A2\";\"Vis 6\"\" inox; tête\";\"10,5\";\"3,25\";\"05/01/2026\";\"\";\"2\"\r\n"
        "\"A3\";\"Zèbre\";\"10,5\";\"3,25\";\"05/01/2026\";\"28/02/2026\";\"2\"\r\n"));
    EXPECT_EQ(csvessai::lit(chemin("articles.csv")), attendu);
    EXPECT_FALSE(QFileInfo::exists(chemin("articles.mem"))) << "no memo field was exported";
    ASSERT_FALSE(etapes.empty());
    // The last progress call reports 3 done out of 3, the number of records in the filtered view.
    EXPECT_EQ(etapes.back(), (std::pair<qint64, qint64>{3, 3}));
    // The handle keeps its view and stands on its first record.
    EXPECT_TRUE(a.filtered());
    EXPECT_EQ(a.recNo(), 1);
    EXPECT_EQ(a.field(QStringLiteral("CODE_ARTICLE")).asString(), QStringLiteral("A4"));
}

// Without a list, every stored field in the table's order; without the names line, data only.
TEST_F(ExportArticles, WithoutAListWritesEveryStoredField) {
    article("A1", "A1", "Foret");
    const auto r = exporteTable(dm->TableArticle, {}, chemin("tout.csv"), format, false);
    ASSERT_TRUE(r.reussi()) << r.erreur.toStdString();
    // With a single record, splitting at LF gives the line and the empty piece after its end;
    // chopped(1) then removes the CR before decoding.
    const QList<QByteArray> lignes = csvessai::lit(chemin("tout.csv")).split('\n');
    ASSERT_EQ(lignes.size(), 2); // one line and the end of it
    const QStringList valeurs = echange::decoupeLigne(cp1252::decode(lignes[0].chopped(1)), format);
    int stockes = 0;
    for (const auto& f : dm->TableArticle.definition().fields)
        stockes += f.calculated ? 0 : 1;
    ASSERT_EQ(valeurs.size(), stockes);
    EXPECT_EQ(valeurs.front(), QStringLiteral("A1"));
    EXPECT_EQ(valeurs.back(), QString()); // FichierImage
    EXPECT_TRUE(QFileInfo::exists(chemin("tout.mem"))) << "NOTE is a memo: its file is written, empty";
    EXPECT_EQ(csvessai::lit(chemin("tout.mem")), QByteArray());
}

// Memo fields: their size in bytes (cp1252) in the line, their contents one after the other in
// the ".mem" file of the same name.
TEST_F(ExportArticles, MemoFieldsGoToTheMemFileWithTheirSizeInTheLine) {
    article("A1", "A1", "Un", {{"NOTE", QStringLiteral("Noté\r\nligne 2")}});
    article("A2", "A1", "Deux");
    article("A3", "A1", "Trois", {{"NOTE", QStringLiteral("€")}});
    const auto r = exporteTable(dm->TableArticle, {"CODE_ARTICLE", "NOTE"}, chemin("notes.txt"), format, false);
    ASSERT_TRUE(r.reussi()) << r.erreur.toStdString();
    // Worked sizes: "Noté\r\nligne 2" is 13 bytes in cp1252, with é taking one; A2 has no note, so
    // 0; "€" is one byte. The output named notes.txt gives notes.mem.
    EXPECT_EQ(csvessai::lit(chemin("notes.txt")), QByteArray("\"A1\";\"13\"\r\n\"A2\";\"0\"\r\n\"A3\";\"1\"\r\n"));
    // The notes follow each other with no separator and keep their CR LF, so a reader slices them
    // by the sizes 13, 0 and 1.
    EXPECT_EQ(csvessai::lit(chemin("notes.mem")), QByteArray("Not\xE9\r\nligne 2\x80"));
}

// A folder that is not there, or not writable: the failure is told, no file is left under the
// name and a file already there stays as it was.
TEST_F(ExportArticles, AFolderThatCannotBeWrittenIsToldAndLeavesNoFile) {
    article("A1", "A1", "Un");
    // This subfolder is never created, so the file cannot be opened there.
    const QString absent = sortie.file(QStringLiteral("absent/articles.csv"));
    const auto r = exporteTable(dm->TableArticle, {}, absent, format, true);
    EXPECT_FALSE(r.reussi());
    EXPECT_EQ(r.enregistrements, 0);
    // The message names the file by its name alone, without its folder.
    EXPECT_TRUE(r.erreur.startsWith(QStringLiteral("Le fichier \"articles.csv\" ne peut pas être créé")))
        << r.erreur.toStdString();
    EXPECT_FALSE(QFileInfo::exists(absent));

    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    csvessai::ecrit(chemin("ancien.csv"), "ancien");
    // The owner may read and enter the folder but not write to it, so nothing new can be created
    // there while ancien.csv already exists.
    QFile::setPermissions(sortie.path(), QFile::ReadOwner | QFile::ExeOwner);
    const auto r2 = exporteTable(dm->TableArticle, {}, chemin("ancien.csv"), format, true);
    // Write access is restored right after the call and before any check, so the temporary folder
    // can be emptied whatever the outcome.
    QFile::setPermissions(sortie.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(r2.reussi());
    EXPECT_EQ(csvessai::lit(chemin("ancien.csv")), QByteArray("ancien"));
}

// A disk that fills up in the middle of the file (a file size limit, which binds root too): the
// failure says so, the older file of that name is whole and nothing is left beside it.
TEST_F(ExportArticles, ADiskFullKeepsTheOlderFileWhole) {
    {
        // Sixty articles, each with a 40-character designation, are posted inside one unit of work
        // and committed, so that the export goes past the 4096-byte limit set below.
        store::UnitOfWork u;
        for (int i = 0; i < 60; ++i)
            article(QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), "A1", QString(40, QLatin1Char('x')));
        u.commit();
    }
    csvessai::ecrit(chemin("articles.csv"), "l'ancien fichier");
    csvessai::ecrit(chemin("articles.mem"), "l'ancien memo");
    // A process that writes past RLIMIT_FSIZE receives SIGXFSZ, which ends it by default; with the
    // signal ignored, the write fails instead and the export can report it.
    const auto ancien = std::signal(SIGXFSZ, SIG_IGN);
    rlimit avant{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &avant), 0);
    rlimit limite = avant;
    // Only the soft limit is lowered, to 4096 bytes; the hard limit is untouched, so the earlier
    // value can be put back.
    limite.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const auto r = exporteTable(dm->TableArticle, {}, chemin("articles.csv"), format, true);
    // The limit and the handler are restored before any check, so no later test runs under them.
    setrlimit(RLIMIT_FSIZE, &avant);
    std::signal(SIGXFSZ, ancien);

    EXPECT_FALSE(r.reussi());
    EXPECT_EQ(r.enregistrements, 0);
    EXPECT_TRUE(r.erreur.contains(QStringLiteral("le disque est plein"))) << r.erreur.toStdString();
    EXPECT_EQ(csvessai::lit(chemin("articles.csv")), QByteArray("l'ancien fichier"));
    EXPECT_EQ(csvessai::lit(chemin("articles.mem")), QByteArray("l'ancien memo"));
    // Hidden files are listed too, so any temporary file left by the failed export would show
    // here.
    EXPECT_EQ(QDir(sortie.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"articles.csv", "articles.mem"}));
}

// An export over an older file replaces it whole.
TEST_F(ExportArticles, ReplacesAnOlderFile) {
    article("A1", "A1", "Un");
    // The old file has 10000 bytes against the 6 the export writes, so a file rewritten in place
    // without truncation would keep a tail of x.
    csvessai::ecrit(chemin("a.csv"), QByteArray(10000, 'x'));
    ASSERT_TRUE(exporteTable(dm->TableArticle, {"CODE_ARTICLE"}, chemin("a.csv"), format, false).reussi());
    EXPECT_EQ(csvessai::lit(chemin("a.csv")), QByteArray("\"A1\"\r\n"));
}

struct CasExtension {
    const char* donne;
    const char* attendu;
};

TEST(AvecExtensionCsv, AddsCsvOnlyToANameWithoutExtension) {
    // A dot in a folder name does not count as an extension, an upper-case .CSV is kept, and a
    // trailing dot becomes .csv, not ..csv.
    for (const CasExtension& c : {CasExtension{"/tmp/articles", "/tmp/articles.csv"},
                                  CasExtension{"/tmp/articles.txt", "/tmp/articles.txt"},
                                  CasExtension{"/tmp/articles.CSV", "/tmp/articles.CSV"},
                                  CasExtension{"/tmp/v1.2/articles", "/tmp/v1.2/articles.csv"},
                                  CasExtension{"/tmp/articles.", "/tmp/articles.csv"},
                                  CasExtension{"articles", "articles.csv"}})
        EXPECT_EQ(echange::avecExtensionCsv(QString::fromLatin1(c.donne)), QString::fromLatin1(c.attendu)) << c.donne;
}

} // namespace
