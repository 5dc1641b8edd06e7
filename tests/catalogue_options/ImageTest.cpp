// The picture window: what it shows for each kind of file, where it draws the picture, and that
// it follows the current article.
#include "catalogue/TFormImage.h"
#include "tests/catalogue_options/CatalogueFixture.h"
#include "tests/support/Widgets.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <QtTest/QTest>

using testsupport::widget;

namespace {

// A JPEG of that size, left half red, right half blue.
QByteArray jpeg(QSize taille) {
    // The image is filled red, then every column from half the width on is painted blue: for 64
    // wide, columns 32 to 63.
    QImage image(taille, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    for (int y = 0; y < taille.height(); ++y)
        for (int x = taille.width() / 2; x < taille.width(); ++x)
            image.setPixelColor(x, y, QColor(30, 30, 200));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    // Encoded as a JPEG at quality 90 into memory through a QBuffer, so the tests can write the
    // bytes wherever they need them.
    image.save(&tampon, "JPG", 90);
    return octets;
}

// The same file with its frame header announcing another size.
QByteArray annonce(QByteArray j, int largeur, int hauteur) {
    // Looks for the first start-of-frame marker, 0xFF followed by 0xC0 to 0xC3 (the 0xFC mask).
    // Starting at 2 skips the start-of-image marker, and i + 9 < size keeps byte i + 8 inside the
    // array.
    for (qsizetype i = 2; i + 9 < j.size(); ++i)
        if (static_cast<unsigned char>(j[i]) == 0xFF &&
            (static_cast<unsigned char>(j[i + 1]) & 0xFC) == 0xC0) {
            // In that header, bytes 5 to 8 after the marker hold the height and then the width,
            // high byte first; for 20000 that gives 78 then 32.
            j[i + 5] = static_cast<char>(hauteur >> 8);
            j[i + 6] = static_cast<char>(hauteur & 0xFF);
            j[i + 7] = static_cast<char>(largeur >> 8);
            j[i + 8] = static_cast<char>(largeur & 0xFF);
            break;
        }
    return j;
}

class Image : public CatalogueTest {
protected:
    // Every test in this fixture therefore has an open data module behind *data.
    void SetUp() override { ouvre(); }

    // The file goes into the root folder, and its path is returned even if the open failed, since
    // EXPECT_TRUE only records the failure.
    QString fichier(const QString& nom, const QByteArray& contenu) {
        const QString chemin = folders.root.file(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    // The data module hands the window a picture, as it does on each move of the article table.
    static void montre(TDataModuleBramVale& d, const QString& chemin) {
        d.CheminImage = chemin;
        d.RechargeImage();
    }
    static QWidget* zone(TFormImage& w) { return widget<QWidget>(&w, QStringLiteral("Image1")); }
    static QLabel* message(TFormImage& w) { return widget<QLabel>(&w, QStringLiteral("LabelMessage")); }
    static QString taille(TFormImage& w) { return widget<QLabel>(&w, QStringLiteral("LabelTaille"))->text(); }
};

TEST(PlaceImage, ScalesToFitAndCentres) {
    struct Cas {
        const char* nom;
        QSize source, zone;
        QRect attendu;
    };
    // Worked case: 1600 x 1200 in 239 x 183 scales by the lesser ratio, 239/1600, giving 239 x
    // 179, then (183 - 179) / 2 = 2 from the top. 40 x 100 scales by 183/100 to a width of 73 and
    // sits at (239 - 73) / 2 = 83. A 2 x 2 source taken as 8 x 8 scales by 50/8 to 50 x 50 at x
    // 25.
    const Cas cas[] = {
        {"1600 x 1200 in 239 x 183", {1600, 1200}, {239, 183}, {0, 2, 239, 179}},
        {"smaller, enlarged to the width", {80, 60}, {239, 183}, {0, 2, 239, 179}},
        {"tall, enlarged to the height", {40, 100}, {239, 183}, {83, 0, 73, 183}},
        {"tiny sides taken as 8", {2, 2}, {100, 50}, {25, 0, 50, 50}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(TFormImage::placeImage(c.source, c.zone), c.attendu);
    }
}

TEST_F(Image, DrawsA1600By1200PictureIn239By179TwoPixelsFromTheTop) {
    TFormImage w(*data);
    w.show();
    // Waiting for the window to be exposed means that later paints of the area really happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // With this size the expected rectangle is the same as in the first case of PlaceImage.
    zone(w)->setFixedSize(239, 183);
    montre(*data, fichier(QStringLiteral("grand.jpg"), jpeg({1600, 1200})));
    EXPECT_TRUE(zone(w)->isVisible());
    EXPECT_FALSE(message(w)->isVisible());
    EXPECT_EQ(taille(w), QStringLiteral("Taille:1600 x 1200"));
    EXPECT_EQ(w.source().size(), QSize(1600, 1200));
    EXPECT_EQ(w.rectangleImage(), QRect(0, 2, 239, 179));
    const QImage a = w.affichage();
    ASSERT_EQ(a.size(), QSize(239, 183));
    const QColor fond = w.palette().color(QPalette::Button);
    // Rows 1 and 181 lie outside the picture's rows 2 to 180, so they show the button background.
    EXPECT_EQ(a.pixelColor(120, 1), fond);
    EXPECT_EQ(a.pixelColor(120, 181), fond);
    // Thresholds are used instead of exact colours because JPEG compression shifts the red and
    // blue slightly.
    EXPECT_GT(a.pixelColor(20, 90).red(), 150);
    EXPECT_GT(a.pixelColor(220, 90).blue(), 150);

    // Resized, the area is drawn again at its new size.
    zone(w)->setFixedSize(120, 200);
    // repaint() paints at once; at 120 x 200 the scale is 120/1600, giving 120 x 90, placed (200 -
    // 90) / 2 = 55 from the top.
    zone(w)->repaint();
    EXPECT_EQ(w.affichage().size(), QSize(120, 200));
    EXPECT_EQ(w.rectangleImage(), QRect(0, 55, 120, 90));
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(Image, AMissingFileHidesTheAreaAndKeepsTheSizeLabel) {
    TFormImage w(*data);
    w.show();
    montre(*data, fichier(QStringLiteral("petit.jpg"), jpeg({64, 48})));
    EXPECT_EQ(taille(w), QStringLiteral("Taille:64 x 48"));
    // A missing file hides the area but leaves the size label of the last picture shown, and an
    // empty path also hides it.
    montre(*data, folders.root.file(QStringLiteral("absent.jpg")));
    EXPECT_FALSE(zone(w)->isVisible());
    EXPECT_EQ(taille(w), QStringLiteral("Taille:64 x 48"));
    montre(*data, QString());
    EXPECT_FALSE(zone(w)->isVisible());
    EXPECT_TRUE(presenter.shown.empty());
}

// A picture that cannot be shown is said in the window, in a short line: never a box.
TEST_F(Image, APictureThatCannotBeShownIsSaidInTheWindow) {
    const QByteArray bon = jpeg({64, 48});
    // The damaged file keeps the first 20 bytes of a good JPEG and then has 400 filler bytes.
    QByteArray abime = bon.left(20) + QByteArray(400, '\x5A');
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QImage(16, 16, QImage::Format_RGB32).save(&b, "PNG");
    }
    struct Cas {
        const char* nom;
        QString fichier;
        QString message;
    };
    const QString illisible = QStringLiteral("Cette image ne peut pas être affichée.");
    // The files are judged by their content: a PNG named .jpg gets the same message as a damaged
    // file, and only a file with a .png name gets the JPEG-only message.
    const Cas cas[] = {
        {"damaged JPEG", fichier(QStringLiteral("abime.jpg"), abime), illisible},
        {"huge JPEG", fichier(QStringLiteral("enorme.jpg"), annonce(bon, 20000, 20000)), illisible},
        {"PNG named .jpg", fichier(QStringLiteral("faux.jpg"), png), illisible},
        {"empty file", fichier(QStringLiteral("vide.jpeg"), QByteArray()), illisible},
        {"PNG", fichier(QStringLiteral("image.png"), png),
         QStringLiteral("Seules les images JPEG sont affichées.")},
    };
    TFormImage w(*data);
    w.show();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Showing a good picture before each case, and checking that no message shows, makes sure
        // each message comes from that case alone.
        montre(*data, fichier(QStringLiteral("bon.jpg"), bon));
        ASSERT_FALSE(message(w)->isVisible());
        montre(*data, c.fichier);
        EXPECT_TRUE(zone(w)->isVisible());
        EXPECT_TRUE(message(w)->isVisible());
        EXPECT_EQ(message(w)->text(), c.message);
        // Unlike a missing file, an unreadable one clears the source, the rectangle and the size
        // label.
        EXPECT_TRUE(w.source().isNull());
        EXPECT_TRUE(w.rectangleImage().isNull());
        EXPECT_EQ(taille(w), QString());
    }
    EXPECT_TRUE(presenter.shown.empty());
}

// The data module hands the window the picture of each article the shared table moves to.
TEST_F(Image, FollowsTheCurrentArticle) {
    const QString p1 = fichier(QStringLiteral("un.jpg"), jpeg({40, 30}));
    const QString p2 = fichier(QStringLiteral("deux.jpg"), jpeg({30, 40}));
    article(QStringLiteral("A"), QStringLiteral("OUTIL"), 1.0, 2.0, {{"FichierImage", p1}});
    article(QStringLiteral("B"), QStringLiteral("OUTIL"), 1.0, 2.0, {{"FichierImage", p2}});
    article(QStringLiteral("C"), QStringLiteral("OUTIL"), 1.0, 2.0);
    // The records were written straight into the file after the data module opened, so the table
    // is refreshed before it moves to A.
    data->TableArticle.refresh();
    data->TableArticle.first();
    {
        TFormImage w(*data);
        w.show();
        EXPECT_TRUE(shell::etat().ouverte(shell::Fenetre::Image));
        EXPECT_EQ(w.fichierImage(), p1);
        EXPECT_EQ(taille(w), QStringLiteral("Taille:40 x 30"));
        data->TableArticle.next();
        EXPECT_EQ(w.fichierImage(), p2);
        EXPECT_EQ(taille(w), QStringLiteral("Taille:30 x 40"));
        data->TableArticle.next();
        // C has no picture file, so the area is hidden.
        EXPECT_FALSE(zone(w)->isVisible());
        EXPECT_EQ(widget<QPushButton>(&w, QStringLiteral("BitBtnFermer"))->toolTip(),
                  QStringLiteral("Ferme cette fenêtre"));
    }
    // Closed, it is no longer told anything.
    EXPECT_FALSE(shell::etat().ouverte(shell::Fenetre::Image));
    // After the window is destroyed the data module holds no link to it, so moving the table
    // afterwards must not reach it.
    EXPECT_FALSE(data->LienImage);
    data->TableArticle.first();
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
