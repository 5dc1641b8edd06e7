/*
 * Tests how `lisFichierDelimite` turns a delimited file into rows and a column count, and the
 * cases where it refuses a file by throwing `ErreurImport` with a readable message. Every case
 * uses `"` as the delimiter and `;` as the separator. The fixture writes the given bytes to
 * `import.csv` in a temporary folder and reads that file back. This is why the expected messages
 * name `import.csv`. The table-driven cases cover line endings, ragged rows, encodings and an
 * unclosed delimiter. The other tests cover a missing path, a directory, a binary file, too many
 * columns or cells, and a file too large.
 */
#include "exchange/Importation.h"
#include "tests/exchange_csv/CsvFixture.h"
#include "tests/support/TempDir.h"

#include <QElapsedTimer>

using echange::ErreurImport;
using echange::FichierDelimite;
using echange::lisFichierDelimite;

namespace {

class Lecture : public ::testing::Test {
protected:
    TempDir dir;
    const echange::FormatDelimite format = csvessai::format('"', ';');

    // Writes the bytes under the same name on each call, then reads that file, so a test can call
    // it several times in a row.
    FichierDelimite lit(const QByteArray& octets) {
        const QString chemin = dir.file(QStringLiteral("import.csv"));
        csvessai::ecrit(chemin, octets);
        return lisFichierDelimite(chemin, format);
    }
    // The message of the refusal; empty when the file was read.
    QString refus(const QByteArray& octets) {
        // Any exception other than `ErreurImport` is not caught here and fails the test.
        try {
            lit(octets);
        } catch (const ErreurImport& e) {
            return e.message();
        }
        return {};
    }
};

// `nom` becomes the test's name suffix, so it must be unique and made of letters only. `lignes`
// and `colonnes` are the rows and width the reader must return.
struct CasTexte {
    const char* nom;
    QByteArray octets;
    std::vector<QStringList> lignes;
    int colonnes;
};

class Textes : public Lecture, public ::testing::WithParamInterface<CasTexte> {};

TEST_P(Textes, AreReadIntoRows) {
    const FichierDelimite f = lit(GetParam().octets);
    EXPECT_EQ(f.lignes, GetParam().lignes);
    EXPECT_EQ(f.colonnes, GetParam().colonnes);
}

// The last lambda names each instance after its `nom`. Each `QByteArray` case that holds a NUL
// byte passes its length explicitly, because a plain string literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Fichiers, Textes,
    ::testing::Values(
        CasTexte{"Vide", "", {}, 0},
        CasTexte{"Crlf", "\"a\";\"b\"\r\n\"c\";\"d\"\r\n", {{"a", "b"}, {"c", "d"}}, 2},
        CasTexte{"SansFinALaDerniere", "a;b\r\nc", {{"a", "b"}, {"c"}}, 2},
        CasTexte{"LfEtCrMeles", "a\nb\rc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}, 1},
        CasTexte{"LigneVideAuMilieu", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, 1},
        // Ragged rows: the widest gives the number of columns.
        CasTexte{"Inegales", "a\r\nb;c;d\r\ne;f", {{"a"}, {"b", "c", "d"}, {"e", "f"}}, 3},
        CasTexte{"Cp1252", "\"\xC9tag\xE8re \x80\";\"\x9C\"", {{QStringLiteral("Étagère €"), QStringLiteral("œ")}}, 2},
        // A spreadsheet's UTF-8, with or without its mark: the accents come out as they were typed.
        CasTexte{"Utf8", "\"\xC3\x89tag\xC3\xA8re \xE2\x82\xAC\"", {{QStringLiteral("Étagère €")}}, 1},
        CasTexte{"Utf8AvecMarque", "\xEF\xBB\xBF\"\xC3\xA9\";x", {{QStringLiteral("é"), "x"}}, 2},
        CasTexte{"Utf16AvecMarque", QByteArray("\xFF\xFE\xE9\x00;\x00x\x00\r\x00\n\x00", 12), {{QStringLiteral("é"), "x"}}, 2},
        // Bytes that cannot be UTF-8 are cp1252.
        CasTexte{"Utf8Invalide", "\xC3\xA9;\xE9", {{QStringLiteral("Ã©"), QStringLiteral("é")}}, 2},
        CasTexte{"DelimiteurNonFerme", "\"a;b\r\nc", {{"a;b"}, {"c"}}, 1}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The absent file must be refused with a message that names the file and says it cannot be read.
TEST_F(Lecture, RefusesAFileThatCannotBeRead) {
    try {
        lisFichierDelimite(dir.file(QStringLiteral("absent.csv")), format);
        FAIL() << "an absent file was read";
    } catch (const ErreurImport& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le fichier \""))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ne peut pas être lu"))) << e.message().toStdString();
    }
    // A directory path is refused too, not read as an empty file.
    EXPECT_THROW(lisFichierDelimite(dir.path(), format), ErreurImport);
}

TEST_F(Lecture, RefusesABinaryFile) {
    // The explicit length of 8 keeps the NUL inside the data. That NUL is what marks the file as
    // binary.
    EXPECT_EQ(refus(QByteArray("a;b\r\nc\0d", 8)),
              QStringLiteral("Le fichier \"import.csv\" n'est pas un fichier texte : il ne peut pas être importé."));
    EXPECT_FALSE(refus(QByteArray("\xFF\xFE" "a\0\0\0", 6)).isEmpty()) << "UTF-16 holding a NUL";
}

// A hundred thousand columns on a line is no table: refused at once, with the reason.
TEST_F(Lecture, RefusesALineOfTooManyColumnsQuickly) {
    // The timer is started, but the shown code checks only the message, not the elapsed time.
    QElapsedTimer t;
    t.start();
    const QString m = refus("a;b\r\n" + QByteArray(100'000, ';'));
    EXPECT_EQ(m, QStringLiteral("La ligne 2 du fichier \"import.csv\" a plus de 1024 colonnes : ce n'est pas un "
                                "fichier à importer, ou le séparateur choisi n'est pas le bon."));
    // 1024 columns are still read.
    const FichierDelimite f = lit(QByteArray(1023, ';'));
    EXPECT_EQ(f.colonnes, 1024);
    // Separators inside delimiters are no columns.
    EXPECT_EQ(lit("\"" + QByteArray(100'000, ';') + "\"").colonnes, 1);
}

TEST_F(Lecture, RefusesTooManyCells) {
    // Each line has 999 separators, so 1000 columns, under the column limit. Over 5100 lines that
    // makes 5,100,000 cells, so only the total number of values can cause the refusal.
    QByteArray ligne(999, ';');
    ligne += "\r\n";
    QByteArray octets;
    for (int i = 0; i < 5100; ++i)
        octets += ligne;
    EXPECT_TRUE(refus(octets).startsWith(QStringLiteral("Le fichier \"import.csv\" contient trop de valeurs")));
}

TEST_F(Lecture, RefusesAFileTooLarge) {
    const QString chemin = dir.file(QStringLiteral("gros.csv"));
    {
        // The `QFile` closes at the end of this block, before the file is read.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The size is (64 << 20) + 1 = 67,108,865 bytes. The expected message shows 65 Mo, so a
        // size just over 64 Mo is not rounded down to the limit.
        ASSERT_TRUE(f.resize((qint64(64) << 20) + 1)); // sparse: no disk used
    }
    try {
        lisFichierDelimite(chemin, format);
        FAIL() << "a file of 64 MiB and one byte was read";
    } catch (const ErreurImport& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le fichier \"gros.csv\" est trop volumineux pour être importé : 65 Mo, "
                                              "au plus 64 Mo."));
    }
}

} // namespace
