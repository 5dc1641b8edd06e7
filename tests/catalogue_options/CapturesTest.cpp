// Pictures of the five windows over the demonstration data, for a look at their layouts.
#include "catalogue/GraphiqueStock.h"
#include "catalogue/TFormImage.h"
#include "catalogue/TFormInformations.h"
#include "catalogue/TFormModifPrixStd.h"
#include "catalogue/TFormOptionsGestion.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"
#include "history/TFormAlerte.h"
#include "tests/support/Captures.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/ScriptedPresenter.h"

#include <QLinearGradient>
#include <QPainter>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using testsupport::capture;

// A picture for the article: a drill bit drawn on a light background.
QString photo(const QString& dossier) {
    // The whole 1600 by 1200 picture is first filled with a vertical gradient, light at the top
    // and darker at the bottom, so the drawing sits on a plain background.
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient fond(0, 0, 0, 1200);
    fond.setColorAt(0, QColor(235, 240, 245));
    fond.setColorAt(1, QColor(190, 200, 215));
    p.fillRect(image.rect(), fond);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 95, 105));
    // The shank is a dark rounded bar from x 180 to 700, in the band between y 520 and 680 that
    // the flutes and the point also use.
    p.drawRoundedRect(QRect(180, 520, 520, 160), 30, 30);
    p.setBrush(QColor(160, 165, 175));
    for (int i = 0; i < 7; ++i)
        p.drawPolygon(QPolygon({QPoint(700 + i * 100, 520), QPoint(780 + i * 100, 520),
                                QPoint(820 + i * 100, 680), QPoint(740 + i * 100, 680)}));
    p.drawPolygon(QPolygon({QPoint(1400, 520), QPoint(1480, 600), QPoint(1400, 680)}));
    p.end();
    const QString chemin = dossier + QStringLiteral("/foret.jpg");
    // Saved as a JPEG at quality 88 in the given folder, since the picture window shows JPEG files
    // only; the path is returned for the data module to load.
    image.save(chemin, "JPG", 88);
    return chemin;
}

using CapturesOptionsCatalogue = DemoTest;

TEST_F(CapturesOptionsCatalogue, WindowsOverTheDemoData) {
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    // The article that moved most during the year.
    std::map<QString, int> mouvements;
    for (data.TableHistorique.first(); !data.TableHistorique.eof(); data.TableHistorique.next())
        ++mouvements[data.TableHistorique.field(QStringLiteral("Code_article")).asString()];
    ASSERT_FALSE(mouvements.empty());
    const auto plus = std::max_element(mouvements.begin(), mouvements.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // The chosen article is made current before any window opens, because the windows show the
    // current article of the shared table.
    ASSERT_TRUE(data.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {plus->first}));

    {
        TFormModifPrixStd d(data);
        EXPECT_TRUE(capture(d, "TFormModifPrixStd.png"));
    }
    {
        TFormOptionsGestion d(data);
        EXPECT_TRUE(capture(d, "TFormOptionsGestion.png"));
    }
    {
        TFormInformations w(data);
        w.resize(440, 470);
        EXPECT_TRUE(capture(w, "TFormInformations.png"));
        // The chart holds twelve points, one for each month.
        EXPECT_EQ(w.graphique()->points().size(), 12u);
    }
    {
        TFormImage w(data);
        w.resize(320, 300);
        // The demonstration articles have no picture: the window is handed one.
        data.CheminImage = photo(folders.root.path());
        data.RechargeImage();
        EXPECT_TRUE(capture(w, "TFormImage.png"));
        EXPECT_FALSE(w.source().isNull());
    }
    {
        TFormAlerte f(
            {QStringLiteral("Vous avez choisi de modifier le calcul du prix HT"),
             QStringLiteral(
                 "Tous les articles vont être recalculés, sauf à partir de l'option \"Prix TTC\"")});
        EXPECT_TRUE(capture(f, "TFormAlerte.png"));
    }
    // No box went through the scripted presenter while the five windows were built and captured.
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
