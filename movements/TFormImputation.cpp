/*
 * Edits the imputation table through one DataSource shared by a one-column grid and a memo for the
 * description, with a navigator for moves, inserts, deletions and posts. Construction runs
 * FormCreate, which raises the data module's FenetreImputationOuverte flag, opens the shared table
 * handle, builds the controls, applies the user's rights and sets the caption. The grid's cell
 * delegate is settled before each navigator action: Cancel discards it, any other button commits
 * it. A deletion is refused while article-imputation pairs still use the imputation. FormClose is
 * reached from closeEvent or from the destructor, and ferme_ makes it run once.
 */
#include "movements/TFormImputation.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/binding/DataSource.h"
#include "core/binding/EditableGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/shell/EtatProgramme.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// Field names of the imputation table: the first is the grid's only column and the key of the
// deletion check, the second is the memo's field.
const QString kImputation = QStringLiteral("Imputation");
const QString kDesignation = QStringLiteral("Designation");

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFormImputation::TFormImputation(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormImputation"));
    setWindowTitle(QStringLiteral("Imputation"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Imputations);
    FormCreate();
}

TFormImputation::~TFormImputation() {
    // Destroyed without being closed: nothing pending outlives it on the shared handle.
    if (!ferme_) FormClose();
}

void TFormImputation::FormCreate() {
    // The "[DesigImput]" objects of the imputation list print the current description from now
    // until the window closes.
    data_.FenetreImputationOuverte = true;
    Table& t = data_.TableImputation;
    // A failure to open only shows the message. The controls are still built on a closed table,
    // and AfficheTitre then shows "0 / 0".
    try {
        t.openShared();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    creeControles();
    // The rights come after creeControles, because ModifAdmin reconfigures the navigator, the
    // memo, the model and the grid that it builds.
    ModifAdmin();
    AfficheTitre();
}

void TFormImputation::creeControles() {
    // The window starts at the 640 by 440 that sizeHint returns.
    resize(sizeHint());
    DataSourceImputation_ = new binding::DataSource(&data_.TableImputation, this);
    DataSourceImputation_->setObjectName(QStringLiteral("DataSourceImputation"));

    // The title row stands for the grid's own header, over the grid and over the memo.
    LabelImputation_ = new QLabel(QStringLiteral("       Imputation"), this);
    LabelImputation_->setObjectName(QStringLiteral("LabelImputation"));
    LabelDesignation_ = new QLabel(QStringLiteral("Désignation       "), this);
    LabelDesignation_->setObjectName(QStringLiteral("LabelDesignation"));
    LabelDesignation_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {LabelImputation_, LabelDesignation_}) {
        QFont gras = l->font();
        gras.setBold(true);
        l->setFont(gras);
    }

    // The model exposes only the Imputation column. The header is hidden below, and the labels
    // above stand in for it.
    modele_ = new binding::InsertRowModel(data_.TableImputation, {binding::Column{kImputation, kImputation}}, this);
    DBGrid1_ = new TDBColorGrid(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setTableModel(modele_);
    DBGrid1_->horizontalHeader()->hide();
    DBGrid1_->verticalHeader()->hide();
    DBGrid1_->horizontalHeader()->setStretchLastSection(true);
    DBGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is built around the grid's default delegate, so the navigator hook, the post
    // request and FormClose can commit or abandon the open cell editor.
    delegue_ = new binding::CellDelegate(DBGrid1_->itemDelegate(), *modele_, DBGrid1_);
    DBGrid1_->setItemDelegate(delegue_);
    // A post asked from outside the grid takes what the open cell editor holds.
    connect(DataSourceImputation_, &binding::DataSource::updateRecordRequested, this, [this] { delegue_->commit(); });
    // eventFilter refreshes the caption on key releases in the grid, where arrow keys move the
    // current record.
    DBGrid1_->installEventFilter(this);

    DBMemoDesignation_ = new TDBMemoEditColor(this);
    DBMemoDesignation_->setObjectName(QStringLiteral("DBMemoDesignation"));
    DBMemoDesignation_->setDataSource(DataSourceImputation_);
    DBMemoDesignation_->setDataField(kDesignation);
    indice(DBMemoDesignation_, QStringLiteral("Désignation de l'imputation"));

    Splitter1_ = new QSplitter(Qt::Horizontal, this);
    Splitter1_->setObjectName(QStringLiteral("Splitter1"));
    Splitter1_->addWidget(DBGrid1_);
    Splitter1_->addWidget(DBMemoDesignation_);
    Splitter1_->setChildrenCollapsible(false);
    Splitter1_->setStretchFactor(0, 2);
    Splitter1_->setStretchFactor(1, 3);
    Splitter1_->setHandleWidth(6);

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceImputation_);
    DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                                       DBNavigator::Insert, DBNavigator::Delete, DBNavigator::Edit,
                                       DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh});
    // The window asks its own question before a deletion, after its check of the pairs.
    DBNavigator1_->setConfirmationSuppression(QString());
    // This hook runs before a navigator action. DBNavigator1BeforeAction stops a deletion by
    // throwing store::AbortError out of it.
    DBNavigator1_->avant = [this](DBNavigator::Bouton b) { DBNavigator1BeforeAction(b); };
    // DBNavigator1Click refreshes the caption and, for Insert and Edit, opens the grid cell's
    // editor.
    connect(DBNavigator1_, &DBNavigator::clicked, this, &TFormImputation::DBNavigator1Click);

    // ModifAdmin greys this button when printing is refused, and BitBtnVoirImpClick checks that
    // state again.
    BitBtnVoirImp_ = bouton(this, "BitBtnVoirImp", QStringLiteral("&Voir Imp"), QStyle::SP_FileDialogContentsView);
    indice(BitBtnVoirImp_, QStringLiteral("Visualise l'impression suivant le filtre"));
    connect(BitBtnVoirImp_, &QPushButton::clicked, this, &TFormImputation::BitBtnVoirImpClick);
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormImputation::BitBtnAideClick);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormImputation::BitBtnFermerClick);

    auto* titres = new QHBoxLayout;
    titres->addWidget(LabelImputation_);
    titres->addStretch(1);
    titres->addWidget(LabelDesignation_);
    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigator1_);
    bas->addStretch(1);
    bas->addWidget(BitBtnVoirImp_);
    bas->addWidget(BitBtnAide_);
    bas->addWidget(BitBtnFermer_);
    // The column layout takes the title row, then the splitter, which gets all the extra height,
    // then the navigator with the buttons.
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(titres);
    colonne->addWidget(Splitter1_, 1);
    colonne->addLayout(bas);

    // Both a move and a change of state, such as insert, edit or post, change the numbers in the
    // caption.
    connect(DataSourceImputation_, &binding::DataSource::recordChanged, this, [this] { AfficheTitre(); });
    connect(DataSourceImputation_, &binding::DataSource::stateChanged, this, [this] { AfficheTitre(); });
}

