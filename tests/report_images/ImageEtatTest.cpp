/*
 * Tests the report image holder: files whose size is read up front and whose pixels are decoded on
 * demand into a process-wide cache of at most kCache pictures, evicting the least recently drawn.
 * Because the cache is shared by every test in the process, the fixture first fills it with kCache
 * fresh files. It then controls which picture is oldest through the order of image() calls.
 * Rewriting a file while restoring its modification time exposes whether a picture was served from
 * the cache or decoded again.
 */
#include "tests/report_images/Fixtures.h"
#include "tests/support/TempDir.h"

#include "core/report/ImageEtat.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace fixtures;
using report::ImageEtat;

namespace {

// A colour per picture, far enough apart to tell any two of them apart after compression.
QColor teinte(int i) {
    // Hues step by 37 degrees round the colour wheel at full saturation and value 200.
    return QColor::fromHsv((i * 37) % 360, 255, 200);
}

// Each channel may differ by 12 units, the leeway JPEG compression needs at quality 95.
bool proche(QRgb lue, QColor attendue) {
    return std::abs(qRed(lue) - attendue.red()) <= 12 && std::abs(qGreen(lue) - attendue.green()) <= 12 &&
           std::abs(qBlue(lue) - attendue.blue()) <= 12;
}

TEST(ImageEtat, ManyPicturesKeepTheCacheSmallAndComeBackRight) {
    TempDir dossier;
    constexpr int kImages = 20;
    std::vector<std::shared_ptr<const ImageEtat>> images;
    for (int i = 0; i < kImages; ++i) {
        const QString chemin = dossier.file(QStringLiteral("img%1.jpg").arg(i));
        // Widths 30 to 49 make each picture's size unique, so a mix-up between entries shows in
        // the size check.
        ASSERT_TRUE(ecrit(chemin, jpegCouleur(QSize(30 + i, 20), teinte(i), teinte(i))));
        images.push_back(ImageEtat::depuisFichier(chemin));
        EXPECT_EQ(images.back()->taille(), QSize(30 + i, 20));
        EXPECT_EQ(images.back()->description(), chemin);
    }
    // Twice through the list, then backwards: each time decoded again or found in the cache.
    for (int tour = 0; tour < 3; ++tour) {
        for (int n = 0; n < kImages; ++n) {
            const int i = tour == 2 ? kImages - 1 - n : n;
            const QImage image = images[std::size_t(i)]->image();
            ASSERT_FALSE(image.isNull()) << i;
            EXPECT_EQ(image.size(), QSize(30 + i, 20)) << i;
            EXPECT_TRUE(proche(image.pixel(10, 10), teinte(i))) << i;
            // The count stays within the cache limit whatever the drawing order, and is never zero
            // once something has been drawn.
            EXPECT_LE(ImageEtat::imagesDecodees(), ImageEtat::kCache);
            EXPECT_GE(ImageEtat::imagesDecodees(), 1);
        }
    }
    // Twenty pictures drawn three times leave the cache full, which requires kCache to be at most
    // 20.
    EXPECT_EQ(ImageEtat::imagesDecodees(), ImageEtat::kCache);
}

TEST(ImageEtat, FileRewrittenOnDiskIsDecodedAgain) {
    TempDir dossier;
    const QString chemin = dossier.file(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(ecrit(chemin, jpegCouleur(QSize(24, 24), Qt::red, Qt::red)));
    const auto avant = ImageEtat::depuisFichier(chemin);
    EXPECT_TRUE(proche(avant->image().pixel(12, 12), Qt::red));

    ASSERT_TRUE(ecrit(chemin, jpegCouleur(QSize(24, 24), Qt::blue, Qt::blue)));
    {
        // A later modification time, whatever the file system's clock resolution.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is set through the open file one minute ahead, so the new content must be
        // noticed through a later modification time.
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(proche(ImageEtat::depuisFichier(chemin)->image().pixel(12, 12), Qt::blue));
}

TEST(ImageEtat, UnreadableFileGivesNoPicture) {
    TempDir dossier;
    const QString texte = dossier.file(QStringLiteral("faux.jpg"));
    ASSERT_TRUE(ecrit(texte, QByteArray("pas une image")));
    // A file that is not an image and a missing file both yield an object with a null image and an
    // empty size. It is never a null pointer, since it is dereferenced directly.
    for (const QString& chemin : {texte, dossier.file(QStringLiteral("absent.jpg"))}) {
        const auto image = ImageEtat::depuisFichier(chemin);
        EXPECT_TRUE(image->image().isNull()) << chemin.toStdString();
        EXPECT_TRUE(image->taille().isEmpty()) << chemin.toStdString();
        EXPECT_EQ(image->description(), chemin);
    }
}

// Rewrites a file but gives it back its modification time: the cache cannot tell, so a
// picture still held there keeps its old colours while one pushed out is decoded anew.
void remplaceSansDater(const QString& chemin, const QByteArray& contenu) {
    const QDateTime date = QFileInfo(chemin).lastModified();
    ASSERT_TRUE(ecrit(chemin, contenu));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
}

// SetUp creates kCache + 1 files but draws only the first kCache. File kCache has its size read
// but is not decoded, leaving it ready to evict the oldest entry.
class CacheImages : public ::testing::Test {
protected:
    // kCache files, all decoded once, file 0 the least recently drawn.
    void SetUp() override {
        // Drawing 0 to kCache-1 in order also pushes out anything earlier tests left in the shared
        // cache.
        for (int i = 0; i < ImageEtat::kCache + 1; ++i) {
            chemins_.push_back(dossier_.file(QStringLiteral("c%1.jpg").arg(i)));
            ASSERT_TRUE(ecrit(chemins_.back(), jpegCouleur(QSize(8, 8), teinte(i), teinte(i))));
            images_.push_back(ImageEtat::depuisFichier(chemins_.back()));
        }
        for (int i = 0; i < ImageEtat::kCache; ++i)
            ASSERT_FALSE(images_[std::size_t(i)]->image().isNull());
        ASSERT_EQ(ImageEtat::imagesDecodees(), ImageEtat::kCache);
    }
    // True when the picture comes back white, meaning it was decoded from the rewritten file.
    bool dessineEnBlanc(int i) { return proche(images_[std::size_t(i)]->image().pixel(4, 4), Qt::white); }

    TempDir dossier_;
    std::vector<QString> chemins_;
    std::vector<std::shared_ptr<const ImageEtat>> images_;
};

TEST_F(CacheImages, LeastRecentlyDrawnPictureLeavesFirst) {
    ASSERT_FALSE(images_[0]->image().isNull()); // 0 drawn again: 1 is now the oldest
    ASSERT_FALSE(images_[std::size_t(ImageEtat::kCache)]->image().isNull()); // pushes 1 out
    EXPECT_EQ(ImageEtat::imagesDecodees(), ImageEtat::kCache);

    const QByteArray blanc = jpegCouleur(QSize(8, 8), Qt::white, Qt::white);
    // Both files get white content with their old dates. Only the one evicted from the cache, file
    // 1, shows the change.
    remplaceSansDater(chemins_[0], blanc);
    remplaceSansDater(chemins_[1], blanc);
    EXPECT_FALSE(dessineEnBlanc(0)) << "still in the cache";
    EXPECT_TRUE(dessineEnBlanc(1)) << "decoded again";
}

TEST_F(CacheImages, PictureInMemoryStaysOutOfIt) {
    QImage propre(7, 5, QImage::Format_RGB32);
    propre.fill(Qt::green);
    const auto image = ImageEtat::depuisImage(propre, QStringLiteral("logo du modèle"));
    EXPECT_EQ(image->image(), propre);
    EXPECT_EQ(image->taille(), QSize(7, 5));
    EXPECT_EQ(image->description(), QStringLiteral("logo du modèle"));

    // Had it entered the cache, it would have pushed file 0 out.
    remplaceSansDater(chemins_[0], jpegCouleur(QSize(8, 8), Qt::white, Qt::white));
    // File 0 is the least recently drawn after SetUp, so it would be the one evicted if the
    // in-memory picture took a slot.
    EXPECT_FALSE(dessineEnBlanc(0));
}

} // namespace
