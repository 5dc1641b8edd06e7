/*
 * Shows the label options record and lets the user change and save it. Each activation reads the
 * record from the data folder and `montre` puts it into the controls; "Validation" first posts any
 * recommendation text being typed, then `options` builds a record from the controls and
 * `ecrireOptEtiq4` writes it. The recommendation texts are edited in place through a data source
 * on TableRecommandation, which the constructor opens. The saved record keeps the record number of
 * the text shown. For a user refused changes, `ModifAdmin` leaves the texts browse-only, and
 * closing cancels any text left unposted.
 */
#include "labels/TFormOptionsEtiq.h"

#include "core/appearance/TDBEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/ErreurFichier.h"
#include "core/shell/EtatProgramme.h"
#include "labels/Etiquettes.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// The price choices, in the order of the record's price choice.
const QStringList& choixPrix() {
    // The index in this list is both the radio button's id and the value stored in
    // `choixImpression`: "Prix HT" is 3 and "Pas de prix" is 5, so reordering the list changes
    // what saved records mean.
    static const QStringList c{QStringLiteral("Prix pondéré"),  QStringLiteral("Prix d'achat"),
                               QStringLiteral("Prix standard"), QStringLiteral("Prix HT"),
                               QStringLiteral("Prix TTC"),      QStringLiteral("Pas de prix")};
    return c;
}

// Right-aligned spin box limited to [min, max]; a value set outside that range is clamped by
// QSpinBox, so a saved option beyond it shows as the nearest bound.
QSpinBox* spin(QWidget* parent, const char* nom, int min, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nom));
    s->setRange(min, max);
    s->setAlignment(Qt::AlignRight);
    return s;
}

} // namespace

