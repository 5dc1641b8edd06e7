#pragma once

#include "core/shell/Aide.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

// Fresh program-wide state for every test: the open-window marks and rights, the command registry
// and the help opener, which records the pages asked for instead of starting a browser. All three
// are left clean for the next test.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        shell::etat() = {};
        shell::commandes().vide();
        shell::setOuvreurUrl([this](const QUrl& url) {
            urls.push_back(url);
            return true;
        });
    }
    ~ShellTest() override {
        shell::commandes().vide();
        shell::etat() = {};
        shell::setOuvreurUrl({});
    }

    // The help pages asked for, in order.
    std::vector<QUrl> urls;
};

// Besides, a fresh data folder and program folder (the program folder is where the programs look
// while the test runs) and the scripted presenter. A fixture that builds windows or a data module
// on them destroys those in its own destructor, before the folders go.
class DossierTest : public ShellTest {
protected:
    explicit DossierTest(bool avecTables = true) : folders(avecTables) {
        qputenv("BRAMVALE_PROGRAM_DIR", folders.program.toLocal8Bit());
    }
    ~DossierTest() override { qunsetenv("BRAMVALE_PROGRAM_DIR"); }

    // The events posted meanwhile: the queued closing of frames and the deletions it leads to.
    static void laisseFaire() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TestFolders folders;
    ScriptedPresenter presenter;
};
