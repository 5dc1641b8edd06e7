/*
 * The label waiting list window shows the entries of TableListEtiq (article, label count,
 * recommendation) in a read-only grid whose rows are chosen in order. It counts the labels and
 * sheets the chosen rows need from the start place on the sheet, then prints them and offers to
 * delete what was printed; it can also delete entries without printing. FormCreate opens the
 * table, builds the controls and resets the counts. After that, Compte runs on each change of the
 * selection or of the start edits, and majEffacer runs on each change of the rows. Creating the
 * window sets the shell mark ListeEtiquettes and tells the label dialog, if it is open; closing
 * undoes both, once.
 */
#include "labels/TFormListEtiq.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TMaskEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/UnitOfWork.h"
#include "labels/Etiquettes.h"
#include "labels/TFormDlgEtiq.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using binding::DBNavigator;
using etiquettes::controles::avecFleches;
using etiquettes::controles::nombreSaisi;
using store::StoreError;
using store::Table;

namespace {

// Field names in TableListEtiq, used both for the grid columns and for reading values by row.
const QString kArticle = QStringLiteral("ARTICLE");
const QString kQteEtiq = QStringLiteral("QteEtiq");
const QString kReCom = QStringLiteral("ReCom");

} // namespace

TFormListEtiq::TFormListEtiq(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormListEtiq"));
    setWindowTitle(QStringLiteral("Liste étiquettes"));
    setPageAide(kPageAide);
    FormCreate();
}

TFormListEtiq::~TFormListEtiq() = default;

