/*
 * A generic grid window over one reference table, driven entirely by a Description that names a
 * Table member of the data module, its columns, an optional report model, and member-function
 * pointers for the delete check and the deletion. The constructor opens the table, makes the data
 * source, the navigator and the buttons; the code building a concrete window must then call either
 * construitGrille (editable grid with a cell delegate and a layout) or creeGrilleTriable
 * (read-only sortable grid it places itself), and afterwards termine, which applies the user's
 * rights and keeps the title in step with the data source. Before each navigator action the cell
 * editor is committed, or abandoned on Cancel, and closing abandons it and cancels any unposted
 * change. Addresses open through one opener shared by all windows, replaceable at run time.
 */
#include "catalogue/FenetreReference.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBControls.h"
#include "core/binding/DataSource.h"
#include "core/binding/EditableGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/shell/EtatProgramme.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QBrush>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// Function-local static: one opener for every window, empty until setOuvreurAdresse stores one, in
// which case ouvreAdresse falls back to the desktop services.
FenetreReference::OuvreurAdresse& ouvreur() {
    static FenetreReference::OuvreurAdresse o;
    return o;
}

using Suspension = store::ControlsDisabled;

// Keeps the description's order, so model column i is description column i; the upper-case flags
// built in ModeleReference rely on the same order.
std::vector<binding::Column> colonnesModele(const std::vector<FenetreReference::Colonne>& colonnes) {
    std::vector<binding::Column> out;
    for (const auto& c : colonnes)
        out.push_back(binding::Column{c.champ, c.titre, false, false});
    return out;
}

} // namespace

// The grid's rows: the handle's view and the record being inserted (a grid window is typed into,
// not a form), capitals where the columns want them. It can mark the title of the column the table
// is ordered by.
class FenetreReference::ModeleReference final : public binding::InsertRowModel {
public:
    // One upper-case flag per column, in the same order as the columns handed to InsertRowModel.
    ModeleReference(Table& t, const std::vector<Colonne>& colonnes, bool titreTri, QObject* parent)
        : InsertRowModel(t, colonnesModele(colonnes), parent), titreTri_(titreTri) {
        std::vector<bool> majuscules;
        for (const auto& c : colonnes)
            majuscules.push_back(c.majuscules);
        setUpperCase(std::move(majuscules));
    }

    // The signal makes the header repaint just that section, so a renamed title shows at once.
    void setTitre(int colonne, const QString& titre) {
        titres_[colonne] = titre;
        emit headerDataChanged(Qt::Horizontal, colonne, colonne);
    }

    // A title set through setTitre wins over the model's own; bold blue marking applies only when
    // titreTri was asked and the section is the sort column; every other role and orientation
    // falls through to TableModel.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            if (role == Qt::DisplayRole && titres_.contains(section)) return titres_.value(section);
            if (titreTri_ && estColonneTri(section)) {
                if (role == Qt::FontRole) {
                    QFont f;
                    f.setBold(true);
                    return f;
                }
                if (role == Qt::ForegroundRole) return QBrush(Qt::blue);
            }
        }
        return TableModel::headerData(section, orientation, role);
    }

private:
    // With no index fields no column is marked. For index fields {"Code", "Nom"}, only the column
    // whose field is "code" in any case matches.
    bool estColonneTri(int section) const {
        const QStringList champs = table().indexFields();
        return !champs.isEmpty() && champs.first().compare(fieldName(section), Qt::CaseInsensitive) == 0;
    }

    QMap<int, QString> titres_;
    bool titreTri_ = false;
};


// ---- Construction ----------------------------------------------------------------------------