void TFormImputation::ModifAdmin() {
    const users::Droits& d = shell::etat().droits;
    // Only the moves and Refresh stay visible, so Insert, Delete, Edit, Post and Cancel are gone
    // from the navigator.
    if (d.refuse(users::Droit::AdModif)) {
        DBNavigator1_->setBoutonsVisibles(
            {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh});
        // Neither a cell nor the memo may start a change.
        DataSourceImputation_->setAutoEdit(false);
        DBMemoDesignation_->setFieldReadOnly(true);
        modele_->setReadOnly(true);
        DBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // BitBtnVoirImpClick returns at once on a disabled button, so calling the slot directly does
    // nothing either.
    if (d.refuse(users::Droit::AdImpression)) BitBtnVoirImp_->setEnabled(false);
}

void TFormImputation::AfficheTitre() {
    // On the 3rd of 12 records the caption reads "Imputation : 3 / 12". A closed table or a store
    // error leaves both at 0.
    int n = 0, m = 0;
    Table& t = data_.TableImputation;
    try {
        if (t.isOpen()) {
            n = t.recNo();
            m = t.recordCount();
        }
    } catch (const StoreError&) {
        // The caption counts nothing rather than failing a repaint.
    }
    setWindowTitle(QStringLiteral("Imputation : ") + QString::number(n) + QStringLiteral(" / ") +
                   QString::number(m));
}

bool TFormImputation::eventFilter(QObject* objet, QEvent* e) {
    if (objet == DBGrid1_ && e->type() == QEvent::KeyRelease) AfficheTitre();
    // The event always goes on to the base class: the filter only watches.
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- Activation and closing ----------------------------------------------------------------------

void TFormImputation::FormActivate() {
    // Another program, or another window, may have changed the list meanwhile.
    Table& t = data_.TableImputation;
    // A failure only shows its message, and the navigator and caption are still updated.
    try {
        if (!t.isOpen()) t.open();
        // The refresh happens only in Browse state, so a record being inserted or edited in this
        // window is left as it is.
        if (t.state() == Table::State::Browse) t.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // The navigator's buttons follow the state that the open or the refresh left.
    DBNavigator1_->majBoutons();
    AfficheTitre();
}

void TFormImputation::closeEvent(QCloseEvent* e) {
    // The close is always accepted: a pending change is cancelled by FormClose and is never asked
    // about.
    FormClose();
    e->accept();
    shell::FenetreFille::closeEvent(e);
}

void TFormImputation::FormClose() {
    // Both closeEvent and the destructor reach this method. The flag makes the second call return
    // at once.
    if (ferme_) return;
    ferme_ = true;
    // The cell editor's text is dropped first, then the table's pending insert or edit is
    // cancelled, so no half-typed record stays on the shared handle.
    if (delegue_) delegue_->abandon();
    data_.TableImputation.cancelQuietly();
    data_.FenetreImputationOuverte = false;
}

// ---- Navigator ------------------------------------------------------------------------------------

std::optional<bool> TFormImputation::imputationUtilisee(const QString& imputation) {
    // A handle of its own on the pairs: the shared one may be filtered by the query of the stock
    // window or follow an article, and would hide pairs that still use the imputation.
    try {
        // The handle is built from the definition registered as TableArtImput, pointed at the data
        // folder and opened read-only. The index is set once the table is open.
        Table paires(*tables::byHandle(QStringLiteral("TableArtImput")));
        paires.setFolder(data_.dossierDonnees());
        paires.setAccess(Table::Access::ReadOnly);
        paires.open();
        paires.setIndexName(QStringLiteral("Imputation"));
        // The key lookup on the Imputation index is true as soon as one pair holds this
        // imputation.
        return paires.findKey({imputation});
    } catch (const StoreError& e) {
        // nullopt means the answer is unknown. DBNavigator1BeforeAction then aborts the deletion
        // without a second message.
        MessageErreur(e.message());
        return std::nullopt;
    }
}

// Post, the moves and Delete all see the text typed in the cell, because it is committed before
// the action.
void TFormImputation::DBNavigator1BeforeAction(DBNavigator::Bouton b) {
    if (b == DBNavigator::Cancel)
        delegue_->abandon();
    else
        delegue_->commit();
    // Only Delete goes on to the checks below.
    if (b != DBNavigator::Delete) return;
    QString imputation;
    try {
        // This is the key of the record about to be deleted. If it cannot be read, the deletion
        // stops after the message.
        imputation = data_.TableImputation.field(kImputation).asString();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        throw store::AbortError();
    }
    const std::optional<bool> utilisee = imputationUtilisee(imputation);
    // The checks run in order: unreadable pairs stop the deletion, since their message was already
    // shown. Used pairs stop it with an explanation. Only an unused imputation reaches the
    // question.
    if (!utilisee) throw store::AbortError();
    if (*utilisee) {
        MessageErreur(QStringLiteral("Cette imputation est en relation avec un, ou des articles\n"
                                     "Supprimer cette ou ces relations, depuis la fenêtre \"Etats des stocks "
                                     "par imputation\""));
        throw store::AbortError();
    }
    // Declining the question aborts the deletion as well.
    if (!DemandeOuiAnnuler(QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette imputation")))
        throw store::AbortError();
}

void TFormImputation::DBNavigator1Click(DBNavigator::Bouton b) {
    AfficheTitre();
    // The grid is where the imputations are typed: the cell to type in gets the editor.
    if (b == DBNavigator::Insert) {
        // The new record is taken as the model's last row: with a rowCount of 6, row 5 is selected
        // and gets the editor.
        const QModelIndex i = modele_->index(modele_->rowCount() - 1, 0);
        DBGrid1_->setCurrentIndex(i);
        DBGrid1_->edit(i);
    } else if (b == DBNavigator::Edit) {
        // Without a selected cell, Edit opens the row of the model's current record. If neither
        // gives a valid index, nothing opens.
        QModelIndex i = DBGrid1_->currentIndex();
        if (!i.isValid()) i = modele_->index(modele_->currentRow(), 0);
        if (i.isValid()) DBGrid1_->edit(i);
    }
}

// ---- Buttons --------------------------------------------------------------------------------------

void TFormImputation::BitBtnVoirImpClick() {
    // A disabled button also means a call made through the slot is ignored.
    if (!BitBtnVoirImp_->isEnabled()) return;
    report::Etat* etat = report::etatProgramme();
    // Without a report engine, there is no preview.
    if (!etat) return;
    // The list walks the table: a change in progress is posted first, as a move would.
    delegue_->commit();
    // If the pending record cannot be posted, nothing is printed.
    if (!DataSourceImputation_->post()) return;
    // Both objects live until the preview returns and end when the method leaves its scope.
    shell::ImpressionOccupee occupee;
    store::ControlsDisabled suspension(data_.TableImputation);
    // The preview is shown only when the report layout named by kModele loads.
    if (etat->charge(kModele)) report::voir(*etat, this);
}

void TFormImputation::BitBtnAideClick() {
    aide();
}

void TFormImputation::BitBtnFermerClick() {
    close();
}
