/*
 * Drives the login dialog as a user would, through its named child widgets, against a program
 * folder that SetUp fills with an administrator and two users. Each test builds a TPasswordDlg on
 * that folder, types a name and password, presses Accès, then reads result(), visibility and
 * utilisateur(). The ScriptedPresenter collects any message the dialog shows, so tests can require
 * that none or exactly one appeared. Covered: captions and hints, which accounts each mode lets
 * in, three tolerated failures before the fourth closes the dialog, upper-casing of the typed
 * name, and exec().
 */
#include "shared/login/TPasswordDlg.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/Widgets.h"
#include "tests/users/AdminOptFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Administration on; the administrator CHEF and the user DUPONT with hashed passwords, DURAND
// with a plain one from an older file.
struct LoginTest : ::testing::Test {
    // Program folder whose dir each dialog is built on; SetUp writes the user file into it.
    DossierProgramme p;
    // Collects the messages shown during a test; tests read shown and texts() afterwards.
    ScriptedPresenter presenter;

    void SetUp() override {
        // CRLF-separated sections. [Admin] turns administration on and names CHEF, whose hash sits
        // under the key CHEF. DUPONT's hash and DURAND's plain "ancien" sit under PassMot in their
        // own sections.
        p.ecrit(QStringLiteral("[Admin]\r\nBramvaleAdmin=1\r\nNomAdmin=CHEF\r\nCHEF=%1\r\n"
                               "[DUPONT]\r\nPassMot=%2\r\n[DURAND]\r\nPassMot=ancien\r\n")
                    .arg(hache(QStringLiteral("motchef")), hache(QStringLiteral("secret"))));
    }

    // Finds children by object name, so every test depends on the dialog keeping these names.
    template <typename W> static W* enfant(QWidget& w, const char* nom) {
        return testsupport::widget<W>(&w, QString::fromLatin1(nom));
    }

    // Types as a user would, then presses "Accès".
    static void essaie(TPasswordDlg& d, const QString& nom, const QString& motDePasse) {
        auto* n = enfant<QLineEdit>(d, "EditNom");
        auto* m = enfant<QLineEdit>(d, "EditMotDePasse");
        // keyClicks appends to existing text, so clearing first lets one dialog take several
        // attempts in a row.
        n->clear();
        m->clear();
        QTest::keyClicks(n, nom);
        QTest::keyClicks(m, motDePasse);
        enfant<QPushButton>(d, "BitBtnAcces")->click();
    }
};

} // namespace

TEST_F(LoginTest, CaptionsHintsAndPasswordEcho) {
    TPasswordDlg d(p.dir);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Accés à Bramvale"));
    EXPECT_TRUE(d.isModal());
    const std::pair<const char*, QString> textes[] = {
        {"LabelInvite1", QStringLiteral("Saisissez votre nom et le mot de passe définie par l' ")},
        {"LabelInvite2", QStringLiteral("administrateur (trice)de Bramvale qui a défini vos droits")},
        {"LabelNom", QStringLiteral("Veuillez saisir votre &nom")},
        {"LabelMotDePasse", QStringLiteral("Veuillez saisir votre &mot de passe :")},
    };
    for (const auto& [nom, texte] : textes)
        EXPECT_EQ(enfant<QLabel>(d, nom)->text(), texte) << nom;
    // The buddies make the &n and &m mnemonics move focus into the matching field.
    EXPECT_EQ(enfant<QLabel>(d, "LabelNom")->buddy(), enfant<QLineEdit>(d, "EditNom"));
    EXPECT_EQ(enfant<QLabel>(d, "LabelMotDePasse")->buddy(), enfant<QLineEdit>(d, "EditMotDePasse"));
    const std::pair<const char*, QString> bulles[] = {
        {"EditNom", QStringLiteral("Votre nom connu de l'administrateur")},
        {"EditMotDePasse", QStringLiteral("Mot de passe donné par l'administrateur")},
        {"BitBtnAcces", QStringLiteral("Exécute bramvale si le mot de passe est juste")},
        {"BitBtnAnnuler", QStringLiteral("Annule et ferme l'application")},
    };
    // Each hint must be set both as tooltip and as status tip.
    for (const auto& [nom, bulle] : bulles) {
        EXPECT_EQ(enfant<QWidget>(d, nom)->toolTip(), bulle) << nom;
        EXPECT_EQ(enfant<QWidget>(d, nom)->statusTip(), bulle) << nom;
    }
    auto* acces = enfant<QPushButton>(d, "BitBtnAcces");
    EXPECT_EQ(acces->text(), QStringLiteral("A&ccès"));
    // Being the default button is what lets Return in the password field submit, which
    // NameTypedInLowerCaseIsUpperCased relies on.
    EXPECT_TRUE(acces->isDefault());
    EXPECT_EQ(enfant<QPushButton>(d, "BitBtnAnnuler")->text(), QStringLiteral("&Annuler"));

    auto* m = enfant<QLineEdit>(d, "EditMotDePasse");
    EXPECT_EQ(m->echoMode(), QLineEdit::Password);
    d.show();
    QStyleOptionFrame opt;
    opt.initFrom(m);
    // The masking character is a style hint, not a QLineEdit property. It is asked of the field's
    // own style, with an option initialised from the field.
    EXPECT_EQ(m->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, m), int('*'));
}

