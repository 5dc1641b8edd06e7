#include "catalogue/FenetreReference.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBControls.h"
#include "core/binding/DataSource.h"
#include "core/binding/FieldText.h"
#include "core/binding/TableModel.h"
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
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

FenetreReference::OuvreurAdresse& ouvreur() {
    static FenetreReference::OuvreurAdresse o;
    return o;
}

using Suspension = store::ControlsDisabled;

std::vector<binding::Column> colonnesModele(const std::vector<FenetreReference::Colonne>& colonnes) {
    std::vector<binding::Column> out;
    for (const auto& c : colonnes)
        out.push_back(binding::Column{c.champ, c.titre, false, false});
    return out;
}

} // namespace

// The grid's rows: the handle's view, plus one row at the end for the record being inserted,
// which the plain model leaves out until it is posted (a grid window is typed into, not a form).
// It turns the letters of the capital columns into capitals, and can mark the title of the
// column the table is ordered by.
class FenetreReference::ModeleReference final : public binding::TableModel {
public:
    ModeleReference(Table& t, const std::vector<Colonne>& colonnes, bool titreTri, QObject* parent)
        : TableModel(t, colonnesModele(colonnes), parent), titreTri_(titreTri) {
        for (const auto& c : colonnes)
            majuscules_.push_back(c.majuscules);
        insertion_ = enInsertion();
        std::weak_ptr<bool> vivant = vivant_;
        observateur_ = t.addObserver([this, vivant](Table::Event e) {
            if (auto v = vivant.lock(); v && *v) suitTable(e);
        });
    }
    ~ModeleReference() override {
        *vivant_ = false;
        table().removeObserver(observateur_);
    }

    void setTitre(int colonne, const QString& titre) {
        titres_[colonne] = titre;
        emit headerDataChanged(Qt::Horizontal, colonne, colonne);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : TableModel::rowCount() + (insertion_ ? 1 : 0);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!estLigneInsertion(index)) return TableModel::data(index, role);
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != ValueRole)
            return TableModel::data(index, role);
        const int fi = indiceChamp(index.column());
        if (fi < 0 || table().state() != Table::State::Insert) return {};
        const store::FieldDef& def = table().definition().fields[static_cast<size_t>(fi)];
        const QVariant& v = table().valueAt(fi);
        if (role == ValueRole) return publicValue(def, v);
        if (role == Qt::EditRole) return binding::editText(def, v);
        return displayText(def, v);
    }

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

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        QVariant v = value;
        const auto colonne = static_cast<size_t>(index.column());
        if (colonne < majuscules_.size() && majuscules_[colonne]) v = value.toString().toUpper();
        if (!estLigneInsertion(index)) {
            // An editor left without a change starts no edit of the record.
            if (v.toString() == data(index, Qt::EditRole).toString()) return true;
            return TableModel::setData(index, v, role);
        }
        const int fi = indiceChamp(index.column());
        if (fi < 0 || table().state() != Table::State::Insert) return false;
        const store::FieldDef& def = table().definition().fields[static_cast<size_t>(fi)];
        try {
            table().field(fi).setValue(binding::typedValue(def, v));
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            return false;
        }
        return true;
    }

private:
    bool enInsertion() const { return table().isOpen() && table().state() == Table::State::Insert; }
    bool estLigneInsertion(const QModelIndex& index) const {
        return insertion_ && index.isValid() && index.row() == TableModel::rowCount();
    }
    int indiceChamp(int colonne) const { return table().definition().fieldIndex(fieldName(colonne)); }
    bool estColonneTri(int section) const {
        const QStringList champs = table().indexFields();
        return !champs.isEmpty() && champs.first().compare(fieldName(section), Qt::CaseInsensitive) == 0;
    }

    // Runs after the plain model has followed the same event: the extra row comes and goes with
    // the insert state.
    void suitTable(Table::Event e) {
        const bool insertion = enInsertion();
        const int ligne = TableModel::rowCount();
        if (insertion != insertion_) {
            if (insertion) {
                beginInsertRows(QModelIndex(), ligne, ligne);
                insertion_ = true;
                endInsertRows();
            } else {
                beginRemoveRows(QModelIndex(), ligne, ligne);
                insertion_ = false;
                endRemoveRows();
            }
            return;
        }
        if (insertion && e == Table::Event::RecordChanged && columnCount() > 0)
            emit dataChanged(index(ligne, 0), index(ligne, columnCount() - 1));
    }

    std::vector<bool> majuscules_;
    QMap<int, QString> titres_;
    bool titreTri_ = false;
    bool insertion_ = false;
    int observateur_ = 0;
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};

// The editors of the grid's cells: as long as the field allows, capitals where the column wants
// them. The rows are painted as every coloured grid paints them. The editor open may be written
// into the record or dropped from outside, because the navigator takes no focus from it.
class FenetreReference::DelegueSaisie final : public QStyledItemDelegate {
public:
    DelegueSaisie(QAbstractItemDelegate* peinture, const binding::TableModel& modele,
                  const std::vector<Colonne>& colonnes, QObject* parent)
        : QStyledItemDelegate(parent), peinture_(peinture), modele_(modele) {
        for (const auto& c : colonnes)
            majuscules_.push_back(c.majuscules);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        peinture_->paint(painter, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("EditeurCellule"));
        edit->setFrame(false);
        const store::FieldDef* def = modele_.table().definition().field(modele_.fieldName(index.column()));
        if (def && def->type == store::FieldType::Text) edit->setMaxLength(def->textWidth());
        const auto colonne = static_cast<size_t>(index.column());
        if (colonne < majuscules_.size() && majuscules_[colonne]) forceMajuscules(edit);
        editeur_ = edit;
        return edit;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor == editeur_) editeur_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void valide() {
        if (QWidget* e = editeur_) {
            emit commitData(e);
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
        }
    }
    void abandonne() {
        if (QWidget* e = editeur_) emit closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    }

private:
    QAbstractItemDelegate* peinture_;
    const binding::TableModel& modele_;
    std::vector<bool> majuscules_;
    mutable QPointer<QWidget> editeur_;
};

