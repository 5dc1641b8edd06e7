/*
 * Writes order lines by hand, one article, an optional imputation and a quantity per line, into
 * the data module's shared tables. The constructor builds the controls and binds both lookup lists
 * to data sources that start with no table. The first showEvent opens a pending line and a pending
 * pair through NouvelleSaisie, then FormActivate writes the opener's article into the line.
 * Valider checks the quantity, places the article table on the chosen code and hands the entry to
 * EnregistreCommande; Autre opens the next entry. done runs FormClose once, which cancels anything
 * pending, clears the window mark and runs the CommandesModifiees callback.
 */
#include "orders/TFormNewCmd.h"

#include "core/appearance/FiltreSaisie.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/types/NumberFormat.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using store::StoreError;
using store::Table;

namespace {

// Field names of the pending records that the two lists write into, the article table's key and
// reference columns, and the index name that RadioGroupChoixClick passes to IndexArticle.
const QString kChampArticle = QStringLiteral("Article");
const QString kChampImputation = QStringLiteral("Imputation");
const QString kCodeArticle = QStringLiteral("CODE_ARTICLE");
const QString kReference = QStringLiteral("REFERENCE");
const QString kIndexReference = QStringLiteral("RefConstruc");
const QString kPasDeQuantite = QStringLiteral("Vous n'avez pas saisi de quantité");
const QString kPasNumerique = QStringLiteral("Saisisser une valeur numérique");
// Beyond this a double no longer holds every unit: such a quantity is a typing accident.
constexpr double kQuantiteMax = 1e15;

} // namespace