TEST_F(LoginTest, ProgramModeLetsUsersAndTheAdministratorIn) {
    // DURAND logs in against a plain stored password. INCONNU, absent from the file, is still
    // accepted in program mode.
    const std::pair<QString, QString> entrees[] = {
        {QStringLiteral("DUPONT"), QStringLiteral("secret")},
        {QStringLiteral("DURAND"), QStringLiteral("ancien")},
        {QStringLiteral("CHEF"), QStringLiteral("motchef")},
        {QStringLiteral("INCONNU"), QStringLiteral("quenotte")},
    };
    for (const auto& [nom, motDePasse] : entrees) {
        // A fresh dialog per entry, so failed-attempt counts never carry over between entries.
        TPasswordDlg d(p.dir);
        d.show();
        essaie(d, nom, motDePasse);
        EXPECT_EQ(d.result(), QDialog::Accepted) << nom.toStdString();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.utilisateur(), nom);
    }
    // None of these logins, including the unknown name, shows a message.
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(LoginTest, AdministrationModeLetsTheAdministratorAlone) {
    {
        // A BrvAdmin argument turns on administration mode, as modeAdministration() confirms. The
        // typed "chef" comes back upper-cased as CHEF.
        TPasswordDlg d(p.dir, QStringLiteral("BrvAdmin"));
        EXPECT_TRUE(d.modeAdministration());
        d.show();
        essaie(d, QStringLiteral("chef"), QStringLiteral("motchef"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.utilisateur(), QStringLiteral("CHEF"));
    }
    {
        TPasswordDlg d(p.dir, TPasswordDlg::kModeAdministration);
        d.show();
        // Two refusals on the same dialog: a known user and an unknown name both leave it open
        // with no user recorded.
        essaie(d, QStringLiteral("DUPONT"), QStringLiteral("secret"));
        essaie(d, QStringLiteral("INCONNU"), QStringLiteral("quenotte"));
        EXPECT_TRUE(d.isVisible()) << "users are not let into the administration tool";
        EXPECT_TRUE(d.utilisateur().isEmpty());
    }
}

TEST_F(LoginTest, ThreeWrongAttemptsLeaveItOpenTheFourthEndsIt) {
    TPasswordDlg d(p.dir);
    d.show();
    // Attempts 1 to 3 fail quietly, keeping the dialog open and the fields as typed.
    for (int i = 1; i <= 3; ++i) {
        essaie(d, QStringLiteral("DUPONT"), QStringLiteral("faux%1").arg(i));
        ASSERT_TRUE(d.isVisible()) << "attempt " << i;
        // The fields stay as typed.
        EXPECT_EQ(enfant<QLineEdit>(d, "EditNom")->text(), QStringLiteral("DUPONT"));
        EXPECT_EQ(enfant<QLineEdit>(d, "EditMotDePasse")->text(), QStringLiteral("faux%1").arg(i));
    }
    // The fourth wrong attempt closes the dialog as rejected.
    essaie(d, QStringLiteral("DUPONT"), QStringLiteral("faux4"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.utilisateur().isEmpty());
    EXPECT_TRUE(presenter.shown.empty()) << "wrong attempts show no message";
}

TEST_F(LoginTest, TheFourthAttemptMaySucceed) {
    TPasswordDlg d(p.dir);
    d.show();
    for (int i = 0; i < 3; ++i)
        essaie(d, QStringLiteral("DUPONT"), QStringLiteral("faux"));
    // Three failures do not lock the account; the fourth attempt is judged on its password alone.
    essaie(d, QStringLiteral("DUPONT"), QStringLiteral("secret"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(LoginTest, NameTypedInLowerCaseIsUpperCased) {
    TPasswordDlg d(p.dir);
    d.show();
    auto* n = enfant<QLineEdit>(d, "EditNom");
    // Upper-casing happens while typing, before any submission.
    QTest::keyClicks(n, QStringLiteral("dupont"));
    EXPECT_EQ(n->text(), QStringLiteral("DUPONT"));
    QTest::keyClicks(enfant<QLineEdit>(d, "EditMotDePasse"), QStringLiteral("secret"));
    // Enter in the password field presses the default button.
    QTest::keyClick(enfant<QLineEdit>(d, "EditMotDePasse"), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.utilisateur(), QStringLiteral("DUPONT"));
}

TEST_F(LoginTest, EmptyNameOrPasswordOrCancelFails) {
    // An empty name, an empty password, or a name made only of blanks ends the dialog as rejected
    // on the first try. A wrong password, by contrast, leaves three more attempts.
    const std::pair<QString, QString> cas[] = {
        {QString(), QStringLiteral("secret")},
        {QStringLiteral("DUPONT"), QString()},
        {QStringLiteral("   "), QStringLiteral("quenotte")},
    };
    for (const auto& [nom, motDePasse] : cas) {
        TPasswordDlg d(p.dir);
        d.show();
        essaie(d, nom, motDePasse);
        EXPECT_FALSE(d.isVisible()) << nom.toStdString() << "/" << motDePasse.toStdString();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    TPasswordDlg d(p.dir);
    d.show();
    QTest::keyClicks(enfant<QLineEdit>(d, "EditNom"), QStringLiteral("DUPONT"));
    QTest::keyClicks(enfant<QLineEdit>(d, "EditMotDePasse"), QStringLiteral("secret"));
    // Cancel rejects even with correct credentials typed and records no user.
    enfant<QPushButton>(d, "BitBtnAnnuler")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.utilisateur().isEmpty());
}

TEST_F(LoginTest, NameTheFileCannotHoldIsExplainedAndCounted) {
    TPasswordDlg d(p.dir);
    d.show();
    // A name containing '=' shows exactly one error naming the character and leaves the dialog
    // open.
    essaie(d, QStringLiteral("DUP=ONT"), QStringLiteral("quenotte"));
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(presenter.texts(QStringLiteral("erreur")).size(), 1);
    EXPECT_TRUE(presenter.texts(QStringLiteral("erreur")).first().contains(u"\"=\""));
    // The refused name counted as a failed attempt: three more wrong attempts make four, and the
    // dialog rejects.
    for (int i = 0; i < 3; ++i)
        essaie(d, QStringLiteral("DUPONT"), QStringLiteral("faux"));
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(LoginTest, ExecReturnsAcceptedOnSuccess) {
    TPasswordDlg d(p.dir);
    d.setWindowTitle(QStringLiteral("Administration de Bramvale"));
    // exec() runs its own event loop, so the attempt is queued on a zero-delay timer and runs
    // inside that loop.
    QTimer::singleShot(0, &d, [&d] { essaie(d, QStringLiteral("DUPONT"), QStringLiteral("secret")); });
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    // A title set by the caller before exec() is not replaced.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Administration de Bramvale"));
}
