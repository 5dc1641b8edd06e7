/*
 * Tests the Code 128 set B encoder and its painter from the outside. `code128B` gives bar and
 * space widths in modules, or fails with a message. `dessine` paints them in millimetre
 * coordinates into a zone, with the text optionally underneath. The helpers render onto a white
 * sheet at 12 pixels per millimetre and count dark pixels, so the tests can check placement and
 * quiet zones. The last suite saves a rendering as PNG and reads it back with the zbarimg scanner
 * when that program is installed.
 */
#include "tests/support/TempDir.h"

#include "core/report/CodeBarre.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// 12 pixels per millimetre times 25.4 mm per inch gives 304.8 dots per inch.
constexpr double kPixelsParMm = 12; // about 300 dpi

// Draws the symbol as the report engine does: painter coordinates in millimetres.
QImage rendu(const QString& texte, QSizeF feuille, QRectF zone, bool lisible) {
    // The sheet size is given in millimetres, so an 80 x 30 mm sheet becomes 960 x 360 pixels.
    QImage image(qRound(feuille.width() * kPixelsParMm), qRound(feuille.height() * kPixelsParMm),
                 QImage::Format_RGB32);
    // 12 pixels per millimetre is 12000 per metre, which stores the resolution in the PNG written
    // for the scanner.
    image.setDotsPerMeterX(qRound(kPixelsParMm * 1000));
    image.setDotsPerMeterY(qRound(kPixelsParMm * 1000));
    image.fill(Qt::white);
    QPainter p(&image);
    // Antialiasing leaves grey pixels on bar edges, and fonce sorts them by a mid-grey threshold.
    p.setRenderHint(QPainter::Antialiasing);
    // After scaling, one painter unit is one millimetre, so the zone and font sizes below are in
    // millimetres.
    p.scale(kPixelsParMm, kPixelsParMm);
    QFont police(QStringLiteral("DejaVu Sans"));
    // In the scaled painter, 3 units is 3 mm, which is 36 image pixels tall.
    police.setPixelSize(3); // 3 mm
    codebarre::dessine(p, zone, texte, lisible, police);
    return image;
}

