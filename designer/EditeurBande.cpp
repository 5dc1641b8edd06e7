/*
 * Edits the document's current band and its page format. actualise reads the model into every
 * control whenever the model or the selection changes; it keeps signals blocked and chargement_
 * set while it does so. A user edit goes through changeBande or changePage: the template copies
 * the current band or the page, sets one field, and calls the document only when the copy differs.
 * Each edit is therefore a single undoable step, and the document's signal then brings the panel
 * back through actualise. The free functions give the band types in a fixed order and their
 * captions.
 */
#include "designer/EditeurBande.h"

#include "core/appearance/TComboBoxColor.h"
#include "core/appearance/TEditColor.h"
#include "designer/DocumentConcepteur.h"
#include "shared/gui/Controles.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace concepteur {

// The nine band types in a fixed order, built once on the first call and returned by reference.
const std::vector<report::TypeBande>& typesBande() {
    using report::TypeBande;
    static const std::vector<TypeBande> types = {
        TypeBande::Titre,      TypeBande::EntetePage, TypeBande::EnteteColonnes,
        TypeBande::Donnees,    TypeBande::Detail,     TypeBande::EnteteGroupe,
        TypeBande::PiedGroupe, TypeBande::Resume,     TypeBande::PiedPage};
    return types;
}

// The caption of a band type, as the band combo and the read-only type field show it.
QString libelleBande(report::TypeBande t) {
    using report::TypeBande;
    switch (t) {
    case TypeBande::Titre:
        return QStringLiteral("Titre");
    case TypeBande::EntetePage:
        return QStringLiteral("En-tête de page");
    case TypeBande::EnteteColonnes:
        return QStringLiteral("En-tête de colonnes");
    case TypeBande::Donnees:
        return QStringLiteral("Données");
    case TypeBande::Detail:
        return QStringLiteral("Détail");
    case TypeBande::EnteteGroupe:
        return QStringLiteral("En-tête de groupe");
    case TypeBande::PiedGroupe:
        return QStringLiteral("Pied de groupe");
    case TypeBande::Resume:
        return QStringLiteral("Résumé");
    case TypeBande::PiedPage:
        return QStringLiteral("Pied de page");
    }
    // Reached only for a value that none of the cases names; the caption is then empty.
    return QString();
}

// A one-based numbered caption, with the binding in brackets when there is one. Band index 2 of
// type Donnees bound to "Factures" gives "3. Données (Factures)". An index outside the list gives
// an empty string.
QString libelleBande(const report::Modele& m, int bande) {
    if (bande < 0 || bande >= int(m.bandes.size())) return QString();
    const report::Bande& b = m.bandes[size_t(bande)];
    QString texte = QStringLiteral("%1. %2").arg(bande + 1).arg(libelleBande(b.type));
    if (!b.liaison.isEmpty()) texte += QStringLiteral(" (%1)").arg(b.liaison);
    return texte;
}

namespace {

using report::TypeBande;

// A length in millimetres; the value counts once typed (Enter, leaving the field) or stepped.
QDoubleSpinBox* spinMm(QWidget* parent, const char* nom, double max) {
    // Without keyboard tracking, valueChanged fires only when the edit is finished or the value is
    // stepped. Typing "12.5" therefore makes one change, not one for each keystroke. The range
    // starts at zero, so a length can never be negative.
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(nom));
    s->setRange(0, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);
    s->setAccelerated(true);
    return s;
}

// A named check box whose hint is passed to indice.
QCheckBox* case_(QWidget* parent, const char* nom, const QString& texte, const QString& bulle) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QLatin1String(nom));
    indice(c, bulle);
    return c;
}

// The size combo is filled from this list, so a combo index is an index here. The two must stay in
// the same order for the size to be read and written correctly.
const QStringList kTailles = {QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter")};

} // namespace

