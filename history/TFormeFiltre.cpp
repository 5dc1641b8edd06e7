#include "history/TFormeFiltre.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "history/RequetesCommun.h"
#include "shared/gui/Controles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kOuvert = QStringLiteral("...");
}

TFormeFiltre::TFormeFiltre(TDataModuleBramVale& donnees, QWidget* parent) : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormeFiltre"));
    setWindowTitle(QStringLiteral("Filtre"));
    LabelTitre_ = requetes::titreFiltre(QStringLiteral("Filtre String:"), this);
    auto* ordre = new QLabel(QStringLiteral("Par ordre alphabétique"), this);
    ordre->setObjectName(QStringLiteral("LabelOrdre"));
    ordre->setAlignment(Qt::AlignCenter);

    EditDe_ = new TEditColor(this);
    EditDe_->setObjectName(QStringLiteral("EditDe"));
    EditDe_->setText(kOuvert);
    indice(EditDe_, QStringLiteral("Début de la fourchette de trie"));
    EditA_ = new TEditColor(this);
    EditA_->setObjectName(QStringLiteral("EditA"));
    EditA_->setText(kOuvert);
    indice(EditA_, QStringLiteral("Fin de la fourchette de trie"));
    auto* labelDe = libelle(QStringLiteral("DE"), EditDe_, this);
    labelDe->setObjectName(QStringLiteral("LabelDe"));
    auto* labelA = libelle(QStringLiteral("A"), EditA_, this);
    labelA->setObjectName(QStringLiteral("LabelA"));
    auto* bornes = new QGridLayout;
    bornes->addWidget(labelDe, 0, 0);
    bornes->addWidget(EditDe_, 0, 1);
    bornes->addWidget(labelA, 1, 0);
    bornes->addWidget(EditA_, 1, 1);
    bornes->setColumnStretch(1, 1);

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, QStringLiteral("Active le filtrage"));
    BitBtnOui_->setDefault(true);
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtnAide_, QStringLiteral("Aide de cette fenêtre"));
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("A&nnuler"), QStyle::SP_DialogCancelButton);
    indice(BitBtnAnnuler_, QStringLiteral("Annule la demande de filtrage"));
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormeFiltre::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormeFiltre::BitBtnAideClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormeFiltre::BitBtnAnnulerClick);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnAnnuler_);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(LabelTitre_);
    principal->addWidget(ordre);
    principal->addSpacing(6);
    principal->addLayout(bornes);
    principal->addSpacing(6);
    principal->addLayout(boutons);
    setMinimumWidth(360);
    shell::installeAide(this, kPageAide);
}

void TFormeFiltre::setTitre(const QString& titre) {
    LabelTitre_->setText(titre);
}

QString TFormeFiltre::titre() const {
    return LabelTitre_->text();
}

void TFormeFiltre::BitBtnOuiClick() {
    // As typed: an emptied box gives an empty text, which the caller reads as an open end.
    data_.PremierTexteFiltre = EditDe_->text();
    data_.DernierTexteFiltre = EditA_->text();
    accept();
}

void TFormeFiltre::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormeFiltre::BitBtnAnnulerClick() {
    reject();
}