// Pixels with a grey level below 128 of 255 count as ink, so half-covered antialiased edges go
// either way.
bool fonce(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The rectangle's bounds are inclusive, as QRect's bottom() and right() are, so every pixel of the
// rectangle is counted once.
int pixelsFonces(const QImage& image, const QRect& zone) {
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += fonce(image.pixel(x, y));
    return n;
}

// One row as a dark/light pattern, so two rows can be compared to see if bars cross both.
QVector<bool> rangee(const QImage& image, int y) {
    QVector<bool> r;
    for (int x = 0; x < image.width(); ++x)
        r.push_back(fonce(image.pixel(x, y)));
    return r;
}

// For "a", n is 1, so the widths hold 6 × 3 + 7 = 25 runs. For sixty tildes they hold 6 × 62 + 7 =
// 379 runs.
TEST(CodeBarre, SymbolIsStartBDataCheckAndStop) {
    for (const QString& texte :
         {QStringLiteral("a"), QStringLiteral("ART-0001"), QString(60, QLatin1Char('~'))}) {
        QString erreur;
        const auto largeurs = codebarre::code128B(texte, &erreur);
        ASSERT_TRUE(largeurs) << erreur.toStdString();
        const auto n = std::size_t(texte.size());
        // Start B, one symbol per character, the check symbol (six runs of eleven modules each),
        // then the stop pattern (seven runs, thirteen modules).
        ASSERT_EQ(largeurs->size(), 6 * (n + 2) + 7);
        EXPECT_EQ(std::vector<int>(largeurs->begin(), largeurs->begin() + 6),
                  (std::vector<int>{2, 1, 1, 2, 1, 4}));
        EXPECT_EQ(std::vector<int>(largeurs->end() - 7, largeurs->end()),
                  (std::vector<int>{2, 3, 3, 1, 1, 1, 2}));
        // Symbols 0 to n+1 cover start, data and check; each must total eleven modules.
        for (std::size_t s = 0; s < n + 2; ++s) {
            const auto debut = largeurs->begin() + std::ptrdiff_t(6 * s);
            EXPECT_EQ(std::accumulate(debut, debut + 6, 0), 11) << "symbol " << s;
        }
        // Every run is between one and four modules wide, whichever symbol it belongs to.
        for (const int l : *largeurs) {
            EXPECT_GE(l, 1);
            EXPECT_LE(l, 4);
        }
    }
}

// The refused inputs are the empty string, characters outside ASCII, more than 60 characters, and
// a tab or newline that set B does not hold.
TEST(CodeBarre, TextOutsideSetBIsRefusedAndNothingDrawn) {
    const QString refuses[] = {QString(),
                               QStringLiteral("é"),
                               QStringLiteral("caf\u00e9"),
                               QString(61, QLatin1Char('A')),
                               QString(81, QLatin1Char('A')),
                               QStringLiteral("tab\tulation"),
                               QStringLiteral("prix 5 \u20ac"),
                               QStringLiteral("ligne\n")};
    for (const QString& texte : refuses) {
        QString erreur;
        EXPECT_FALSE(codebarre::code128B(texte, &erreur)) << texte.toStdString();
        EXPECT_FALSE(erreur.isEmpty()) << texte.toStdString();
        // A refused text must leave the whole sheet white, text line included, so the painter
        // checks the encoding before drawing anything.
        const QImage image = rendu(texte, QSizeF(60, 20), QRectF(0, 0, 60, 20), true);
        EXPECT_EQ(pixelsFonces(image, image.rect()), 0) << texte.toStdString();
    }
    EXPECT_TRUE(codebarre::code128B(QString(60, QLatin1Char('A')))); // the most zint encodes
    EXPECT_TRUE(codebarre::code128B(QStringLiteral(" ")));
}

TEST(CodeBarre, SymbolStaysInItsZoneWithQuietZones) {
    // Zone 60 x 20 mm at (10, 5) on an 80 x 30 mm sheet, no text under it.
    const QString texte = QStringLiteral("ART-0001");
    const QImage image = rendu(texte, QSizeF(80, 30), QRectF(10, 5, 60, 20), false);
    // The zone (10, 5, 60, 20) mm in pixels: 10 × 12 = 120, 5 × 12 = 60, 60 × 12 = 720, 20 × 12 =
    // 240.
    const QRect zone(120, 60, 720, 240);
    const int total = pixelsFonces(image, image.rect());
    EXPECT_GT(total, 0);
    EXPECT_EQ(pixelsFonces(image, zone), total) << "drawn outside its zone";

    const auto largeurs = codebarre::code128B(texte);
    ASSERT_TRUE(largeurs);
    const int modules = std::accumulate(largeurs->begin(), largeurs->end(), 0);
    // The test expects ten blank modules on each side. For "ART-0001" the symbols total 10 × 11 +
    // 13 = 123 modules, so 720 px over 143 modules puts about 50.3 px in ten modules. Flooring
    // gives 50, less one pixel of slack gives 49.
    const int marge = qFloor(10 * 720.0 / (modules + 20)) - 1;
    EXPECT_EQ(pixelsFonces(image, QRect(zone.left(), zone.top(), marge, zone.height())), 0);
    EXPECT_EQ(pixelsFonces(image, QRect(zone.right() - marge + 1, zone.top(), marge, zone.height())), 0);
    // Without text the bars take the whole height.
    EXPECT_EQ(rangee(image, zone.top()), rangee(image, zone.bottom()));
    // The row just above the zone (y = 59) stays white.
    EXPECT_EQ(pixelsFonces(image, QRect(0, zone.top() - 1, image.width(), 1)), 0);
}

TEST(CodeBarre, ReadableTextGoesUnderTheBars) {
    const QImage image = rendu(QStringLiteral("ART-0001"), QSizeF(60, 20), QRectF(0, 0, 60, 20), true);
    const int bas = image.height() - 1;
    // The bottom row is 239, and 1.5 mm (18 px) above it is row 221, which must cross the text
    // line.
    const int basTexte = bas - qRound(1.5 * kPixelsParMm);
    EXPECT_NE(rangee(image, 0), rangee(image, basTexte));
    // A band 36 px tall from row 197 must hold some ink, the text drawn under the bars.
    EXPECT_GT(pixelsFonces(image, QRect(0, basTexte - qRound(2 * kPixelsParMm), image.width(),
                                        qRound(3 * kPixelsParMm))),
              0);
    // Row 144 (12 mm down) still matches row 0, so the bars reach at least that far before the
    // text starts.
    EXPECT_EQ(rangee(image, 0), rangee(image, qRound(12 * kPixelsParMm)))
        << "bars should run down to the text";
}

// One scanner case: a name for the test, the text, and the sheet and zone width in millimetres.
struct Lecture {
    const char* nom;
    QString texte;
    double largeurMm;
};

class CodeBarreZbar : public ::testing::TestWithParam<Lecture> {};

TEST_P(CodeBarreZbar, ReadBackByAScanner) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // Without the scanner the case is skipped, not failed.
    if (zbarimg.isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const Lecture& cas = GetParam();
    TempDir dossier;
    const QString png = dossier.file(QStringLiteral("code.png"));
    const QImage image = rendu(cas.texte, QSizeF(cas.largeurMm, 20), QRectF(0, 0, cas.largeurMm, 20), true);
    ASSERT_TRUE(image.save(png, "PNG"));

    QProcess zbar;
    // --raw prints only the decoded data, so the output can be compared byte for byte after the
    // trailing newline is dropped.
    zbar.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    // The wait is bounded at 60 seconds so a stuck scanner fails the case instead of hanging the
    // run.
    ASSERT_TRUE(zbar.waitForFinished(60000));
    QByteArray lu = zbar.readAllStandardOutput();
    EXPECT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
    if (lu.endsWith('\n')) lu.chop(1);
    // Set B only holds printable ASCII, so the Latin-1 bytes of the text are the bytes the scanner
    // should print.
    EXPECT_EQ(lu, cas.texte.toLatin1());
}

// Longer texts get wider zones to keep modules readable. The 60 digits fill 62 × 11 + 13 = 695
// modules plus 20 of quiet zone in 2400 px, about 3.4 px per module.
INSTANTIATE_TEST_SUITE_P(
    Textes, CodeBarreZbar,
    ::testing::Values(Lecture{"Article", QStringLiteral("ART-0001"), 60},
                      Lecture{"Espaces", QStringLiteral("Hello World 123"), 60},
                      Lecture{"UnCaractere", QStringLiteral("a"), 60},
                      Lecture{"Minuscules", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 100},
                      Lecture{"Majuscules", QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 100},
                      Lecture{"Ponctuation", QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"), 120},
                      Lecture{"Soixante", QStringLiteral("0123456789").repeated(6), 200}),
    [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
