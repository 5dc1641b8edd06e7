/*
 * Builds the frame shared by the filter dialogs: a large, centred, dark blue title at the top of a
 * vertical layout, then a row of Yes, Help and Cancel buttons. The buttons come only after the
 * subclass has added its own controls to that layout. Yes accepts the dialog and Cancel rejects
 * it, so callers read the answer from the dialog's result. The Help button and F1 both open the
 * page given to the constructor.
 */
#include "history/RequetesCommun.h"

#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "shared/gui/Controles.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace requetes {

DialogueFiltre::DialogueFiltre(TDataModuleBramVale& donnees, const char* nom, const QString& titre,
                               const QString& pageAide, QWidget* parent)
    : QDialog(parent), data_(donnees), pageAide_(pageAide) {
    setObjectName(QString::fromLatin1(nom));
    setWindowTitle(QStringLiteral("Filtre"));
    LabelTitre_ = new QLabel(titre, this);
    LabelTitre_->setObjectName(QStringLiteral("LabelTitre"));
    QFont f = LabelTitre_->font();
    // The title is 1.6 times the inherited size: a 9-point default font gives a 14.4-point title.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    LabelTitre_->setFont(f);
    QPalette p = LabelTitre_->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    LabelTitre_->setPalette(p);
    LabelTitre_->setAlignment(Qt::AlignCenter);

    // corps_ is owned by the dialog. Subclasses append their controls to it between construction
    // and ajouteBoutons, which is why the buttons end up last.
    corps_ = new QVBoxLayout(this);
    corps_->addWidget(LabelTitre_);
    // F1, installed here, and the Help button in BitBtnAideClick both use the same pageAide_.
    shell::installeAide(this, pageAide_);
}

void DialogueFiltre::ajouteBoutons(const Bulles& bulles, int largeur) {
    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, bulles.oui);
    // Yes is the default button, so Enter pressed in one of the dialog's fields answers Yes.
    BitBtnOui_->setDefault(true);
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtnAide_, bulles.aide);
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("A&nnuler"), QStyle::SP_DialogCancelButton);
    indice(BitBtnAnnuler_, bulles.annuler);
    connect(BitBtnOui_, &QPushButton::clicked, this, &DialogueFiltre::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &DialogueFiltre::BitBtnAideClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &DialogueFiltre::BitBtnAnnulerClick);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnAnnuler_);
    corps_->addSpacing(6);
    corps_->addLayout(boutons);
    // largeur only sets the narrowest width the dialog may have; the layout can still make it
    // wider.
    setMinimumWidth(largeur);
}

void DialogueFiltre::setTitre(const QString& titre) {
    LabelTitre_->setText(titre);
}

QString DialogueFiltre::titre() const {
    return LabelTitre_->text();
}

void DialogueFiltre::BitBtnOuiClick() {
    accept();
}

void DialogueFiltre::BitBtnAideClick() {
    shell::ouvreAide(pageAide_);
}

void DialogueFiltre::BitBtnAnnulerClick() {
    reject();
}

} // namespace requetes