// The shell mark goes up first, so the window counts as open while its controls are built.
void TFormListEtiq::FormCreate() {
    setMarque(shell::Fenetre::ListeEtiquettes);
    // A failure to open is only shown: the controls are still built on the table, and the grid
    // shows whatever the table holds.
    try {
        if (!data_.TableListEtiq.isOpen()) data_.TableListEtiq.open();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    creeControles();
    // The window starts with nothing chosen: counts at 0, print disabled, and the erase button set
    // from the row count.
    Efface();
    majEffacer();
    ModifAdmin();
    if (TFormDlgEtiq* d = TFormDlgEtiq::ouverte()) d->listeOuverte(true);
}

void TFormListEtiq::creeControles() {
    // With auto-edit off, the list is only read, moved through and deleted from here.
    DataSourceListe_ = new binding::DataSource(&data_.TableListEtiq, this);
    DataSourceListe_->setAutoEdit(false);
    ModeleListe_ = new binding::TableModel(
        data_.TableListEtiq,
        std::vector<binding::Column>{{kArticle, QStringLiteral("Article"), true, false},
                                     {kQteEtiq, QStringLiteral("Qté Etiq"), true, false},
                                     {kReCom, QStringLiteral("Recommandation"), true, false}},
        this);
    ModeleListe_->setReadOnly(true);
    // The first two columns are 160 and 80 pixels wide, and the grid is at least 560 by 320.
    DBColorGrid1_ = etiquettes::controles::grilleChoix(this, ModeleListe_, 160, 80, QSize(560, 320));
    // Print order is the order the user picked the rows, so the counts are redone on each change
    // of that order.
    selection_ = new etiquettes::controles::OrdreSelection(DBColorGrid1_);
    connect(selection_, &etiquettes::controles::OrdreSelection::changee, this, &TFormListEtiq::Compte);
    // The erase button follows whether the table holds any row, after a reset, an insertion or a
    // removal.
    connect(ModeleListe_, &QAbstractItemModel::modelReset, this, &TFormListEtiq::majEffacer);
    connect(ModeleListe_, &QAbstractItemModel::rowsInserted, this, &TFormListEtiq::majEffacer);
    connect(ModeleListe_, &QAbstractItemModel::rowsRemoved, this, &TFormListEtiq::majEffacer);

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceListe_);
    // Only movement and refresh are offered, so the navigator never edits or deletes.
    DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                       DBNavigator::Last, DBNavigator::Refresh});
    // Moving by the navigator lets the chosen entries go.
    connect(DBNavigator1_, &DBNavigator::clicked, this, &TFormListEtiq::Efface);

    MaskEditColorEtiqHoriz_ = etiquettes::controles::editDepart(this, Qt::Horizontal);
    MaskEditColorEtiqVert_ = etiquettes::controles::editDepart(this, Qt::Vertical);
    // Editing either start redoes the sheet count at once.
    connect(MaskEditColorEtiqHoriz_, &QLineEdit::textChanged, this, &TFormListEtiq::Compte);
    connect(MaskEditColorEtiqVert_, &QLineEdit::textChanged, this, &TFormListEtiq::Compte);

    LabelNbrEtiq_ = new QLabel(this);
    LabelNbrEtiq_->setObjectName(QStringLiteral("LabelNbrEtiq"));
    LabelNbrFeuille_ = new QLabel(this);
    LabelNbrFeuille_->setObjectName(QStringLiteral("LabelNbrFeuille"));
    QFont gras = LabelNbrEtiq_->font();
    gras.setBold(true);
    for (QLabel* l : {LabelNbrEtiq_, LabelNbrFeuille_}) {
        l->setFont(gras);
        // The width of five digits keeps counts up to 99999 from moving the layout as they change.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    ProgressBar1_ = etiquettes::controles::barreProgression(this);
    // The bar shows only during a print run.
    ProgressBar1_->hide();

    BitBtnImprime_ = bouton(this, "BitBtnImprime", QStringLiteral("&Imprimer"), QStyle::SP_DialogApplyButton);
    indice(BitBtnImprime_, QStringLiteral("Imprime le(s) élément(s) sélectionné(s)"));
    BitBtnSup_ = bouton(this, "BitBtnSup", QStringLiteral("Effaçer"), QStyle::SP_TrashIcon);
    indice(BitBtnSup_, QStringLiteral("Suppression de la sélection"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Quitte cette fenêtre."));
    connect(BitBtnImprime_, &QPushButton::clicked, this, &TFormListEtiq::BitBtnImprimeClick);
    connect(BitBtnSup_, &QPushButton::clicked, this, &TFormListEtiq::BitBtnSupClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormListEtiq::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormListEtiq::BitBtnFermerClick);
    // Escape closes the window, like "&Fermer".
    connect(toucheEchap(this), &QShortcut::activated, this, &TFormListEtiq::BitBtnFermerClick);

    // The list on the left, the start of the sheet, the counts and the buttons on the right.
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(DBColorGrid1_, 1);
    gauche->addWidget(DBNavigator1_, 0, Qt::AlignLeft);

    auto* depart = new QGroupBox(QStringLiteral("Départ sur la feuille"), this);
    depart->setObjectName(QStringLiteral("GroupBoxDepart"));
    auto* grilleDepart = new QGridLayout(depart);
    grilleDepart->addWidget(libelle(QStringLiteral("Etiquette hori&zontale"), MaskEditColorEtiqHoriz_, depart), 0,
                            0);
    // The horizontal start steps from 1 to kColonnes, and the vertical one from 1 to kRangs.
    grilleDepart->addWidget(avecFleches(MaskEditColorEtiqHoriz_, 1, etiquettes::kColonnes), 0, 1);
    grilleDepart->addWidget(libelle(QStringLiteral("Etiquette v&erticale"), MaskEditColorEtiqVert_, depart), 1, 0);
    grilleDepart->addWidget(avecFleches(MaskEditColorEtiqVert_, 1, etiquettes::kRangs), 1, 1);

    auto* comptes = new QGroupBox(QStringLiteral("Sélection"), this);
    comptes->setObjectName(QStringLiteral("GroupBoxComptes"));
    auto* grilleComptes = new QGridLayout(comptes);
    grilleComptes->addWidget(new QLabel(QStringLiteral("Nombre total d'étiquette(s) à imprimer"), comptes), 0, 0);
    grilleComptes->addWidget(LabelNbrEtiq_, 0, 1);
    grilleComptes->addWidget(new QLabel(QStringLiteral("Nombre de feuille(s) à prévoir"), comptes), 1, 0);
    grilleComptes->addWidget(LabelNbrFeuille_, 1, 1);

    auto* droite = new QVBoxLayout;
    droite->addWidget(depart);
    droite->addWidget(comptes);
    droite->addSpacing(8);
    droite->addWidget(BitBtnImprime_);
    droite->addWidget(BitBtnSup_);
    droite->addStretch(1);
    droite->addWidget(BitBtnAide_);
    droite->addWidget(BitBtnFermer_);

    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche, 1);
    haut->addLayout(droite);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(haut, 1);
    colonne->addWidget(ProgressBar1_);
    // The window takes the layout's size hint and keeps it.
    colonne->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormListEtiq::ModifAdmin() {
    const users::Droits& d = shell::etat().droits;
    // Without the print right the button stays disabled, because Compte enables it only when the
    // right is granted.
    if (d.refuse(users::Droit::AdImpression)) BitBtnImprime_->setEnabled(false);
    if (d.refuse(users::Droit::AdModif))
        DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                           DBNavigator::Last, DBNavigator::Refresh});
}

