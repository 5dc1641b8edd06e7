// The real program: one instance only; and a picture of its main window.
#include "core/app/TAboutBox.h"
#include "core/app/TFormPrincipale.h"
#include "core/app/TOuvert_Form.h"
#include "core/data/TDataModuleBramVale.h"
#include "shared/gui/SingleInstance.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Captures.h"
#include "tests/support/Paths.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QProcess>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Starts the real program twice against temporary folders on the offscreen platform. Both runs
// share the same TMPDIR, so both use the same single-instance socket path.
TEST(Programme, ASecondStartBringsTheFirstForwardAndEnds) {
    TestFolders folders;
    TempDir tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRAMVALE_PROGRAM_DIR"), folders.program);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.config);
    QProcess premier;
    premier.setProcessEnvironment(env);
    premier.start(binPath("Bramvale"), {});
    ASSERT_TRUE(premier.waitForStarted(10000));
    const QString socket =
        QDir(tmp.path()).filePath(InstanceUnique::nomServeur(InstanceUnique::kTitreBramvale));
    // Polls every 20 ms, up to 500 times (about 10 seconds), until the first instance has created
    // its socket.
    for (int i = 0; i < 500 && !QFileInfo::exists(socket); ++i)
        QTest::qWait(20);
    ASSERT_TRUE(QFileInfo::exists(socket));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(binPath("Bramvale"), {});
    // The second start must end by itself with code 0, and the first must still be running
    // afterwards.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0); // the first one answered that it came forward
    EXPECT_EQ(premier.state(), QProcess::Running);
    premier.kill();
    premier.waitForFinished(5000);
}

// Builds demo data in a fresh folder and shows a 1280 by 800 main window over it. It saves
// captures of that window, the splash window and the about box into
// testsupport::dossierCaptures().
TEST_F(ShellTest, ScreenshotOfTheMainWindowOverTheDemoData) {
    TestFolders folders(false);
    demo::Contenu demonstration;
    demonstration.genre = demo::Contenu::Genre::Demo;
    demo::creeDossier(folders.data, demonstration);
    ScriptedPresenter presenter;
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    TFormPrincipale w(data, folders.program);
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.auRepos();
    const QImage image = w.grab().toImage();
    ASSERT_EQ(image.size(), QSize(1280, 800));
    const QString dossier = testsupport::dossierCaptures();
    EXPECT_TRUE(image.save(dossier + QStringLiteral("/main-window.png")));
    // The background runs from the top colour to the bottom one.
    const QWidget* fond = w.zoneDocuments()->viewport();
    const QPoint haut = fond->mapTo(&w, QPoint(fond->width() / 2, 2));
    const QPoint bas = fond->mapTo(&w, QPoint(fond->width() / 2, fond->height() - 3));
    // Pixels near the top and bottom of the MDI viewport must differ, which shows that the
    // gradient was painted.
    EXPECT_NE(image.pixelColor(haut), image.pixelColor(bas));
    EXPECT_TRUE(presenter.shown.empty());

    // The splash window and the about box beside it.
    TOuvert_Form ouverture;
    ouverture.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ouverture));
    EXPECT_TRUE(ouverture.grab().save(dossier + QStringLiteral("/splash.png")));
    TAboutBox boite(&w);
    boite.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&boite));
    EXPECT_TRUE(boite.grab().save(dossier + QStringLiteral("/about-box.png")));
}

} // namespace
