// Printed label sheets read back as a scanner would: the PDF rendered at 300 dpi by pdftoppm,
// each cell of the run's grid cut out and decoded by zbarimg, and the first bar of each symbol
// found where the grid puts it. Also the command-line labels and what they refuse.
#include "tests/labels_print/EtiquettesFixture.h"

#include "core/report/Rendu.h"
#include "tests/support/Paths.h"
#include "tests/support/RunProgram.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <map>

using etiquettes::Grille;

namespace {

// Scale for both the rendering and every mm-to-pixel conversion below, so the bands and probe rows
// stay aligned with what pdftoppm draws.
constexpr double kDpi = 300;

// Rounds millimetres to the nearest pixel at kDpi: 10 mm gives 10 * 300 / 25.4 = 118.1, so 118.
int px(double mm) {
    return qRound(mm * kDpi / 25.4);
}

// True only when both programs are found on the PATH; neither the rendering nor the decoding can
// run without them.
bool outils() {
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Meant as the first statement of a test body, since GTEST_SKIP returns from the test.
#define SAUTE_SANS_OUTILS()                                                                                  \
    if (!outils()) GTEST_SKIP() << "zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed"

// One page of the PDF as a 300 dpi picture.
QImage rendu(const QString& pdf, int page, const QString& dossier) {
    // With -singlefile, pdftoppm writes exactly prefix.png with no page suffix, which is the name
    // loaded below; each page gets its own prefix, so renderings of different pages do not
    // overwrite each other.
    const QString prefixe = QStringLiteral("%1/page%2").arg(dossier).arg(page);
    const ProgramResult r = runProgram(QStringLiteral("pdftoppm"),
                                       {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                        QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                        QString::number(page), QStringLiteral("-singlefile"), pdf, prefixe});
    // A failed run leaves no picture, so the QImage below comes back null; only the first test
    // asserts on that.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Grayscale8 gives one byte per pixel, which premiereBarre reads directly and compares with
    // 128.
    return QImage(prefixe + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// What a cell of a sheet holds, as read back.
struct Cellule {
    // Decoded texts of the code band and the location band; several symbols in one band are joined
    // by '|', and a band with none stays empty.
    QString code, lieu;
    double premiereBarreCode = -1, premiereBarreLieu = -1; // mm from the cell's origin; -1: none
};

// The left edge, in mm, of the first dark pixel of the row at y from x0 on, or -1.
double premiereBarre(const QImage& image, double xMm, double yMm, double finMm) {
    // Reads a single pixel row; a row outside the picture, or a scan range that is empty after
    // clamping to [0, width), gives -1.
    const int y = px(yMm);
    if (y < 0 || y >= image.height()) return -1;
    const uchar* ligne = image.constScanLine(y);
    // The first pixel darker than 128 wins; its index is turned back into mm, so the result is
    // exact to one pixel, about 0.085 mm at 300 dpi.
    for (int x = std::max(px(xMm), 0); x < std::min(px(finMm), image.width()); ++x)
        if (ligne[x] < 128) return x * 25.4 / kDpi;
    return -1;
}

// Each of the 21 cells of a page, cut in two bands (the code's barcode, the location's) below
// the small texts that overlap the top of the bars, all decoded by one zbarimg.
std::vector<Cellule> litFeuille(const QImage& image, Grille g, const QString& dossier) {
    // Three columns by seven rows, numbered row by row: k = 4 is column 1, row 1 (from 0), so its
    // origin is (largeur, hauteur).
    std::vector<Cellule> cellules(21);
    QStringList fichiers;
    // Maps each band file to its cell and to whether it is the code band (true) or the location
    // band, so zbarimg's per-file output can be routed back.
    std::map<QString, std::pair<int, bool>> quoi;
    for (int k = 0; k < 21; ++k) {
        const double x = g.largeur * (k % 3), y = g.hauteur * (k / 3);
        // The code band starts 8 mm in and 18.2 mm down and is 2 mm tall; the location band starts
        // 10 mm in and 30.6 mm down and is 1.6 mm tall. Both end 1 mm short of the cell's right
        // edge (8 + largeur - 9).
        const QRect bandes[2] = {QRect(px(x + 8), px(y + 18.2), px(g.largeur - 9), px(2)),
                                 QRect(px(x + 10), px(y + 30.6), px(g.largeur - 11), px(1.6))};
        for (int b = 0; b < 2; ++b) {
            const QString f = QStringLiteral("%1/cellule%2-%3.png").arg(dossier).arg(k).arg(b);
            EXPECT_TRUE(image.copy(bandes[b]).save(f));
            fichiers << f;
            quoi[f] = {k, b == 0};
        }
        Cellule& c = cellules[static_cast<size_t>(k)];
        // Probe rows lie inside the bands (1 mm and 0.8 mm below their tops), and the scan stops
        // 30 mm into the cell, so a cell without a symbol yields -1.
        const double code = premiereBarre(image, x + 8, y + 19.2, x + 30);
        const double lieu = premiereBarre(image, x + 10, y + 31.4, x + 30);
        // Only x is subtracted, making the position relative to the cell's left edge; -1 stays -1
        // so that an empty cell does not come out as a negative offset.
        c.premiereBarreCode = code < 0 ? -1 : code - x;
        c.premiereBarreLieu = lieu < 0 ? -1 : lieu - x;
    }
    // A single zbarimg call for all 42 pictures; --xml wraps each file's symbols in a source
    // element named by its path, and -q drops the summary text.
    const ProgramResult r = runProgram(QStringLiteral("zbarimg"),
                                       QStringList{QStringLiteral("--xml"), QStringLiteral("-q")} + fichiers);
    // One source element per picture, with the symbols found in it.
    static const QRegularExpression source(QStringLiteral("<source href='([^']*)'>(.*?)</source>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    // Non-greedy, so that several symbols within one source element are captured separately.
    static const QRegularExpression donnees(QStringLiteral("<!\\[CDATA\\[(.*?)\\]\\]>"));
    for (auto m = source.globalMatch(r.out); m.hasNext();) {
        const auto s = m.next();
        const auto it = quoi.find(s.captured(1));
        // Sources whose href is not one of the paths written above are ignored, so the match
        // relies on zbarimg echoing each path as it was passed.
        if (it == quoi.end()) continue;
        QStringList lus;
        for (auto d = donnees.globalMatch(s.captured(2)); d.hasNext();)
            lus << d.next().captured(1);
        Cellule& c = cellules[static_cast<size_t>(it->second.first)];
        (it->second.second ? c.code : c.lieu) = lus.join(QLatin1Char('|'));
    }
    return cellules;
}

// Checks the cells in [depuis, jusque); 0.25 mm is about three pixels at 300 dpi. A cell with no
// bar holds -1 and fails.
void verifiePositions(const std::vector<Cellule>& cellules, int depuis, int jusque) {
    for (int k = depuis; k < jusque; ++k) {
        const Cellule& c = cellules[static_cast<size_t>(k)];
        EXPECT_NEAR(c.premiereBarreCode, etiquettes::kXCodeBarre, 0.25) << "cell " << k;
        EXPECT_NEAR(c.premiereBarreLieu, etiquettes::kXCodeBarreLieu, 0.25) << "cell " << k;
    }
}

class ImprEtiqLectureTest : public EtiquettesTest {
protected:
    QString fichier(const QString& nom) const { return folders.root.file(nom); }
};

// The codes are created in descending order, LBL-21 down to LBL-01, and cell k must hold codes[k],
// so the labels follow the order of the list rather than being sorted.
TEST_F(ImprEtiqLectureTest, EveryCodeOfAFullSheetReadsBackInItsCellInSelectionOrder) {
    SAUTE_SANS_OUTILS();
    QStringList codes;
    for (int i = 21; i >= 1; --i) {
        // Two digits, zero-padded: 7 becomes "07".
        const QString code = QStringLiteral("LBL-%1").arg(i, 2, 10, QLatin1Char('0'));
        article(code, {{"LIEU", QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'))}});
        codes << code;
    }
    recommandation(QStringLiteral("Port des gants obligatoire"));
    const report::PagesEtat pages = etiquettes::ImprimeEtiquettes(data(), options(), 1, 1, 1, codes);
    ASSERT_EQ(pages.pages.size(), 1u);
    QString erreur;
    ASSERT_TRUE(report::exportePdf(pages, fichier(QStringLiteral("feuille.pdf")), &erreur))
        << erreur.toStdString();

    const QImage image = rendu(fichier(QStringLiteral("feuille.pdf")), 1, folders.root.path());
    ASSERT_FALSE(image.isNull());
    const auto cellules = litFeuille(image, etiquettes::kGrilleEtiquettes, folders.root.path());
    for (int k = 0; k < 21; ++k) {
        const Cellule& c = cellules[static_cast<size_t>(k)];
        EXPECT_EQ(c.code, codes[k]) << "cell " << k;
        // Cell k holds LBL-(21 - k), whose location was created as E(21 - k).
        EXPECT_EQ(c.lieu, QStringLiteral("E%1").arg(21 - k, 2, 10, QLatin1Char('0'))) << "cell " << k;
    }
    verifiePositions(cellules, 0, 21);
}

TEST_F(ImprEtiqLectureTest, TheReceptionRunReadsBackOnItsOwnGrid) {
    SAUTE_SANS_OUTILS();
    article(QStringLiteral("REC-7"), {{"LIEU", "R2"}});
    // Positions the article table on REC-7; all 21 cells are then expected to carry that article
    // and its location.
    ASSERT_TRUE(data().TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {QStringLiteral("REC-7")}));
    const report::PagesEtat pages =
        etiquettes::ImprimeEtiquettesArrivage(data(), options(), 1, 1, 21, QStringLiteral("Fragile"));
    ASSERT_EQ(pages.pages.size(), 1u);
    QString erreur;
    ASSERT_TRUE(report::exportePdf(pages, fichier(QStringLiteral("arrivage.pdf")), &erreur))
        << erreur.toStdString();
    const auto cellules = litFeuille(rendu(fichier(QStringLiteral("arrivage.pdf")), 1, folders.root.path()),
                                     etiquettes::kGrilleArrivage, folders.root.path());
    for (int k = 0; k < 21; ++k) {
        EXPECT_EQ(cellules[static_cast<size_t>(k)].code, QStringLiteral("REC-7")) << "cell " << k;
        EXPECT_EQ(cellules[static_cast<size_t>(k)].lieu, QStringLiteral("R2")) << "cell " << k;
    }
    verifiePositions(cellules, 0, 21);
}

TEST_F(ImprEtiqLectureTest, TheCommandLinePrintsTheLabelsOfTheDialogFromTheStartCell) {
    SAUTE_SANS_OUTILS();
    QStringList codes;
    for (int i = 1; i <= 11; ++i) {
        codes << QStringLiteral("CLI-%1").arg(i);
        article(codes.back(), {{"LIEU", QStringLiteral("L%1").arg(i)}});
    }
    recommandation(QStringLiteral("Premier texte"));
    recommandation(QStringLiteral("Second texte"));
    settings::OptEtiq4 options;
    // Selects the second of the two recommendations registered above; the dump is then checked for
    // that text only.
    options.recommandation = 2;
    // Written into the data folder before the program starts, so the command line reads these
    // options.
    settings::ecrireOptEtiq4(folders.data, options);

    const QString pdf = fichier(QStringLiteral("cli.pdf"));
    const QString dump = fichier(QStringLiteral("cli.txt"));
    // Start at column 2, row 3 with two copies of each code, writing the PDF and a text dump of
    // the pages.
    const ProgramResult r =
        runProgram(binPath("bramvale-report"),
                   {folders.data, QStringLiteral("--etiquettes"), codes.join(','), QStringLiteral("--depart"),
                    QStringLiteral("2,3"), QStringLiteral("--nombre"), QStringLiteral("2"),
                    QStringLiteral("--pdf"), pdf, QStringLiteral("--pages"), dump});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(dump);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texte.contains(QStringLiteral("\"Second texte\""))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("Premier texte")));
    // A "page 2" line but no "page 3" line: the 22 labels take exactly two sheets.
    EXPECT_TRUE(texte.contains(QStringLiteral("page 2\n")));
    EXPECT_FALSE(texte.contains(QStringLiteral("page 3\n")));

    // 22 labels from column 2, row 3: 14 on the first sheet, 8 on the second.
    QStringList attendus;
    // Each code appears twice in a row, because the two copies of a code are printed in adjacent
    // cells.
    for (const QString& c : codes)
        attendus << c << c;
    const auto premiere =
        litFeuille(rendu(pdf, 1, folders.root.path()), etiquettes::kGrilleEtiquettes, folders.root.path());
    const auto seconde =
        litFeuille(rendu(pdf, 2, folders.root.path()), etiquettes::kGrilleEtiquettes, folders.root.path());
    QStringList lus;
    for (int k = 0; k < 21; ++k) {
        // Column 2, row 3 is cell (3 - 1) * 3 + (2 - 1) = 7, so cells 0 to 6 must have no decoded
        // code and no dark pixel on the probe row.
        if (k < 7) {
            EXPECT_TRUE(premiere[static_cast<size_t>(k)].code.isEmpty())
                << "cell " << k << " before the start";
            EXPECT_LT(premiere[static_cast<size_t>(k)].premiereBarreCode, 0)
                << "cell " << k << " before the start";
        } else {
            lus << premiere[static_cast<size_t>(k)].code;
        }
    }
    for (int k = 0; k < 8; ++k)
        lus << seconde[static_cast<size_t>(k)].code;
    EXPECT_EQ(lus, attendus);
    // The second sheet ends after its 8th label, and every later cell must stay blank.
    for (int k = 8; k < 21; ++k)
        EXPECT_TRUE(seconde[static_cast<size_t>(k)].code.isEmpty())
            << "cell " << k << " after the last label";
    verifiePositions(premiere, 7, 21);
    verifiePositions(seconde, 0, 8);
}

struct CasLigne {
    const char* nom;
    QStringList arguments; // after the folder
    const char* raison;    // part of what the program says
};

class ImprEtiqLigneCommandeTest : public EtiquettesTest, public ::testing::WithParamInterface<CasLigne> {};

TEST_P(ImprEtiqLigneCommandeTest, RefusesWithItsReasonAndWritesNothing) {
    // The 20-character code is used by CodeTropLarge. With a module of 8 it measures 86.4 mm,
    // which is more than the label allows.
    article(QStringLiteral("A"));
    article(QStringLiteral("ABCDEFGHIJ0123456789"));
    settings::OptEtiq4 options;
    options.moduleCodeBarre = 8;
    settings::ecrireOptEtiq4(folders.data, options);
    const QString pdf = folders.root.file(QStringLiteral("refus.pdf"));
    QStringList arguments{folders.data};
    for (const QString& a : GetParam().arguments)
        arguments << (a == QLatin1String("PDF") ? pdf : a);
    const ProgramResult r = runProgram(binPath("bramvale-report"), arguments);
    // Every refusal must exit non-zero, state its reason on stderr and leave no PDF behind.
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().raison))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}

// Each case's nom becomes the test name, so it has to stay a valid gtest name made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cas, ImprEtiqLigneCommandeTest,
    ::testing::Values(
        CasLigne{"CodeInconnu",
                 {"--etiquettes", "A,INCONNU", "--pdf", "PDF"},
                 "L'article \"INCONNU\" n'existe pas."},
        CasLigne{"DepartHorsFeuille",
                 {"--etiquettes", "A", "--depart", "4,1", "--pdf", "PDF"},
                 "L'étiquette horizontale de départ doit être comprise entre 1 et 3."},
        CasLigne{"DepartMalEcrit",
                 {"--etiquettes", "A", "--depart", "2", "--pdf", "PDF"},
                 "n'est pas de la forme H,V"},
        CasLigne{"NombreZero",
                 {"--etiquettes", "A", "--nombre", "0", "--pdf", "PDF"},
                 "Le nombre d'étiquettes doit être compris entre 1 et 200."},
        CasLigne{"NombreTrop",
                 {"--etiquettes", "A", "--nombre", "201", "--pdf", "PDF"},
                 "Le nombre d'étiquettes doit être compris entre 1 et 200."},
        CasLigne{"CodeTropLarge",
                 {"--etiquettes", "A,ABCDEFGHIJ0123456789", "--pdf", "PDF"},
                 "Le code \"ABCDEFGHIJ0123456789\" ne peut pas être imprimé en code à barres."},
        CasLigne{"SansSortie", {"--etiquettes", "A"}, "usage"},
        CasLigne{"SortieImpossible", {"--etiquettes", "A", "--pdf", "/dossier/absent/x.pdf"}, "x.pdf"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