// liaisons_ are the table names offered as bindings. The controls are built and connected first;
// actualise then fills them, and the chargement_ guard keeps that first fill from making any
// change.
EditeurBande::EditeurBande(DocumentConcepteur& document, const QStringList& liaisons, QWidget* parent)
    : QWidget(parent), doc_(document), liaisons_(liaisons) {
    setObjectName(QStringLiteral("EditeurBande"));

    GroupBoxBande_ = new QGroupBox(QStringLiteral("Bande"), this);
    GroupBoxBande_->setObjectName(QStringLiteral("GroupBoxBande"));
    ComboBande_ = new TComboBoxColor(GroupBoxBande_);
    ComboBande_->setObjectName(QStringLiteral("ComboBande"));
    indice(ComboBande_, QStringLiteral("La bande où vont les nouveaux objets"));
    EditTypeBande_ = new TEditColor(GroupBoxBande_);
    EditTypeBande_->setObjectName(QStringLiteral("EditTypeBande"));
    EditTypeBande_->setReadOnly(true);
    SpinHauteurBande_ = spinMm(GroupBoxBande_, "SpinHauteurBande", 1000);
    indice(SpinHauteurBande_, QStringLiteral("Hauteur de la bande"));
    ComboLiaison_ = new TComboBoxColor(GroupBoxBande_);
    ComboLiaison_->setObjectName(QStringLiteral("ComboLiaison"));
    indice(ComboLiaison_, QStringLiteral("La table dont la bande imprime chaque enregistrement"));
    EditCondition_ = new TEditColor(GroupBoxBande_);
    EditCondition_->setObjectName(QStringLiteral("EditCondition"));
    indice(EditCondition_,
           QStringLiteral("Un groupe commence quand la valeur de cette expression change|Par exemple "
                          "[frDBDataSetCmdEnCours.\"Fournisseur\"]"));
    CheckNouvellePage_ =
        case_(GroupBoxBande_, "CheckNouvellePage", QStringLiteral("Nouvelle page à chaque groupe"),
              QStringLiteral("Chaque groupe, sauf le premier, commence une page"));
    CheckSurPremierePage_ =
        case_(GroupBoxBande_, "CheckSurPremierePage", QStringLiteral("Sur la première page"),
              QStringLiteral("Imprimer aussi cette bande sur la première page"));
    CheckEtireBande_ = case_(GroupBoxBande_, "CheckEtireBande", QStringLiteral("S'agrandit avec son contenu"),
                             QStringLiteral("La bande grandit pour tenir son objet étiré le plus haut"));

    auto* formeBande = new QFormLayout(GroupBoxBande_);
    formeBande->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formeBande->addRow(libelle(QStringLiteral("Bande"), ComboBande_, GroupBoxBande_), ComboBande_);
    formeBande->addRow(libelle(QStringLiteral("Type"), EditTypeBande_, GroupBoxBande_), EditTypeBande_);
    formeBande->addRow(libelle(QStringLiteral("&Hauteur"), SpinHauteurBande_, GroupBoxBande_),
                       SpinHauteurBande_);
    formeBande->addRow(libelle(QStringLiteral("&Liaison"), ComboLiaison_, GroupBoxBande_), ComboLiaison_);
    formeBande->addRow(libelle(QStringLiteral("&Condition"), EditCondition_, GroupBoxBande_), EditCondition_);
    formeBande->addRow(CheckNouvellePage_);
    formeBande->addRow(CheckSurPremierePage_);
    formeBande->addRow(CheckEtireBande_);

    GroupBoxPage_ = new QGroupBox(QStringLiteral("Page"), this);
    GroupBoxPage_->setObjectName(QStringLiteral("GroupBoxPage"));
    EditTitre_ = new TEditColor(GroupBoxPage_);
    EditTitre_->setObjectName(QStringLiteral("EditTitre"));
    indice(EditTitre_,
           QStringLiteral("Le titre du document : titre de l'aperçu, du PDF et variable [TITRE]"));
    ComboTaillePage_ = new TComboBoxColor(GroupBoxPage_);
    ComboTaillePage_->setObjectName(QStringLiteral("ComboTaillePage"));
    ComboTaillePage_->addItems(kTailles);
    ComboOrientation_ = new TComboBoxColor(GroupBoxPage_);
    ComboOrientation_->setObjectName(QStringLiteral("ComboOrientation"));
    ComboOrientation_->addItems({QStringLiteral("Portrait"), QStringLiteral("Paysage")});
    SpinMargeGauche_ = spinMm(GroupBoxPage_, "SpinMargeGauche", 100);
    SpinMargeHaut_ = spinMm(GroupBoxPage_, "SpinMargeHaut", 100);
    SpinMargeDroite_ = spinMm(GroupBoxPage_, "SpinMargeDroite", 100);
    SpinMargeBas_ = spinMm(GroupBoxPage_, "SpinMargeBas", 100);

    auto* formePage = new QFormLayout(GroupBoxPage_);
    formePage->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formePage->addRow(libelle(QStringLiteral("&Titre"), EditTitre_, GroupBoxPage_), EditTitre_);
    formePage->addRow(libelle(QStringLiteral("Fo&rmat"), ComboTaillePage_, GroupBoxPage_), ComboTaillePage_);
    formePage->addRow(libelle(QStringLiteral("Orie&ntation"), ComboOrientation_, GroupBoxPage_),
                      ComboOrientation_);
    formePage->addRow(libelle(QStringLiteral("Marge &gauche"), SpinMargeGauche_, GroupBoxPage_),
                      SpinMargeGauche_);
    formePage->addRow(libelle(QStringLiteral("Marge h&aute"), SpinMargeHaut_, GroupBoxPage_), SpinMargeHaut_);
    formePage->addRow(libelle(QStringLiteral("Marge &droite"), SpinMargeDroite_, GroupBoxPage_),
                      SpinMargeDroite_);
    formePage->addRow(libelle(QStringLiteral("Marge ba&sse"), SpinMargeBas_, GroupBoxPage_), SpinMargeBas_);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(GroupBoxBande_);
    colonne->addWidget(GroupBoxPage_);
    colonne->addStretch();

    // activated fires only on a choice by the user, never on the refill in actualise.
    connect(ComboBande_, &QComboBox::activated, this, &EditeurBande::choisitBande);
    connect(SpinHauteurBande_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { changeBande([v](report::Bande& b) { b.hauteur = v; }); });
    // Surrounding spaces are dropped, so " Factures" and "Factures" make the same binding.
    connect(ComboLiaison_, &QComboBox::activated, this, [this] {
        const QString l = ComboLiaison_->currentText().trimmed();
        changeBande([&l](report::Bande& b) { b.liaison = l; });
    });
    // Committed on Enter or when the field loses focus. changeBande compares the band afterwards,
    // so committing unchanged text makes no step.
    connect(EditCondition_, &QLineEdit::editingFinished, this, [this] {
        const QString c = EditCondition_->text();
        changeBande([&c](report::Bande& b) { b.condition = c; });
    });
    connect(CheckNouvellePage_, &QCheckBox::toggled, this,
            [this](bool v) { changeBande([v](report::Bande& b) { b.nouvellePage = v; }); });
    connect(CheckSurPremierePage_, &QCheckBox::toggled, this,
            [this](bool v) { changeBande([v](report::Bande& b) { b.surPremierePage = v; }); });
    connect(CheckEtireBande_, &QCheckBox::toggled, this,
            [this](bool v) { changeBande([v](report::Bande& b) { b.etire = v; }); });

    // editingFinished can fire twice, on Enter and then on leaving the field. Comparing with the
    // model first means the second call makes no step.
    connect(EditTitre_, &QLineEdit::editingFinished, this, [this] {
        if (chargement_ || EditTitre_->text() == doc_.modele().titre) return;
        doc_.changeTitre(EditTitre_->text());
    });
    // An index outside kTailles falls back to A4.
    connect(ComboTaillePage_, &QComboBox::activated, this, [this](int i) {
        changePage([i](report::FormatPage& p) { p.taille = kTailles.value(i, QStringLiteral("A4")); });
    });
    // Index 1 of the orientation combo is "Paysage"; every other index means portrait.
    connect(ComboOrientation_, &QComboBox::activated, this,
            [this](int i) { changePage([i](report::FormatPage& p) { p.paysage = i == 1; }); });
    connect(SpinMargeGauche_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { changePage([v](report::FormatPage& p) { p.margeGauche = v; }); });
    connect(SpinMargeHaut_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { changePage([v](report::FormatPage& p) { p.margeHaut = v; }); });
    connect(SpinMargeDroite_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { changePage([v](report::FormatPage& p) { p.margeDroite = v; }); });
    connect(SpinMargeBas_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { changePage([v](report::FormatPage& p) { p.margeBas = v; }); });

    // The panel follows both signals because a new selection can change the current band, not only
    // the model.
    connect(&doc_, &DocumentConcepteur::modeleChange, this, &EditeurBande::actualise);
    connect(&doc_, &DocumentConcepteur::selectionChangee, this, &EditeurBande::actualise);
    actualise();
}

