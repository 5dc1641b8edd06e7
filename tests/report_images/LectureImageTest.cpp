/*
 * Tests the image reader that accepts JPEG and BMP by content, whatever the file name. It also
 * checks that report images built from refused files stay empty. BMP fixtures are saved by Qt and
 * then have single header fields overwritten at their little-endian offsets to produce each kind
 * of damage. A hand-built 32-bit BMP with an alpha mask checks how transparency is flattened. Size
 * comes from the header through tailleImage and pixels through lisImage, and both must refuse a
 * bad file with the same reason.
 */
#include "tests/report_images/Fixtures.h"
#include "tests/support/TempDir.h"

#include "core/images/LectureImage.h"
#include "core/report/ImageEtat.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// A picture of two halves saved in the given format by Qt itself.
QByteArray enregistre(const QImage& image, const char* format) {
    // A failed save is not reported, and the caller gets whatever bytes were written, possibly
    // none.
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, format);
    return octets;
}

// Uses setPixelColor so the same helper fills RGB32 images and formats converted to a palette
// later.
QImage deuxMoities(QSize taille, QColor gauche, QColor droite, QImage::Format format = QImage::Format_RGB32) {
    QImage image(taille, format);
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width(); ++x)
            image.setPixelColor(x, y, x < taille.width() / 2 ? gauche : droite);
    return image;
}

QByteArray bmp(QSize taille, QColor gauche = Qt::red, QColor droite = Qt::blue) {
    return enregistre(deuxMoities(taille, gauche, droite), "BMP");
}

// The same BMP with one little-endian field of its headers replaced.
QByteArray avecChamp32(QByteArray octets, int position, qint32 valeur) {
    // The field is written in place at a byte offset, so the offset must lie inside the copy.
    qToLittleEndian<qint32>(valeur, octets.data() + position);
    return octets;
}
QByteArray avecChamp16(QByteArray octets, int position, quint16 valeur) {
    qToLittleEndian<quint16>(valeur, octets.data() + position);
    return octets;
}

TEST(LectureImage, KindIsToldByTheFirstBytes) {
    EXPECT_EQ(images::genreImage(jpegCouleur(QSize(4, 4), Qt::red, Qt::red)), images::Genre::Jpeg);
    EXPECT_EQ(images::genreImage(bmp(QSize(4, 4))), images::Genre::Bmp);
    EXPECT_EQ(images::genreImage(enregistre(deuxMoities(QSize(4, 4), Qt::red, Qt::red), "PNG")),
              images::Genre::Autre);
    // A single "B" is too short for the two-byte BMP signature, so it is not taken for a BMP.
    EXPECT_EQ(images::genreImage(QByteArray("B")), images::Genre::Autre);
    EXPECT_EQ(images::genreImage(QByteArray()), images::Genre::Autre);
}

struct CasLisible {
    const char* nom;
    const char* fichier; // the extension says nothing: the content decides
    QByteArray contenu;
    QSize taille;
};

class LectureImageLisible : public ::testing::TestWithParam<CasLisible> {};

TEST_P(LectureImageLisible, SizeFromTheHeaderAndColoursInPlace) {
    const CasLisible& cas = GetParam();
    TempDir dossier;
    const QString chemin = dossier.file(QString::fromLatin1(cas.fichier));
    ASSERT_TRUE(ecrit(chemin, cas.contenu));

    QString erreur;
    const auto taille = images::tailleImage(chemin, &erreur);
    ASSERT_TRUE(taille) << erreur.toStdString();
    EXPECT_EQ(*taille, cas.taille);
    const auto image = images::lisImage(chemin, &erreur);
    ASSERT_TRUE(image) << erreur.toStdString();
    EXPECT_EQ(image->size(), cas.taille);
    EXPECT_EQ(image->format(), QImage::Format_RGB32);
    // Samples sit one pixel in from each side on the middle row, away from the boundary where JPEG
    // blurs the two halves together.
    const QColor gauche = image->pixelColor(1, cas.taille.height() / 2);
    const QColor droite = image->pixelColor(cas.taille.width() - 2, cas.taille.height() / 2);
    // Loose bounds (above 180, below 60) accept JPEG loss and palette rounding while still telling
    // red from blue.
    EXPECT_GT(gauche.red(), 180) << cas.nom;
    EXPECT_LT(gauche.blue(), 60) << cas.nom;
    EXPECT_GT(droite.blue(), 180) << cas.nom;
    EXPECT_LT(droite.red(), 60) << cas.nom;
}

