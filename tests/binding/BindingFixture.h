/*
 * DemoFolder: SetUpTestSuite generates the demonstration data once into a suite-wide TempDir.
 * SetUp copies those files into each test's fresh data folder and opens TDataModuleBramVale on
 * them, so every test may change records freely. The presenter collects whatever the module shows.
 */
#pragma once

#include "core/data/TDataModuleBramVale.h"
#include "tests/support/DataFolder.h"
#include "tests/support/PrintQString.h"
#include "tests/support/ScriptedPresenter.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// The demonstration folder (300 articles over their reference tables) made once, copied into a
// fresh data folder for each test, and the data module opened on the copy.
class DemoFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        modele_ = std::make_unique<TempDir>();
        demo::Contenu c;
        c.genre = demo::Contenu::Genre::Demo;
        c.aujourdhui = QDate(2026, 12, 16);
        demo::creeDossier(modele_->file(QStringLiteral("demo")), c);
    }
    static void TearDownTestSuite() { modele_.reset(); }

    // A failed copy or open stops the test at once, since every binding test needs the tables
    // open.
    void SetUp() override {
        const QDir source(modele_->file(QStringLiteral("demo")));
        for (const QString& f : source.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(f), folders.data + QLatin1Char('/') + f))
                << f.toStdString();
        dm = std::make_unique<TDataModuleBramVale>(folders.program);
        ASSERT_TRUE(dm->tablesOuvertes()) << dm->erreurOuverture().toStdString();
    }
    // The data module is released before the folders it reads from go away.
    void TearDown() override { dm.reset(); }

    TestFolders folders{false};
    ScriptedPresenter presenter;
    std::unique_ptr<TDataModuleBramVale> dm;

private:
    // Shared by all tests of the suite; reset in TearDownTestSuite.
    static inline std::unique_ptr<TempDir> modele_;
};