TFormOptionsEtiq::TFormOptionsEtiq(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormOptionsEtiq"));
    setWindowTitle(QStringLiteral("Options étiquette"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::OptionsEtiquettes);
    // A failure to open only shows the store's message; the window is still built and shown.
    try {
        if (!data_.TableRecommandation.isOpen()) data_.TableRecommandation.open();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // `ModifAdmin` works on the navigator, data source and edit that `creeControles` creates, so
    // it must come second.
    creeControles();
    ModifAdmin();
}

TFormOptionsEtiq::~TFormOptionsEtiq() = default;

void TFormOptionsEtiq::creeControles() {
    LabelMsgEtiq_ = new QLabel(
        QStringLiteral("Format étiquettes A4 de 21 étiquettes de 63.5 x 38.1 de code commercial L7160"), this);
    LabelMsgEtiq_->setObjectName(QStringLiteral("LabelMsgEtiq"));
    QFont gras = LabelMsgEtiq_->font();
    gras.setBold(true);
    LabelMsgEtiq_->setFont(gras);

    // The shifts of every label on the sheet.
    auto* decalage = new QGroupBox(QStringLiteral("&Décalage étiquettes en mm"), this);
    decalage->setObjectName(QStringLiteral("GroupBoxDecalage"));
    // Shifts go from -15 to +15 mm in each direction.
    SpinEditHoriz_ = spin(decalage, "SpinEditHoriz", -15, 15);
    SpinEditVert_ = spin(decalage, "SpinEditVert", -15, 15);
    for (QSpinBox* s : {SpinEditHoriz_, SpinEditVert_})
        indice(s, QStringLiteral("Décalage en millimètres"));
    auto* grilleDecalage = new QGridLayout(decalage);
    grilleDecalage->addWidget(libelle(QStringLiteral("Hori&zontal"), SpinEditHoriz_, decalage), 0, 0);
    grilleDecalage->addWidget(SpinEditHoriz_, 0, 1);
    grilleDecalage->addWidget(libelle(QStringLiteral("V&ertical"), SpinEditVert_, decalage), 1, 0);
    grilleDecalage->addWidget(SpinEditVert_, 1, 1);
    grilleDecalage->setRowStretch(2, 1);

    auto* imprime = new QGroupBox(QStringLiteral("&Imprime"), this);
    imprime->setObjectName(QStringLiteral("GroupBoxImprime"));
    CheckBoxCodeBarres_ = new QCheckBox(QStringLiteral("&Impression"), imprime);
    CheckBoxCodeBarres_->setObjectName(QStringLiteral("CheckBoxCodeBarres"));
    indice(CheckBoxCodeBarres_, QStringLiteral("Impression du code à barres"));
    auto* colonneImprime = new QVBoxLayout(imprime);
    colonneImprime->addWidget(CheckBoxCodeBarres_);
    colonneImprime->addStretch(1);

    // The barcodes: their height and narrowest bar in printer dots, and the ratio handed over.
    auto* codeBarres = new QGroupBox(QStringLiteral("&Code à barres"), this);
    codeBarres->setObjectName(QStringLiteral("GroupBoxCodeBarres"));
    CheckBoxCdBarreLieu_ = new QCheckBox(QStringLiteral("Code à &barres lieu"), codeBarres);
    CheckBoxCdBarreLieu_->setObjectName(QStringLiteral("CheckBoxCdBarreLieu"));
    // The height may be 1 to 999, and the two following values 1 to 99.
    SpinEditTailleVert_ = spin(codeBarres, "SpinEditTailleVert", 1, 999);
    SpinEditEchelle_ = spin(codeBarres, "SpinEditEchelle", 1, 99);
    SpinEditProportion_ = spin(codeBarres, "SpinEditProportion", 1, 99);
    auto* grilleCode = new QGridLayout(codeBarres);
    grilleCode->addWidget(CheckBoxCdBarreLieu_, 0, 0, 1, 2);
    grilleCode->addWidget(libelle(QStringLiteral("&Taille verticale"), SpinEditTailleVert_, codeBarres), 1, 0);
    grilleCode->addWidget(SpinEditTailleVert_, 1, 1);
    grilleCode->addWidget(libelle(QStringLiteral("&Echelle"), SpinEditEchelle_, codeBarres), 2, 0);
    grilleCode->addWidget(SpinEditEchelle_, 2, 1);
    grilleCode->addWidget(libelle(QStringLiteral("&Proportion"), SpinEditProportion_, codeBarres), 3, 0);
    grilleCode->addWidget(SpinEditProportion_, 3, 1);

    RadioGroupImprime_ = new QGroupBox(QStringLiteral("C&hoix"), this);
    RadioGroupImprime_->setObjectName(QStringLiteral("RadioGroupImprime"));
    indice(RadioGroupImprime_, QStringLiteral("Options impression du prix"));
    BoutonsPrix_ = new QButtonGroup(this);
    auto* grillePrix = new QGridLayout(RadioGroupImprime_);
    // Three rows per column (row i % 3, column i / 3): the six choices form two columns, and "Prix
    // HT" (i = 3) starts the second column in row 0.
    for (int i = 0; i < choixPrix().size(); ++i) {
        auto* r = new QRadioButton(choixPrix()[i], RadioGroupImprime_);
        r->setObjectName(QStringLiteral("RadioGroupImprime%1").arg(i));
        BoutonsPrix_->addButton(r, i);
        grillePrix->addWidget(r, i % 3, i / 3);
    }

    CheckBoxChoixTextPrix_ = new QCheckBox(QStringLiteral("Te&xt d'impression = \"Prix\""), this);
    CheckBoxChoixTextPrix_->setObjectName(QStringLiteral("CheckBoxChoixTextPrix"));
    indice(CheckBoxChoixTextPrix_, QStringLiteral("Imprime simplement le mot \"prix\""));
    CheckBoxMsg_ = new QCheckBox(QStringLiteral("Imprime la &recommandation"), this);
    CheckBoxMsg_->setObjectName(QStringLiteral("CheckBoxMsg"));
    indice(CheckBoxMsg_, QStringLiteral("Imprime le message en bas de l'étiquette"));

    // The recommendation texts: the one shown is the one the options keep.
    DataSourceRecom_ = new binding::DataSource(&data_.TableRecommandation, this);
    DBEditRecom_ = new TDBEditColor(this);
    DBEditRecom_->setObjectName(QStringLiteral("DBEditRecom"));
    indice(DBEditRecom_, QStringLiteral("Message à saisir."));
    DBEditRecom_->setDataSource(DataSourceRecom_);
    DBEditRecom_->setDataField(QStringLiteral("Recommandation"));
    // Wide enough for 60 'n' characters in the edit's own font, so a long recommendation stays
    // readable.
    DBEditRecom_->setMinimumWidth(DBEditRecom_->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('n'))));
    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceRecom_);
    // The navigator asks this question before it deletes a recommendation text.
    DBNavigator1_->setConfirmationSuppression(QStringLiteral("Supprimer l'enregistrement ?"));

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Validation"), QStyle::SP_DialogApplyButton);
    indice(BitBtnOui_, QStringLiteral("Validation des options"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormOptionsEtiq::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormOptionsEtiq::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormOptionsEtiq::BitBtnFermerClick);
    // Escape closes the window exactly as "Fermer" does.
    connect(toucheEchap(this), &QShortcut::activated, this, &TFormOptionsEtiq::BitBtnFermerClick);

    auto* rangHaut = new QHBoxLayout;
    rangHaut->addWidget(decalage);
    rangHaut->addWidget(imprime);
    rangHaut->addWidget(codeBarres);

    auto* textes = new QVBoxLayout;
    textes->addWidget(CheckBoxChoixTextPrix_);
    textes->addWidget(CheckBoxMsg_);
    textes->addStretch(1);
    auto* rangPrix = new QHBoxLayout;
    rangPrix->addWidget(RadioGroupImprime_, 1);
    rangPrix->addLayout(textes);

    auto* recommandation = new QVBoxLayout;
    recommandation->addWidget(
        libelle(QStringLiteral("Re&commandation imprimée en bas de l'étiquette"), DBEditRecom_, this));
    auto* rangRecom = new QHBoxLayout;
    rangRecom->addWidget(DBEditRecom_, 1);
    rangRecom->addWidget(DBNavigator1_);
    recommandation->addLayout(rangRecom);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);

    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(LabelMsgEtiq_);
    colonne->addLayout(rangHaut);
    colonne->addLayout(rangPrix);
    colonne->addLayout(recommandation);
    colonne->addSpacing(6);
    colonne->addLayout(boutons);
    // The window takes the size its layout asks for and cannot be resized.
    colonne->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormOptionsEtiq::ModifAdmin() {
    // The recommendation texts are data: a user refused changes may browse them only.
    if (shell::etat().droits.refuse(users::Droit::AdModif)) {
        DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                           DBNavigator::Last, DBNavigator::Refresh});
        DataSourceRecom_->setAutoEdit(false);
        DBEditRecom_->setFieldReadOnly(true);
        DBEditRecom_->setReadOnly(true);
    }
}

