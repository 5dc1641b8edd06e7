/*
 * Builds the date filter dialog on the shared filter dialog: a "&Champ non daté" check box whose
 * state hides or shows two calendar date pickers, shown in the regional long date format and
 * language. Each showing resets both dates to the presenter's today. Confirming writes either
 * NonDate alone, or both dates with NonDate false, into the data module, then hands over to the
 * base class's confirmation.
 */
#include "history/TFormFiltreDate.h"

#include "core/data/TDataModuleBramVale.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/gui/Controles.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TFormFiltreDate::TFormFiltreDate(TDataModuleBramVale& donnees, QWidget* parent)
    : DialogueFiltre(donnees, "FormFiltreDate", QStringLiteral("Filtre Dates"), kPageAide, parent) {
    CheckBoxNonDate_ = new QCheckBox(QStringLiteral("&Champ non daté"), this);
    CheckBoxNonDate_->setObjectName(QStringLiteral("CheckBoxNonDate"));
    indice(CheckBoxNonDate_, QStringLiteral("Cochez la coche si le champ n'est pas daté."));
    connect(CheckBoxNonDate_, &QCheckBox::toggled, this, &TFormFiltreDate::CheckBoxNonDateClick);

    // The format is read once, at construction; both pickers share it.
    const QString formatLong = regional::locale().dateFormat(QLocale::LongFormat);
    auto picker = [&](const char* nom, const QString& bulle) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(nom));
        d->setCalendarPopup(true);
        // Day and month names in the regional settings' language, as the format they come with.
        d->setLocale(regional::locale());
        d->setDisplayFormat(formatLong);
        indice(d, bulle);
        return d;
    };
    DateTimePicker1_ = picker("DateTimePicker1", QStringLiteral("Date inférieure au trie."));
    DateTimePicker2_ = picker("DateTimePicker2", QStringLiteral("Date supérieure au trie."));

    corps_->addWidget(CheckBoxNonDate_);
    corps_->addWidget(DateTimePicker1_);
    corps_->addWidget(DateTimePicker2_);
    ajouteBoutons({QStringLiteral("Active le filtrage."),
                   QStringLiteral("Ouvre le fichier d'aide pour cette fenêtre."),
                   QStringLiteral("Annule le filtrage.")},
                  380);
}

void TFormFiltreDate::setAvecNonDate(bool avec) {
    // Unchecking before hiding fires the toggle, which shows the pickers again, so a hidden box
    // can never leave NonDate chosen.
    if (!avec) CheckBoxNonDate_->setChecked(false);
    CheckBoxNonDate_->setVisible(avec);
}

void TFormFiltreDate::showEvent(QShowEvent* e) {
    DialogueFiltre::showEvent(e);
    const QDate aujourdhui = presenter().today();
    DateTimePicker1_->setDate(aujourdhui);
    DateTimePicker2_->setDate(aujourdhui);
}

void TFormFiltreDate::CheckBoxNonDateClick() {
    const bool dates = !CheckBoxNonDate_->isChecked();
    DateTimePicker1_->setVisible(dates);
    DateTimePicker2_->setVisible(dates);
}

void TFormFiltreDate::BitBtnOuiClick() {
    // A field without a date: the dates of the previous use stay as they were.
    if (CheckBoxNonDate_->isChecked()) {
        data_.NonDate = true;
    } else {
        // Copied as picked: no check here that DateDebut comes before DateFin.
        data_.DateDebut = DateTimePicker1_->date();
        data_.DateFin = DateTimePicker2_->date();
        data_.NonDate = false;
    }
    // Called last, so the base's confirmation runs with the data module's fields already set.
    DialogueFiltre::BitBtnOuiClick();
}
