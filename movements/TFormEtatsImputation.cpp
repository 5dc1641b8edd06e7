/*
 * Shows the shared article-imputation pair table in a grid where pairs can be inserted, edited,
 * deleted, ordered by a column title, filtered by a query and printed as a stock state. Other
 * windows use the same table handles in data_. Each activation therefore rebuilds this window's
 * view through retablitVue: the article table linked to the pairs, then the order, then the query,
 * then the pair it was left on. Deactivation and close hand the tables back through laissePaires,
 * unfiltered and unlinked. Any action that moves the cursor first posts the pair being typed with
 * termineSaisie.
 */
#include "movements/TFormEtatsImputation.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBLookupComboBoxColor.h"
#include "core/binding/DataSource.h"
#include "core/binding/EditableGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/reportsource/EtatStockImputation.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "history/Requetes.h"
#include "rules/Relecture.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QApplication>
#include <QBrush>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

const QString kArticle = QStringLiteral("Article");
const QString kImputation = QStringLiteral("Imputation");
const QString kParDefaut = QStringLiteral("ParDefaut");
// Fields of the article table: its code, used to find the article, and its default imputation,
// which a deletion may clear.
const QString kCode = QStringLiteral("CODE_ARTICLE");
const QString kImputationArticle = QStringLiteral("IMPUTATION");
// Two-field key used by locate. It is also the tail of a field ordering, so pairs with equal
// values in the order field stay in article then imputation order.
const QString kPaire = QStringLiteral("Article;Imputation");
const QString kQuestionSuppression = QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette imputation");
const QString kNonSupprimee = QStringLiteral("L'imputation n'a pu être supprimée");
const QString kNonCorrigee =
    QStringLiteral("L'imputation par défaut n'a pas été corrigée dans la \"Gestion des articles\"");

// The key of the current pair; empty when there is none.
std::pair<QString, QString> paireCourante(Table& p) {
    try {
        // An open table in Browse state with no records has no current pair. In Insert or Edit
        // state the fields of the record being typed are read, even when they are empty. A
        // StoreError while reading also gives the empty pair.
        if (p.isOpen() && (p.state() != Table::State::Browse || !p.isEmpty()))
            return {p.field(kArticle).asString(), p.field(kImputation).asString()};
    } catch (const StoreError&) {
    }
    return {};
}

// The pairs, with the record being inserted as the last row; the title of the column the pairs
// are ordered by is drawn bold and blue.
class ModelePaires final : public binding::InsertRowModel {
public:
    // The columns are Article, Imputation and ParDefaut in that order, so the widths set for
    // columns 0 and 1 in creeControles apply to the first two.
    ModelePaires(Table& t, QObject* parent)
        : InsertRowModel(t,
                         {binding::Column{kArticle, QStringLiteral("Article")},
                          binding::Column{kImputation, QStringLiteral("Imputation")},
                          binding::Column{kParDefaut, QStringLiteral("Par Défaut")}},
                         parent) {}

    // Called after each change of order so the view asks headerData again and the bold blue title
    // moves to the new order column.
    void titresChanges() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Only horizontal titles are styled. Every other role, and the vertical header, fall
        // through to the base model.
        if (orientation == Qt::Horizontal && estColonneTri(section)) {
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::ForegroundRole) return QBrush(Qt::blue);
        }
        return TableModel::headerData(section, orientation, role);
    }

