/*
 * Builds the range dialog on top of DialogueFiltre: a centred heading, then a grid of two labelled
 * TEditColor boxes for the first and last bound, then the buttons the base adds. The only exchange
 * with the data module is in BitBtnOuiClick, which copies both texts into data_ before the base
 * handler runs.
 */
#include "history/TFormeFiltre.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "shared/gui/Controles.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Both bounds start with this text, the open end of a range; when the user leaves it in place it
// is handed over unchanged.
const QString kOuvert = QStringLiteral("...");
}

TFormeFiltre::TFormeFiltre(TDataModuleBramVale& donnees, QWidget* parent)
    : DialogueFiltre(donnees, "FormeFiltre", QStringLiteral("Filtre String:"), kPageAide, parent) {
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
    // Labels sit in column 0 and boxes in column 1; only column 1 stretches, so both boxes share
    // the width left over by the labels.
    auto* bornes = new QGridLayout;
    bornes->addWidget(labelDe, 0, 0);
    bornes->addWidget(EditDe_, 0, 1);
    bornes->addWidget(labelA, 1, 0);
    bornes->addWidget(EditA_, 1, 1);
    bornes->setColumnStretch(1, 1);

    corps_->addWidget(ordre);
    corps_->addSpacing(6);
    corps_->addLayout(bornes);
    ajouteBoutons({QStringLiteral("Active le filtrage"), QStringLiteral("Aide de cette fenêtre"),
                   QStringLiteral("Annule la demande de filtrage")},
                  360);
}

// Both fields are written first so that they already hold the new texts by the time the base
// handler runs.
void TFormeFiltre::BitBtnOuiClick() {
    // As typed: an emptied box gives an empty text, which the caller reads as an open end.
    data_.PremierTexteFiltre = EditDe_->text();
    data_.DernierTexteFiltre = EditA_->text();
    DialogueFiltre::BitBtnOuiClick();
}
