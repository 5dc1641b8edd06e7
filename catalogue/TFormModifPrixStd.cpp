/*
 * A modal dialog that revises standard prices by one of four rules: purchase price, purchase price
 * plus a percentage, standard price plus a percentage, standard price plus a fixed amount. Each
 * rule after the first has its own sign box and entry, enabled only while that rule is chosen. On
 * Oui, after a confirmation, the rule, the sign and the typed text go to revision::lisSaisie, and
 * a valid instruction goes to revision::revise, which reports progress to the bar while the
 * dialog's controls are disabled.
 */
#include "catalogue/TFormModifPrixStd.h"

#include "core/appearance/FiltreSaisie.h"
#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/FenetreFille.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using revision::Regle;

namespace {

// All four radio buttons have the group box as parent, so Qt keeps them exclusive among
// themselves.
QRadioButton* radio(QWidget* parent, const char* nom, const QString& texte, const QString& bulle) {
    auto* r = new QRadioButton(texte, parent);
    r->setObjectName(QString::fromLatin1(nom));
    r->setToolTip(bulle);
    return r;
}

// Each sign box starts checked and labelled Plus; legendeSigne relabels it Moins when it is
// unchecked.
QCheckBox* signe(QWidget* parent, const char* nom) {
    auto* c = new QCheckBox(QStringLiteral("&Plus"), parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setChecked(true);
    return c;
}

// Each entry starts at "1" and takes digits only through filtreChiffres; maxLength caps how many
// are typed.
QLineEdit* saisie(QWidget* parent, const char* nom, int longueur) {
    auto* e = new TEditColor(parent);
    e->setObjectName(QString::fromLatin1(nom));
    e->setMaxLength(longueur);
    e->setText(QStringLiteral("1"));
    e->setAlignment(Qt::AlignRight);
    // Room for the characters allowed, no more.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (longueur + 2) + 12);
    apparence::filtreChiffres(e);
    return e;
}

} // namespace

TFormModifPrixStd::TFormModifPrixStd(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormModifPrixStd"));
    setWindowTitle(QStringLiteral("Modification prix standard"));
    setModal(true);

    auto* titre = new QLabel(
        QStringLiteral(" D'ici vous changez définitivement les prix \nà chaque code article"), this);
    titre->setObjectName(QStringLiteral("LabelTitre"));
    titre->setAlignment(Qt::AlignCenter);
    QFont police = titre->font();
    police.setBold(true);
    police.setPointSizeF(police.pointSizeF() * 1.15);
    titre->setFont(police);

    auto* groupe = new QGroupBox(QStringLiteral("Choix des options"), this);
    groupe->setObjectName(QStringLiteral("GroupBoxOptions"));
    GroupBoxOptions_ = groupe;
    RadioButtonRegle1_ = radio(groupe, "RadioButtonRegle1", QStringLiteral("P&rix standard = prix d'achat"),
                               QStringLiteral("Le prix est égal au prix d'achat"));
    RadioButtonRegle2_ = radio(groupe, "RadioButtonRegle2", QStringLiteral("Pr&ix standard = prix d'achat"),
                               QStringLiteral("Le prix est égal au prix d'achat plus X pourcentage"));
    RadioButtonRegle3_ = radio(groupe, "RadioButtonRegle3", QStringLiteral("Pri&x standard"),
                               QStringLiteral("Le prix plus X pourcentage"));
    RadioButtonRegle4_ = radio(groupe, "RadioButtonRegle4", QStringLiteral("Prix &standard"),
                               QStringLiteral("Le prix plus une valeur fixe"));
    CheckBoxSigne2_ = signe(groupe, "CheckBoxSigne2");
    CheckBoxSigne3_ = signe(groupe, "CheckBoxSigne3");
    CheckBoxSigne4_ = signe(groupe, "CheckBoxSigne4");
    EditPourcent2_ = saisie(groupe, "EditPourcent2", 5);
    EditPourcent3_ = saisie(groupe, "EditPourcent3", 5);
    EditMontant4_ = saisie(groupe, "EditMontant4", 6);

    auto* grille = new QGridLayout(groupe);
    grille->setHorizontalSpacing(12);
    grille->addWidget(RadioButtonRegle1_, 0, 0);
    grille->addWidget(RadioButtonRegle2_, 1, 0);
    grille->addWidget(RadioButtonRegle3_, 2, 0);
    grille->addWidget(RadioButtonRegle4_, 3, 0);
    grille->addWidget(CheckBoxSigne2_, 1, 1);
    grille->addWidget(CheckBoxSigne3_, 2, 1);
    grille->addWidget(CheckBoxSigne4_, 3, 1);
    grille->addWidget(EditPourcent2_, 1, 2);
    grille->addWidget(EditPourcent3_, 2, 2);
    grille->addWidget(EditMontant4_, 3, 2);
    grille->addWidget(new QLabel(QStringLiteral("%"), groupe), 1, 3);
    grille->addWidget(new QLabel(QStringLiteral("%"), groupe), 2, 3);
    // The amount's unit is the regional locale's currency symbol.
    auto* devise = new QLabel(regional::locale().currencySymbol(), groupe);
    devise->setObjectName(QStringLiteral("LabelDevise"));
    grille->addWidget(devise, 3, 3);
    grille->setColumnStretch(4, 1);

    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1_->hide();

    BitBtnOui_ = new QPushButton(QStringLiteral("&Oui"), this);
    BitBtnOui_->setObjectName(QStringLiteral("BitBtnOui"));
    BitBtnOui_->setToolTip(QStringLiteral("Lance la modification"));
    // None of the buttons becomes the default on focus, so Enter in an entry presses none of them.
    BitBtnOui_->setAutoDefault(false);
    BitBtnAide_ = new QPushButton(QStringLiteral("F1 Aide"), this);
    BitBtnAide_->setObjectName(QStringLiteral("BitBtnAide"));
    BitBtnAide_->setAutoDefault(false);
    BitBtnFermer_ = new QPushButton(QStringLiteral("&Fermer"), this);
    BitBtnFermer_->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer_->setAutoDefault(false);
    // A right withheld stays withheld: nothing else reaches the revision.
    BitBtnOui_->setEnabled(!shell::etat().droits.refuse(users::Droit::AdModif));

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnOui_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);
    auto* forme = new QVBoxLayout(this);
    forme->addWidget(titre);
    forme->addWidget(groupe);
    forme->addWidget(ProgressBar1_);
    forme->addStretch(1);
    forme->addLayout(boutons);
    // The dialog keeps its layout's size, which grows while the progress bar shows and shrinks
    // when it hides.
    forme->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires for the button turned off as well as the one turned on; activeRegle reads the
    // final state, so both calls agree.
    connect(RadioButtonRegle1_, &QRadioButton::toggled, this, &TFormModifPrixStd::RadioButtonRegle1Click);
    connect(RadioButtonRegle2_, &QRadioButton::toggled, this, &TFormModifPrixStd::RadioButtonRegle2Click);
    connect(RadioButtonRegle3_, &QRadioButton::toggled, this, &TFormModifPrixStd::RadioButtonRegle3Click);
    connect(RadioButtonRegle4_, &QRadioButton::toggled, this, &TFormModifPrixStd::RadioButtonRegle4Click);
    connect(CheckBoxSigne2_, &QCheckBox::toggled, this, &TFormModifPrixStd::CheckBoxSigne2Click);
    connect(CheckBoxSigne3_, &QCheckBox::toggled, this, &TFormModifPrixStd::CheckBoxSigne3Click);
    connect(CheckBoxSigne4_, &QCheckBox::toggled, this, &TFormModifPrixStd::CheckBoxSigne4Click);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormModifPrixStd::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormModifPrixStd::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormModifPrixStd::BitBtnFermerClick);
    shell::installeAide(this, kPageAide);

    // activeRegle is called explicitly as well, so the first enabling does not depend on toggled
    // being emitted.
    RadioButtonRegle1_->setChecked(true);
    activeRegle();
}