// ---- Counting -----------------------------------------------------------------------------------

void TFormListEtiq::Efface() {
    // Print is disabled until a row is chosen, and both counts show 0.
    DBColorGrid1_->clearSelection();
    BitBtnImprime_->setEnabled(false);
    LabelNbrEtiq_->setText(QStringLiteral("0"));
    LabelNbrFeuille_->setText(QStringLiteral("0"));
}

// Adds up QteEtiq over the chosen rows: rows holding 3 and 5 give 8 labels.
void TFormListEtiq::Compte() {
    const QList<int> lignes = selection_->lignes();
    if (lignes.isEmpty()) {
        Efface();
        return;
    }
    int total = 0;
    for (int r : lignes)
        total += ModeleListe_->value(r, kQteEtiq).toInt();
    LabelNbrEtiq_->setText(QString::number(total));
    // The sheet count is shown only when both edits hold a number and verifieDepart returns no
    // refusal; otherwise it shows "-".
    const auto colonne = nombreSaisi(MaskEditColorEtiqHoriz_);
    const auto rang = nombreSaisi(MaskEditColorEtiqVert_);
    // A start outside the sheet counts no sheet; the print says why.
    if (colonne && rang && !etiquettes::verifieDepart(*colonne, *rang))
        LabelNbrFeuille_->setText(QString::number(etiquettes::nombreFeuilles(total, *colonne, *rang)));
    else
        LabelNbrFeuille_->setText(QStringLiteral("-"));
    // Something is chosen, so print is enabled again unless the user lacks the right.
    BitBtnImprime_->setEnabled(!shell::etat().droits.refuse(users::Droit::AdImpression));
}

void TFormListEtiq::majEffacer() {
    BitBtnSup_->setEnabled(ModeleListe_->rowCount() > 0);
}

// Keeps the order of the rows and skips any row for which the model gives no bookmark.
QList<Table::Bookmark> TFormListEtiq::signets(const QList<int>& lignes) const {
    QList<Table::Bookmark> out;
    for (int r : lignes)
        if (const auto b = ModeleListe_->bookmarkAt(r)) out << b;
    return out;
}

// ---- Buttons ------------------------------------------------------------------------------------------

