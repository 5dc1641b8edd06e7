#include "history/TFiltreBool.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "history/RequetesCommun.h"
#include "shared/gui/Controles.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFiltreBool::TFiltreBool(TDataModuleBramVale& donnees, QWidget* parent) : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FiltreBool"));
    setWindowTitle(QStringLiteral("Filtre"));
    LabelTitre_ = requetes::titreFiltre(QStringLiteral("Filtre Boolean"), this);

    RadioGroupChoix_ = new QGroupBox(this);
    RadioGroupChoix_->setObjectName(QStringLiteral("RadioGroupChoix"));
    RadioCoche_ = new QRadioButton(QStringLiteral("Coché        "), RadioGroupChoix_);
    RadioCoche_->setObjectName(QStringLiteral("RadioCoche"));
    RadioNonCoche_ = new QRadioButton(QStringLiteral("Non coché"), RadioGroupChoix_);
    RadioNonCoche_->setObjectName(QStringLiteral("RadioNonCoche"));
    Choix_ = new QButtonGroup(this);
    Choix_->addButton(RadioCoche_, 0);
    Choix_->addButton(RadioNonCoche_, 1);
    connect(Choix_, &QButtonGroup::idToggled, this, [this](int id, bool coche) {
        if (coche) RadioGroupChoixClick(id);
    });
    auto* colonnes = new QHBoxLayout(RadioGroupChoix_);
    colonnes->addWidget(RadioCoche_);
    colonnes->addWidget(RadioNonCoche_);

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, QStringLiteral("Active le filtrage"));
    BitBtnOui_->setDefault(true);
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtnAide_, QStringLiteral("Aide de cette fenêtre"));
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("A&nnuler"), QStyle::SP_DialogCancelButton);
    indice(BitBtnAnnuler_, QStringLiteral("Annule le filtrage"));
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFiltreBool::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFiltreBool::BitBtnAideClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFiltreBool::BitBtnAnnulerClick);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnAnnuler_);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(LabelTitre_);
    principal->addWidget(RadioGroupChoix_);
    principal->addSpacing(6);
    principal->addLayout(boutons);
    setMinimumWidth(340);
    shell::installeAide(this, kPageAide);
}

void TFiltreBool::setTitre(const QString& titre) {
    LabelTitre_->setText(titre);
}

QString TFiltreBool::titre() const {
    return LabelTitre_->text();
}

void TFiltreBool::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // "Coché" each time, which hands the choice over even when it was chosen already.
    if (RadioCoche_->isChecked())
        RadioGroupChoixClick(0);
    else
        RadioCoche_->setChecked(true);
}

void TFiltreBool::RadioGroupChoixClick(int choix) {
    data_.ChoixCoche = choix == 0;
}

void TFiltreBool::BitBtnOuiClick() {
    accept();
}

void TFiltreBool::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFiltreBool::BitBtnAnnulerClick() {
    reject();
}
