// The start-up: splash window, login when administration is on, rights, data module, main window.
#include "core/app/Demarrage.h"
#include "core/app/TOuvert_Form.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using shell::Commande;
using users::Droit;

namespace {

// Start-up tests run without the main window fixture; Demarrage builds its own data module and
// window from the program folder.
class DemarrageTest : public ShellTest {
protected:
    // admin.opt is a sectioned file with CRLF line ends. [Admin] BramvaleAdmin=1 turns the login
    // on, and each user section lists a password and the rights refused to that user.
    void adminOpt(const QString& contenu) {
        ecritFichier(folders.program + QStringLiteral("/admin.opt"), contenu);
    }
    // Nothing was written in the configuration folder: no data module was made.
    bool aucuneConnexion() const {
        // True only when no file exists at any depth under the configuration folder.
        return !QDirIterator(folders.config, QDir::Files, QDirIterator::Subdirectories).hasNext();
    }
    // Answers the login dialog once it is up.
    void repondConnexion(const QString& nom, const QString& motDePasse, bool annule = false) {
        // lance() blocks inside the login dialog, so the answer comes from a 10 ms timer owned by
        // the application. It waits until a modal dialog is up, then stops and deletes itself so
        // it answers only once.
        auto* minuteur = new QTimer(qApp);
        QObject::connect(minuteur, &QTimer::timeout, [=] {
            QWidget* dialogue = QApplication::activeModalWidget();
            if (!dialogue) return;
            minuteur->stop();
            minuteur->deleteLater();
            if (annule) {
                testsupport::widget<QPushButton>(dialogue, QStringLiteral("BitBtnAnnuler"))->click();
                return;
            }
            testsupport::widget<QLineEdit>(dialogue, QStringLiteral("EditNom"))->setText(nom);
            testsupport::widget<QLineEdit>(dialogue, QStringLiteral("EditMotDePasse"))->setText(motDePasse);
            testsupport::widget<QPushButton>(dialogue, QStringLiteral("BitBtnAcces"))->click();
        });
        minuteur->start(10);
    }

    TestFolders folders;
    ScriptedPresenter presenter;
};

TEST_F(DemarrageTest, WithoutAdministrationNobodyLogsInAndNothingIsRefused) {
    // A refusal left over from an earlier run is set beforehand; after start-up the rights must be
    // back to the defaults.
    shell::etat().droits.setRefuse(Droit::AdSave, true); // left over from nothing: start-up resets it
    Demarrage d(folders.program);
    bool demande = false;
    // The login hook only records that it was called; without administration it must never be.
    d.connexion = [&demande] {
        demande = true;
        return std::optional<QString>();
    };
    QPointer<TOuvert_Form> ouverture;
    QString texte;
    bool sansBord = false;
    // Looks at the splash while it is up. The QPointer becomes null once the splash is destroyed.
    d.pendantOuverture = [&](TOuvert_Form& f) {
        ouverture = &f;
        texte = f.texte();
        sansBord = f.windowFlags().testFlag(Qt::FramelessWindowHint) && f.isVisible();
    };
    std::unique_ptr<Session> s = d.lance();
    ASSERT_TRUE(s);
    EXPECT_FALSE(demande);
    EXPECT_TRUE(texte.startsWith(QStringLiteral("\nGESTION D'UN STOCK-OUTIL\navec\nBRAMVALE ")));
    EXPECT_TRUE(sansBord);
    EXPECT_TRUE(ouverture.isNull()); // the splash is gone once the main window is up
    EXPECT_TRUE(s->data->tablesOuvertes());
    EXPECT_TRUE(s->fenetre->isVisible());
    EXPECT_EQ(shell::etat().droits.refus, users::Droits{}.refus);
    EXPECT_TRUE(shell::etat().utilisateur.isEmpty());
}

// A login that returns no name makes lance() return null. The splash is already gone and the
// configuration folder is left empty.
TEST_F(DemarrageTest, AFailedLoginEndsBeforeAnyTableIsOpened) {
    adminOpt(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n"));
    Demarrage d(folders.program);
    QPointer<TOuvert_Form> ouverture;
    d.pendantOuverture = [&](TOuvert_Form& f) { ouverture = &f; };
    d.connexion = [] { return std::optional<QString>(); };
    EXPECT_FALSE(d.lance());
    EXPECT_TRUE(ouverture.isNull());
    EXPECT_TRUE(aucuneConnexion());
}

// PAUL's section refuses AdSave and AdGestStock; AdImpression is not listed, so it stays allowed.
// Articles gets a handler so that its greying comes from the refusals and not from having no
// handler.
TEST_F(DemarrageTest, TheUserWhoLoggedInGetsTheRefusalsOfHisSection) {
    adminOpt(QStringLiteral(
        "[Admin]\r\nBramvaleAdmin=1\r\n[PAUL]\r\nPassMot=secret\r\nAdSave=1\r\nAdGestStock=1\r\n"));
    shell::commandes().enregistre(Commande::Articles, [] {});
    Demarrage d(folders.program);
    d.connexion = [] { return std::optional<QString>(QStringLiteral("PAUL")); };
    std::unique_ptr<Session> s = d.lance();
    ASSERT_TRUE(s);
    EXPECT_EQ(shell::etat().utilisateur, QStringLiteral("PAUL"));
    EXPECT_TRUE(shell::etat().droits.refuse(Droit::AdSave));
    EXPECT_TRUE(shell::etat().droits.refuse(Droit::AdGestStock));
    EXPECT_FALSE(shell::etat().droits.refuse(Droit::AdImpression));
    EXPECT_FALSE(s->fenetre->action(Commande::Articles)->isEnabled());
    EXPECT_FALSE(s->fenetre->action(Commande::Sauvegarde)->isEnabled());
}

// The name typed in lower case still logs in, and the session records the section name in
// capitals.
TEST_F(DemarrageTest, TheLoginDialogLetsTheUserIn) {
    adminOpt(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n[PAUL]\r\nPassMot=secret\r\nAdHistorique=1\r\n"));
    Demarrage d(folders.program);
    repondConnexion(QStringLiteral("paul"), QStringLiteral("secret"));
    std::unique_ptr<Session> s = d.lance();
    ASSERT_TRUE(s);
    EXPECT_EQ(shell::etat().utilisateur, QStringLiteral("PAUL"));
    EXPECT_TRUE(shell::etat().droits.refuse(Droit::AdHistorique));
}

TEST_F(DemarrageTest, CancellingTheLoginDialogEndsTheProgram) {
    adminOpt(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n"));
    Demarrage d(folders.program);
    repondConnexion({}, {}, true);
    EXPECT_FALSE(d.lance());
    EXPECT_TRUE(aucuneConnexion());
}

// admin.opt has no user section here. The empty password is refused and lance() returns null
// before any data module is made.
TEST_F(DemarrageTest, AnEmptyPasswordEndsTheProgram) {
    adminOpt(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\n"));
    Demarrage d(folders.program);
    repondConnexion(QStringLiteral("PAUL"), QString());
    EXPECT_FALSE(d.lance());
    EXPECT_TRUE(aucuneConnexion());
}

} // namespace