// The "NommeJpg" and "NommeBmp" cases give a misleading extension to show the content decides the
// reader.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureImageLisible,
    ::testing::Values(
        CasLisible{"Bmp24", "logo.bmp", bmp(QSize(37, 21)), QSize(37, 21)},
        CasLisible{
            "BmpPalette", "logo.bmp",
            enregistre(deuxMoities(QSize(16, 9), Qt::red, Qt::blue).convertToFormat(QImage::Format_Indexed8),
                       "BMP"),
            QSize(16, 9)},
        CasLisible{"BmpNommeJpg", "logo.jpg", bmp(QSize(20, 10)), QSize(20, 10)},
        CasLisible{"JpegNommeBmp", "logo.bmp", jpegCouleur(QSize(40, 30), Qt::red, Qt::blue), QSize(40, 30)},
        CasLisible{"Jpeg", "logo.jpeg", jpegCouleur(QSize(64, 48), Qt::red, Qt::blue), QSize(64, 48)}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Two pixels, 32 bits with an alpha mask (version 4 header): opaque red, then fully transparent.
QByteArray bmpTransparent() {
    // 14 bytes of file header, 108 of version 4 info header, then 8 bytes for two 32-bit pixels:
    // 130 in all.
    QByteArray b(14 + 108 + 8, '\0');
    b[0] = 'B';
    b[1] = 'M';
    auto pose = [&b](int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); };
    // The file size at offset 2 and the pixel data offset 14 + 108 = 122 at offset 10.
    pose(2, quint32(b.size()));
    pose(10, 14 + 108);
    pose(14, 108);
    pose(18, 2);                                 // width
    pose(22, 1);                                 // height
    qToLittleEndian<quint16>(1, b.data() + 26);  // planes
    qToLittleEndian<quint16>(32, b.data() + 28); // bits
    // Compression value 3 means the channel masks written from offset 54 give the bit layout.
    pose(30, 3);                                 // colour masks
    pose(34, 8);                                 // size of the pixels
    pose(54, 0x00FF0000);
    pose(58, 0x0000FF00);
    pose(62, 0x000000FF);
    pose(66, 0xFF000000);
    pose(70, 0x73524742); // sRGB
    const char pixels[8] = {0, 0, char(255), char(255), 0, 0, 0, 0};
    // Pixel data starts at 122, the offset stored at byte 10.
    std::copy(pixels, pixels + 8, b.begin() + 122);
    return b;
}

TEST(LectureImage, TransparentPartsOfABmpPrintWhite) {
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("alpha.bmp"));
    ASSERT_TRUE(ecrit(chemin, bmpTransparent()));
    QString erreur;
    const auto lue = images::lisImage(chemin, &erreur);
    ASSERT_TRUE(lue) << erreur.toStdString();
    EXPECT_EQ(lue->format(), QImage::Format_RGB32);
    EXPECT_EQ(lue->pixelColor(0, 0), QColor(Qt::red));
    // A fully transparent pixel comes back white, not black, so transparent parts print as blank
    // paper.
    EXPECT_EQ(lue->pixelColor(1, 0), QColor(Qt::white));
}

struct CasRefus {
    const char* nom;
    QByteArray contenu;
    const char* raison; // part of the message
};

class LectureImageRefus : public ::testing::TestWithParam<CasRefus> {};