// Builds and wires the controls only; no record is opened here. FormCreate runs last because it
// disables buttons and scales a dialog that must already hold every control.
TFormNewCmd::TFormNewCmd(TDataModuleBramVale& donnees, const QString& codePreset, QWidget* parent)
    : QDialog(parent), data_(donnees), codePreset_(codePreset) {
    setObjectName(QStringLiteral("FormNewCmd"));
    setWindowTitle(QStringLiteral("Nouvelle commande"));

    // The controls write only into the pending records: never into a record of the file.
    DataSourceEnCours_ = new binding::DataSource(this);
    DataSourceEnCours_->setAutoEdit(false);
    DataSourceArtImput_ = new binding::DataSource(this);
    DataSourceArtImput_->setAutoEdit(false);

    GroupBoxCommande_ = new QGroupBox(QStringLiteral("Commande"), this);
    GroupBoxCommande_->setObjectName(QStringLiteral("GroupBoxCommande"));

    DBLookupComboBoxColorArt_ = new TDBLookupComboBoxColor(GroupBoxCommande_);
    DBLookupComboBoxColorArt_->setObjectName(QStringLiteral("DBLookupComboBoxColorArt"));
    DBLookupComboBoxColorArt_->setMaxVisibleItems(10);
    DBLookupComboBoxColorArt_->setMinimumWidth(340);
    DBLookupComboBoxColorArt_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chosen code goes into the pending line's Article field. The choices come from the
    // article table, keyed by CODE_ARTICLE and shown as code then reference; RadioGroupChoixClick
    // swaps the shown order.
    DBLookupComboBoxColorArt_->setDataSource(DataSourceEnCours_);
    DBLookupComboBoxColorArt_->setDataField(kChampArticle);
    DBLookupComboBoxColorArt_->setListSource(&data_.TableArticle, kCodeArticle,
                                             QStringList{kCodeArticle, kReference});
    indice(DBLookupComboBoxColorArt_, QStringLiteral("Liste pour l'article ou la référence"));
    LabelArticle_ = new QLabel(QStringLiteral("&Code article"), GroupBoxCommande_);
    LabelArticle_->setObjectName(QStringLiteral("LabelArticle"));
    LabelArticle_->setBuddy(DBLookupComboBoxColorArt_);

    DBLookupComboBoxColor1_ = new TDBLookupComboBoxColor(GroupBoxCommande_);
    DBLookupComboBoxColor1_->setObjectName(QStringLiteral("DBLookupComboBoxColor1"));
    DBLookupComboBoxColor1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DBLookupComboBoxColor1_->setDataSource(DataSourceArtImput_);
    DBLookupComboBoxColor1_->setDataField(kChampImputation);
    // Keyed and shown by the same Imputation column; montreContenuImputation later swaps this
    // source for nullptr and back.
    DBLookupComboBoxColor1_->setListSource(&data_.TableImputation, kChampImputation, kChampImputation);
    indice(DBLookupComboBoxColor1_, QStringLiteral("Imputation pour cet article si besoin"));
    LabelImputation_ = new QLabel(QStringLiteral("&Imputation de l'article"), GroupBoxCommande_);
    LabelImputation_->setObjectName(QStringLiteral("LabelImputation"));
    LabelImputation_->setBuddy(DBLookupComboBoxColor1_);
    indice(LabelImputation_, QStringLiteral("Imputation de cet article, si besoin"));

    RadioGroupChoix_ = new QGroupBox(QStringLiteral("Choi&x"), GroupBoxCommande_);
    RadioGroupChoix_->setObjectName(QStringLiteral("RadioGroupChoix"));
    RadioButtonArticles_ = new QRadioButton(QStringLiteral("Articles"), RadioGroupChoix_);
    RadioButtonArticles_->setObjectName(QStringLiteral("RadioButtonArticles"));
    RadioButtonReferences_ = new QRadioButton(QStringLiteral("Références"), RadioGroupChoix_);
    RadioButtonReferences_->setObjectName(QStringLiteral("RadioButtonReferences"));
    // RadioGroupChoixClick reads isChecked rather than these ids. Articles starts checked, which
    // matches the code-then-reference columns and the default article index.
    BoutonsChoix_ = new QButtonGroup(this);
    BoutonsChoix_->addButton(RadioButtonArticles_, 0);
    BoutonsChoix_->addButton(RadioButtonReferences_, 1);
    RadioButtonArticles_->setChecked(true);
    auto* colonnesChoix = new QHBoxLayout(RadioGroupChoix_);
    colonnesChoix->addWidget(RadioButtonArticles_);
    colonnesChoix->addWidget(RadioButtonReferences_);

    EditColor1_ = new TEditColor(GroupBoxCommande_);
    EditColor1_->setObjectName(QStringLiteral("EditColor1"));
    // The starting quantity; prechargeQuantite replaces it whenever a chosen article is found in
    // the table.
    EditColor1_->setText(QStringLiteral("1"));
    EditColor1_->setMaximumWidth(160);
    indice(EditColor1_, QStringLiteral("Modifier la quantité pré-saisie si besoin"));
    LabelQuantite_ = new QLabel(QStringLiteral("&Quantité à commander"), GroupBoxCommande_);
    LabelQuantite_->setObjectName(QStringLiteral("LabelQuantite"));
    LabelQuantite_->setBuddy(EditColor1_);

    auto* champs = new QFormLayout;
    champs->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    champs->addRow(LabelArticle_, DBLookupComboBoxColorArt_);
    champs->addRow(LabelImputation_, DBLookupComboBoxColor1_);
    auto* quantite = new QVBoxLayout;
    quantite->addStretch();
    quantite->addWidget(LabelQuantite_);
    quantite->addWidget(EditColor1_);
    auto* bas = new QHBoxLayout;
    bas->addWidget(RadioGroupChoix_);
    bas->addSpacing(24);
    bas->addLayout(quantite);
    bas->addStretch();
    auto* groupe = new QVBoxLayout(GroupBoxCommande_);
    groupe->addLayout(champs);
    groupe->addLayout(bas);

    BitBtnAutre_ = bouton(this, "BitBtnAutre", QStringLiteral("A&utre"), QStyle::SP_FileIcon);
    indice(BitBtnAutre_, QStringLiteral("Une autre commande"));
    BitBtnValider_ = bouton(this, "BitBtnValider", QStringLiteral("&Valider"), QStyle::SP_DialogApplyButton);
    indice(BitBtnValider_, QStringLiteral("Valide la commande"));
    // Enter anywhere in the dialog runs Valider.
    BitBtnValider_->setDefault(true);
    BitBtnAnnuler_ = bouton(this, "BitBtnAnnuler", QStringLiteral("A&nnuler"), QStyle::SP_DialogCancelButton);
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre."));
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnAutre_);
    boutons->addWidget(BitBtnValider_);
    boutons->addWidget(BitBtnAnnuler_);
    boutons->addStretch();
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(GroupBoxCommande_);
    principal->addLayout(boutons);

    setTabOrder(DBLookupComboBoxColorArt_, DBLookupComboBoxColor1_);
    setTabOrder(DBLookupComboBoxColor1_, RadioButtonArticles_);
    setTabOrder(RadioButtonArticles_, EditColor1_);
    setTabOrder(EditColor1_, BitBtnValider_);

    connect(BitBtnValider_, &QPushButton::clicked, this, &TFormNewCmd::BitBtnValiderClick);
    connect(BitBtnAutre_, &QPushButton::clicked, this, &TFormNewCmd::BitBtnAutreClick);
    connect(BitBtnAnnuler_, &QPushButton::clicked, this, &TFormNewCmd::BitBtnAnnulerClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormNewCmd::BitBtnFermerClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormNewCmd::BitBtnAideClick);
    connect(BoutonsChoix_, &QButtonGroup::idClicked, this, &TFormNewCmd::RadioGroupChoixClick);
    // Connected after the list's own handler, which has written the code into the line by then.
    connect(DBLookupComboBoxColorArt_, &QComboBox::activated, this,
            &TFormNewCmd::DBLookupComboBoxColorArtCloseUp);
    // See eventFilter: key releases on the article list count as a choice; focus and Del on the
    // imputation list start and drop the pending pair.
    DBLookupComboBoxColorArt_->installEventFilter(this);
    DBLookupComboBoxColor1_->installEventFilter(this);
    // Its own shortcut rather than the shared one: the new-entry dialog shows another page.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TFormNewCmd::BitBtnAideClick);

    FormCreate();
}