FenetreReference::FenetreReference(TDataModuleBramVale& donnees, Description description, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), description_(std::move(description)) {
    setObjectName(description_.nomForme);
    setWindowTitle(description_.titreInitial);
    setPageAide(description_.pageAide);
    setMarque(description_.marque);

    Table& t = table();
    // An open failure is shown and construction goes on with the table closed; titreCompte and
    // BitBtnSupClick test isOpen before touching it.
    if (!t.isOpen()) {
        try {
            t.open();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    source_ = new binding::DataSource(&t, this);

    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(source_);
    // Deleting goes through "Effaçer" alone, with its checks.
    DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                       DBNavigator::Last, DBNavigator::Insert, DBNavigator::Edit,
                                       DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh});
    // Runs before each navigator action, so the cell being typed into reaches the record, or is
    // dropped for Cancel, before the table moves or posts.
    DBNavigator1_->avant = [this](DBNavigator::Bouton b) { DBNavigator1BeforeAction(b); };
    connect(DBNavigator1_, &DBNavigator::clicked, this, &FenetreReference::DBNavigator1Click);

    // The print button exists only when a report model is named; layout and rights test
    // BitBtnVoirImp_ before using it.
    if (!description_.modele.isEmpty()) {
        BitBtnVoirImp_ = creeBouton("BitBtnVoirImp", QStringLiteral("&Voir Imp"), description_.indiceVoirImp);
        connect(BitBtnVoirImp_, &QPushButton::clicked, this, &FenetreReference::BitBtnVoirImpClick);
    }
    BitBtnSup_ = creeBouton("BitBtnSup", QStringLiteral("Effaçer"));
    QFont gras = BitBtnSup_->font();
    gras.setBold(true);
    BitBtnSup_->setFont(gras);
    QPalette rouge = BitBtnSup_->palette();
    rouge.setColor(QPalette::ButtonText, Qt::red);
    BitBtnSup_->setPalette(rouge);
    connect(BitBtnSup_, &QPushButton::clicked, this, &FenetreReference::BitBtnSupClick);
    BitBtnAide_ = creeBouton("BitBtnAide", QStringLiteral("F1 Aide"));
    connect(BitBtnAide_, &QPushButton::clicked, this, &FenetreReference::BitBtnAideClick);
    BitBtnFermer_ = creeBouton("BitBtnFermer", QStringLiteral("&Fermer"));
    connect(BitBtnFermer_, &QPushButton::clicked, this, &FenetreReference::BitBtnFermerClick);
}

FenetreReference::~FenetreReference() = default;

// The description holds a pointer to a Table member, so every call works on the data module's own
// table, shared with the rest of the program.
Table& FenetreReference::table() const {
    return data_.*(description_.table);
}

// An empty indice skips the call to ::indice entirely.
QPushButton* FenetreReference::creeBouton(const char* nom, const QString& texte, const QString& indice) {
    auto* b = new QPushButton(texte, this);
    b->setObjectName(QString::fromLatin1(nom));
    if (!indice.isEmpty()) ::indice(b, indice);
    return b;
}

// Sets modele_ and DBGrid1_; appliqueDroits and the navigator handlers find them only once one of
// the two grid builders has run.
FenetreReference::ModeleReference* FenetreReference::creeModele(bool lectureSeule, bool titreTri) {
    auto* modele = new ModeleReference(table(), description_.colonnes, titreTri, this);
    modele->setReadOnly(lectureSeule);
    modele_ = modele;
    DBGrid1_ = new TDBColorGrid(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setTableModel(modele_);
    DBGrid1_->verticalHeader()->hide();
    DBGrid1_->horizontalHeader()->setStretchLastSection(true);
    DBGrid1_->horizontalHeader()->setHighlightSections(false);
    return modele;
}

// Editable variant: the grid's delegate is wrapped in a CellDelegate so the window can commit or
// abandon the open cell editor; auDessus, when given, sits above the grid with the navigator and
// buttons below.
void FenetreReference::construitGrille(QWidget* auDessus) {
    ModeleReference* modele = creeModele(false, false);
    delegue_ = new binding::CellDelegate(DBGrid1_->itemDelegate(), *modele, DBGrid1_);
    DBGrid1_->setItemDelegate(delegue_);
    // A post asked from outside the grid takes what the open cell editor holds.
    connect(source_, &binding::DataSource::updateRecordRequested, this, [this] { delegue_->commit(); });
    DBGrid1_->setColumnWidth(0, 150);

    auto* colonne = new QVBoxLayout(this);
    if (auDessus) colonne->addWidget(auDessus);
    colonne->addWidget(DBGrid1_, 1);
    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigator1_);
    bas->addStretch(1);
    if (BitBtnVoirImp_) bas->addWidget(BitBtnVoirImp_);
    bas->addWidget(BitBtnSup_);
    bas->addWidget(BitBtnAide_);
    bas->addWidget(BitBtnFermer_);
    colonne->addLayout(bas);
    resize(620, 440);
}

