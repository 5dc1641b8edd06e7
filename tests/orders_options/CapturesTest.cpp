// Pictures of the two windows over the demonstration data, inside a frame of 1280 x 800.
#include "orders/TFormOptQteCmd.h"
#include "orders/TPagesDlg.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QString dossierCaptures() {
    const QString d = QStringLiteral(BRAMVALE_SCREENSHOT_DIR);
    QDir().mkpath(d);
    return d;
}

// A company logo drawn for the occasion, saved as a BMP.
QString logo(const QString& dossier) {
    QImage image(480, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient degrade(0, 0, 160, 160);
    degrade.setColorAt(0, QColor(30, 110, 60));
    degrade.setColorAt(1, QColor(20, 60, 120));
    p.setBrush(degrade);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(16, 16, 128, 128));
    p.setPen(QPen(Qt::white, 10));
    p.drawLine(50, 110, 110, 50);
    p.setPen(QColor(20, 60, 120));
    QFont f(QStringLiteral("Liberation Sans"), 40, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(160, 30, 320, 100), Qt::AlignVCenter, QStringLiteral("OUTILLAGE"));
    p.end();
    const QString chemin = dossier + QStringLiteral("/logo.bmp");
    image.save(chemin, "BMP");
    return chemin;
}

TEST(CapturesOptionsCommande, WindowsOverTheDemoData) {
    shell::etat() = {};
    TestFolders folders(false);
    qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    demo::Contenu c;
    c.genre = demo::Contenu::Genre::Demo;
    c.aujourdhui = QDate(2026, 12, 16);
    demo::creeDossier(folders.data, c);
    settings::ecrire(folders.program, settings::opt::chemin, logo(folders.root.path()));
    settings::ecrire(folders.program, settings::opt::radioCalcul, 2);
    ScriptedPresenter presenter;
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());

    CadreEssai cadre;
    cadre.resize(1280, 800);
    cadre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cadre));
    {
        auto* fenetre = new TPagesDlg(data);
        cadre.ajouteFenetreFille(fenetre);
        fenetre->parentWidget()->move(20, 20);
        QCoreApplication::processEvents();
        QImage image = cadre.grab().toImage();
        EXPECT_EQ(image.size(), QSize(1280, 800));
        EXPECT_TRUE(image.save(dossierCaptures() + QStringLiteral("/TPagesDlg.png")));
        // The other pages, one picture each.
        auto* pages = testsupport::widget<QTabWidget>(fenetre, QStringLiteral("PageControl"));
        const char* noms[] = {nullptr, "TPagesDlg-emetteur.png", "TPagesDlg-textes.png",
                              "TPagesDlg-types.png", "TPagesDlg-logo.png"};
        for (int i = 1; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            EXPECT_TRUE(
                cadre.grab().save(dossierCaptures() + QLatin1Char('/') + QString::fromLatin1(noms[i])));
        }
        EXPECT_EQ(fenetre->logo().size(), QSize(480, 160));
        fenetre->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // The modal dialog over the frame, where the program shows it.
        TFormOptQteCmd dialogue(data, &cadre);
        dialogue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
        QCoreApplication::processEvents();
        QImage image = cadre.grab().toImage();
        const QPixmap boite = dialogue.grab();
        {
            // Offscreen windows have no frame: a plain title bar stands for it.
            constexpr int kBarre = 24;
            const QRect place((image.width() - boite.width()) / 2, (image.height() - boite.height()) / 3,
                              boite.width(), boite.height());
            const QRect barre(place.left(), place.top() - kBarre, place.width(), kBarre);
            QPainter p(&image);
            p.fillRect(barre, QColor(40, 110, 190));
            p.setPen(Qt::white);
            p.drawText(barre, Qt::AlignCenter, dialogue.windowTitle());
            p.drawPixmap(place.topLeft(), boite);
            p.setPen(QColor(60, 60, 60));
            p.drawRect(barre.united(place).adjusted(0, 0, -1, -1));
        }
        EXPECT_EQ(image.size(), QSize(1280, 800));
        EXPECT_TRUE(image.save(dossierCaptures() + QStringLiteral("/TFormOptQteCmd.png")));
    }
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
    qunsetenv("BRAMVALE_PROGRAM_DIR");
    shell::etat() = {};
}

} // namespace
