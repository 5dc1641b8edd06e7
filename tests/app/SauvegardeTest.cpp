// The idle count in the main window: the automatic backup, the closing question.
#include "tests/app/AppFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>

#include <QtTest/QTest>

#include <gtest/gtest.h>

using shell::Commande;
using shell::Fenetre;
using users::Droit;

namespace {

class AutoSauvegardeTest : public MainWindowTest {
protected:
    AutoSauvegardeTest() {
        shell::commandes().enregistre(Commande::SauvegardeAutomatique, [this] {
            ++automatiques;
            fillesAuLancement = window->fillesOuvertes();
        });
    }
    // The user clicks in the window, then leaves it alone.
    TFormPrincipale& fenetreUtilisee() {
        TFormPrincipale& w = fenetre();
        w.show();
        QTest::mouseClick(&w, Qt::LeftButton);
        w.auRepos();
        return w;
    }

    int automatiques = 0;
    int fillesAuLancement = -1;
};

TEST_F(AutoSauvegardeTest, StartsAtTheTenthTickAfterClosingEveryWindow) {
    TFormPrincipale& w = fenetreUtilisee();
    w.ajouteFenetreFille(new QWidget);
    w.ajouteFenetreFille(new QWidget);
    ASSERT_TRUE(minuterie->active());
    minuterie->tique(9);
    EXPECT_EQ(automatiques, 0);
    EXPECT_EQ(w.fillesOuvertes(), 2);
    minuterie->tique();
    EXPECT_EQ(automatiques, 1);
    EXPECT_EQ(fillesAuLancement, 0);
    // Disarmed until the user is back.
    EXPECT_FALSE(minuterie->active());
    w.auRepos();
    minuterie->tique(30);
    EXPECT_EQ(automatiques, 1);
}

TEST_F(AutoSauvegardeTest, TheDelayComesFromTheOptions) {
    opt(QStringLiteral("[Fichiers]\r\nTimerSave=3\r\nTimerMsg=7\r\n"));
    fenetreUtilisee();
    minuterie->tique(3);
    EXPECT_EQ(automatiques, 1);
    EXPECT_EQ(shell::etat().TimerMsg, 7);
}

TEST_F(AutoSauvegardeTest, AKeyPressRestartsTheCount) {
    TFormPrincipale& w = fenetreUtilisee();
    minuterie->tique(9);
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_FALSE(minuterie->active());
    w.auRepos();
    minuterie->tique(9);
    EXPECT_EQ(automatiques, 0);
    // A click with a modifier key is not the user coming back.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::ControlModifier);
    minuterie->tique();
    EXPECT_EQ(automatiques, 1);
}

TEST_F(AutoSauvegardeTest, NeverWhileAReportIsPrinted) {
    TFormPrincipale& w = fenetreUtilisee();
    {
        shell::ImpressionOccupee impression;
        minuterie->tique(25);
        EXPECT_EQ(automatiques, 0);
        EXPECT_EQ(w.inactivite().minutes(), 0);
    }
    minuterie->tique(10);
    EXPECT_EQ(automatiques, 1);
}

TEST_F(AutoSauvegardeTest, NeverForAUserRefusedTheBackup) {
    shell::etat().droits.setRefuse(Droit::AdSave, true);
    fenetreUtilisee();
    minuterie->tique(60);
    EXPECT_EQ(automatiques, 0);
}

TEST_F(AutoSauvegardeTest, NotWhileTheBackupWindowIsOpen) {
    TFormPrincipale& w = fenetreUtilisee();
    w.ajouteFenetreFille(new QWidget);
    shell::etat().marque(Fenetre::Sauvegarde, true);
    minuterie->tique(10);
    EXPECT_EQ(automatiques, 0);
    EXPECT_EQ(w.fillesOuvertes(), 1);
}

TEST_F(AutoSauvegardeTest, TheDialogInFrontIsCancelledFirst) {
    TFormPrincipale& w = fenetreUtilisee();
    w.ajouteFenetreFille(new QWidget);
    QDialog dialogue(&w);
    dialogue.setModal(true);
    dialogue.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialogue);
    minuterie->tique(10);
    EXPECT_EQ(dialogue.result(), QDialog::Rejected);
    EXPECT_FALSE(dialogue.isVisible());
    // The windows close once the dialog's own loop is over.
    for (int i = 0; i < 50 && automatiques == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(automatiques, 1);
    EXPECT_EQ(fillesAuLancement, 0);
}

TEST_F(AutoSauvegardeTest, AWindowThatWillNotCloseKeepsTheDatabaseOpen) {
    struct Tenace : QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    TFormPrincipale& w = fenetreUtilisee();
    w.ajouteFenetreFille(new Tenace);
    minuterie->tique(10);
    EXPECT_EQ(automatiques, 0);
    EXPECT_EQ(w.fillesOuvertes(), 1);
}

TEST_F(MainWindowTest, WithoutTheBackupWindowIdleTimeClosesNothing) {
    TFormPrincipale& w = fenetre();
    w.show();
    w.ajouteFenetreFille(new QWidget);
    QTest::mouseClick(&w, Qt::LeftButton);
    w.auRepos();
    minuterie->tique(30);
    EXPECT_EQ(w.fillesOuvertes(), 1);
}

TEST_F(MainWindowTest, AHintPausesTheTimerUntilTheNextIdleMoment) {
    TFormPrincipale& w = fenetre();
    QTest::mouseClick(&w, Qt::LeftButton);
    w.auRepos();
    minuterie->tique(4);
    QStatusTipEvent indice(QStringLiteral("Gestion des articles à commander"));
    QApplication::sendEvent(&w, &indice);
    EXPECT_FALSE(minuterie->active());
    EXPECT_EQ(w.inactivite().minutes(), 4);
    w.auRepos();
    EXPECT_TRUE(minuterie->active());
}

// ---- Closing ----------------------------------------------------------------------------------

class FermetureTest : public MainWindowTest {
protected:
    FermetureTest() {
        shell::commandes().enregistre(Commande::Sauvegarde, [this] {
            ++sauvegardes;
            fillesALaSauvegarde = window->fillesOuvertes();
        });
    }
    int sauvegardes = 0;
    int fillesALaSauvegarde = -1;
};

TEST_F(FermetureTest, OffersTheBackupAfterClosingTheWindows) {
    TFormPrincipale& w = fenetre();
    w.show();
    w.ajouteFenetreFille(new QWidget);
    presenter.expectQuestion(true);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(presenter.texts(QStringLiteral("ouinon")),
              QStringList({QStringLiteral("Souhaitez-vous sauvegarder la base de données")}));
    EXPECT_EQ(sauvegardes, 1);
    EXPECT_EQ(fillesALaSauvegarde, 0);
}

TEST_F(FermetureTest, NoMeansNoBackup) {
    TFormPrincipale& w = fenetre();
    w.show();
    presenter.expectQuestion(false);
    w.action(Commande::Quitter)->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(sauvegardes, 0);
}

TEST_F(FermetureTest, NoQuestionForAUserRefusedTheBackup) {
    shell::etat().droits.setRefuse(Droit::AdSave, true);
    TFormPrincipale& w = fenetre();
    w.show();
    w.bouton(Commande::Quitter)->trigger(); // the presenter fails on any question
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(sauvegardes, 0);
}

TEST_F(FermetureTest, AWindowThatWillNotCloseKeepsTheProgramOpen) {
    struct Tenace : QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    TFormPrincipale& w = fenetre();
    w.show();
    w.ajouteFenetreFille(new Tenace);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