// Read-only sortable variant: it makes no CellDelegate and builds no layout, so the caller places
// the returned grid and the navigator handlers' delegate test finds nothing to drive.
TDBColorGrid* FenetreReference::creeGrilleTriable() {
    creeModele(true, true);
    DBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1_->horizontalHeader()->setSectionsClickable(true);
    return DBGrid1_;
}

// The cast yields null while no model has been made, and the call is then skipped.
void FenetreReference::changeTitreColonne(int colonne, const QString& titre) {
    if (auto* m = dynamic_cast<ModeleReference*>(modele_)) m->setTitre(colonne, titre);
}

void FenetreReference::forceMajuscules(QLineEdit* edit) {
    ::majuscules(edit);
}

// Rights are applied before the first title so the read-only state is in place when it is drawn;
// from then on every record move or state change redraws the title.
void FenetreReference::termine() {
    ModifAdmin();
    AfficheTitre();
    connect(source_, &binding::DataSource::recordChanged, this, [this] { AfficheTitre(); });
    connect(source_, &binding::DataSource::stateChanged, this, [this] { AfficheTitre(); });
}

// ---- Rights and title ---------------------------------------------------------------------

void FenetreReference::ModifAdmin() {
    const users::Droits& d = shell::etat().droits;
    appliqueDroits(d.refuse(users::Droit::AdModif), d.refuse(users::Droit::AdImpression));
}

// Refused changes leave only moves and refresh on the navigator, and close every way into an edit:
// the delete button, auto-edit from the edits, the model and the grid's edit triggers. modele_ and
// DBGrid1_ are tested because this may run before a grid exists.
void FenetreReference::appliqueDroits(bool refusModif, bool refusImpression) {
    if (refusModif) {
        DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                           DBNavigator::Last, DBNavigator::Refresh});
        if (description_.effacerCache)
            BitBtnSup_->hide();
        else
            BitBtnSup_->setEnabled(false);
        // Neither typing into an edit nor into a cell may start a change; the edits learn it
        // at once.
        source_->setAutoEdit(false);
        for (binding::DBEdit* e : findChildren<binding::DBEdit*>())
            e->link().reload();
        if (modele_) modele_->setReadOnly(true);
        if (DBGrid1_) DBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    if (refusImpression && BitBtnVoirImp_) BitBtnVoirImp_->setEnabled(false);
}

// Record number over record count: prefix "Lieux " on the third of 12 records gives "Lieux 3 /
// 12"; a closed table or a store error gives "0 / 0".
QString FenetreReference::titreCompte(const QString& prefixe) const {
    int n = 0, m = 0;
    Table& t = table();
    try {
        if (t.isOpen()) {
            n = t.recNo();
            m = t.recordCount();
        }
    } catch (const StoreError&) {
        // The title keeps counting nothing rather than failing a repaint.
    }
    return prefixe + QString::number(n) + QStringLiteral(" / ") + QString::number(m);
}

// ---- Navigator --------------------------------------------------------------------------------

