#include "admin/TFormAdmin.h"
#include "ui_TFormAdmin.h"

#include "admin/FiltreNumeroPlus.h"
#include "shared/Presenter.h"
#include "shared/gui/ToucheSaisie.h"
#include "shared/login/ValidateurMajuscules.h"
#include "shared/settings/IniFile.h"
#include "shared/users/AdminOpt.h"
#include "shared/users/Noms.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>

using users::Droit;

namespace {
const QString kErreurLecture = QStringLiteral("Erreur à la lecture du Mot de Passe et des données");
} // namespace

TFormAdmin::TFormAdmin(const QString& programDir, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFormAdmin>()), programDir_(programDir) {
    ui->setupUi(this);

    // The twenty refusals, two columns, in the order of the file.
    const int lignes = (users::kNombreDroits + 1) / 2;
    for (int i = 0; i < users::kNombreDroits; ++i) {
        const auto d = static_cast<Droit>(i);
        auto* c = new QCheckBox(users::libelleDroit(d), ui->GroupBoxDroits);
        c->setObjectName(QStringLiteral("CheckBox") + users::cleDroit(d));
        ui->GrilleDroits->addWidget(c, i % lignes, i / lignes);
        cases_[static_cast<size_t>(i)] = c;
    }

    ui->EditNomAdmin->setValidator(new ValidateurMajuscules(ui->EditNomAdmin));
    ui->ComboBoxNom->setValidator(new ValidateurMajuscules(ui->ComboBoxNom));
    ui->EditNumero->installEventFilter(this);

    connect(ui->ComboBoxNom, &QComboBox::activated, this, &TFormAdmin::ComboBoxNomChange);
    connect(ui->ComboBoxNom->lineEdit(), &QLineEdit::textEdited, this, &TFormAdmin::ComboBoxNomEdit);
    connect(ui->BitBtnValider, &QPushButton::clicked, this, &TFormAdmin::BitBtnValiderClick);
    connect(ui->BitBtnSupprimer, &QPushButton::clicked, this, &TFormAdmin::BitBtnSupprimerClick);
    connect(ui->BitBtnFermer, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->CheckBoxVoir, &QCheckBox::toggled, this, &TFormAdmin::CheckBoxVoirClick);
    connect(ui->CheckBoxVoirAdmin, &QCheckBox::toggled, this, &TFormAdmin::CheckBoxVoirAdminClick);

    statusBar()->showMessage(QStringLiteral("Bienvenue...."));
    adjustSize();
    if (const QScreen* ecran = screen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), ecran->availableGeometry()));
    FormActivate();
}

TFormAdmin::~TFormAdmin() = default;

void TFormAdmin::FormActivate() {
    const users::ContenuAdmin contenu = users::lisContenu(programDir_);
    ui->ComboBoxNom->clear();
    ui->ComboBoxNom->addItems(contenu.utilisateurs);
    if (contenu.utilisateurs.isEmpty()) {
        ui->ComboBoxNom->setEditText(QString());
        chargeUtilisateur(QString());
    } else {
        ui->ComboBoxNom->setCurrentIndex(0);
        chargeUtilisateur(contenu.utilisateurs.first());
    }
    ui->EditNomAdmin->setText(users::enMajuscules(contenu.nomAdmin));
    ui->EditMotDePasseAdmin->clear();
    ui->EditPrefixe->setText(contenu.facture.prefixe);
    ui->EditNumero->setText(QString::number(contenu.facture.valeurPlus));
    ui->EditSuffixe->setText(contenu.facture.suffixe);
    const bool utilisateurs = !contenu.utilisateurs.isEmpty();
    ui->BitBtnSupprimer->setEnabled(utilisateurs);
    ui->BitBtnValider->setEnabled(utilisateurs);
    // Never taken from the file: administration is switched off only on purpose.
    ui->CheckBoxSupprimerAdmin->setChecked(false);
}

void TFormAdmin::chargeUtilisateur(const QString& nom) {
    ui->EditMotDePasse->clear();
    users::Droits droits;
    if (!nom.trimmed().isEmpty())
        droits = users::lisDroits(programDir_, nom, kErreurLecture).value_or(users::Droits{});
    for (int i = 0; i < users::kNombreDroits; ++i)
        cases_[static_cast<size_t>(i)]->setChecked(droits.refuse(static_cast<Droit>(i)));
}

users::Droits TFormAdmin::droitsCoches() const {
    users::Droits d;
    for (int i = 0; i < users::kNombreDroits; ++i)
        d.setRefuse(static_cast<Droit>(i), cases_[static_cast<size_t>(i)]->isChecked());
    return d;
}

