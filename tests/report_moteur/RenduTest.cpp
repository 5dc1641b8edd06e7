/*
 * Tests the report renderer's outputs against a laid-out page model. The PDF test checks the file
 * through the external pdfinfo and pdftotext tools. Other tests check that a failed export creates
 * nothing, and that the CSV export orders page texts into rows and encodes them exactly. Page
 * images are checked by counting dark pixels. Texts are measured once during layout and then
 * redrawn at several resolutions to confirm the drawing fits the measured height.
 */
#include "core/report/Rendu.h"
#include "tests/report_moteur/Fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace essai_etat {
namespace {

// Runs a program and returns its standard output decoded as UTF-8. If it has not finished within
// 30 seconds, it returns an empty string, so the following contains() checks fail and print that
// empty output.
QString lance(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(30000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// 40 data rows of 10 mm each, plus a 10 mm header and footer on every page, must split over
// exactly two pages.
TEST_F(EtatTest, LePdfContientLesTextesDesPages) {
    // arg(i, 2, 10, '0') pads to two digits, so the rows read R01 to R39, then the accented last
    // row.
    for (int i = 1; i <= 39; ++i)
        ajouteLigne(1, QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')));
    ajouteLigne(1, QStringLiteral("Crème brûlée"));
    relit();
    const Modele m = modele({
        bande(TypeBande::EntetePage, 10, {texte(0, 0, 100, 6, QStringLiteral("Liste des références"))}),
        bande(TypeBande::Donnees, 10, {texte(0, 0, 60, 6, QStringLiteral("[Lignes.\"Reference\"]"))},
              QStringLiteral("Lignes")),
        bande(TypeBande::PiedPage, 10, {texte(0, 2, 100, 6, QStringLiteral("Page [PAGE#] / [TOTALPAGES]"))}),
    });
    const PagesEtat e = construit(m, source);
    ASSERT_EQ(e.pages.size(), 2u);

    // A file already exists at the target with other content, so the export has to replace it
    // rather than fail or append.
    const QString chemin = dossiers.root.file(QStringLiteral("liste.pdf"));
    QFile ancien(chemin);
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ancien");
    ancien.close();
    QString erreur;
    ASSERT_TRUE(exportePdf(e, chemin, &erreur)) << erreur.toStdString();

    const QString info = lance(QStringLiteral("pdfinfo"), {chemin});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Essai\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Bramvale\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();

    // With "-" as the output, pdftotext writes to standard output and separates pages with a form
    // feed.
    const QString texte =
        lance(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), chemin, QStringLiteral("-")});
    const QStringList pages = texte.split(QLatin1Char('\f'));
    // The split can yield a trailing chunk after the last form feed, hence at least two pieces
    // rather than exactly two.
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Liste des références"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 / 2").arg(p + 1))) << p;
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("R01")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("R39")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Crème brûlée")));
    // Nothing left beside it.
    EXPECT_EQ(QDir(dossiers.root.path()).entryList(QDir::Files), QStringList{QStringLiteral("liste.pdf")});
}