void FenetreReference::DBNavigator1BeforeAction(DBNavigator::Bouton b) {
    // Windows built with creeGrilleTriable have no delegate, so nothing is committed or abandoned
    // for them.
    if (!delegue_) return;
    if (b == DBNavigator::Cancel)
        delegue_->abandon();
    else
        delegue_->commit();
}

void FenetreReference::DBNavigator1Click(DBNavigator::Bouton b) {
    AfficheTitre();
    if (!delegue_ || !DBGrid1_) return;
    // The grid is where a grid window is typed into: the cell to type in gets the editor.
    if (b == DBNavigator::Insert) {
        // The record being inserted is the model's last row, so its first cell is selected and
        // opened for typing.
        const QModelIndex i = modele_->index(modele_->rowCount() - 1, 0);
        DBGrid1_->setCurrentIndex(i);
        DBGrid1_->edit(i);
    } else if (b == DBNavigator::Edit) {
        QModelIndex i = DBGrid1_->currentIndex();
        // With no current cell, the row of the table's current record, column 0, is used instead.
        if (!i.isValid()) i = modele_->index(modele_->currentRow(), 0);
        if (i.isValid()) DBGrid1_->edit(i);
    }
}

// ---- Buttons -------------------------------------------------------------------------------------

void FenetreReference::BitBtnSupClick() {
    Table& t = table();
    // An open table and both member-function pointers are required; without any of them the button
    // does nothing.
    if (!t.isOpen() || !description_.controleSuppression || !description_.suppression) return;
    try {
        // The check and the deletion concern the record as stored: a change not posted goes
        // first, or a new spelling would let a value still in use be deleted.
        if (t.state() == Table::State::Edit) t.cancel();
        // An empty table with nothing being inserted has no record to delete; a record being
        // inserted goes on to the check.
        if (t.state() != Table::State::Insert && t.isEmpty()) return;
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    // The check runs on the data module and decides alone whether the deletion follows.
    if ((data_.*description_.controleSuppression)()) (data_.*description_.suppression)();
    AfficheTitre();
}

void FenetreReference::BitBtnVoirImpClick() {
    report::Etat* etat = report::Etat::programme();
    // The program sets its report object up before any window opens.
    if (!etat || description_.modele.isEmpty()) return;
    // The report walks the table: a change in progress is posted first, as a move would.
    if (!source_->post()) return;
    // Both objects live until the function returns, so they span loading and showing the report.
    shell::ImpressionOccupee occupee;
    Suspension suspension(table());
    if (etat->charge(description_.modele)) report::voir(*etat, this);
}

void FenetreReference::BitBtnAideClick() {
    aide();
}

void FenetreReference::BitBtnFermerClick() {
    close();
}

// ---- Closing --------------------------------------------------------------------------------------

void FenetreReference::closeEvent(QCloseEvent* e) {
    // Closing never posts: the open cell and any unposted change are dropped before the close is
    // accepted.
    FormClose();
    e->accept();
}

void FenetreReference::FormClose() {
    annuleEnCours(table());
}

void FenetreReference::annuleEnCours(Table& t) {
    // The editor is abandoned before the table cancels, so neither keeps a change not posted.
    if (delegue_) delegue_->abandon();
    t.cancelQuietly();
}

// ---- Addresses ------------------------------------------------------------------------------------

void FenetreReference::setOuvreurAdresse(OuvreurAdresse o) {
    // Replaces the opener for every window at once, since it is one shared static.
    ouvreur() = std::move(o);
}

bool FenetreReference::ouvreAdresse(const QString& adresse) {
    const OuvreurAdresse& o = ouvreur();
    // A stored opener takes precedence over the desktop services; a false result from either shows
    // the error with the address.
    const bool ok = o ? o(adresse) : QDesktopServices::openUrl(QUrl(adresse));
    if (!ok) MessageErreur(QStringLiteral("Problème au lancement du fichier: ") + adresse);
    return ok;
}