// ---- Construction ----------------------------------------------------------------------------

FenetreReference::FenetreReference(TDataModuleBramVale& donnees, Description description, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), description_(std::move(description)) {
    setObjectName(description_.nomForme);
    setWindowTitle(description_.titreInitial);
    setPageAide(description_.pageAide);
    setMarque(description_.marque);

    Table& t = table();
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
    DBNavigator1_->avant = [this](DBNavigator::Bouton b) { DBNavigator1BeforeAction(b); };
    connect(DBNavigator1_, &DBNavigator::clicked, this, &FenetreReference::DBNavigator1Click);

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

Table& FenetreReference::table() const {
    return data_.*(description_.table);
}

QPushButton* FenetreReference::creeBouton(const char* nom, const QString& texte, const QString& indice) {
    auto* b = new QPushButton(texte, this);
    b->setObjectName(QString::fromLatin1(nom));
    if (!indice.isEmpty()) ::indice(b, indice);
    return b;
}

void FenetreReference::creeModele(bool lectureSeule, bool titreTri) {
    modele_ = new ModeleReference(table(), description_.colonnes, titreTri, this);
    modele_->setReadOnly(lectureSeule);
    DBGrid1_ = new TDBColorGrid(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setTableModel(modele_);
    DBGrid1_->verticalHeader()->hide();
    DBGrid1_->horizontalHeader()->setStretchLastSection(true);
    DBGrid1_->horizontalHeader()->setHighlightSections(false);
}

void FenetreReference::construitGrille(QWidget* auDessus) {
    creeModele(false, false);
    delegue_ = new DelegueSaisie(DBGrid1_->itemDelegate(), *modele_, description_.colonnes, DBGrid1_);
    DBGrid1_->setItemDelegate(delegue_);
    // A post asked from outside the grid takes what the open cell editor holds.
    connect(source_, &binding::DataSource::updateRecordRequested, this, [this] { delegue_->valide(); });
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

TDBColorGrid* FenetreReference::creeGrilleTriable() {
    creeModele(true, true);
    DBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1_->horizontalHeader()->setSectionsClickable(true);
    return DBGrid1_;
}

void FenetreReference::changeTitreColonne(int colonne, const QString& titre) {
    if (auto* m = dynamic_cast<ModeleReference*>(modele_)) m->setTitre(colonne, titre);
}

void FenetreReference::forceMajuscules(QLineEdit* edit) {
    ::majuscules(edit);
}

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
    if (!delegue_) return;
    if (b == DBNavigator::Cancel)
        delegue_->abandonne();
    else
        delegue_->valide();
}

void FenetreReference::DBNavigator1Click(DBNavigator::Bouton b) {
    AfficheTitre();
    if (!delegue_ || !DBGrid1_) return;
    // The grid is where a grid window is typed into: the cell to type in gets the editor.
    if (b == DBNavigator::Insert) {
        const QModelIndex i = modele_->index(modele_->rowCount() - 1, 0);
        DBGrid1_->setCurrentIndex(i);
        DBGrid1_->edit(i);
    } else if (b == DBNavigator::Edit) {
        QModelIndex i = DBGrid1_->currentIndex();
        if (!i.isValid()) i = modele_->index(modele_->currentRow(), 0);
        if (i.isValid()) DBGrid1_->edit(i);
    }
}

// ---- Buttons -------------------------------------------------------------------------------------

void FenetreReference::BitBtnSupClick() {
    Table& t = table();
    if (!t.isOpen() || !description_.controleSuppression || !description_.suppression) return;
    try {
        // The check and the deletion concern the record as stored: a change not posted goes
        // first, or a new spelling would let a value still in use be deleted.
        if (t.state() == Table::State::Edit) t.cancel();
        if (t.state() != Table::State::Insert && t.isEmpty()) return;
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    if ((data_.*description_.controleSuppression)()) (data_.*description_.suppression)();
    AfficheTitre();
}

void FenetreReference::BitBtnVoirImpClick() {
    report::Etat* etat = report::Etat::programme();
    // The program sets its report object up before any window opens.
    if (!etat || description_.modele.isEmpty()) return;
    // The report walks the table: a change in progress is posted first, as a move would.
    if (!source_->post()) return;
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
    FormClose();
    e->accept();
}

void FenetreReference::FormClose() {
    annuleEnCours(table());
}

void FenetreReference::annuleEnCours(Table& t) {
    if (delegue_) delegue_->abandonne();
    t.cancelQuietly();
}

// ---- Addresses ------------------------------------------------------------------------------------

void FenetreReference::setOuvreurAdresse(OuvreurAdresse o) {
    ouvreur() = std::move(o);
}

bool FenetreReference::ouvreAdresse(const QString& adresse) {
    const OuvreurAdresse& o = ouvreur();
    const bool ok = o ? o(adresse) : QDesktopServices::openUrl(QUrl(adresse));
    if (!ok) MessageErreur(QStringLiteral("Problème au lancement du fichier: ") + adresse);
    return ok;
}