TFormModifPrixStd::~TFormModifPrixStd() = default;

// Rule 1 is the fallback: with none of rules 2 to 4 checked, the purchase price rule is returned.
Regle TFormModifPrixStd::regleChoisie() const {
    if (RadioButtonRegle2_->isChecked()) return Regle::AchatPlusPourcentage;
    if (RadioButtonRegle3_->isChecked()) return Regle::StandardPlusPourcentage;
    if (RadioButtonRegle4_->isChecked()) return Regle::StandardPlusMontant;
    return Regle::PrixAchat;
}

// Rules 2 to 4 each enable one sign box and one entry; under rule 1 all six are disabled.
void TFormModifPrixStd::activeRegle() {
    const Regle r = regleChoisie();
    CheckBoxSigne2_->setEnabled(r == Regle::AchatPlusPourcentage);
    EditPourcent2_->setEnabled(r == Regle::AchatPlusPourcentage);
    CheckBoxSigne3_->setEnabled(r == Regle::StandardPlusPourcentage);
    EditPourcent3_->setEnabled(r == Regle::StandardPlusPourcentage);
    CheckBoxSigne4_->setEnabled(r == Regle::StandardPlusMontant);
    EditMontant4_->setEnabled(r == Regle::StandardPlusMontant);
}

void TFormModifPrixStd::legendeSigne(QCheckBox* signe) {
    signe->setText(signe->isChecked() ? QStringLiteral("&Plus") : QStringLiteral("&Moins"));
}

