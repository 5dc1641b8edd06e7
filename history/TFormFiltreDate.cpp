#include "history/TFormFiltreDate.h"

#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "history/RequetesCommun.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/gui/Controles.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFormFiltreDate::TFormFiltreDate(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormFiltreDate"));
    setWindowTitle(QStringLiteral("Filtre"));
    LabelTitre_ = requetes::titreFiltre(QStringLiteral("Filtre Dates"), this);

    CheckBoxNonDate_ = new QCheckBox(QStringLiteral("&Champ non daté"), this);
    CheckBoxNonDate_->setObjectName(QStringLiteral("CheckBoxNonDate"));
    indice(CheckBoxNonDate_, QStringLiteral("Cochez la coche si le champ n'est pas daté."));
    connect(CheckBoxNonDate_, &QCheckBox::toggled, this, &TFormFiltreDate::CheckBoxNonDateClick);

    const QString formatLong = regional::locale().dateFormat(QLocale::LongFormat);
    auto picker = [&](const char* nom, const QString& bulle) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(nom));
        d->setCalendarPopup(true);
        d->setDisplayFormat(formatLong);
        indice(d, bulle);
        return d;
    };
    DateTimePicker1_ = picker("DateTimePicker1", QStringLiteral("Date inférieure au trie."));
    DateTimePicker2_ = picker("DateTimePicker2", QStringLiteral("Date supérieure au trie."));

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, QStringLiteral("Active le filtrage."));
    BitBtnOui_->setDefault(true);
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtnAide_, QStringLiteral("Ouvre le fichier d'aide pour cette fenêtre."));
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("A&nnuler"), QStyle::SP_DialogCancelButton);
    indice(BitBtnAnnuler_, QStringLiteral("Annule le filtrage."));
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormFiltreDate::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormFiltreDate::BitBtnAideClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormFiltreDate::BitBtnAnnulerClick);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnAnnuler_);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(LabelTitre_);
    principal->addWidget(CheckBoxNonDate_);
    principal->addWidget(DateTimePicker1_);
    principal->addWidget(DateTimePicker2_);
    principal->addSpacing(6);
    principal->addLayout(boutons);
    setMinimumWidth(380);
    shell::installeAide(this, kPageAide);
}

void TFormFiltreDate::setTitre(const QString& titre) {
    LabelTitre_->setText(titre);
}

QString TFormFiltreDate::titre() const {
    return LabelTitre_->text();
}

void TFormFiltreDate::setAvecNonDate(bool avec) {
    if (!avec) CheckBoxNonDate_->setChecked(false);
    CheckBoxNonDate_->setVisible(avec);
}

void TFormFiltreDate::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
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
        data_.DateDebut = DateTimePicker1_->date();
        data_.DateFin = DateTimePicker2_->date();
        data_.NonDate = false;
    }
    accept();
}

void TFormFiltreDate::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormFiltreDate::BitBtnAnnulerClick() {
    reject();
}