// Any mark still set is cleared; after FormClose marque_ is already reset, so nothing is done
// twice.
TFormNewCmd::~TFormNewCmd() {
    // Destroyed without being closed: nothing pending may outlive it.
    if (!ferme_) {
        data_.TableEnCours.cancelQuietly();
        data_.TableArtImput.cancelQuietly();
    }
    if (marque_) shell::etat().marque(*marque_, false);
}

void TFormNewCmd::FormCreate() {
    // The first entry is opened by showEvent, so at start only Valider can record.
    BitBtnAutre_->setEnabled(false);
    setMarque(shell::Fenetre::NouvelleCommande);
    apparence::filtreChiffres(EditColor1_);
    // Without the modify right both recording buttons stay off, here and in every later
    // etatSaisie, and the click handlers return at once.
    modifRefusee_ = shell::etat().droits.refuse(users::Droit::AdModif);
    if (modifRefusee_) {
        BitBtnValider_->setEnabled(false);
        BitBtnAutre_->setEnabled(false);
    }
    // Scales the dialog only when a desktop shell exists.
    if (shell::bureau()) shell::bureau()->echelle(this);
}

void TFormNewCmd::setMarque(shell::Fenetre f) {
    // The previous mark is cleared before the new one is set, so the dialog holds one mark at a
    // time.
    if (marque_) shell::etat().marque(*marque_, false);
    marque_ = f;
    shell::etat().marque(f, true);
}

// ---- Entry steps ------------------------------------------------------------------------------

