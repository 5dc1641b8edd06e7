/*
 * Builds a modal dialog of article-management options and keeps it in step with the option file.
 * FormActivate reads the file into the check boxes, the two exclusive-choice groups and the VAT
 * symbol edit, first from the constructor and again each time the dialog is shown. BitBtnOuiClick
 * works the other way: when the price-before-VAT mode has changed, it asks before recalculating
 * through the data module, then writes every control back to the file and has the data module read
 * its settings again. It closes only if the file was written. The groups number their buttons from
 * 0, so a button's id is the value stored.
 */
#include "catalogue/TFormOptionsGestion.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/FenetreFille.h"
#include "history/TFormAlerte.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace o = settings::opt;

namespace {

// The management type this dialog shows when the option file has none; the rest of the program
// reads a missing type as the standard-price one.
constexpr int kTypeParDefaut = 1;

// The box is owned by parent and is not placed in any layout here; the caller adds it where it
// belongs.
QCheckBox* coche(QWidget* parent, const char* nom, const QString& texte, const QString& bulle) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->setToolTip(bulle);
    return c;
}

// A group of exclusive choices numbered from 0, as the option file keeps them.
QGroupBox* groupeChoix(QWidget* parent, const char* nom, const QString& titre, const QStringList& textes,
                       QButtonGroup*& boutons) {
    auto* g = new QGroupBox(titre, parent);
    g->setObjectName(QString::fromLatin1(nom));
    // The button group is parented to the group box, so it is freed with it; the caller receives
    // it through the reference to map ids back to choices.
    boutons = new QButtonGroup(g);
    auto* l = new QVBoxLayout(g);
    for (int i = 0; i < textes.size(); ++i) {
        auto* r = new QRadioButton(textes[i], g);
        // Each button is named after the group followed by its index, e.g. RadioType0 and
        // RadioType1 for the management type.
        r->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(nom)).arg(i));
        // The id is the index, so checkedId() returns the number the option file keeps, or -1
        // while no button is checked.
        boutons->addButton(r, i);
        l->addWidget(r);
    }
    return g;
}

} // namespace

TFormOptionsGestion::TFormOptionsGestion(TDataModuleBramVale& donnees, QWidget* parent)
    : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormOptionsGestion"));
    setWindowTitle(QStringLiteral("Options gestion des articles"));
    setModal(true);

    CocheCodeChange_ =
        coche(this, "CocheCodeChange",
              QStringLiteral("Alerte lors de la &modification du code article pendant les saisies"),
              QStringLiteral("Vous prévient si le code article change"));
    CocheCodeFourn_ = coche(this, "CocheCodeFourn",
                            QStringLiteral("&Si coché priorité du nom du fournisseur ou si non de son code"),
                            QStringLiteral("priorité d'affichage soit du code  ou nom du fournisseur"));
    CocheCode128b_ = coche(this, "CocheCode128b",
                           QStringLiteral("Ne saisir que les caractères valides du code à barres 128b"),
                           QStringLiteral("Pour les champs article et lieu"));
    RadioType_ =
        groupeChoix(this, "RadioType", QStringLiteral("&Type de gestion"),
                    {QStringLiteral("Avec prix &standard (Adapté pour consommables)"),
                     QStringLiteral("Avec prix de &vente, prix de vente TTC et taux de Tva (facturation)")},
                    choixType_);
    RadioPrixHT_ = groupeChoix(
        this, "RadioPrixHT", QStringLiteral("Calcul du prix HT"),
        {QStringLiteral("Prendre le prix d'achat"),
         QStringLiteral("Prendre le prix pondéré (moyenne des différents prix qui ont été rentrées)"),
         QStringLiteral("A partir du prix TTC ( permet de saisir le prix TTC que l'on souhaite)")},
        choixPrixHT_);

    EditTexttva_ = new TEditColor(this);
    EditTexttva_->setObjectName(QStringLiteral("EditTexttva"));
    EditTexttva_->setMaxLength(10);
    // The edit is as wide as eight 'M' glyphs in its own font while up to 10 characters fit;
    // longer text scrolls inside it.
    EditTexttva_->setFixedWidth(EditTexttva_->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMM")));
    auto* legende = new QLabel(QStringLiteral("&Symbole de la Taxe à la Valeur Ajoutée"), this);
    legende->setObjectName(QStringLiteral("LabelTexttva"));
    // The buddy lets the label's &S shortcut put the focus on the edit.
    legende->setBuddy(EditTexttva_);

    BitBtnOui_ = new QPushButton(QStringLiteral("&Oui"), this);
    BitBtnOui_->setObjectName(QStringLiteral("BitBtnOui"));
    BitBtnOui_->setDefault(true);
    BitBtnAnnuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    BitBtnAnnuler_->setObjectName(QStringLiteral("BitBtnAnnuler"));
    BitBtnAnnuler_->setToolTip(QStringLiteral("Annule et ferme la fenêtre"));
    // Oui stays the default so Enter validates, and Annuler cannot take that role even when it has
    // the focus.
    BitBtnAnnuler_->setAutoDefault(false);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormOptionsGestion::BitBtnOuiClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormOptionsGestion::BitBtnAnnulerClick);

    auto* tva = new QHBoxLayout;
    tva->addWidget(legende);
    tva->addWidget(EditTexttva_);
    tva->addStretch(1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAnnuler_);
    auto* forme = new QVBoxLayout(this);
    forme->addWidget(CocheCodeChange_);
    forme->addWidget(CocheCodeFourn_);
    forme->addWidget(CocheCode128b_);
    forme->addWidget(RadioType_);
    forme->addWidget(RadioPrixHT_);
    forme->addLayout(tva);
    forme->addLayout(boutons);
    // The dialog's size follows the layout's size hint, so the user cannot resize it.
    forme->setSizeConstraint(QLayout::SetFixedSize);
    shell::installeAide(this, kPageAide);
    // Filled here so the controls hold the file's values before the first show; showEvent reads
    // them again anyway.
    FormActivate();
}

