/*
 * Adds to the shared reference grid for VAT rates a row holding the tax symbol, which is stored in
 * the program folder's settings. The symbol is read at construction and at each activation. It is
 * written back when its edit is left, or when the window closes with a text that differs from the
 * last symbol applied. Each time it is applied, it becomes both the caption and the title of the
 * grid's first column, and on closing it also renames the main window's Tva menu item.
 */
#include "catalogue/TFormTva.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Bureau.h"
#include "shared/settings/ProgramFolder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Fixed settings for FenetreReference: the VAT table, two editable columns whose first title is
// later replaced by the symbol, and the data module's delete check and delete.
FenetreReference::Description description() {
    FenetreReference::Description d;
    d.nomForme = QStringLiteral("FormTva");
    d.titreInitial = QStringLiteral("Tva");
    d.table = &TDataModuleBramVale::TableTva;
    d.pageAide = QStringLiteral("html/Tva.htm");
    d.marque = shell::Fenetre::Tva;
    d.controleSuppression = &TDataModuleBramVale::ControleSuppressionTva;
    d.suppression = &TDataModuleBramVale::SupprimeTva;
    d.effacerCache = true;
    d.colonnes = {{QStringLiteral("TVA"), QStringLiteral("TVA"), false},
                  {QStringLiteral("Designation"), QStringLiteral("Désignation"), false}};
    return d;
}

// The main window's menu item that opens this window.
constexpr auto kActionTva = "Tva";

} // namespace

TFormTva::TFormTva(TDataModuleBramVale& donnees, QWidget* parent)
    : FenetreReference(donnees, description(), parent) {
    auto* ligne = new QWidget(this);
    auto* disposition = new QHBoxLayout(ligne);
    disposition->setContentsMargins(0, 0, 0, 0);
    auto* etiquette = new QLabel(QStringLiteral("&Symbole de la Taxe à la Valeur Ajoutée"), ligne);
    etiquette->setObjectName(QStringLiteral("LabelTexttva"));
    EditTexttva_ = new TEditColor(ligne);
    EditTexttva_->setObjectName(QStringLiteral("EditTexttva"));
    EditTexttva_->setMaximumWidth(120);
    etiquette->setBuddy(EditTexttva_);
    disposition->addWidget(etiquette);
    disposition->addWidget(EditTexttva_);
    disposition->addStretch(1);
    connect(EditTexttva_, &QLineEdit::editingFinished, this, &TFormTva::EditTexttvaExit);

    // The symbol row is handed to the grid builder, and the symbol is read only after that,
    // because applying it retitles column 0 of that grid.
    construitGrille(ligne);
    lisSymbole();
    termine();
}

void TFormTva::FormActivate() {
    lisSymbole();
}

void TFormTva::lisSymbole() {
    const QString s = settings::lire(settings::programDir(), settings::opt::texttva);
    EditTexttva_->setText(s);
    appliqueSymbole(s);
}

// Saves the text to the settings first, copies it into the data module's Texttva, then retitles;
// an empty text is stored and shown just as typed.
void TFormTva::EditTexttvaExit() {
    const QString s = EditTexttva_->text();
    settings::ecrire(settings::programDir(), settings::opt::texttva, s);
    data_.Texttva = s;
    appliqueSymbole(s);
}

void TFormTva::appliqueSymbole(const QString& symbole) {
    symbole_ = symbole;
    changeTitreColonne(0, symbole);
    AfficheTitre();
}

void TFormTva::AfficheTitre() {
    setWindowTitle(symbole_);
}

void TFormTva::FormClose() {
    // Closed from its frame while the symbol was being typed: the edit is left all the same.
    if (EditTexttva_->text() != symbole_) EditTexttvaExit();
    FenetreReference::FormClose();
    // The menu item is the main window's own; it is renamed when it can be reached.
    shell::Bureau* bureau = shell::bureau();
    QWidget* cadre = bureau ? bureau->cadre() : nullptr;
    if (!cadre) return;
    // The action is found by its object name among the frame's direct children; with the symbol
    // "VAT" it reads "VAT..." and its hint becomes "Gestion, création de la VAT".
    if (auto* action = cadre->findChild<QAction*>(QLatin1String(kActionTva), Qt::FindDirectChildrenOnly)) {
        action->setText(symbole_ + QStringLiteral("..."));
        action->setStatusTip(QStringLiteral("Gestion, création de la ") + symbole_);
    }
}
