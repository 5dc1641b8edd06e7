/*
 * Reuses the new-order dialog TFormNewCmd for goods received without an order. It retitles the
 * dialog, adds a purchase-price field to its form layout and replaces the dialog's entry hooks.
 * NouvelleSaisie appends a pending record on the shared article-imputation table and binds the
 * article and imputation lists to it. EnregistreSaisie places the chosen article and imputation,
 * then lets the data module's MouvementNouvelleEntree write the entry with the typed price and
 * quantity. AnnuleSaisie cancels the pending article and pair records. ouvreNouvelleEntree runs
 * the dialog modally.
 */
#include "movements/TFormNewEntree.h"

#include "core/appearance/FiltreSaisie.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using store::StoreError;
using store::Table;

namespace {

const QString kChampArticle = QStringLiteral("Article");
const QString kChampImputation = QStringLiteral("Imputation");

} // namespace

TFormNewEntree::TFormNewEntree(TDataModuleBramVale& donnees, const QString& codePreset, QWidget* parent)
    : TFormNewCmd(donnees, codePreset, parent) {
    setObjectName(QStringLiteral("FormNewEntree"));
    setWindowTitle(QStringLiteral("Nouvelle Entrée"));
    GroupBoxCommande_->setTitle(QStringLiteral("Entrée article"));
    LabelQuantite_->setText(QStringLiteral("&Quantité à rentrer"));
    indice(BitBtnValider_, QStringLiteral("Valide la nouvelle entrée"));
    indice(BitBtnAutre_, QStringLiteral("Une autre nouvelle entrée"));

    // The article chosen is held by the pending pair, whose article it is once posted: no order
    // line is prepared.
    DBLookupComboBoxColorArt_->setDataSource(DataSourceArtImput_);
    DBLookupComboBoxColorArt_->setDataField(kChampArticle);

    // The price field accepts only digits through filtreChiffres. Each new entry clears it.
    EditPrixAchat_ = new TEditColor(GroupBoxCommande_);
    EditPrixAchat_->setObjectName(QStringLiteral("EditPrixAchat"));
    EditPrixAchat_->setMaximumWidth(160);
    indice(EditPrixAchat_, QStringLiteral("Modifier le prix si nécessaire, vide le prix ne changera pas"));
    apparence::filtreChiffres(EditPrixAchat_);
    auto* labelPrix = new QLabel(QStringLiteral("Prix &d'achat"), GroupBoxCommande_);
    labelPrix->setObjectName(QStringLiteral("LabelPrixAchat"));
    labelPrix->setBuddy(EditPrixAchat_);
    // The price row is added only when the group box holds a QFormLayout.
    if (auto* champs = GroupBoxCommande_->findChild<QFormLayout*>())
        champs->addRow(labelPrix, EditPrixAchat_);
    // In tab order, the price sits between the imputation list and the radio choice.
    setTabOrder(DBLookupComboBoxColor1_, EditPrixAchat_);
    setTabOrder(EditPrixAchat_, RadioButtonArticles_);

    setMarque(shell::Fenetre::EntreesNonCommandees);
    setSignaleCommandes(false);
    setPageAide(kPageAide);
}

void TFormNewEntree::NouvelleSaisie() {
    Table& paire = data_.TableArtImput;
    try {
        paire.openShared();
        // A pair left in Insert from an earlier entry is cancelled before a new one is appended,
        // so only one pair is pending at a time.
        if (paire.state() == Table::State::Insert) paire.cancel();
        paire.append();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // The order-line source is unbound, since no order line is prepared. The pair source is bound
    // only if the append left the table in Insert, so after a failure the lists show no record.
    DataSourceEnCours_->setTable(nullptr);
    DataSourceArtImput_->setTable(paire.state() == Table::State::Insert ? &paire : nullptr);
    // A price belongs to the entry it was typed for.
    EditPrixAchat_->clear();
}

void TFormNewEntree::AnnuleSaisie() {
    // Both pending records are dropped without messages, and the lists are detached.
    data_.TableArticle.cancelQuietly();
    data_.TableArtImput.cancelQuietly();
    DataSourceArtImput_->setTable(nullptr);
}

bool TFormNewEntree::EnregistreSaisie() {
    const bool article = placeArticleChoisi();
    const bool imputation = imputationChoisie();
    if (imputation) {
        // The history record takes the imputation of the imputation table's current record.
        try {
            data_.TableImputation.locate(kChampImputation, {DBLookupComboBoxColor1_->keyValue()});
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    Table& a = data_.TableArticle;
    // Calculated fields are forced on for the write, and the earlier setting is restored right
    // after it.
    const bool calculs = a.autoCalcFields;
    a.autoCalcFields = true;
    const bool ecrit = data_.MouvementNouvelleEntree(EditPrixAchat_->text(), quantite_, article, imputation);
    a.autoCalcFields = calculs;
    // Given up: the lists show nothing rather than a record of the files.
    if (!ecrit && data_.TableArtImput.state() != Table::State::Insert) DataSourceArtImput_->setTable(nullptr);
    // The result is true whether or not the movement was written.
    return true;
}

bool TFormNewEntree::eventFilter(QObject* objet, QEvent* e) {
    // Del in the imputation list drops the imputation only: the pair also holds the article.
    if (objet == DBLookupComboBoxColor1_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        // The imputation is cleared only while the pair is in edit. In every case the Delete key
        // is consumed, so the combo's own handling never sees it.
        if (DataSourceArtImput_->isEditing()) {
            DataSourceArtImput_->setFieldValue(kChampImputation, QVariant(), true);
            montreContenuImputation(false);
            EditColor1_->setFocus();
        }
        return true;
    }
    return TFormNewCmd::eventFilter(objet, e);
}

void ouvreNouvelleEntree(TDataModuleBramVale& donnees, QWidget* parent) {
    // libereArticles runs before construction, and its result is the code the dialog starts on.
    TFormNewEntree dialogue(donnees, libereArticles(donnees), parent);
    dialogue.exec();
}
