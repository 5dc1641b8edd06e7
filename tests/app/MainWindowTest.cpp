#include "core/app/TFormPrincipale.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/VersionText.h"
#include "shared/Regional.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <QStatusBar>

#include <gtest/gtest.h>

TEST(MainWindow, OpensTheTablesAndShowsTheVersionInItsCaption) {
    TestFolders folders;
    ScriptedPresenter presenter;
    TDataModuleBramVale data(folders.program);
    ASSERT_TRUE(data.tablesOuvertes());
    TFormPrincipale w(data);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bramvale ") + settings::texteVersion());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Bramvale Version ")));
    EXPECT_TRUE(w.findChild<QMdiArea*>(QStringLiteral("ZoneDocuments")));
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());
}

TEST(MainWindow, SaysSoWhenTheTablesCouldNotAllBeOpened) {
    TestFolders folders(false);
    ScriptedPresenter presenter;
    TDataModuleBramVale data(folders.program);
    EXPECT_FALSE(data.tablesOuvertes());
    TFormPrincipale w(data);
    EXPECT_TRUE(w.statusBar()->currentMessage().contains(QStringLiteral("article50.db")));
    EXPECT_TRUE(presenter.shown.empty());
}

int main(int argc, char** argv) {
    // Windows are tested offscreen, also when CTest lists the cases at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    regional::pinLocale(QStringLiteral("fr_FR"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