TEST_P(LectureImageRefus, RefusedWithAReasonAndNoPictureInReports) {
    const CasRefus& cas = GetParam();
    TempDir dossier;
    // Every case is named logo.bmp, including the PNG and JPEG ones, so the message cannot come
    // from the extension.
    const QString chemin = dossier.file(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(ecrit(chemin, cas.contenu));

    QString erreur;
    EXPECT_FALSE(images::tailleImage(chemin, &erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(cas.raison))) << erreur.toStdString();
    erreur.clear();
    EXPECT_FALSE(images::lisImage(chemin, &erreur));
    EXPECT_TRUE(erreur.contains(QString::fromUtf8(cas.raison))) << erreur.toStdString();

    // Refused files still give a report image, but with no size and no pixels.
    const auto dansEtat = report::ImageEtat::depuisFichier(chemin);
    EXPECT_TRUE(dansEtat->taille().isEmpty());
    EXPECT_TRUE(dansEtat->image().isNull());
}

// A valid 30 x 20 BMP, the base copy for each header alteration below.
const QByteArray kBmp = bmp(QSize(30, 20));

// Offsets follow the BMP header: 10 pixel data offset, 18 width, 22 height, 28 bit depth and 30
// compression. A 20-byte cut keeps the file header but not the info header.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureImageRefus,
    ::testing::Values(
        CasRefus{"Png", enregistre(deuxMoities(QSize(4, 4), Qt::red, Qt::red), "PNG"),
                 "n'est ni une image JPEG ni une image BMP"},
        CasRefus{"Texte", QByteArray("Bonjour"), "n'est ni une image JPEG ni une image BMP"},
        CasRefus{"Vide", QByteArray(), "est vide"},
        CasRefus{"BmpCoupe", kBmp.left(kBmp.size() - 200), "fichier incomplet"},
        CasRefus{"BmpEnteteSeul", kBmp.left(20), "en-tête incomplet"},
        CasRefus{"BmpProfondeurInconnue", avecChamp16(kBmp, 28, 7), "en-tête incorrect"},
        CasRefus{"BmpLargeurNulle", avecChamp32(kBmp, 18, 0), "dimensions incorrectes"},
        CasRefus{"BmpGigantesque", avecChamp32(avecChamp32(kBmp, 18, 100000), 22, 100000), "trop grande"},
        CasRefus{"BmpPixelsHorsFichier", avecChamp32(kBmp, 10, kBmp.size() + 10), "fichier incomplet"},
        CasRefus{"BmpCompressionJpeg", avecChamp32(kBmp, 30, 4), "compression non prise en charge"},
        CasRefus{"JpegSansEnTete", jpegCouleur(QSize(8, 8), Qt::red, Qt::red).left(40), "JPEG"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

TEST(LectureImage, MissingFileIsNamed) {
    TempDir dossier;
    QString erreur;
    EXPECT_FALSE(images::lisImage(dossier.file(QStringLiteral("absent.bmp")), &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("introuvable"))) << erreur.toStdString();
}

TEST(ImageEtatBmp, BmpAndJpegBothDrawAtTheirOwnSize) {
    TempDir dossier;
    const QString cheminBmp = dossier.file(QStringLiteral("logo.bmp"));
    const QString cheminJpeg = dossier.file(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(ecrit(cheminBmp, bmp(QSize(120, 45))));
    ASSERT_TRUE(ecrit(cheminJpeg, jpegCouleur(QSize(90, 60), Qt::red, Qt::blue)));
    for (const auto& [chemin, taille] :
         {std::pair{cheminBmp, QSize(120, 45)}, std::pair{cheminJpeg, QSize(90, 60)}}) {
        const auto image = report::ImageEtat::depuisFichier(chemin);
        EXPECT_EQ(image->taille(), taille) << chemin.toStdString();
        const QImage lue = image->image();
        ASSERT_FALSE(lue.isNull()) << chemin.toStdString();
        EXPECT_EQ(lue.size(), taille);
        // Column 2 lies in the red left half for both sizes.
        EXPECT_GT(lue.pixelColor(2, taille.height() / 2).red(), 180);
    }
}

} // namespace
