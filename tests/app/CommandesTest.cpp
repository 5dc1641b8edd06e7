// Commands the main window runs itself: the counting tool, the stock-update guard, the price
// revision, the appearance dialog, the window arrangement.
#include "shared/gui/SingleInstance.h"
#include "tests/app/AppFixture.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using shell::Commande;

namespace {

QString lit(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The counting command runs the recens32 file found in the program folder. That file is a shell
// script: it writes its argument count and its working directory to a temporary file, then renames
// it to trace.txt. The rename means trace.txt only appears once it is complete, so the polling
// below never reads half a line.
TEST_F(MainWindowTest, CountingStartsTheCountingToolOfTheProgramFolder) {
    // A stand-in that says with what it was started.
    const QString programme = folders.program + QStringLiteral("/recens32");
    const QString trace = folders.program + QStringLiteral("/trace.txt");
    ecritFichier(
        programme,
        QStringLiteral("#!/bin/sh\necho \"$#:$(pwd)\" > \"%1.tmp\"\nmv \"%1.tmp\" \"%1\"\n").arg(trace));
    QFile::setPermissions(programme, QFile::permissions(programme) | QFile::ExeOwner);
    TFormPrincipale& w = fenetre();
    w.action(Commande::Comptage)->trigger();
    // Polls for up to 500 × 20 ms, about ten seconds, because the tool is started without waiting
    // for it to end.
    for (int i = 0; i < 500 && !QFileInfo::exists(trace); ++i)
        QTest::qWait(20);
    ASSERT_TRUE(QFileInfo::exists(trace));
    // "0:" means the tool got no arguments. The working directory must be the program folder,
    // compared in canonical form so that a symbolic link in the temporary folder's path still
    // matches.
    EXPECT_EQ(lit(trace).trimmed(), QStringLiteral("0:") + QFileInfo(folders.program).canonicalFilePath());
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(MainWindowTest, CountingIsRefusedWithTheInventoryMenu) {
    // The refusal is set before fenetre() builds the window, so the window reads the rights while
    // building its menus. Both the command and the whole inventory menu come out greyed.
    shell::etat().droits.setRefuse(users::Droit::AdInventaire, true);
    TFormPrincipale& w = fenetre();
    EXPECT_FALSE(w.action(Commande::Comptage)->isEnabled());
    EXPECT_FALSE(w.menu(QStringLiteral("MenuInventaire"))->menuAction()->isEnabled());
}

// The counting tool's single-instance socket, served from this process.
class GardeMiseAJourTest : public MainWindowTest {
protected:
    // Pointing TMPDIR at a private folder lets this test's single-instance socket be found by the
    // main window without meeting a real counting tool. Stock updates are counted in this class's
    // own integer.
    GardeMiseAJourTest() {
        ancienTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        shell::commandes().enregistre(Commande::MiseAJourStock, [this] { ++ouvertures; });
    }
    // Puts TMPDIR back so later tests see the usual temporary folder.
    ~GardeMiseAJourTest() override { qputenv("TMPDIR", ancienTmp); }

    QTemporaryDir tmp;
    QByteArray ancienTmp;
    int ouvertures = 0;
};

TEST_F(GardeMiseAJourTest, RefusedWhileTheCountingToolRuns) {
    TFormPrincipale& w = fenetre();
    {
        // Holding the counting tool's instance here makes the main window believe the tool is
        // running; autreInstance() false confirms nothing else held it first.
        InstanceUnique comptage(InstanceUnique::kTitreComptage);
        ASSERT_FALSE(comptage.autreInstance());
        QSignalSpy premierPlan(&comptage, &InstanceUnique::premierPlanDemande);
        w.action(Commande::MiseAJourStock)->trigger();
        EXPECT_EQ(ouvertures, 0);
        EXPECT_EQ(presenter.shown,
                  std::vector<ScriptedPresenter::Shown>(
                      {{QStringLiteral("info"), QStringLiteral("Veuillez fermer la fenêtre d'inventaire")}}));
        // The counting tool was asked to come forward.
        EXPECT_TRUE(premierPlan.wait(5000) || premierPlan.count() == 1);
    }
    // The instance is gone once its block ends, so the same command now goes through with no
    // message.
    presenter.shown.clear();
    w.action(Commande::MiseAJourStock)->trigger();
    EXPECT_EQ(ouvertures, 1);
    EXPECT_TRUE(presenter.shown.empty());
}

class PrixStandardTest : public MainWindowTest {
protected:
    // Records the title of the active child window at the moment the command runs, to show which
    // window was brought forward.
    PrixStandardTest() {
        shell::commandes().enregistre(Commande::ModifPrixStandard, [this] {
            ++ouvertures;
            auto* active = window->zoneDocuments()->activeSubWindow();
            titreActif = active ? active->windowTitle() : QString();
        });
    }
    int ouvertures = 0;
    QString titreActif;
};

// The question is answered no, then yes. Only the yes opens the revision, and the question is
// asked both times with the same text.
TEST_F(PrixStandardTest, AsksFirstWhenNoWindowIsOpen) {
    TFormPrincipale& w = fenetre();
    presenter.expectQuestion(false);
    w.action(Commande::ModifPrixStandard)->trigger();
    EXPECT_EQ(ouvertures, 0);
    presenter.expectQuestion(true);
    w.action(Commande::ModifPrixStandard)->trigger();
    EXPECT_EQ(ouvertures, 1);
    ASSERT_EQ(presenter.texts(QStringLiteral("ouinon")).size(), 2);
    EXPECT_EQ(presenter.texts(QStringLiteral("ouinon")).front(),
              QStringLiteral(
                  "Des options vous seront proposées pour modifier tous les prix !!\n\nPar contre, si la "
                  "fenêtre \"Gestion des articles\" est en premier plan, vous pouvez appliquer un filtre "
                  "et ainsi, qu'une partie des données peuvent être modifiée"));
}

// A window titled as the article window is added first, then covered by another. The command
// brings it forward and runs without asking.
TEST_F(PrixStandardTest, BringsTheArticleWindowForwardWithoutAsking) {
    TFormPrincipale& w = fenetre();
    w.show();
    auto* articles = new QWidget;
    articles->setWindowTitle(QStringLiteral("Gestion des articles (300)"));
    w.ajouteFenetreFille(articles);
    auto* autre = new QWidget;
    autre->setWindowTitle(QStringLiteral("Historique des mouvements"));
    w.ajouteFenetreFille(autre);
    w.action(Commande::ModifPrixStandard)->trigger(); // no question expected
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(titreActif, QStringLiteral("Gestion des articles (300)"));
}

// The registered handler plays the appearance dialog by writing color.ini with a red top colour.
// The first gradient stop turning red shows the background is rebuilt from that file after the
// command.
TEST_F(MainWindowTest, TheAppearanceDialogRepaintsTheBackgroundAfterwards) {
    TFormPrincipale& w = fenetre();
    const QString colorIni = folders.program + QStringLiteral("/color.ini");
    shell::commandes().enregistre(Commande::Apparence, [&] {
        ecritFichier(colorIni,
                     QStringLiteral("[CouleurDegrade]\r\nDegradeHaut=clRed\r\nDegradeBas=clBlue\r\n"));
    });
    w.action(Commande::Apparence)->trigger();
    EXPECT_EQ(w.zoneDocuments()->background().gradient()->stops()[0].second, QColor(255, 0, 0));
}

// Tiling leaves the two windows side by side with no overlap. Fermer closes only one child, so one
// of the two is left.
TEST_F(MainWindowTest, WindowMenuArrangesAndClosesTheChildWindows) {
    TFormPrincipale& w = fenetre();
    w.resize(1000, 700);
    w.show();
    QMdiSubWindow* a = w.ajouteFenetreFille(new QWidget);
    QMdiSubWindow* b = w.ajouteFenetreFille(new QWidget);
    w.action(Commande::Mosaique)->trigger();
    EXPECT_FALSE(a->geometry().intersects(b->geometry()));
    w.action(Commande::ToutReduire)->trigger();
    EXPECT_TRUE(a->isMinimized());
    EXPECT_TRUE(b->isMinimized());
    w.action(Commande::Fermer)->trigger();
    EXPECT_EQ(w.fillesOuvertes(), 1);
}

} // namespace