void TFormListEtiq::BitBtnImprimeClick() {
    // The right is checked again here, so the slot does nothing without it, however it was
    // reached.
    if (shell::etat().droits.refuse(users::Droit::AdImpression)) return;
    const QList<int> lignes = selection_->lignes();
    if (lignes.isEmpty()) {
        MessageInfo(QStringLiteral("Sélectionner les lignes à imprimer"));
        return;
    }
    const auto colonne = nombreSaisi(MaskEditColorEtiqHoriz_);
    const auto rang = nombreSaisi(MaskEditColorEtiqVert_);
    // An empty edit is checked as 0, and any refusal is shown as an error before anything is
    // built.
    if (const auto refus = etiquettes::verifieDepart(colonne.value_or(0), rang.value_or(0))) {
        MessageErreur(*refus);
        return;
    }
    // The entries follow the selection order, so the labels print in the order chosen. The total
    // sizes the progress bar.
    std::vector<etiquettes::EntreeListe> entrees;
    int total = 0;
    for (int r : lignes) {
        etiquettes::EntreeListe e;
        e.article = ModeleListe_->value(r, kArticle).toString();
        e.nombre = ModeleListe_->value(r, kQteEtiq).toInt();
        e.recommandation = ModeleListe_->value(r, kReCom).toString();
        total += e.nombre;
        entrees.push_back(e);
    }
    // The bookmarks are taken from the same rows before the run, so the deletion afterwards
    // targets exactly the entries sent.
    const QList<Table::Bookmark> imprimees = signets(lignes);

    // The run checks every entry before it draws anything and says what cannot be printed. The
    // automatic backup waits for the whole run, not only for the sending.
    bool imprime = false;
    {
        shell::ImpressionOccupee occupee;
        // No button is passed, so only the bar is shown; its maximum is 5 per label, e.g. 8 labels
        // give 40, and the callback moves it.
        etiquettes::controles::PendantImpression pendant(nullptr, ProgressBar1_, 5 * total);
        const report::PagesEtat pages = etiquettes::ImprimeEtiquettesListe(
            data_, *colonne, *rang, entrees, [this](int k) { ProgressBar1_->setValue(k); });
        // The busy state ends and the bar hides when this block closes, before any question is
        // asked.
        imprime = etiquettes::imprime(pages, this, data_.dossierDonnees());
    }
    // What did not print stays in the list.
    if (!imprime) return;
    // After a successful print the user confirms deleting the printed entries; cancelling keeps
    // them in the list.
    if (!DemandeOuiAnnuler(QStringLiteral("Suppression et effacement de la sélection"))) return;
    supprime(imprimees);
    Efface();
}

void TFormListEtiq::BitBtnSupClick() {
    // The button is disabled when the list is empty, and the slot refuses in that case too.
    if (!BitBtnSup_->isEnabled()) return;
    if (!DemandeOuiNon(QStringLiteral("Souhaitez-vous supprimer les lignes sélectionnées ?"))) return;
    QList<Table::Bookmark> entrees = signets(selection_->lignes());
    // With no row chosen, the current record is deleted, if there is one.
    if (entrees.isEmpty() && DataSourceListe_->hasRecord()) entrees << data_.TableListEtiq.bookmark();
    supprime(entrees);
    Efface();
}

// Deletes the given entries as one unit and returns whether it committed; an empty list does
// nothing and counts as done.
bool TFormListEtiq::supprime(const QList<Table::Bookmark>& entrees) {
    if (entrees.isEmpty()) return true;
    Table& t = data_.TableListEtiq;
    bool fait = false;
    try {
        // One repaint of the list once everything is gone.
        store::ControlsDisabled suspension(t);
        // The table is locked for the unit, and the deletions take effect only at the commit.
        store::UnitOfWork unite;
        unite.lock(t);
        for (const Table::Bookmark b : entrees) {
            // An entry deleted meanwhile by another workstation is not an error.
            if (!t.bookmarkValid(b)) continue;
            t.gotoBookmark(b);
            t.deleteRecord();
        }
        unite.commit();
        fait = true;
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // Any failure leaves the commit undone, so a pending change is dropped quietly and the table
    // is read again. Errors from that step are ignored, since the first error has already been
    // shown.
    if (!fait) {
        // The list shows again what the file still holds.
        try {
            t.cancelQuietly();
            t.refresh();
        } catch (const StoreError&) {
        }
    }
    // Rows may be gone, so the erase button is set again.
    majEffacer();
    return fait;
}

void TFormListEtiq::BitBtnAideClick() {
    aide();
}

void TFormListEtiq::BitBtnFermerClick() {
    close();
}

void TFormListEtiq::closeEvent(QCloseEvent* e) {
    // ferme_ makes this block run once, even if the close arrives more than once.
    if (!ferme_) {
        ferme_ = true;
        // The frame is deleted later: the mark goes down now, so what is activated meanwhile
        // already sees the window closed.
        shell::etat().marque(shell::Fenetre::ListeEtiquettes, false);
        Table& t = data_.TableListEtiq;
        // An edit left pending on the list is dropped, not posted.
        if (t.isOpen() && t.isEditing()) t.cancelQuietly();
        // The label dialog, if open, takes "&Voir liste" back.
        if (TFormDlgEtiq* d = TFormDlgEtiq::ouverte()) d->listeOuverte(false);
    }
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
