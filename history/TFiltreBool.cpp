/*
 * Builds the yes/no filter dialog on the shared filter dialog: two exclusive radio buttons,
 * "Coché" with id 0 and "Non coché" with id 1, whose change writes the data module's ChoixCoche
 * flag at once. Each showing puts the choice back on "Coché" and makes sure the flag is written
 * then, even when no button toggles.
 */
#include "history/TFiltreBool.h"

#include "core/data/TDataModuleBramVale.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFiltreBool::TFiltreBool(TDataModuleBramVale& donnees, QWidget* parent)
    : DialogueFiltre(donnees, "FiltreBool", QStringLiteral("Filtre Boolean"), kPageAide, parent) {
    RadioGroupChoix_ = new QGroupBox(this);
    RadioGroupChoix_->setObjectName(QStringLiteral("RadioGroupChoix"));
    RadioCoche_ = new QRadioButton(QStringLiteral("Coché        "), RadioGroupChoix_);
    RadioCoche_->setObjectName(QStringLiteral("RadioCoche"));
    RadioNonCoche_ = new QRadioButton(QStringLiteral("Non coché"), RadioGroupChoix_);
    RadioNonCoche_->setObjectName(QStringLiteral("RadioNonCoche"));
    Choix_ = new QButtonGroup(this);
    Choix_->addButton(RadioCoche_, 0);
    Choix_->addButton(RadioNonCoche_, 1);
    // idToggled fires both for the button going off and for the one going on; keeping only the
    // checked one gives one write per change, from the new choice.
    connect(Choix_, &QButtonGroup::idToggled, this, [this](int id, bool coche) {
        if (coche) RadioGroupChoixClick(id);
    });
    auto* colonnes = new QHBoxLayout(RadioGroupChoix_);
    colonnes->addWidget(RadioCoche_);
    colonnes->addWidget(RadioNonCoche_);

    corps_->addWidget(RadioGroupChoix_);
    ajouteBoutons({QStringLiteral("Active le filtrage"), QStringLiteral("Aide de cette fenêtre"),
                   QStringLiteral("Annule le filtrage")},
                  340);
}

void TFiltreBool::showEvent(QShowEvent* e) {
    DialogueFiltre::showEvent(e);
    // "Coché" each time, which hands the choice over even when it was chosen already.
    if (RadioCoche_->isChecked())
        RadioGroupChoixClick(0);
    else
        RadioCoche_->setChecked(true);
}

void TFiltreBool::RadioGroupChoixClick(int choix) {
    // Id 0 ("Coché") sets the flag true, id 1 sets it false.
    data_.ChoixCoche = choix == 0;
}