// ---- Options ---------------------------------------------------------------------------------------

void TFormOptionsEtiq::FormActivate() {
    // The file is read again on each activation, so the controls show what is saved now and drop
    // unsaved changes made before the window lost focus.
    montre(etiquettes::LitOptionsEtiq(data_.dossierDonnees()).record);
}

void TFormOptionsEtiq::montre(const settings::OptEtiq4& o) {
    SpinEditHoriz_->setValue(o.decalageHorizontal);
    SpinEditVert_->setValue(o.decalageVertical);
    CheckBoxCodeBarres_->setChecked(o.codeBarre);
    CheckBoxCdBarreLieu_->setChecked(o.codeBarreLieu);
    SpinEditTailleVert_->setValue(o.hauteurCodeBarre);
    SpinEditEchelle_->setValue(o.moduleCodeBarre);
    SpinEditProportion_->setValue(o.ratioCodeBarre);
    // A saved choice with no button (outside 0 to 5) falls back to the first choice, "Prix
    // pondéré".
    if (QAbstractButton* b = BoutonsPrix_->button(o.choixImpression))
        b->setChecked(true);
    else
        BoutonsPrix_->button(0)->setChecked(true);
    CheckBoxChoixTextPrix_->setChecked(o.motPrix);
    CheckBoxMsg_->setChecked(o.imprimerRecommandation);
}

settings::OptEtiq4 TFormOptionsEtiq::options() const {
    settings::OptEtiq4 o;
    o.decalageHorizontal = SpinEditHoriz_->value();
    o.decalageVertical = SpinEditVert_->value();
    o.codeBarre = CheckBoxCodeBarres_->isChecked();
    o.codeBarreLieu = CheckBoxCdBarreLieu_->isChecked();
    o.hauteurCodeBarre = SpinEditTailleVert_->value();
    o.moduleCodeBarre = SpinEditEchelle_->value();
    o.ratioCodeBarre = SpinEditProportion_->value();
    // `checkedId` is -1 when no radio button is checked; that case is stored as choice 0.
    o.choixImpression = std::max(BoutonsPrix_->checkedId(), 0);
    o.motPrix = CheckBoxChoixTextPrix_->isChecked();
    o.imprimerRecommandation = CheckBoxMsg_->isChecked();
    // 0 stays the value whenever the table is closed, is still being edited, or `recNo` throws;
    // otherwise the record number of the text shown is kept.
    o.recommandation = 0;
    Table& r = data_.TableRecommandation;
    try {
        if (r.isOpen() && !r.isEditing()) o.recommandation = r.recNo();
    } catch (const StoreError&) {
    }
    return o;
}

// ---- Buttons ------------------------------------------------------------------------------------------

void TFormOptionsEtiq::BitBtnOuiClick() {
    // The recommendation being typed is kept first: the options point at it. When it cannot be,
    // the store has said why and nothing is written.
    if (DataSourceRecom_->isEditing() && !DataSourceRecom_->post()) return;
    try {
        // `options()` runs after the post in the line above, so it reads the record number of the
        // text that was just kept.
        settings::ecrireOptEtiq4(data_.dossierDonnees(), options());
    } catch (const ErreurFichier& e) {
        MessageErreur(e.message());
    }
}

void TFormOptionsEtiq::BitBtnAideClick() {
    aide();
}

void TFormOptionsEtiq::BitBtnFermerClick() {
    close();
}

void TFormOptionsEtiq::closeEvent(QCloseEvent* e) {
    // `ferme_` makes the mark and the cancel happen once, even if `closeEvent` comes again.
    if (!ferme_) {
        ferme_ = true;
        // The frame is deleted later: the mark goes down now, so what is activated meanwhile
        // already sees the window closed.
        shell::etat().marque(shell::Fenetre::OptionsEtiquettes, false);
        // A recommendation being typed is dropped without a question.
        Table& r = data_.TableRecommandation;
        if (r.isOpen() && r.isEditing()) r.cancelQuietly();
    }
    // The close is always accepted: unposted text is cancelled, never offered for saving.
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