void TFormAdmin::ComboBoxNomChange(int index) {
    chargeUtilisateur(ui->ComboBoxNom->itemText(index));
}

void TFormAdmin::ComboBoxNomEdit(const QString& /*texte*/) {
    ui->BitBtnValider->setEnabled(true);
}

void TFormAdmin::ajouteALaListe(const QString& nom) {
    QComboBox* liste = ui->ComboBoxNom;
    int i = liste->findText(nom, Qt::MatchFixedString); // without regard to case, as the file
    if (i < 0) {
        i = 0;
        while (i < liste->count() && liste->itemText(i).compare(nom, Qt::CaseInsensitive) < 0)
            ++i;
        liste->insertItem(i, nom);
    }
    liste->setCurrentIndex(i);
    liste->setEditText(liste->itemText(i));
}

void TFormAdmin::BitBtnValiderClick() {
    const QString nom = users::enMajuscules(ui->ComboBoxNom->currentText().trimmed());
    const QString nomAdmin = users::enMajuscules(ui->EditNomAdmin->text().trimmed());
    // A name the file cannot hold is refused before anything is asked or written.
    for (const QString& erreur : {users::erreurNomUtilisateur(nom), users::erreurNomAdministrateur(nomAdmin)})
        if (!erreur.isEmpty()) {
            MessageErreur(erreur);
            return;
        }
    if (!DemandeOuiNon(QStringLiteral("Voulez-vous valider vos saisies?"))) {
        chargeUtilisateur(nom);
        return;
    }

    users::Saisies s;
    s.administrationActive = !ui->CheckBoxSupprimerAdmin->isChecked();
    s.nom = nom;
    s.motDePasse = ui->EditMotDePasse->text();
    s.droits = droitsCoches();
    s.nomAdmin = nomAdmin;
    s.motDePasseAdmin = ui->EditMotDePasseAdmin->text();
    const std::optional<int> plus = IniFile::parseInteger(ui->EditNumero->text());
    if (!plus) {
        MessageErreur(QStringLiteral("Erreur. Le Numéro++ est d'un type incompatible, il est mis à zéro"));
        ui->EditNumero->setText(QStringLiteral("0"));
    }
    s.facture = {ui->EditPrefixe->text(), plus.value_or(0), ui->EditSuffixe->text()};
    if (!users::enregistreSaisies(programDir_, s)) return;

    ajouteALaListe(nom);
    ui->BitBtnSupprimer->setEnabled(true);
    // What was typed is stored now; the fields go back to empty, as after loading.
    ui->EditMotDePasse->clear();
    ui->EditMotDePasseAdmin->clear();
}

void TFormAdmin::BitBtnSupprimerClick() {
    const QString nom = ui->ComboBoxNom->currentText().trimmed();
    if (nom.isEmpty()) {
        MessageErreur(users::erreurNom(nom));
        return;
    }
    if (!DemandeOuiNon(QStringLiteral("Voulez-vous supprimer l'utilisateur \"") + nom + u'"')) return;
    // A user that could not be erased stays in the list: it is still in the file.
    if (!users::supprimeUtilisateur(programDir_, nom)) return;
    const int i = ui->ComboBoxNom->findText(nom, Qt::MatchFixedString);
    if (i >= 0) ui->ComboBoxNom->removeItem(i);
    if (ui->ComboBoxNom->count() > 0) {
        ui->ComboBoxNom->setCurrentIndex(0);
        chargeUtilisateur(ui->ComboBoxNom->itemText(0));
    } else {
        ui->BitBtnSupprimer->setEnabled(false);
        ui->BitBtnValider->setEnabled(false);
        ui->ComboBoxNom->setEditText(QString());
        chargeUtilisateur(QString());
    }
}

void TFormAdmin::CheckBoxVoirClick(bool voir) {
    ui->EditMotDePasse->setEchoMode(voir ? QLineEdit::Normal : QLineEdit::Password);
}

void TFormAdmin::CheckBoxVoirAdminClick(bool voir) {
    ui->EditMotDePasseAdmin->setEchoMode(voir ? QLineEdit::Normal : QLineEdit::Password);
}

bool TFormAdmin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->EditNumero) {
        const std::optional<QChar> c = toucheSaisie(event);
        if (!c) return false;
        const QString message = admin::filtreNumeroPlus(*c);
        if (message.isEmpty()) return false;
        MessageErreur(message);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
