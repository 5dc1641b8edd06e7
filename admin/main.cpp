// BrvAdmin: users, passwords, refusals and the invoice number layout of "admin.opt".
#include "admin/TFormAdmin.h"
#include "shared/gui/QtPresenter.h"
#include "shared/login/TPasswordDlg.h"
#include "shared/settings/ProgramFolder.h"
#include "shared/users/AdminOpt.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrvAdmin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Administrateur de Bramvale"));
    QtPresenter boites;
    setPresenter(&boites);
    const QString dossier = settings::programDir();
    int rc = 0;
    {
        // Once administration is on, only the administrator may change it.
        bool entre = true;
        if (users::administrationActive(dossier)) {
            TPasswordDlg acces(dossier, TPasswordDlg::kModeAdministration);
            acces.setWindowTitle(QStringLiteral("Administration de Bramvale"));
            entre = acces.exec() == QDialog::Accepted;
        }
        if (entre) {
            TFormAdmin fenetre(dossier);
            fenetre.show();
            rc = QApplication::exec();
        } else {
            rc = 1;
        }
    }
    setPresenter(nullptr);
    return rc;
}