private:
    bool estColonneTri(int section) const {
        // The order column is the one whose field name matches, ignoring case, the first of the
        // table's current index fields. For example, after ordonne sets
        // "ParDefaut;Article;Imputation", only the ParDefaut title is highlighted.
        const QStringList champs = table().indexFields();
        return !champs.isEmpty() && champs.first().compare(fieldName(section), Qt::CaseInsensitive) == 0;
    }
};

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFormEtatsImputation::TFormEtatsImputation(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), ordre_(reportsource::kOrdreImputation) {
    setObjectName(QStringLiteral("FormEtatsImputation"));
    setWindowTitle(QStringLiteral("Etats des stocks par imputation"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::EtatStockImputation);
    // The marker and help page are set before FormCreate builds the controls, applies the rights
    // and sets the first order, Imputation.
    FormCreate();
}

TFormEtatsImputation::~TFormEtatsImputation() {
    // Destroyed without being closed: nothing of its view outlives it on the shared handles.
    if (!ferme_) FormClose();
    // Cleared so that the hook set in FormCreate can no longer call montreSaisie on a destroyed
    // window.
    data_.CacheSaisieEtatStock = nullptr;
}

void TFormEtatsImputation::FormCreate() {
    // Each table is opened on its own. One that fails shows its message, and the others are still
    // tried.
    for (Table* t : {&data_.TableArtImput, &data_.TableImputation, &data_.TableArticle}) {
        try {
            t->openShared();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    // The controls must exist before ModifAdmin and ordonne, which use the navigator, the buttons
    // and the model.
    creeControles();
    ModifAdmin();
    ordonne();
    data_.TotauxValeurStock = {};
    data_.RemiseAZeroTotauxHistorique();
    // A duplicate pair refused by the store takes the entry group away.
    data_.CacheSaisieEtatStock = [this] { montreSaisie(false); };
    montreSaisie(false);
}

void TFormEtatsImputation::creeControles() {
    resize(sizeHint());
    // This data source binds the two lookup boxes, the cell delegate and the navigator to the
    // shared pair table.
    DataSourceArtImput_ = new binding::DataSource(&data_.TableArtImput, this);
    DataSourceArtImput_->setObjectName(QStringLiteral("DataSourceArtImput"));

    // --- The entry of a pair ---
    GroupBoxSaisie_ = new QGroupBox(QStringLiteral("Nouvelle imputation"), this);
    GroupBoxSaisie_->setObjectName(QStringLiteral("GroupBoxSaisie"));
    // A field of the pair chosen from a list of another table (its key and its designation).
    auto liste = [this](const char* nom, const QString& champ, Table& table, const QString& cle,
                        const QString& designation, const QString& bulle, const QString& texte,
                        const char* nomLabel, QLabel*& label) {
        // Each box writes the chosen key into the pair field given as champ, and lists the key and
        // designation columns of its own table.
        auto* c = new TDBLookupComboBoxColor(GroupBoxSaisie_);
        c->setObjectName(QString::fromLatin1(nom));
        c->setDataSource(DataSourceArtImput_);
        c->setDataField(champ);
        c->setListSource(&table, cle, QStringList{cle, designation});
        c->setMinimumWidth(200);
        indice(c, bulle);
        label = libelle(texte, c, GroupBoxSaisie_);
        label->setObjectName(QString::fromLatin1(nomLabel));
        return c;
    };
    // The article list is keyed by CODE_ARTICLE of the article table; the imputation list is keyed
    // by the Imputation field of the imputation table.
    DBLookupComboBoxArticle_ = liste("DBLookupComboBoxArticle", kArticle, data_.TableArticle, kCode,
                                     QStringLiteral("DESIGNATION"), QStringLiteral("Choix de l'article"),
                                     QStringLiteral("Ar&ticle"), "LabelArticle", LabelArticle_);
    DBLookupComboBoxImputation_ =
        liste("DBLookupComboBoxImputation", kImputation, data_.TableImputation, kImputation,
              QStringLiteral("Designation"), QStringLiteral("Choix de l'imputation"),
              QStringLiteral("Imputati&on"), "LabelImputation", LabelImputation_);
    auto* saisie = new QGridLayout(GroupBoxSaisie_);
    saisie->addWidget(LabelArticle_, 0, 0);
    saisie->addWidget(DBLookupComboBoxArticle_, 0, 1);
    saisie->addWidget(LabelImputation_, 0, 2);
    saisie->addWidget(DBLookupComboBoxImputation_, 0, 3);
    saisie->setColumnStretch(1, 1);
    saisie->setColumnStretch(3, 1);
    // The window keeps its layout while the group comes and goes.
    QSizePolicy garde = GroupBoxSaisie_->sizePolicy();
    garde.setRetainSizeWhenHidden(true);
    GroupBoxSaisie_->setSizePolicy(garde);

    // --- The query in force ---
    LabelTypeFiltre_ = new QLabel(QStringLiteral("Type de filtre:"), this);
    LabelTypeFiltre_->setObjectName(QStringLiteral("LabelTypeFiltre"));
    // Starts with the no-filter text. appliqueRequete and retireRequete keep this label in step
    // with requete_, and imprime passes its text to the report.
    LabelFiltre_ = new QLabel(reportsource::kSansFiltre, this);
    LabelFiltre_->setObjectName(QStringLiteral("LabelFiltre"));
    LabelFiltre_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    {
        QFont gras = LabelFiltre_->font();
        gras.setBold(true);
        LabelFiltre_->setFont(gras);
        QPalette bleu = LabelFiltre_->palette();
        bleu.setColor(QPalette::WindowText, Qt::darkBlue);
        LabelFiltre_->setPalette(bleu);
    }
    auto* filtre = new QHBoxLayout;
    filtre->addWidget(LabelTypeFiltre_);
    filtre->addWidget(LabelFiltre_, 1);

    // --- The pairs ---
    modele_ = new ModelePaires(data_.TableArtImput, this);
    DBGrid1_ = new TDBColorGrid(this);
    DBGrid1_->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1_->setTableModel(modele_);
    DBGrid1_->verticalHeader()->hide();
    DBGrid1_->horizontalHeader()->setStretchLastSection(true);
    DBGrid1_->horizontalHeader()->setHighlightSections(false);
    DBGrid1_->horizontalHeader()->setSectionsClickable(true);
    DBGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1_->setColumnWidth(0, 200);
    DBGrid1_->setColumnWidth(1, 260);
    // The delegate wraps the grid's own delegate: commit writes an open cell editor into the
    // record, and abandon drops it. Because it is tied to updateRecordRequested, a post started
    // from any bound control first takes in the cell value being typed.
    delegue_ = new binding::CellDelegate(DBGrid1_->itemDelegate(), *modele_, DBGrid1_);
    DBGrid1_->setItemDelegate(delegue_);
    connect(DataSourceArtImput_, &binding::DataSource::updateRecordRequested, this, [this] { delegue_->commit(); });
    // A click on a title changes the order through DBGrid1TitleClick.
    connect(DBGrid1_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormEtatsImputation::DBGrid1TitleClick);

    // --- Navigator and buttons ---
    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceArtImput_);
    // A pair is deleted through "Effaçer" alone, which corrects the article's default.
    DBNavigator1_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last,
                                       DBNavigator::Insert, DBNavigator::Edit, DBNavigator::Post,
                                       DBNavigator::Cancel, DBNavigator::Refresh});
    // avant runs before the navigator acts. Cancel drops the cell being edited, and every other
    // button commits it first.
    DBNavigator1_->avant = [this](DBNavigator::Bouton b) { DBNavigator1BeforeAction(b); };
    connect(DBNavigator1_, &DBNavigator::clicked, this, &TFormEtatsImputation::DBNavigator1Click);

    // Each command button gets its hint and is wired to its slot.
    auto commande = [this](const char* nom, const QString& texte, const QString& bulle,
                           void (TFormEtatsImputation::*clic)()) {
        QPushButton* b = bouton(this, nom, texte);
        indice(b, bulle);
        connect(b, &QPushButton::clicked, this, clic);
        return b;
    };
    BitBtnSansFiltre_ =
        commande("BitBtnSansFiltre", QStringLiteral("&Sans filtre"), QStringLiteral("Supprime le filtrage"),
                 &TFormEtatsImputation::BitBtnSansFiltreClick);
    BitBtnFiltre_ =
        commande("BitBtnFiltre", QStringLiteral("Fil&tre"), QStringLiteral("Ouvre la fenêtre de requête"),
                 &TFormEtatsImputation::BitBtnFiltreClick);
    BitBtnImprimer_ =
        commande("BitBtnImprimer", QStringLiteral("&Imprimer"), QStringLiteral("Imprime suivant le filtre"),
                 &TFormEtatsImputation::BitBtnImprimerClick);
    BitBtnVoirImp_ = commande("BitBtnVoirImp", QStringLiteral("&Voir Imp"),
                              QStringLiteral("Visualise l'impression suivant le filtre"),
                              &TFormEtatsImputation::BitBtnVoirImpClick);
    BitBtnSup_ =
        commande("BitBtnSup", QStringLiteral("Effaçer"),
                 QStringLiteral("Suppression de l'enregistrement en cours|Supprime cette imputation !!!"),
                 &TFormEtatsImputation::BitBtnSupClick);
    {
        QFont gras = BitBtnSup_->font();
        gras.setBold(true);
        BitBtnSup_->setFont(gras);
        QPalette rouge = BitBtnSup_->palette();
        rouge.setColor(QPalette::ButtonText, Qt::red);
        BitBtnSup_->setPalette(rouge);
    }
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormEtatsImputation::BitBtnAideClick);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormEtatsImputation::BitBtnFermerClick);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnSansFiltre_);
    boutons->addWidget(BitBtnFiltre_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnImprimer_);
    boutons->addWidget(BitBtnVoirImp_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnSup_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);
    // From top to bottom: entry group, filter line, grid taking the spare height, navigator,
    // buttons.
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(GroupBoxSaisie_);
    colonne->addLayout(filtre);
    colonne->addWidget(DBGrid1_, 1);
    colonne->addWidget(DBNavigator1_, 0, Qt::AlignLeft);
    colonne->addLayout(boutons);
}

