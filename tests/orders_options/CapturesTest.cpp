// Pictures of the two windows over the demonstration data, inside a frame of 1280 x 800.
#include "orders/TFormOptQteCmd.h"
#include "orders/TPagesDlg.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/Captures.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTabWidget>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::captureEcran;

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
    // The window is expected to load the logo from this path at full size, as checked further
    // down.
    const QString chemin = dossier + QStringLiteral("/logo.bmp");
    image.save(chemin, "BMP");
    return chemin;
}

using CapturesOptionsCommande = DemoTest;

TEST_F(CapturesOptionsCommande, WindowsOverTheDemoData) {
    // The logo path and order mode 2 are written to the options before the data module is built.
    settings::ecrire(folders.program, settings::opt::chemin, logo(folders.root.path()));
    settings::ecrire(folders.program, settings::opt::radioCalcul, 2);
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());

    CadreEssai cadre;
    cadre.resize(testsupport::kEcran);
    cadre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cadre));
    {
        // Created with no parent and handed to the frame, which shows it as a child window; it is
        // closed at the end, not deleted directly.
        auto* fenetre = new TPagesDlg(data);
        cadre.ajouteFenetreFille(fenetre);
        fenetre->parentWidget()->move(20, 20);
        captureEcran(cadre, QStringLiteral("TPagesDlg.png"));
        // The other pages, one picture each.
        auto* pages = testsupport::widget<QTabWidget>(fenetre, QStringLiteral("PageControl"));
        // Page 0 was already captured above, so its slot is null and the loop starts at 1.
        const char* noms[] = {nullptr, "TPagesDlg-emetteur.png", "TPagesDlg-textes.png",
                              "TPagesDlg-types.png", "TPagesDlg-logo.png"};
        for (int i = 1; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // Lets the newly shown page paint before the grab.
            QCoreApplication::processEvents();
            testsupport::enregistreCapture(cadre.grab().toImage(), QString::fromLatin1(noms[i]));
        }
        // The logo page holds the drawn picture at its full 480 x 160.
        EXPECT_EQ(fenetre->logo().size(), QSize(480, 160));
        fenetre->parentWidget()->close();
        // Runs deferred deletions now, so the closed window is gone before the dialog is shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // The modal dialog over the frame, where the program shows it.
        TFormOptQteCmd dialogue(data, &cadre);
        dialogue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
        QCoreApplication::processEvents();
        captureEcran(testsupport::avecDialogue(cadre.grab().toImage(), dialogue),
                     QStringLiteral("TFormOptQteCmd.png"));
    }
    // Any message shown while the pictures were taken is joined into the failure text.
    EXPECT_TRUE(presenter.shown.empty()) << presenter.texts().join('|').toStdString();
}

} // namespace