EditeurBande::~EditeurBande() = default;

// Changes one field of the current band, given as f. The band is copied whole with its objects, so
// the document's changeBande keeps the selection. Nothing happens while actualise is filling the
// controls or when no band is current.
template <class F> void EditeurBande::changeBande(F&& f) {
    if (chargement_) return;
    const int n = doc_.bandeCourante();
    const report::Modele& m = doc_.modele();
    if (n < 0 || n >= int(m.bandes.size())) return;
    report::Bande b = m.bandes[size_t(n)];
    f(b);
    // No step when the field already held that value, for instance a spin box stepped back to the
    // band's height.
    if (b == m.bandes[size_t(n)]) return;
    doc_.changeBande(n, b);
}

// Same pattern for the page format. Every page field has a control, so any difference here comes
// from the one field f set.
template <class F> void EditeurBande::changePage(F&& f) {
    if (chargement_) return;
    report::FormatPage p = doc_.modele().page;
    f(p);
    if (p == doc_.modele().page) return;
    doc_.changePage(p);
}

// The item data is the band index stored by actualise. Choosing a band makes the document emit
// selectionChangee, which refills this panel for the new band.
void EditeurBande::choisitBande(int index) {
    if (chargement_) return;
    doc_.choisitBande(ComboBande_->itemData(index).toInt());
}

