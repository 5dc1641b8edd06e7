/*
 * Runs the login dialog. The name field is forced to upper case as it is typed, and the access
 * button checks the name and password against the users' file through users::accesAutorise. Failed
 * attempts are counted until the dialog gives up. The mode given to the constructor decides
 * whether only the administrator may enter.
 */
#include "shared/login/TPasswordDlg.h"
#include "ui_TPasswordDlg.h"

#include "shared/Presenter.h"
#include "shared/login/ValidateurMajuscules.h"
#include "shared/users/AdminOpt.h"
#include "shared/users/Noms.h"

namespace {
// Three wrong attempts leave the dialog open; the fourth ends it.
constexpr int kTentativesPermises = 3;
} // namespace

TPasswordDlg::TPasswordDlg(const QString& programDir, const QString& mode, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TPasswordDlg>()), programDir_(programDir),
      modeAdministration_(mode == kModeAdministration) {
    ui->setupUi(this);
    // Only a title and a close button: no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->EditNom->setValidator(new ValidateurMajuscules(ui->EditNom));
    connect(ui->BitBtnAcces, &QPushButton::clicked, this, &TPasswordDlg::BitBtnAccesClick);
    connect(ui->BitBtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

TPasswordDlg::~TPasswordDlg() = default;

void TPasswordDlg::BitBtnAccesClick() {
    const QString nom = users::enMajuscules(ui->EditNom->text().trimmed());
    const QString motDePasse = ui->EditMotDePasse->text();
    // Leaving either field empty closes the dialog at once, without counting an attempt.
    if (nom.isEmpty() || motDePasse.isEmpty()) {
        reject();
        return;
    }
    // Counted before the checks, so a refused name also uses up an attempt.
    ++tentatives_;
    // A name "admin.opt" cannot hold is no one's: say why instead of failing silently.
    const QString erreur = users::erreurNom(nom);
    if (!erreur.isEmpty()) {
        MessageErreur(erreur);
    } else if (users::accesAutorise(programDir_, nom, motDePasse,
                                    modeAdministration_ ? users::ModeAcces::Administration
                                                        : users::ModeAcces::Programme)) {
        utilisateur_ = nom;
        accept();
        return;
    }
    // Attempts 1 to 3 fail with the dialog still open; the fourth makes tentatives_ 4, above 3,
    // and ends it.
    if (tentatives_ > kTentativesPermises) reject();
}