void TFormModifPrixStd::RadioButtonRegle1Click() {
    activeRegle();
}
void TFormModifPrixStd::RadioButtonRegle2Click() {
    activeRegle();
}
void TFormModifPrixStd::RadioButtonRegle3Click() {
    activeRegle();
}
void TFormModifPrixStd::RadioButtonRegle4Click() {
    activeRegle();
}
void TFormModifPrixStd::CheckBoxSigne2Click() {
    legendeSigne(CheckBoxSigne2_);
}
void TFormModifPrixStd::CheckBoxSigne3Click() {
    legendeSigne(CheckBoxSigne3_);
}
void TFormModifPrixStd::CheckBoxSigne4Click() {
    legendeSigne(CheckBoxSigne4_);
}

void TFormModifPrixStd::BitBtnFermerClick() {
    reject();
}

void TFormModifPrixStd::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

// With 1000 articles pas_ is 5, so the bar moves at 0, 5, 10 and so on up to 1000, about two
// hundred updates whatever the total. A total of 0 still gives a range of 0 to 1 and a step of 1.
// pas_ is set only on the call with fait 0, so counting is expected to start there.
void TFormModifPrixStd::progression(int fait, int total) {
    if (fait == 0) {
        ProgressBar1_->setRange(0, std::max(total, 1));
        pas_ = std::max(1, total / 200);
    }
    if (fait == 0 || fait == total || fait % pas_ == 0) ProgressBar1_->setValue(fait);
}

void TFormModifPrixStd::BitBtnOuiClick() {
    // Returns at once while the button is disabled, however the slot is reached.
    if (!BitBtnOui_->isEnabled()) return;
    if (!AvertitOuiAnnuler(QStringLiteral("Etes-vous sûr de vouloir changer le prix"))) return;
    const Regle r = regleChoisie();
    // Rule 3 reads its own percentage entry and every other rule passes EditPourcent2_; the sign
    // box follows the rule, with rules 1 and 4 both taking CheckBoxSigne4_. lisSaisie returns
    // either an instruction or an error message.
    const QLineEdit* pourcent = r == Regle::StandardPlusPourcentage ? EditPourcent3_ : EditPourcent2_;
    const QCheckBox* plus = r == Regle::AchatPlusPourcentage      ? CheckBoxSigne2_
                            : r == Regle::StandardPlusPourcentage ? CheckBoxSigne3_
                                                                  : CheckBoxSigne4_;
    const revision::Saisie lu =
        revision::lisSaisie(r, plus->isChecked(), pourcent->text(), EditMontant4_->text());
    // Without an instruction the error is shown and nothing is revised.
    if (!lu.consigne) {
        MessageErreur(lu.erreur);
        return;
    }

    // The revision runs to its end without the user: nothing in the dialog answers meanwhile.
    const QList<QWidget*> commandes{GroupBoxOptions_, BitBtnOui_, BitBtnAide_, BitBtnFermer_};
    // Disabling the group box disables its radio buttons, sign boxes and entries with it.
    for (QWidget* w : commandes)
        w->setEnabled(false);
    ProgressBar1_->setValue(0);
    ProgressBar1_->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const revision::Bilan bilan =
        revision::revise(data_, *lu.consigne, [this](int fait, int total) { progression(fait, total); });
    // The cursor is restored and the bar hidden once revise has returned, whatever its result.
    QApplication::restoreOverrideCursor();
    ProgressBar1_->hide();
    // Clicks made while it ran reach the controls still disabled, and go no further.
    QCoreApplication::processEvents();
    for (QWidget* w : commandes)
        w->setEnabled(true);
    // Oui is not simply enabled again: the right is read afresh, as in the constructor.
    BitBtnOui_->setEnabled(!shell::etat().droits.refuse(users::Droit::AdModif));
    // A failed revision is reported only once the controls are back.
    if (!bilan.reussi) MessageErreur(bilan.erreur);
}
