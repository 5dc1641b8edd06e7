// Users written by the administration window log in to the main program, and the administrator
// to the administration tool, through the shared login dialog.
#include "shared/login/TPasswordDlg.h"
#include "shared/users/AdminOpt.h"
#include "tests/admin/FormAdminFixture.h"

namespace {

// Drives the shared login dialog as a user would: types the name and password and clicks the
// access button. It counts as a login only when the dialog is accepted and reports the name in
// upper case. mode is the dialog's mode text, empty for the main program.
bool connecte(const QString& dir, const QString& mode, const QString& nom, const QString& motDePasse) {
    TPasswordDlg d(dir, mode);
    d.show();
    FormAdminTest::tape(testsupport::widget<QLineEdit>(&d, QStringLiteral("EditNom")), nom);
    FormAdminTest::tape(testsupport::widget<QLineEdit>(&d, QStringLiteral("EditMotDePasse")), motDePasse);
    testsupport::widget<QPushButton>(&d, QStringLiteral("BitBtnAcces"))->click();
    return d.result() == QDialog::Accepted && d.utilisateur() == nom.toUpper();
}

} // namespace

TEST_F(FormAdminTest, UsersWrittenByTheToolLogIntoTheMainProgram) {
    ouvre();
    tapeNom(QStringLiteral("dupont"));
    tape(enfant<QLineEdit>("EditMotDePasse"), QStringLiteral("Été 2026"));
    enfant<QLineEdit>("EditNomAdmin")->clear();
    tape(enfant<QLineEdit>("EditNomAdmin"), QStringLiteral("chef"));
    tape(enfant<QLineEdit>("EditMotDePasseAdmin"), QStringLiteral("motchef"));
    w->caseDroit(users::Droit::AdFacturation)->setChecked(true);
    // Writes DUPONT with a hashed password and invoicing refused, and renames the administrator.
    valide(true);
    tapeNom(QStringLiteral("durand")); // no password typed: the default one
    valide(true);
    // The window is gone before any login, so only the file links the tool and the dialog.
    w.reset();

    const QString programme; // the main program's mode
    ASSERT_TRUE(users::administrationActive(p.dir));
    EXPECT_TRUE(connecte(p.dir, programme, QStringLiteral("dupont"), QStringLiteral("Été 2026")));
    // Passwords are compared case included. A user with a password of its own no longer accepts
    // the default one.
    EXPECT_FALSE(connecte(p.dir, programme, QStringLiteral("dupont"), QStringLiteral("été 2026")));
    EXPECT_FALSE(connecte(p.dir, programme, QStringLiteral("dupont"), QStringLiteral("quenotte")));
    EXPECT_TRUE(connecte(p.dir, programme, QStringLiteral("durand"), QStringLiteral("quenotte")));
    // In the main program's mode the administrator's password opens the administrator's name.
    EXPECT_TRUE(connecte(p.dir, programme, QStringLiteral("chef"), QStringLiteral("motchef")));
    EXPECT_TRUE(users::chargeDroits(p.dir, QStringLiteral("DUPONT")).refuse(users::Droit::AdFacturation));

    const QString admin = TPasswordDlg::kModeAdministration;
    EXPECT_TRUE(connecte(p.dir, admin, QStringLiteral("chef"), QStringLiteral("motchef")));
    // Administration mode admits the administrator alone. Neither a user nor the former default
    // administrator name gets in after the rename.
    EXPECT_FALSE(connecte(p.dir, admin, QStringLiteral("dupont"), QStringLiteral("Été 2026")));
    EXPECT_FALSE(connecte(p.dir, admin, QStringLiteral("bramvale"), QStringLiteral("quenotte")));

    // Changing a password in the tool takes effect at the next login.
    ouvre();
    // Reopening selects the first user of the sorted list.
    ASSERT_EQ(noms()->currentText(), QStringLiteral("DUPONT"));
    tape(enfant<QLineEdit>("EditMotDePasse"), QStringLiteral("nouveau"));
    valide(true);
    w.reset();
    EXPECT_TRUE(connecte(p.dir, programme, QStringLiteral("DUPONT"), QStringLiteral("nouveau")));
    EXPECT_FALSE(connecte(p.dir, programme, QStringLiteral("DUPONT"), QStringLiteral("Été 2026")));
    // Only the hash is stored, so the typed text never shows in the file's bytes.
    EXPECT_FALSE(p.octets().contains("nouveau"));
}