void TFormEtatsImputation::ModifAdmin() {
    const users::Droits& d = shell::etat().droits;
    // Without the modify right, the navigator keeps only the moves and refresh, deletion is
    // disabled, and typing in a bound control no longer starts an edit.
    if (d.refuse(users::Droit::AdModif)) {
        DBNavigator1_->setBoutonsVisibles(
            {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh});
        BitBtnSup_->setEnabled(false);
        DataSourceArtImput_->setAutoEdit(false);
    }
    // Without the print right, both print buttons are disabled. imprime checks their enabled
    // state, so the slots do nothing either.
    if (d.refuse(users::Droit::AdImpression)) {
        BitBtnVoirImp_->setEnabled(false);
        BitBtnImprimer_->setEnabled(false);
    }
}

// ---- The view ------------------------------------------------------------------------------------

void TFormEtatsImputation::montreSaisie(bool visible) {
    GroupBoxSaisie_->setVisible(visible);
    // Editing is allowed only while the group is shown and the user has the modify right.
    // Otherwise an open cell editor is dropped before the model becomes read-only.
    const bool modifiable = visible && !shell::etat().droits.refuse(users::Droit::AdModif);
    if (!modifiable) delegue_->abandon();
    modele_->setReadOnly(!modifiable);
    DBGrid1_->setEditTriggers(modifiable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
}

void TFormEtatsImputation::ordonne() {
    Table& p = data_.TableArtImput;
    // Changing the order while a record is being typed would move it, so nothing happens then.
    // DBGrid1TitleClick and BitBtnSansFiltreClick post the entry first with termineSaisie.
    if (!p.isOpen() || p.isEditing()) return;
    bool index = false;
    try {
        // A StoreError while checking for the index counts as no index.
        index = p.hasIndex(ordre_);
    } catch (const StoreError&) {
    }
    if (index) {
        // An order that names an index, such as the first one, Imputation, is set through the data
        // module.
        data_.IndexArtImput(ordre_);
    } else {
        // A column without an index of its name (the default pair) is ordered by its field, the
        // pairs of one value in key order.
        try {
            // For example, ordre_ "ParDefaut" gives the field list "ParDefaut;Article;Imputation".
            p.setIndexFieldNames(ordre_ + QLatin1Char(';') + kPaire);
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            // When the field list is refused, the data module is given an empty index name.
            data_.IndexArtImput(QString());
        }
    }
    static_cast<ModelePaires*>(modele_)->titresChanges();
}

bool TFormEtatsImputation::appliqueRequete(const QString& texte) {
    Table& p = data_.TableArtImput;
    try {
        // The filter text is set before filtering is turned on. If either step is refused, the
        // whole query is removed, so the label never shows a query that is not applied.
        p.setFilter(texte);
        p.setFiltered(true);
    } catch (const StoreError& e) {
        MessageErreur(QStringLiteral("Cette requête ne peut pas filtrer les imputations:\n") + texte +
                      QStringLiteral("\n") + e.message() + QStringLiteral("\nLe filtre est supprimé."));
        retireRequete();
        return false;
    }
    // requete_ and the label change only after the store has accepted the filter.
    requete_ = texte;
    LabelFiltre_->setText(texte);
    return true;
}

void TFormEtatsImputation::retireRequete() {
    Table& p = data_.TableArtImput;
    // The remembered query and the label are reset even when the table is closed; the table's own
    // filter only when it is open.
    requete_.clear();
    LabelFiltre_->setText(reportsource::kSansFiltre);
    if (!p.isOpen()) return;
    try {
        p.setFiltered(false);
        if (!p.filter().isEmpty()) p.setFilter(QString());
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

bool TFormEtatsImputation::termineSaisie() {
    if (!DataSourceArtImput_->isEditing()) return true;
    // The cell being typed goes into the record before post, and a successful post hides the entry
    // group. When post fails, the record stays in edit and false is returned, so the caller stops.
    delegue_->commit();
    if (DataSourceArtImput_->post()) montreSaisie(false);
    // A pair refused as a duplicate is dropped by the store's hook: nothing is pending then.
    return !DataSourceArtImput_->isEditing();
}

void TFormEtatsImputation::retablitVue(const QString& article, const QString& imputation) {
    Table& p = data_.TableArtImput;
    // If either table cannot be opened, its message is shown and the view is left as it is.
    for (Table* t : {&p, &data_.TableArticle}) {
        try {
            t->openShared();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
            return;
        }
    }
    // The article table follows the pairs again, then the order is set, then the query. The query
    // is applied again only when the filter in force is not already requete_, as after
    // FormDeactivate removed it.
    data_.LienArticleArtImput();
    ordonne();
    if (!requete_.isEmpty() && !(p.filtered() && p.filter() == requete_)) appliqueRequete(requete_);
    if (!article.isEmpty()) {
        try {
            // An empty article skips the search for the pair.
            p.locate(kPaire, {article, imputation});
        } catch (const StoreError&) {
            // The pairs stay on their first record.
        }
    }
    // The navigator buttons are updated for the record the cursor ended on.
    DBNavigator1_->majBoutons();
}

// ---- Activation, deactivation, closing -------------------------------------------------------

void TFormEtatsImputation::FormActivate() {
    // Raised on each activation; laissePaires lowers it on deactivation and close.
    data_.FenetreEtatStockOuverte = true;
    montreSaisie(false);
    // Back on the pair it was left on: the other windows may have moved the shared pairs.
    if (paireQuittee_.first.isEmpty()) paireQuittee_ = paireCourante(data_.TableArtImput);
    // The index "Imputation" first, then the order chosen before, as it was left.
    data_.IndexArtImput(reportsource::kOrdreImputation);
    // paireQuittee_ holds what FormDeactivate saved. At the first activation it is empty, so the
    // table's current pair is used instead.
    retablitVue(paireQuittee_.first, paireQuittee_.second);
    // Cleared so that a later activation with no deactivation in between takes the table's current
    // pair.
    paireQuittee_ = {};
    data_.ImputationMemorisee.clear();
}

void TFormEtatsImputation::FormDeactivate() {
    // After FormClose the tables have already been handed back.
    if (ferme_) return;
    Table& p = data_.TableArtImput;
    // A pair being typed is kept when it can be; a refusal has said why before it goes.
    if (DataSourceArtImput_->isEditing() && !termineSaisie()) {
        // A pair that cannot be posted is dropped without further messages, so the other windows
        // never get this window's half-typed record.
        delegue_->abandon();
        p.cancelQuietly();
    }
    montreSaisie(false);
    paireQuittee_ = laissePaires();
    // The query is this window's view: the other windows see every pair. It comes back with the
    // activation.
    try {
        // Unlike retireRequete, requete_ and the label are kept here, so retablitVue can put the
        // query back on the next activation.
        if (p.isOpen()) {
            p.setFiltered(false);
            if (!p.filter().isEmpty()) p.setFilter(QString());
        }
    } catch (const StoreError&) {
    }
}

void TFormEtatsImputation::closeEvent(QCloseEvent* e) {
    // FormClose runs first, so the base class closes a window whose tables are already handed
    // back.
    FormClose();
    e->accept();
    shell::FenetreFille::closeEvent(e);
}

void TFormEtatsImputation::FormClose() {
    if (ferme_) return;
    // Set first. The destructor and FormDeactivate skip their own work once it is true, so closing
    // work runs only once.
    ferme_ = true;
    Table& p = data_.TableArtImput;
    delegue_->abandon();
    p.cancelQuietly();
    // The pair returned is not needed here, since a closed window is not restored.
    laissePaires();
    retireRequete();
    // The query text shared through the data module is cleared along with this window's own query.
    data_.TexteRequete.clear();
}

std::pair<QString, QString> TFormEtatsImputation::laissePaires() {
    Table& p = data_.TableArtImput;
    data_.FenetreEtatStockOuverte = false;
    bool index = false;
    try {
        index = p.isOpen() && p.hasIndex(ordre_);
    } catch (const StoreError&) {
    }
    // The order is kept for the next opening only when it names an index. A field order such as
    // ParDefaut leaves an empty name.
    data_.IndexArtImputFenetre = index ? ordre_ : QString();
    const std::pair<QString, QString> paire = paireCourante(p);
    // Only a non-empty article replaces the last article remembered by the shell.
    if (!paire.first.isEmpty()) shell::etat().dernierArticle = paire.first;
    data_.SupprimeLienArticleArtImput();
    return paire;
}

// ---- Navigator and titles -----------------------------------------------------------------------

void TFormEtatsImputation::DBNavigator1BeforeAction(DBNavigator::Bouton b) {
    if (b == DBNavigator::Cancel)
        delegue_->abandon();
    else
        delegue_->commit();
}

void TFormEtatsImputation::DBNavigator1Click(DBNavigator::Bouton b) {
    // Every action first hides the group. It comes back below only after Insert or Edit, and only
    // when the record really is in edit.
    montreSaisie(false);
    if (b == DBNavigator::Insert) {
        // A pair entered by hand is not the article's default one: the article window sets that.
        try {
            Table& p = data_.TableArtImput;
            // Only an inserted pair whose ParDefaut is still null gets "Non"; a value already set
            // is kept.
            if (p.state() == Table::State::Insert && p.field(kParDefaut).isNull())
                p.field(kParDefaut).setAsString(QStringLiteral("Non"));
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
        // The article list offers every article, not the one of the pair left.
        data_.SupprimeLienArticleArtImput();
        try {
            data_.TableArticle.openShared();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    if (DataSourceArtImput_->isEditing()) {
        if (b == DBNavigator::Insert || b == DBNavigator::Edit) montreSaisie(true);
        // The row being written in sight.
        if (b == DBNavigator::Insert) DBGrid1_->scrollToBottom();
    } else if (data_.TableArticle.master() != &data_.TableArtImput) {
        // The pair written or dropped, the article follows the pairs again.
        data_.LienArticleArtImput();
    }
}

void TFormEtatsImputation::DBGrid1TitleClick(int colonne) {
    const QString champ = modele_->fieldName(colonne);
    // A column with no field, or an entry that cannot be posted, leaves the order as it was.
    if (champ.isEmpty() || !termineSaisie()) return;
    ordre_ = champ;
    ordonne();
}

// ---- Buttons -------------------------------------------------------------------------------------

void TFormEtatsImputation::BitBtnSansFiltreClick() {
    if (!termineSaisie()) return;
    retireRequete();
    data_.TexteRequete.clear();
    // Runs again once the filter is removed, setting the index or field order again.
    ordonne();
}

void TFormEtatsImputation::BitBtnFiltreClick() {
    if (!termineSaisie()) return;
    // The dialog's answer and data_.TexteRequete decide together: an accepted, non-blank text is
    // applied, while a refusal or a blank text removes any query in force.
    const bool oui = requetes::requeteImputations(data_, this);
    if (oui && !data_.TexteRequete.trimmed().isEmpty())
        appliqueRequete(data_.TexteRequete);
    else
        retireRequete();
}

void TFormEtatsImputation::BitBtnSupClick() {
    // The slot is guarded as well as the button, since ModifAdmin disables the button without the
    // modify right.
    if (!BitBtnSup_->isEnabled()) return;
    Table& p = data_.TableArtImput;
    Table& a = data_.TableArticle;
    // A pair being typed is dropped: the deletion is of a pair of the file.
    if (DataSourceArtImput_->isEditing()) {
        delegue_->abandon();
        DataSourceArtImput_->cancel();
        montreSaisie(false);
        // Called directly so the navigator's after-cancel steps run, which link the article back
        // to the pairs.
        DBNavigator1Click(DBNavigator::Cancel);
    }
    const std::pair<QString, QString> cle = paireCourante(p);
    const QString article = cle.first, imputation = cle.second;
    // With no current pair, for example in an empty filtered table, there is nothing to delete.
    if (article.isEmpty() && imputation.isEmpty()) return;
    if (!AvertitOuiAnnuler(kQuestionSuppression)) return;

    // The article is found by its code: deleting the pair moves the pairs, which it follows.
    data_.SupprimeLienArticleArtImput();
    // The pair and the correction of the article's default imputation land together or not at
    // all.
    QString etape = kNonSupprimee;
    bool supprimee = false;
    try {
        // The steps run inside uniteDeMouvement over the article and pair tables. etape records
        // which message belongs to a failure: kNonCorrigee only while the article is being
        // corrected.
        supprimee = data_.uniteDeMouvement({&a, &p}, [&] {
            etape = kNonSupprimee;
            // The pair as the file holds it now, under the lock.
            p.refresh();
            // A pair removed elsewhere in the meantime ends as a NoRecord error with the
            // not-deleted message.
            if (!p.locate(kPaire, {article, imputation}))
                throw StoreError(StoreError::Kind::NoRecord,
                                 QStringLiteral("Cette imputation n'existe plus pour l'article \"%1\".").arg(article));
            // Read before deleteRecord, since the record is gone afterwards.
            const bool parDefaut = p.field(kParDefaut).asString() == QLatin1String("Oui");
            p.deleteRecord();
            if (parDefaut) {
                etape = kNonCorrigee;
                // An article that is not found leaves nothing to correct, and the deletion still
                // succeeds.
                if (a.locate(kCode, {article})) {
                    a.edit();
                    a.refreshRecord();
                    // Only the default that this pair stands for goes.
                    if (a.field(kImputationArticle).asString() == imputation) {
                        a.field(kImputationArticle).clear();
                        a.post();
                    } else {
                        // cancel releases the edit taken on the article when its default is
                        // another imputation.
                        a.cancel();
                    }
                }
            }
            // Reset so that a failure raised by uniteDeMouvement after these steps reports the
            // pair as not deleted.
            etape = kNonSupprimee;
            return true;
        });
    } catch (const std::exception& e) {
        const auto* erreur = dynamic_cast<const StoreError*>(&e);
        // Only store and abort errors are handled here; any other exception goes on to the caller.
        if (!erreur && !dynamic_cast<const store::AbortError*>(&e)) throw;
        // Both tables are read again before the message, and then the view is brought back to the
        // pair.
        regles::relit({&a, &p});
        // For example, a failure while correcting the article gives two lines, not corrected and
        // then not deleted, followed by the store's message when it has one.
        QString texte = etape == kNonCorrigee ? kNonCorrigee + QLatin1Char('\n') + kNonSupprimee : kNonSupprimee;
        if (erreur && !erreur->message().isEmpty()) texte += QLatin1Char('\n') + erreur->message();
        MessageErreur(texte);
        retablitVue(article, imputation);
        return;
    }
    if (!supprimee) {
        // A false result with no exception also reads both tables again and restores the view.
        regles::relit({&a, &p});
        retablitVue(article, imputation);
        return;
    }
    // The pairs stay on the record after the one deleted; the article follows them again.
    data_.LienArticleArtImput();
    // The navigator buttons are updated for the record the deletion left current.
    DBNavigator1_->majBoutons();
}

void TFormEtatsImputation::BitBtnImprimerClick() {
    imprime(false);
}

void TFormEtatsImputation::BitBtnVoirImpClick() {
    imprime(true);
}

void TFormEtatsImputation::fermeFenetreArticles() {
    // Nothing to do unless the shell reports the article window as open.
    if (!shell::etat().ouverte(shell::Fenetre::Articles)) return;
    QList<QWidget*> fenetres;
    // The candidates are the frame's child windows plus every top-level widget, so an article
    // window standing outside the frame is found too.
    if (shell::Bureau* b = shell::bureau())
        if (QWidget* cadre = b->cadre())
            for (shell::FenetreFille* f : cadre->findChildren<shell::FenetreFille*>())
                fenetres << f;
    // Outside the frame, the windows stand alone.
    fenetres << QApplication::topLevelWidgets();
    // Each entry is held by a QPointer, so a widget deleted while earlier ones close reads as null
    // and is skipped. Windows are matched by the class name TFenetreArticles.
    for (const QPointer<QWidget> f : fenetres)
        if (f && f != this && f->inherits("TFenetreArticles") && f->isVisible()) f->close();
}

void TFormEtatsImputation::imprime(bool apercu) {
    // The buttons' enabled state carries the print right set by ModifAdmin.
    if (!(apercu ? BitBtnVoirImp_ : BitBtnImprimer_)->isEnabled()) return;
    report::Etat* etat = report::etatProgramme();
    // Without a report from etatProgramme, the action stops without a message.
    if (!etat) return;
    // The report walks the pairs: a pair being typed is posted first, as a move would.
    if (!termineSaisie()) return;
    shell::ImpressionOccupee occupee;
    // The totals are wrong while both windows are open; a preview leaves it alone.
    if (!apercu) fermeFenetreArticles();
    // Taken before the report walks the table, so that retablitVue can bring the cursor back to
    // this pair afterwards.
    const auto [article, imputation] = paireCourante(data_.TableArtImput);
    // The report model is chosen from the pair order and data_.RadioType.
    const QString modele = reportsource::modeleEtatStock(ordre_, data_.RadioType);
    {
        // The grid and the lists stay as they are while the report walks the tables.
        store::ControlsDisabled gelArticles(data_.TableArticle);
        store::ControlsDisabled gelPaires(data_.TableArtImput);
        store::ControlsDisabled gelImputations(data_.TableImputation);
        // The filter label's text goes to the report; it is the no-filter text when no query is in
        // force.
        reportsource::prepareEtatStock(data_, ordre_, LabelFiltre_->text());
        // Fin's destructor calls termineEtatStock when the block ends, even if loading or printing
        // throws. Declared after the three freezes, it is destroyed before them, so the cleanup
        // runs while the controls are still disabled.
        struct Fin {
            TDataModuleBramVale& d;
            const QString& ordre;
            ~Fin() { reportsource::termineEtatStock(d, ordre); }
        } fin{data_, ordre_};
        // A model that fails to load prints nothing, but the cleanup still runs.
        if (etat->charge(modele)) {
            if (apercu)
                report::voir(*etat, this);
            else
                report::imprime(*etat, this);
        }
    }
    // Runs once the block has ended and the controls are active again.
    retablitVue(article, imputation);
}

void TFormEtatsImputation::BitBtnAideClick() {
    aide();
}

void TFormEtatsImputation::BitBtnFermerClick() {
    // close() goes through closeEvent, so FormClose runs.
    close();
}