// Rebuilds every control from the model. chargement_ stays true until the end, and each group of
// controls is refilled under signal blockers. Between the two, no refill can call back into the
// document.
void EditeurBande::actualise() {
    chargement_ = true;
    const report::Modele& m = doc_.modele();
    const int n = doc_.bandeCourante();
    const bool bande = n >= 0 && n < int(m.bandes.size());

    {
        const QSignalBlocker bloque(ComboBande_);
        ComboBande_->clear();
        for (int i = 0; i < int(m.bandes.size()); ++i)
            ComboBande_->addItem(libelleBande(m, i), i);
        // Index -1 leaves the combo blank when no band is current.
        ComboBande_->setCurrentIndex(bande ? n : -1);
    }
    // The box is disabled only when there is no band at all. With bands but none current, the
    // combo stays usable to pick one, while the fields below are disabled.
    GroupBoxBande_->setEnabled(!m.bandes.empty());
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditTypeBande_, SpinHauteurBande_, ComboLiaison_, EditCondition_,
                                         CheckNouvellePage_, CheckSurPremierePage_, CheckEtireBande_})
        w->setEnabled(bande);
    // With no current band, the fields show a default-constructed band's values.
    const report::Bande vide;
    const report::Bande& b = bande ? m.bandes[size_t(n)] : vide;
    // The binding applies only to data and detail bands. The condition and the new-page option
    // apply only to group headers. The first-page option applies only to page headers and footers.
    const bool donnees = bande && (b.type == TypeBande::Donnees || b.type == TypeBande::Detail);
    const bool groupe = bande && b.type == TypeBande::EnteteGroupe;
    const bool page = bande && (b.type == TypeBande::EntetePage || b.type == TypeBande::PiedPage);
    {
        const QSignalBlocker b1(SpinHauteurBande_), b2(ComboLiaison_), b3(EditCondition_),
            b4(CheckNouvellePage_), b5(CheckSurPremierePage_), b6(CheckEtireBande_);
        EditTypeBande_->setText(bande ? libelleBande(b.type) : QString());
        SpinHauteurBande_->setValue(b.hauteur);
        // Refilled on every call, because a band can hold a name missing from liaisons_ that must
        // be added for that band only.
        ComboLiaison_->clear();
        ComboLiaison_->addItems(liaisons_);
        // A handle named in the file ("TableFactures") is kept as it stands.
        if (donnees && !b.liaison.isEmpty() && !liaisons_.contains(b.liaison))
            ComboLiaison_->addItem(b.liaison);
        // findText gives -1 for an empty binding, so the combo shows nothing rather than the first
        // table.
        ComboLiaison_->setCurrentIndex(donnees ? ComboLiaison_->findText(b.liaison) : -1);
        ComboLiaison_->setEnabled(donnees);
        EditCondition_->setText(groupe ? b.condition : QString());
        EditCondition_->setEnabled(groupe);
        CheckNouvellePage_->setChecked(groupe && b.nouvellePage);
        CheckNouvellePage_->setEnabled(groupe);
        // Bands other than page headers and footers show the option as checked but disabled. A
        // Titre band therefore reads as printed on the first page whatever its stored flag holds.
        CheckSurPremierePage_->setChecked(!page || b.surPremierePage);
        CheckSurPremierePage_->setEnabled(page);
        CheckEtireBande_->setChecked(b.etire);
    }
    {
        const QSignalBlocker b1(EditTitre_), b2(ComboTaillePage_), b3(ComboOrientation_),
            b4(SpinMargeGauche_), b5(SpinMargeHaut_), b6(SpinMargeDroite_), b7(SpinMargeBas_);
        // Left alone when equal, because setText would move the field's cursor to the end.
        if (EditTitre_->text() != m.titre) EditTitre_->setText(m.titre);
        int taille = -1;
        // Compared without case, so "a4" selects A4. A size not in the list shows A4 without
        // changing the model.
        for (int i = 0; i < kTailles.size(); ++i)
            if (kTailles[i].compare(m.page.taille, Qt::CaseInsensitive) == 0) taille = i;
        ComboTaillePage_->setCurrentIndex(taille < 0 ? 0 : taille);
        ComboOrientation_->setCurrentIndex(m.page.paysage ? 1 : 0);
        SpinMargeGauche_->setValue(m.page.margeGauche);
        SpinMargeHaut_->setValue(m.page.margeHaut);
        SpinMargeDroite_->setValue(m.page.margeDroite);
        SpinMargeBas_->setValue(m.page.margeBas);
    }
    // Only from here on do user edits reach the document again.
    chargement_ = false;
}

} // namespace concepteur
