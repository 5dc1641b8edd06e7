/*
 * Lets the user pick one of three ways to work out the quantity to order, stores the choice in the
 * program's option file and copies it into TDataModuleBramVale::RadioCalcul. Each radio button's
 * id in the button group is its position in the list, and that id is the number written to and
 * read from the file. FormActivate reads the file and selects the matching button; it runs at
 * construction, on each show and each time the dialog becomes the active window. "Oui" writes the
 * selection and updates the shared data only once the file has been closed successfully. While the
 * object exists, the shared program state marks the CalculAlerte window as open.
 */
#include "orders/TFormOptQteCmd.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/FenetreFille.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormOptQteCmd::TFormOptQteCmd(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormOptQteCmd"));
    setWindowTitle(QStringLiteral("Options calcul de commande"));
    setModal(true);
    // The destructor clears this mark, so it is set exactly as long as the dialog object exists.
    shell::etat().marque(shell::Fenetre::CalculAlerte, true);

    RadioGroupCalcul_ = new QGroupBox(QStringLiteral("Options de calcul pour la quantité de commande"), this);
    RadioGroupCalcul_->setObjectName(QStringLiteral("RadioGroupCalcul"));
    choixCalcul_ = new QButtonGroup(RadioGroupCalcul_);
    // In the order of the modes the reorder test knows.
    const QString items[] = {
        QStringLiteral("&Valeur prédéfinie du champ Qté de Cde, si Qté Stock <= au stock de sécurité"),
        QStringLiteral("&Stock de sécurité si Quantité en stock < stock de sécurité"),
        QStringLiteral(
            "&Prendre le maximun entre Qté de Cde ou ( le Stock de sécu moins la Qté en Stock ) si "
            "Qté < Stock sécu"),
    };
    auto* dansGroupe = new QVBoxLayout(RadioGroupCalcul_);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(items[i], RadioGroupCalcul_);
        r->setObjectName(QStringLiteral("RadioGroupCalcul%1").arg(i));
        // The id equals the index into items. choix() returns it and FormActivate selects by it,
        // so reordering the texts changes which mode each text stands for.
        choixCalcul_->addButton(r, i);
        dansGroupe->addWidget(r);
    }

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    BitBtnOui_->setDefault(true);
    indice(BitBtnOui_, QStringLiteral("Valide le choix de l'option"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre sans modifier l'option"));
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormOptQteCmd::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormOptQteCmd::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormOptQteCmd::BitBtnFermerClick);

    // Without AdModif the buttons are greyed. "Oui" then rewrites the mode FormActivate read from
    // the file.
    if (shell::etat().droits.refuse(users::Droit::AdModif)) RadioGroupCalcul_->setEnabled(false);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);
    auto* forme = new QVBoxLayout(this);
    forme->addWidget(RadioGroupCalcul_);
    forme->addLayout(boutons);
    forme->setSizeConstraint(QLayout::SetFixedSize);
    shell::installeAide(this, kPageAide);
    // Selects the stored mode before the first show, so choix() is already meaningful when the
    // dialog is built but not yet shown.
    FormActivate();
}

TFormOptQteCmd::~TFormOptQteCmd() {
    shell::etat().marque(shell::Fenetre::CalculAlerte, false);
}

int TFormOptQteCmd::choix() const {
    // QButtonGroup::checkedId returns -1 when no button is checked.
    return choixCalcul_->checkedId();
}

void TFormOptQteCmd::showEvent(QShowEvent* e) {
    FormActivate();
    QDialog::showEvent(e);
}

void TFormOptQteCmd::changeEvent(QEvent* e) {
    // Rereading on every activation means a selection not yet confirmed with "Oui" is replaced by
    // the file's mode when the dialog regains focus.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QDialog::changeEvent(e);
}

void TFormOptQteCmd::FormActivate() {
    int mode = 0;
    {
        // The inner scope releases the read-only file before the shared data and the buttons are
        // touched.
        IniFile f(settings::cheminOptions(settings::programDir()), IniFile::Access::ReadOnly);
        mode = settings::lire(f, settings::opt::radioCalcul);
    }
    // The shared mode takes the file's value even when no button has that id. For example, 5 is
    // stored as is and the loop below unchecks everything.
    data_.RadioCalcul = mode;
    if (QAbstractButton* b = choixCalcul_->button(mode)) {
        b->setChecked(true);
        return;
    }
    // A mode the file should not hold: no item is selected, and the reorder test says so.
    choixCalcul_->setExclusive(false);
    for (QAbstractButton* b : choixCalcul_->buttons())
        b->setChecked(false);
    choixCalcul_->setExclusive(true);
}

void TFormOptQteCmd::BitBtnOuiClick() {
    const int mode = choix();
    // With no selection, for example after the file held an unknown mode, nothing is written.
    if (mode < 0) return;
    IniFile f(settings::cheminOptions(settings::programDir()));
    settings::ecrire(f, settings::opt::radioCalcul, mode);
    // The program's mode is always the one of the file: a file that could not be written has
    // said so, and the mode stays the one before.
    if (f.close()) data_.RadioCalcul = mode;
}

void TFormOptQteCmd::BitBtnFermerClick() {
    reject();
}

void TFormOptQteCmd::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}