void TFormNewCmd::NouvelleSaisie() {
    Table& ligne = data_.TableEnCours;
    Table& paire = data_.TableArtImput;
    try {
        ligne.openShared();
        paire.openShared();
        // A new record left unposted by an earlier entry goes; an edit of a line is posted.
        if (ligne.state() == Table::State::Insert) ligne.cancel();
        ligne.append();
        if (paire.state() == Table::State::Insert) paire.cancel();
        paire.append();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // A list binds to its table only while that table is inserting. After a StoreError, or when
    // append left another state, the source gets nullptr and the list writes into no record.
    DataSourceEnCours_->setTable(ligne.state() == Table::State::Insert ? &ligne : nullptr);
    DataSourceArtImput_->setTable(paire.state() == Table::State::Insert ? &paire : nullptr);
}

void TFormNewCmd::AnnuleSaisie() {
    data_.TableEnCours.cancelQuietly();
    data_.TableArtImput.cancelQuietly();
    // Nothing pending: the lists show nothing rather than a record of the files.
    DataSourceEnCours_->setTable(nullptr);
    DataSourceArtImput_->setTable(nullptr);
}

// Placing the article table on the chosen code is what lets QTE_CMD be read from the right
// article. Without an article no question is asked and EnregistreCommande gets false.
bool TFormNewCmd::EnregistreSaisie() {
    const bool article = placeArticleChoisi();
    if (article) {
        double predefinie = 0;
        try {
            // A failed read leaves 0, so any positive quantity then triggers the question.
            predefinie = data_.TableArticle.field(QStringLiteral("QTE_CMD")).asFloat();
        } catch (const StoreError&) {
        }
        // Example: QTE_CMD 10 and quantity 12 asks; on anything but Yes the pending entry is
        // cancelled and false returned, so BitBtnValiderClick does not call etatSaisie.
        if (predefinie < quantite_ &&
            !DemandeOuiAnnuler(QStringLiteral(
                "Voulez-vous commander plus que la quantité prédéfinie dans la gestion des articles?"))) {
            AnnuleSaisie();
            return false;
        }
    }
    // The rule receives the checked quantity, whether the article was found, and whether the
    // imputation list holds a value.
    data_.EnregistreCommande(quantite_, article, imputationChoisie());
    return true;
}

// ---- Helpers --------------------------------------------------------------------------------

std::optional<double> TFormNewCmd::quantiteSaisie() {
    // Traced: "" gives the no-quantity message; "abc" the not-numeric one; "0" or "-2" the
    // no-quantity one; "2e15" the not-numeric one; "12" returns 12. Infinity and NaN are refused
    // as not numeric.
    const QString texte = EditColor1_->text().trimmed();
    if (texte.isEmpty()) {
        MessageErreur(kPasDeQuantite);
        return std::nullopt;
    }
    const std::optional<double> valeur = numberformat::parseTyped(texte);
    if (!valeur || !std::isfinite(*valeur)) {
        MessageErreur(kPasNumerique);
        return std::nullopt;
    }
    if (*valeur <= 0) {
        MessageErreur(kPasDeQuantite);
        return std::nullopt;
    }
    if (*valeur > kQuantiteMax) {
        MessageErreur(kPasNumerique);
        return std::nullopt;
    }
    return valeur;
}

bool TFormNewCmd::articleChoisi() const {
    // A list holds a choice when its key value converts to non-empty text.
    return !DBLookupComboBoxColorArt_->keyValue().toString().isEmpty();
}

bool TFormNewCmd::imputationChoisie() const {
    return !DBLookupComboBoxColor1_->keyValue().toString().isEmpty();
}

bool TFormNewCmd::placeArticleChoisi() {
    // An empty code returns false without touching the article table; a locate error is reported
    // and also gives false.
    const QString code = DBLookupComboBoxColorArt_->keyValue().toString();
    if (code.isEmpty()) return false;
    try {
        return data_.TableArticle.locate(kCodeArticle, {code});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return false;
    }
}

void TFormNewCmd::prechargeQuantite() {
    double valeur = 0;
    try {
        // RadioCalcul 1 and 2 take QTE_CMD, 3 takes STOCK_SECU; any other value, or a failed field
        // read, leaves 0 in the field.
        switch (data_.RadioCalcul) {
        case 1:
        case 2:
            valeur = data_.TableArticle.field(QStringLiteral("QTE_CMD")).asFloat();
            break;
        case 3:
            valeur = data_.TableArticle.field(QStringLiteral("STOCK_SECU")).asFloat();
            break;
        default:
            break;
        }
    } catch (const StoreError&) {
        valeur = 0;
    }
    EditColor1_->setText(numberformat::general(valeur));
}

void TFormNewCmd::montreContenuImputation(bool visible) {
    // The flag skips resetting the list source when it already shows what is asked; nullptr leaves
    // the list empty.
    if (visible == contenuImputation_) return;
    contenuImputation_ = visible;
    DBLookupComboBoxColor1_->setListSource(visible ? &data_.TableImputation : nullptr, kChampImputation,
                                           kChampImputation);
}

void TFormNewCmd::etatSaisie(bool saisie) {
    // modifRefusee_ keeps both recording buttons off whatever the state; the quantity field is
    // never disabled.
    BitBtnAutre_->setEnabled(!saisie && !modifRefusee_);
    BitBtnValider_->setEnabled(saisie && !modifRefusee_);
    DBLookupComboBoxColorArt_->setEnabled(saisie);
    DBLookupComboBoxColor1_->setEnabled(saisie);
}

// ---- Events ---------------------------------------------------------------------------------

void TFormNewCmd::BitBtnValiderClick() {
    // Also reached from Fermer and from Enter, hence the rights check here.
    if (modifRefusee_) return;
    const std::optional<double> quantite = quantiteSaisie();
    if (!quantite) return;
    // Stored so EnregistreSaisie, and any override of it, read the checked value.
    quantite_ = *quantite;
    if (!EnregistreSaisie()) return;
    // Only on success: the lists lock and Autre becomes the way to the next line.
    etatSaisie(false);
}

void TFormNewCmd::BitBtnAutreClick() {
    if (modifRefusee_) return;
    // Controls and the imputation content are restored before NouvelleSaisie opens the new pending
    // records.
    etatSaisie(true);
    montreContenuImputation(true);
    EditColor1_->setFocus();
    NouvelleSaisie();
}

void TFormNewCmd::BitBtnAnnulerClick() {
    // A new entry is opened at once, so the dialog keeps a pending entry; the buttons stay as they
    // were.
    AnnuleSaisie();
    NouvelleSaisie();
}

void TFormNewCmd::BitBtnFermerClick() {
    // Valider is on only while an entry is pending and allowed. If the validation is refused,
    // accept still runs and FormClose cancels what was pending.
    if (BitBtnValider_->isEnabled()) {
        if (DemandeOuiNon(QStringLiteral("Voulez-vous valider cette saisie ?")))
            BitBtnValiderClick();
        else
            AnnuleSaisie();
    }
    accept();
}

void TFormNewCmd::BitBtnAideClick() {
    // pageAide_ is kPageAide unless setPageAide replaced it.
    shell::ouvreAide(pageAide_);
}

void TFormNewCmd::RadioGroupChoixClick() {
    if (RadioButtonReferences_->isChecked()) {
        LabelArticle_->setText(QStringLiteral("Référe&nce"));
        // IndexArticle reorders the shared article table the list reads; an empty name sets the
        // default order.
        data_.IndexArticle(kIndexReference);
        DBLookupComboBoxColorArt_->setListFields({kReference, kCodeArticle});
    } else {
        LabelArticle_->setText(QStringLiteral("&Code article"));
        data_.IndexArticle(QString());
        DBLookupComboBoxColorArt_->setListFields({kCodeArticle, kReference});
    }
    // The new order started the table again at its first record.
    placeArticleChoisi();
}

void TFormNewCmd::DBLookupComboBoxColorArtCloseUp() {
    // The typed quantity is replaced only when the list's code is found in the article table.
    if (placeArticleChoisi()) prechargeQuantite();
}

void TFormNewCmd::FormActivate() {
    // The opener's article goes into the pending record the article list writes into: the order
    // line here, the article-imputation pair in the new-entry dialog.
    binding::DataSource* source = DBLookupComboBoxColorArt_->dataSource();
    const Table* enAttente = source ? source->table() : nullptr;
    // Only into a record being inserted and only with a preset code; the locate keeps a code
    // absent from the table out of the record.
    if (enAttente && enAttente->state() == Table::State::Insert && !codePreset_.isEmpty()) {
        try {
            if (data_.TableArticle.locate(kCodeArticle, {codePreset_}))
                source->setFieldValue(kChampArticle, codePreset_);
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    DBLookupComboBoxColorArt_->setFocus();
}

void TFormNewCmd::FormDeactivate() {
    // Keeps the article the table is on in the program state when the dialog loses focus or
    // closes.
    shell::etat().dernierArticle = data_.CodeCourant();
    // So the list is not left empty after a Del.
    montreContenuImputation(true);
}

void TFormNewCmd::FormClose() {
    FormDeactivate();
    AnnuleSaisie();
    if (marque_) shell::etat().marque(*marque_, false);
    marque_.reset();
    // Runs only when signalling is on and a callback was set; an empty std::function is skipped.
    if (signaleCommandes_ && CommandesModifiees) CommandesModifiees();
}

bool TFormNewCmd::eventFilter(QObject* objet, QEvent* e) {
    if (objet == DBLookupComboBoxColorArt_ && e->type() == QEvent::KeyRelease) {
        // Arrow keys moving through the list count as a choice, so the quantity follows the
        // highlighted article.
        const int touche = static_cast<QKeyEvent*>(e)->key();
        // The key that brought the focus here chose nothing.
        if (touche != Qt::Key_Tab && touche != Qt::Key_Backtab) DBLookupComboBoxColorArtCloseUp();
    } else if (objet == DBLookupComboBoxColor1_) {
        if (e->type() == QEvent::FocusIn) {
            montreContenuImputation(true);
            // After Del the pair is gone: entering the list again starts one.
            Table& paire = data_.TableArtImput;
            // A new pair is started only with the modify right, when none is being edited and an
            // entry is pending (Valider on).
            if (!modifRefusee_ && !paire.isEditing() && BitBtnValider_->isEnabled()) {
                try {
                    paire.openShared();
                    paire.append();
                } catch (const StoreError& err) {
                    MessageErreur(err.message());
                }
                DataSourceArtImput_->setTable(paire.state() == Table::State::Insert ? &paire : nullptr);
            }
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            if (DataSourceArtImput_->isEditing()) {
                data_.TableArtImput.cancelQuietly();
                DataSourceArtImput_->setTable(nullptr);
                montreContenuImputation(false);
                EditColor1_->setFocus();
            }
            // Del is consumed even when no pair was pending, so it never reaches the list.
            return true;
        }
    }
    return QDialog::eventFilter(objet, e);
}

void TFormNewCmd::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show opens an entry; the append must come before FormActivate, which writes
    // the preset article into that record.
    if (montre_) return;
    montre_ = true;
    NouvelleSaisie();
    FormActivate();
}

void TFormNewCmd::changeEvent(QEvent* e) {
    // Only between the first show and the close, and only when activation is lost.
    if (e->type() == QEvent::ActivationChange && montre_ && !ferme_ && !isActiveWindow()) FormDeactivate();
    QDialog::changeEvent(e);
}

void TFormNewCmd::keyPressEvent(QKeyEvent* e) {
    // Esc is "Annuler": the entry starts again, the dialog stays.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        BitBtnAnnulerClick();
        e->accept();
        return;
    }
    // Esc with a modifier falls through to QDialog.
    QDialog::keyPressEvent(e);
}

void TFormNewCmd::done(int r) {
    // Accept, reject and the window's close button all end here; ferme_ runs FormClose once and
    // tells the destructor that nothing is left to cancel.
    if (!ferme_) {
        ferme_ = true;
        FormClose();
    }
    QDialog::done(r);
}

// ---- Opening --------------------------------------------------------------------------------

QString libereArticles(TDataModuleBramVale& donnees) {
    // The code is read before the links and the view are reset, so the dialog opens on the article
    // the caller was on.
    const QString code = donnees.CodeCourant();
    donnees.SupprimeTousLiens();
    donnees.VueArticleSimple();
    return code;
}

void ouvreNouvelleCommande(TDataModuleBramVale& donnees, QWidget* parent) {
    // Modal on the stack: the callback in FormClose runs from done, before exec returns.
    TFormNewCmd dialogue(donnees, libereArticles(donnees), parent);
    dialogue.exec();
}
