// Pictures of the backup window (on request, archive mode, an archive chosen) and of its options,
// over the demonstration data, inside a frame of 1280 x 800.
#include "exchange/TFormOptSave.h"
#include "exchange/TFormSavRest.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "tests/support/CadreEssai.h"
#include "tests/support/Captures.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DossierDemo.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::captureEcran;

using CapturesSauvegarde = DemoTest;

TEST_F(CapturesSauvegarde, WindowsOverTheDemoData) {
    const QString sauve = folders.root.file(QStringLiteral("Sauvegardes"));
    QDir().mkpath(sauve);
    {
        // The options are written inside their own block, so the IniFile is gone before the data
        // module is built over the program folder.
        IniFile f(settings::cheminOptions(folders.program));
        settings::ecrire(f, settings::opt::fichiersData, sauve + QStringLiteral("/stock.zip"));
        settings::ecrire(f, settings::opt::fichiersDataAuto, sauve + QStringLiteral("/auto.zip"));
        // A false zip key means archive mode, since the options dialog shows the key's yes as "Non
        // zipée", so both backup names end in ".zip".
        settings::ecrire(f, settings::opt::zip, false);
        settings::ecrire(f, settings::opt::timerSave, 15);
        settings::ecrire(f, settings::opt::timerMsg, 20);
    }
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());

    CadreEssai cadre;
    cadre.resize(testsupport::kEcran);
    cadre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cadre));
    {
        TFormSavRest fenetre(data, false, &cadre);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        // A save of the demonstration data, then chosen for a restore.
        testsupport::widget<QPushButton>(&fenetre, QStringLiteral("BitBtnSauvegarde"))->click();
        ASSERT_EQ(presenter.texts(), QStringList{QStringLiteral("La sauvegarde a été effectuée avec succès")});
        // This queues the file chooser's next answer as the archive that the save above is
        // expected to have written, so the size label must fill from it.
        presenter.files << sauve + QStringLiteral("/stock_02.zip");
        testsupport::widget<QPushButton>(&fenetre, QStringLiteral("BitBtnChoixFichier"))->click();
        EXPECT_FALSE(testsupport::widget<QLabel>(&fenetre, QStringLiteral("LabelTaille"))->text().isEmpty());
        // Pending layout and paint events run first, so the grab shows the window as drawn.
        QCoreApplication::processEvents();
        captureEcran(testsupport::avecDialogue(cadre.grab().toImage(), fenetre), QStringLiteral("TFormSavRest.png"));
    }
    {
        TFormOptSave dialogue(data, &cadre);
        dialogue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
        QCoreApplication::processEvents();
        captureEcran(testsupport::avecDialogue(cadre.grab().toImage(), dialogue), QStringLiteral("TFormOptSave.png"));
    }
    {
        // The countdown of the automatic save, for a look at the yellow panel.
        TFormSavRest fenetre(data, true, &cadre);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        QCoreApplication::processEvents();
        testsupport::enregistreCapture(testsupport::avecDialogue(cadre.grab().toImage(), fenetre),
                                       QStringLiteral("TFormSavRest-automatique.png"));
        // The window is closed long before its warning runs out, so no second save or message
        // comes from it.
        testsupport::widget<QPushButton>(&fenetre, QStringLiteral("BitBtnFermer"))->click();
    }
    // Over all three windows, the only message expected is the success of the save; on failure,
    // every text shown is printed, joined by '|'.
    EXPECT_EQ(presenter.shown.size(), 1u) << presenter.texts().join('|').toStdString();
}

} // namespace