TEST(Rendu, UnDossierInaccessibleNeLaisseRien) {
    PagesEtat e;
    e.pages.push_back(Page{QSizeF(210, 297), {}});
    TempDir d;
    // The parent directory "absent" does not exist, so neither exporter can open the file.
    const QString chemin = d.file(QStringLiteral("absent/sortie"));
    for (auto exporte : {&exportePdf, &exporteCsv}) {
        QString erreur;
        EXPECT_FALSE(exporte(e, chemin, &erreur));
        EXPECT_TRUE(erreur.startsWith(QStringLiteral("Impossible d'écrire le fichier \"")))
            << erreur.toStdString();
        EXPECT_FALSE(QFileInfo::exists(chemin));
    }
    // The temporary directory must stay empty, so neither export created the missing directory or
    // left a partial file.
    EXPECT_TRUE(QDir(d.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A page model built by hand: what the CSV writes depends only on where the texts are.
PagesEtat pagesCsv() {
    PagesEtat e;
    // Registers a default style in the page set and gets back the int each PrimTexte refers to.
    const int s = e.style(StyleTexte{});
    Page p1{QSizeF(210, 297), {}};
    // Cells of one row are a fraction of a millimetre apart; the row below is 5 mm down.
    p1.primitives.push_back(PrimTexte{QRectF(100, 20.6, 30, 5), QStringLiteral("Prix, TTC"), s});
    p1.primitives.push_back(PrimTexte{QRectF(10, 20, 30, 5), QStringLiteral("Désignation"), s});
    // A frame carries no text and must not appear in the CSV.
    p1.primitives.push_back(
        PrimCadre{QRectF(0, 0, 10, 10), 0, 0.2, QColor(Qt::black), QColor(), BordureTout});
    p1.primitives.push_back(PrimTexte{QRectF(10, 25, 30, 5), QStringLiteral("Vis \"6\""), s});
    p1.primitives.push_back(
        PrimTexte{QRectF(100, 25, 30, 5), QStringLiteral("1") + QChar(0x202F) + QStringLiteral("234,50"), s});
    // At y 25.2 it joins the row at y 25, and at x 50 it falls between the x 10 and x 100 cells.
    p1.primitives.push_back(PrimTexte{QRectF(50, 25.2, 30, 5), QStringLiteral("deux\nlignes"), s});
    // A whitespace-only text produces no row: page 0 yields only two rows.
    p1.primitives.push_back(PrimTexte{QRectF(50, 40, 30, 5), QStringLiteral("  "), s});
    Page p2{QSizeF(210, 297), {}};
    p2.primitives.push_back(PrimTexte{QRectF(10, 10, 30, 5), QStringLiteral("Total"), s});
    e.pages = {p1, p2};
    return e;
}

TEST(Rendu, LesLignesDeTexteSontRangeesDeHautEnBasPuisDeGaucheADroite) {
    const PagesEtat e = pagesCsv();
    EXPECT_EQ(e.lignesTexte(0), (std::vector<QStringList>{{"Désignation", "Prix, TTC"},
                                                          {"Vis \"6\"", "deux\nlignes",
                                                           QStringLiteral("1") + QChar(0x202F) + "234,50"}}));
    EXPECT_EQ(e.lignesTexte(1), (std::vector<QStringList>{{"Total"}}));
    // A page index past the last page gives an empty result rather than an error.
    EXPECT_TRUE(e.lignesTexte(2).empty());
}

TEST(Rendu, LeCsvEstEnCp1252AvecGuillemetsEtFinsDeLigneWindows) {
    TempDir d;
    const QString chemin = d.file(QStringLiteral("export.csv"));
    QString erreur;
    ASSERT_TRUE(exporteCsv(pagesCsv(), chemin, &erreur)) << erreur.toStdString();
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // é becomes byte E9 and U+202F becomes A0. Fields holding a comma, a quote or a newline are
    // quoted, with inner quotes doubled. The embedded newline stays a bare LF, while rows end in
    // CRLF. Page 2's row follows page 1's directly.
    const QByteArray attendu = QByteArray("D\xE9signation,\"Prix, TTC\"\r\n"
                                          "\"Vis \"\"6\"\"\",\"deux\nlignes\",\"1\xA0"
                                          "234,50\"\r\n"
                                          "Total\r\n");
    // The decimal comma quotes the amount too.
    EXPECT_EQ(f.readAll(), attendu);
}

// Counts pixels darker than mid grey in a zone. QRect right() and bottom() are inclusive, and the
// zone is clamped to the image so out-of-range zones count nothing.
int sombres(const QImage& image, const QRect& zone) {
    int n = 0;
    for (int y = std::max(zone.top(), 0); y <= std::min(zone.bottom(), image.height() - 1); ++y)
        for (int x = std::max(zone.left(), 0); x <= std::min(zone.right(), image.width() - 1); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

TEST(Rendu, LImageDeLaPageDessineFondsEtTextesDansLeurCadre) {
    PagesEtat e;
    StyleTexte grand;
    grand.police.taille = 14;
    grand.retour = false;
    const int s = e.style(grand);
    Page p{QSizeF(210, 297), {}};
    p.primitives.push_back(
        PrimCadre{QRectF(10, 10, 20, 10), 2, 0.5, QColor(Qt::black), QColor(Qt::red), BordureTout});
    p.primitives.push_back(PrimTexte{QRectF(50, 10, 10, 8), QStringLiteral("MMMMMMMMMMMMMMMMMMMM"), s});
    p.primitives.push_back(PrimTrait{QLineF(10, 50, 100, 50), 1, QColor(Qt::black)});
    e.pages.push_back(p);

    // At 100 dpi, A4 is 210 × 100 / 25.4 = 826.8 → 827 by 297 × 100 / 25.4 = 1169.3 → 1169 pixels.
    const QImage image = imagePage(e, 0, 100);
    const double k = 100 / 25.4;
    ASSERT_EQ(image.size(), QSize(827, 1169));
    // The frame's centre at (20, 15) mm shows its red fill; the page corner stays white.
    EXPECT_EQ(image.pixel(qRound(20 * k), qRound(15 * k)), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    // The text fills its box and is cut at its right edge.
    const QRect texte(qRound(50 * k), qRound(10 * k), qRound(10 * k), qRound(8 * k));
    // Twenty M at 14 points are far wider than 10 mm, so the box fills with ink.
    EXPECT_GT(sombres(image, texte), 50);
    // No ink starts from 2 px past the box's right edge across 40 mm, so the text is clipped to
    // its box.
    EXPECT_EQ(sombres(image, QRect(texte.right() + 2, texte.top(), qRound(40 * k), texte.height())), 0);
    // A 1 mm line is about 4 pixels thick at 100 dpi.
    const int x = qRound(50 * k);
    int epaisseur = 0;
    // Scans the column at x = 50 mm from 45 to 55 mm, crossing the line at y = 50 mm: 1 mm × 100 /
    // 25.4 ≈ 3.9 pixels.
    for (int y = qRound(45 * k); y < qRound(55 * k); ++y)
        if (qGray(image.pixel(x, y)) < 128) ++epaisseur;
    EXPECT_NEAR(epaisseur, 4, 1);
    // Page 1 does not exist, so a null image is returned.
    EXPECT_TRUE(imagePage(e, 1, 100).isNull());
}

// The layout measures stretched texts at one resolution; the drawing at any resolution must
// then need no more room than measured, nor much less.
class MesureTest : public EtatTest, public ::testing::WithParamInterface<int> {};

TEST_P(MesureTest, LeTexteDessineTientDansLaHauteurMesuree) {
    Objet o =
        texte(0, 0, 45, 5,
              QStringLiteral("Un texte assez long pour passer sur plusieurs lignes dans une colonne étroite, "
                             "avec des mots de longueurs diverses et une fin reconnaissable"));
    // The object and its band are both allowed to stretch, so the 5 mm box grows to the measured
    // text height, which must exceed 15 mm.
    o.etire = true;
    Bande titre = bande(TypeBande::Titre, 5, {o});
    titre.etire = true;
    PagesEtat e = construit(modele({titre}), source);
    ASSERT_EQ(e.pages.size(), 1u);
    const auto& t = std::get<PrimTexte>(e.pages[0].primitives.at(0));
    const double hauteur = t.rect.height();
    ASSERT_GT(hauteur, 15);
    // Drawn again in a box far taller than measured: the ink must stop inside the measured
    // height, and reach its last line.
    auto& libre = std::get<PrimTexte>(e.pages[0].primitives[0]);
    // Enlarging the box by 60 mm removes clipping, so any overflow past the measured height would
    // show as ink.
    libre.rect.setHeight(hauteur + 60);
    const int dpi = GetParam();
    const double k = dpi / 25.4;
    const QImage image = imagePage(e, 0, dpi);
    int basEncre = -1;
    // Scanning starts 10 mm down and 10 mm in, where the test expects the title band's origin.
    // basEncre keeps the last row with any ink.
    for (int y = qRound(10 * k); y < qRound((10 + hauteur + 60) * k); ++y)
        if (sombres(image, QRect(qRound(10 * k), y, qRound(45 * k), 1)) > 0) basEncre = y;
    ASSERT_GT(basEncre, 0);
    const double basMm = basEncre / k - 10;
    // One line of 10-point text with 1.2 spacing: 10 × 25.4 / 72 × 1.2 ≈ 4.23 mm.
    const double ligneMm = 10 * 25.4 / 72 * 1.2;
    // The ink may pass the measured height by only 0.3 mm, yet must end less than one line above
    // it, so the last line was drawn.
    EXPECT_LE(basMm, hauteur + 0.3);
    EXPECT_GE(basMm, hauteur - ligneMm);
}

// Runs the measurement check at 72, 150, 300 and 600 dpi, naming each case like "300dpi".
INSTANTIATE_TEST_SUITE_P(Resolutions, MesureTest, ::testing::Values(72, 150, 300, 600),
                         [](const ::testing::TestParamInfo<int>& cas) {
                             return std::to_string(cas.param) + "dpi";
                         });

} // namespace
} // namespace essai_etat
