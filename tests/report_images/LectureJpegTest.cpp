/*
 * Tests the JPEG reader: tailleJpeg reads the frame header only, and lisJpeg decodes to an opaque
 * RGB32 image. Grayscale and CMYK files are converted to RGB. Valid fixtures are built in memory
 * and then altered: cut short, given a false size, padded with comments, or made huge on disk.
 * Each refused file must fail in both functions with a message that holds a reason fragment and
 * the file's name.
 */
#include "tests/report_images/Fixtures.h"
#include "tests/support/TempDir.h"

#include "core/images/LectureJpeg.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace fixtures;

namespace {

// Colour channels within a few units: JPEG is lossy.
::testing::AssertionResult couleurProche(QRgb lue, QColor attendue, int ecart = 12) {
    // Returns an assertion result, so a failure prints the colour read and the colour expected.
    if (std::abs(qRed(lue) - attendue.red()) <= ecart && std::abs(qGreen(lue) - attendue.green()) <= ecart &&
        std::abs(qBlue(lue) - attendue.blue()) <= ecart)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "lu (" << qRed(lue) << ", " << qGreen(lue) << ", " << qBlue(lue) << "), attendu ("
           << attendue.red() << ", " << attendue.green() << ", " << attendue.blue() << ")";
}

TEST(LectureJpeg, ColourPictureHasItsSizeAndColoursInPlace) {
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(ecrit(chemin, jpegCouleur(QSize(64, 48), QColor(200, 40, 30), QColor(20, 60, 210))));

    QString erreur;
    const auto taille = images::tailleJpeg(chemin, &erreur);
    ASSERT_TRUE(taille) << erreur.toStdString();
    EXPECT_EQ(*taille, QSize(64, 48));

    const auto image = images::lisJpeg(chemin, &erreur);
    ASSERT_TRUE(image) << erreur.toStdString();
    EXPECT_EQ(image->size(), QSize(64, 48));
    EXPECT_EQ(image->format(), QImage::Format_RGB32);
    EXPECT_TRUE(couleurProche(image->pixel(10, 24), QColor(200, 40, 30)));
    // Columns 10 and 54 of 64 are well inside the left and right halves of the 32-column split.
    EXPECT_TRUE(couleurProche(image->pixel(54, 24), QColor(20, 60, 210)));
    EXPECT_EQ(qAlpha(image->pixel(0, 0)), 255);
}

TEST(LectureJpeg, GrayscalePictureBecomesGrayRgb) {
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("gris.jpg"));
    const QByteArray jpeg = jpegGris(QSize(33, 17), 128);
    const qsizetype sof = positionSof(jpeg);
    ASSERT_GE(sof, 0);
    // Byte 9 after the marker is the component count: marker 2, length 2, precision 1, height 2
    // and width 2 bytes come before it.
    ASSERT_EQ(jpeg[sof + 9], 1) << "the fixture should have one component";
    ASSERT_TRUE(ecrit(chemin, jpeg));

    QString erreur;
    const auto image = images::lisJpeg(chemin, &erreur);
    ASSERT_TRUE(image) << erreur.toStdString();
    EXPECT_EQ(image->size(), QSize(33, 17));
    // A flat gray survives compression almost exactly, so only 3 units of leeway are allowed here.
    EXPECT_TRUE(couleurProche(image->pixel(16, 8), QColor(128, 128, 128), 3));
    EXPECT_EQ(qAlpha(image->pixel(32, 16)), 255);
}

TEST(LectureJpeg, CmykPictureIsConvertedToRgb) {
    struct Cas {
        int c, m, j, k; // as stored, Adobe-inverted
        QColor attendue;
    };
    // The expected colours fit R = C × K / 255 on stored values and likewise for G and B. For
    // example, C 255 and K 128 give 128.
    const Cas cas[] = {
        {255, 0, 0, 255, QColor(255, 0, 0)},         // magenta and yellow ink: red
        {0, 255, 255, 255, QColor(0, 255, 255)},     // cyan ink
        {255, 255, 255, 128, QColor(128, 128, 128)}, // half black
    };
    TempDir dossier;
    for (const Cas& c : cas) {
        // The same path is reused; ecrit truncates it, so each case reads only its own bytes.
        const QString chemin = dossier.file(QStringLiteral("cmjn.jpg"));
        ASSERT_TRUE(ecrit(chemin, jpegCmjn(QSize(16, 16), c.c, c.m, c.j, c.k)));
        QString erreur;
        const auto image = images::lisJpeg(chemin, &erreur);
        ASSERT_TRUE(image) << erreur.toStdString();
        EXPECT_EQ(image->size(), QSize(16, 16));
        EXPECT_TRUE(couleurProche(image->pixel(8, 8), c.attendue))
            << c.c << " " << c.m << " " << c.j << " " << c.k;
        EXPECT_EQ(qAlpha(image->pixel(8, 8)), 255);
    }
}

