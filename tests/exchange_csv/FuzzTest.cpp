// Random and mutated inputs for the splitter and the file reader, with fixed seeds and a bounded
// number of rounds: nothing crashes or loops, what ecritLigne wrote comes back, and a file is
// either refused with a clear message or read into rows that hold together. The corpus folder
// keeps the inputs worth replaying (each broke something once, or stands at a limit).
#include "exchange/Importation.h"
#include "shared/Cp1252.h"
#include "tests/exchange_csv/CsvFixture.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QStringList>

#include <vector>

using echange::decoupeLigne;
using echange::ecritLigne;
using echange::FormatDelimite;

namespace {

const std::vector<FormatDelimite>& formats() {
    static const std::vector<FormatDelimite> f{csvessai::format('"', ';'), csvessai::format('\'', ','),
                                               csvessai::format('"', '\t'), csvessai::format(' ', ';'),
                                               csvessai::format(';', ';')};
    return f;
}

// Letters, blanks, line ends and every format's characters. The accents are bytes that can never
// follow each other in UTF-8, so a cp1252 file made of them is never taken for UTF-8.
QString valeurAuHasard(QRandomGenerator& g) {
    static const QString alphabet = QStringLiteral("ab Z09\"';,\t\r\néàçô-.");
    const int n = static_cast<int>(g.bounded(8));
    QString v;
    for (int i = 0; i < n; ++i)
        v += alphabet[static_cast<qsizetype>(g.bounded(static_cast<int>(alphabet.size())))];
    return v;
}

// What a value becomes once written on a line: each line end a space.
QString sansFinsDeLigne(const QString& v) {
    QString s = v;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QStringList valeursAuHasard(QRandomGenerator& g) {
    QStringList valeurs;
    const int n = 1 + static_cast<int>(g.bounded(6));
    for (int i = 0; i < n; ++i)
        valeurs << valeurAuHasard(g);
    return valeurs;
}

// Rows as a file read them: at least one cell each, as wide as the widest, nothing binary.
void verifieFichier(const echange::FichierDelimite& f) {
    int plusLarge = 0;
    for (const QStringList& l : f.lignes) {
        ASSERT_GE(l.size(), 1);
        plusLarge = std::max(plusLarge, static_cast<int>(l.size()));
        for (const QString& c : l) {
            ASSERT_FALSE(c.contains(QLatin1Char('\r')) || c.contains(QLatin1Char('\n')));
            ASSERT_FALSE(c.contains(QChar(0)));
        }
    }
    ASSERT_EQ(f.colonnes, plusLarge);
}

// Read, or refused with a message: never anything else.
void litOuRefuse(const QString& chemin, const FormatDelimite& format) {
    try {
        verifieFichier(echange::lisFichierDelimite(chemin, format));
    } catch (const echange::ErreurImport& e) {
        ASSERT_FALSE(e.message().isEmpty());
    }
}

TEST(Fuzz, WrittenLinesComeBackWhateverTheValuesHold) {
    QRandomGenerator g(20261216);
    for (int tour = 0; tour < 3000; ++tour) {
        const FormatDelimite& f = formats()[static_cast<size_t>(tour) % 4]; // two different characters
        const QStringList valeurs = valeursAuHasard(g);
        const QString ligne = ecritLigne(valeurs, f);
        ASSERT_FALSE(ligne.contains(QLatin1Char('\r')) || ligne.contains(QLatin1Char('\n')));
        QStringList attendu;
        for (const QString& v : valeurs)
            attendu << sansFinsDeLigne(v);
        ASSERT_EQ(decoupeLigne(ligne, f), attendu) << ligne.toUtf8().toHex(' ').toStdString();
    }
}

TEST(Fuzz, AnyLineSplitsIntoAtMostOnePiecePerSeparator) {
    QRandomGenerator g(42);
    for (int tour = 0; tour < 3000; ++tour) {
        const FormatDelimite& f = formats()[static_cast<size_t>(tour) % formats().size()];
        QString ligne;
        const int n = static_cast<int>(g.bounded(40));
        for (int i = 0; i < n; ++i)
            ligne += valeurAuHasard(g).left(2);
        const QStringList pieces = decoupeLigne(ligne, f);
        ASSERT_GE(pieces.size(), 1);
        ASSERT_LE(pieces.size(), ligne.count(f.separateur) + 1);
        if (!ligne.contains(f.delimiteur) || f.delimiteur == f.separateur) {
            ASSERT_EQ(pieces.size(), ligne.count(f.separateur) + 1);
        }
    }
}

// Files written as an export writes them (cp1252, CR LF) come back row for row.
TEST(Fuzz, WrittenFilesComeBackRowForRow) {
    QRandomGenerator g(7);
    TempDir dir;
    const QString chemin = dir.file(QStringLiteral("f.csv"));
    for (int tour = 0; tour < 100; ++tour) {
        const FormatDelimite& f = formats()[static_cast<size_t>(tour) % 4];
        std::vector<QStringList> lignes;
        QString texte;
        const int n = 1 + static_cast<int>(g.bounded(12));
        for (int i = 0; i < n; ++i) {
            lignes.push_back(valeursAuHasard(g));
            texte += ecritLigne(lignes.back(), f) + QStringLiteral("\r\n");
        }
        csvessai::ecrit(chemin, cp1252::encode(texte));
        const echange::FichierDelimite lu = echange::lisFichierDelimite(chemin, f);
        ASSERT_EQ(lu.lignes.size(), lignes.size());
        for (size_t i = 0; i < lignes.size(); ++i) {
            QStringList attendu;
            for (const QString& v : lignes[i])
                attendu << sansFinsDeLigne(v);
            ASSERT_EQ(lu.lignes[i], attendu);
        }
    }
}

// A sound file damaged byte by byte: flipped, inserted, cut; never a crash.
TEST(Fuzz, MutatedFilesAreReadOrRefused) {
    QRandomGenerator g(1234);
    TempDir dir;
    const QString chemin = dir.file(QStringLiteral("m.csv"));
    const QByteArray sain = cp1252::encode(QStringLiteral("\"CODE\";\"LIEU\";\r\n\"A1\";\"Casier 1\"\r\n"
                                                          "\"B\"\"2\";\"Étagère;haute\"\r\n"));
    static const char speciaux[] = {'"', ';', '\r', '\n', '\0', '\xC3', '\xA9', '\xFF', '\xFE', '\xEF'};
    for (int tour = 0; tour < 250; ++tour) {
        QByteArray octets = sain;
        const int coups = 1 + static_cast<int>(g.bounded(6));
        for (int k = 0; k < coups && !octets.isEmpty(); ++k) {
            const auto at = static_cast<qsizetype>(g.bounded(static_cast<int>(octets.size())));
            const char c = g.bounded(2) ? speciaux[g.bounded(static_cast<int>(sizeof speciaux))]
                                        : static_cast<char>(g.bounded(256));
            switch (g.bounded(3)) {
            case 0:
                octets[at] = c;
                break;
            case 1:
                octets.insert(at, c);
                break;
            default:
                octets.truncate(at);
                break;
            }
        }
        csvessai::ecrit(chemin, octets);
        litOuRefuse(chemin, formats()[static_cast<size_t>(tour) % formats().size()]);
        if (HasFatalFailure()) {
            ADD_FAILURE() << "input: " << octets.toHex().toStdString();
            return;
        }
    }
}

// Every file kept in the corpus is read or refused, in every format. A ".valeurs" file holds one
// record to write (UTF-8, values parted by the byte 1F): it comes back from its line in every
// format of two different characters.
TEST(Corpus, EveryKeptInputIsReadOrRefused) {
    const QDir corpus(QStringLiteral(BRAMVALE_CORPUS_CSV));
    const QStringList fichiers = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(fichiers.isEmpty()) << "no corpus in " << corpus.path().toStdString();
    for (const QString& nom : fichiers) {
        if (!nom.endsWith(QLatin1String(".valeurs"))) continue;
        SCOPED_TRACE(nom.toStdString());
        const QStringList valeurs = QString::fromUtf8(csvessai::lit(corpus.filePath(nom))).split(QChar(0x1F));
        QStringList attendu;
        for (const QString& v : valeurs)
            attendu << sansFinsDeLigne(v);
        for (const FormatDelimite& f : formats()) {
            if (f.delimiteur == f.separateur) continue;
            ASSERT_EQ(decoupeLigne(ecritLigne(valeurs, f), f), attendu);
        }
    }
    for (const QString& nom : fichiers) {
        SCOPED_TRACE(nom.toStdString());
        for (const FormatDelimite& f : formats()) {
            litOuRefuse(corpus.filePath(nom), f);
            const QStringList lignes = cp1252::decode(csvessai::lit(corpus.filePath(nom))).split(QLatin1Char('\n'));
            for (const QString& l : lignes)
                ASSERT_GE(decoupeLigne(l, f).size(), 1);
        }
    }
}

} // namespace