TFormOptionsGestion::~TFormOptionsGestion() = default;

void TFormOptionsGestion::showEvent(QShowEvent* e) {
    // Reading again on every show drops what was changed and then cancelled in an earlier opening
    // of the same dialog object.
    FormActivate();
    QDialog::showEvent(e);
}

void TFormOptionsGestion::FormActivate() {
    IniFile f(settings::cheminOptions(settings::programDir()), IniFile::Access::ReadOnly);
    CocheCodeChange_->setChecked(settings::lire(f, o::cocheCodeChange));
    CocheCodeFourn_->setChecked(settings::lire(f, o::cocheCodeFourn));
    CocheCode128b_->setChecked(settings::lire(f, o::cocheCode128b));
    // A stored number with no matching button, e.g. 2 for the management type whose ids are 0 and
    // 1, gives a null button and leaves the group as it was.
    auto coche = [](QButtonGroup* g, int i) {
        if (QAbstractButton* b = g->button(i)) b->setChecked(true);
    };
    // With no stored type, the first button (id 1 from kTypeParDefaut) is checked, the
    // standard-price choice.
    coche(choixType_, settings::lire(f, o::radioType, kTypeParDefaut));
    coche(choixPrixHT_, settings::lire(f, o::radioPrixHT));
    EditTexttva_->setText(settings::lire(f, o::texttva));
}

int TFormOptionsGestion::choix(const QButtonGroup* groupe) {
    // With no button checked, checkedId() gives -1 and max turns it into 0, the first choice, so a
    // valid number is always written.
    return std::max(groupe->checkedId(), 0);
}

void TFormOptionsGestion::BitBtnOuiClick() {
    const int prixHT = choix(choixPrixHT_);
    // The mode is compared with the data module's current value, not with what the file held at
    // opening; the short-circuit asks the question only on a real change.
    if (prixHT != data_.RadioPrixHT &&
        TFormAlerte::demande({QStringLiteral("Vous avez choisi de modifier le calcul du prix HT"),
                              QStringLiteral("Tous les articles vont être recalculés, sauf à partir de "
                                             "l'option \"Prix TTC\"")},
                             this))
        data_.RecalculePrixHT(prixHT);
    // Whatever the answer: the options are saved, and the program works with them at once.
    IniFile f(settings::cheminOptions(settings::programDir()));
    settings::ecrire(f, o::cocheCodeChange, CocheCodeChange_->isChecked());
    settings::ecrire(f, o::cocheCodeFourn, CocheCodeFourn_->isChecked());
    settings::ecrire(f, o::cocheCode128b, CocheCode128b_->isChecked());
    settings::ecrire(f, o::radioType, choix(choixType_));
    settings::ecrire(f, o::radioPrixHT, prixHT);
    settings::ecrire(f, o::texttva, EditTexttva_->text());
    // close() writes the file and its result decides below whether the dialog closes.
    const bool ecrit = f.close();
    // The settings are read again whether or not the write succeeded.
    data_.lireReglages();
    // A file that could not be written has said so; the dialog stays for another try.
    if (ecrit) accept();
}

void TFormOptionsGestion::BitBtnAnnulerClick() {
    // Nothing is written; the next show reads the file again.
    reject();
}