TEST(LectureJpeg, HeaderBeyondTheFirstBytesIsStillFound) {
    // 180 kB of comments before the frame header: more than a first read of the file holds.
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("commentaires.jpg"));
    // avecCommentaires rounds up to whole 60000-byte segments, so 180000 puts exactly three before
    // the frame header.
    ASSERT_TRUE(ecrit(chemin, avecCommentaires(jpegCouleur(QSize(40, 30), Qt::red, Qt::red), 180000)));
    QString erreur;
    const auto taille = images::tailleJpeg(chemin, &erreur);
    ASSERT_TRUE(taille) << erreur.toStdString();
    EXPECT_EQ(*taille, QSize(40, 30));
    const auto image = images::lisJpeg(chemin, &erreur);
    ASSERT_TRUE(image) << erreur.toStdString();
    EXPECT_TRUE(couleurProche(image->pixel(20, 15), Qt::red));
}

TEST(LectureJpeg, BodyCutShortNeverCrashes) {
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("coupee.jpg"));
    const QByteArray complet = jpegCouleur(QSize(200, 150), Qt::green, Qt::blue);
    // Half the bytes keep the header intact, so the size is still read while the picture data ends
    // early.
    ASSERT_TRUE(ecrit(chemin, complet.left(complet.size() / 2)));

    QString erreur;
    const auto taille = images::tailleJpeg(chemin, &erreur);
    ASSERT_TRUE(taille) << erreur.toStdString();
    EXPECT_EQ(*taille, QSize(200, 150));
    // libjpeg may pad the missing rows; then the picture keeps its size, else a reason is given.
    const auto image = images::lisJpeg(chemin, &erreur);
    if (image)
        EXPECT_EQ(image->size(), QSize(200, 150));
    else
        EXPECT_FALSE(erreur.isEmpty());
}

struct MauvaisFichier {
    const char* nom;
    // Writes the file into the folder and gives its path.
    QString (*prepare)(const TempDir&);
    const char* raison; // a fragment of the reason
};

QByteArray jpegValide() {
    return jpegCouleur(QSize(64, 48), Qt::gray, Qt::gray);
}

QString ecritDans(const TempDir& d, const char* nom, const QByteArray& contenu) {
    const QString chemin = d.file(QString::fromLatin1(nom));
    // Returns an empty path on a write failure, which the test reports as a fixture not written.
    return ecrit(chemin, contenu) ? chemin : QString();
}

QString fichierGeant(const TempDir& d) {
    // Sparse: the size is announced without the bytes being written.
    const QString chemin = d.file(QStringLiteral("geant.jpg"));
    QFile f(chemin);
    // Resizing past kTailleFichierMax after a valid JPEG means only the file's size, not its
    // content, can cause the refusal.
    if (!f.open(QIODevice::WriteOnly) || f.write(jpegValide()) < 0 ||
        !f.resize(images::kTailleFichierMax + 1))
        return {};
    return chemin;
}

const MauvaisFichier kMauvaisFichiers[] = {
    {"Absent", [](const TempDir& d) { return d.file(QStringLiteral("absent.jpg")); }, "introuvable"},
    {"Vide", [](const TempDir& d) { return ecritDans(d, "vide.jpg", QByteArray()); }, "vide"},
    {"Texte",
     [](const TempDir& d) { return ecritDans(d, "texte.jpg", QByteArray("Ceci n'est pas une image.\n")); },
     "n'est pas une image JPEG"},
    {"Png",
     [](const TempDir& d) {
         QImage image(20, 20, QImage::Format_RGB32);
         image.fill(Qt::red);
         const QString chemin = d.file(QStringLiteral("png.jpg"));
         return image.save(chemin, "PNG") ? chemin : QString();
     },
     "n'est pas une image JPEG"},
    {"Tronque100Octets", [](const TempDir& d) { return ecritDans(d, "tronque.jpg", jpegValide().left(100)); },
     "endommagée"},
    {"SoixanteMilleDeCote",
     [](const TempDir& d) { return ecritDans(d, "immense.jpg", avecDimensions(jpegValide(), 60000, 60000)); },
     "trop grande"},
    {"TropVolumineux", fichierGeant, "trop volumineux"},
};

class LectureJpegRefus : public ::testing::TestWithParam<MauvaisFichier> {};

TEST_P(LectureJpegRefus, RefusedWithAReason) {
    TempDir dossier;
    const QString chemin = GetParam().prepare(dossier);
    ASSERT_FALSE(chemin.isEmpty()) << "fixture not written";
    // The last path segment is the bare file name, which every message must include.
    const QString nom = chemin.section(QLatin1Char('/'), -1);

    QString erreur;
    EXPECT_FALSE(images::tailleJpeg(chemin, &erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(GetParam().raison))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(nom)) << erreur.toStdString();

    erreur.clear();
    EXPECT_FALSE(images::lisJpeg(chemin, &erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(GetParam().raison))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(nom)) << erreur.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fichiers, LectureJpegRefus, ::testing::ValuesIn(kMauvaisFichiers),
                         [](const auto& cas) { return std::string(cas.param.nom); });

} // namespace
