/*
 * Shows the movement history of the data module in a child window. An editable grid over
 * TableHistorique is sorted by a click on a column header, and a query can filter it; the rows a
 * query shows can then all be deleted at once. The price choice both titles the PrixTotal column
 * and sets the price the data module values rows at. Selected rows copy to the clipboard, and
 * prints go through the history templates. While the window lives it keeps
 * FenetreHistoriqueOuverte, ColonneTriHistorique, TexteRequete and TypePrixHistorique in step with
 * the data module. Its settings are read on creation and written once on close.
 */
#include "history/TFenetreHistorique.h"

#include "core/appearance/Apparence.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/EtatProgramme.h"
#include "history/ImpressionHistorique.h"
#include "history/Requetes.h"
#include "history/TFormAlerte.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// This is the computed total column: its header text comes from the price choice, and a click on
// it never sorts.
const QString kPrixTotal = QStringLiteral("PrixTotal");
const QString kCodeArticle = QStringLiteral("Code_article");

// The history grid: the title of the column the history is sorted by is drawn bold and blue, and
// the PrixTotal column is titled by the price choice.
class ModeleGrilleHistorique final : public binding::TableModel {
public:
    // Binds the given columns to TableHistorique. data_ is kept so the sort column can be read
    // each time the header asks for a title, font or colour.
    ModeleGrilleHistorique(TDataModuleBramVale& data, std::vector<binding::Column> colonnes, QObject* parent)
        : binding::TableModel(data.TableHistorique, std::move(colonnes), parent), data_(data) {}

    // Only horizontal headers change here. PrixTotal shows titrePrixTotal_. The sort column gets a
    // bold font and blue text, while for every other column these two roles return an empty value
    // so the view keeps its defaults. All other requests go to the base model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            if (role == Qt::DisplayRole && fieldName(section) == kPrixTotal) return titrePrixTotal_;
            if (role == Qt::FontRole || role == Qt::ForegroundRole) {
                if (!colonneTri(section)) return {};
                if (role == Qt::ForegroundRole) return QColor(Qt::blue);
                QFont gras;
                gras.setBold(true);
                return gras;
            }
        }
        return binding::TableModel::headerData(section, orientation, role);
    }

    void setTitrePrixTotal(const QString& titre) {
        titrePrixTotal_ = titre;
        majTitres();
    }
    // Tells the header that the sort column or a title may have changed.
    void majTitres() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

private:
    // The names are compared without regard to case. An empty ColonneTriHistorique, which means
    // key order, marks no column at all.
    bool colonneTri(int section) const {
        return !data_.ColonneTriHistorique.isEmpty() &&
               fieldName(section).compare(data_.ColonneTriHistorique, Qt::CaseInsensitive) == 0;
    }

    TDataModuleBramVale& data_;
    QString titrePrixTotal_;
};

// This cast is valid only for ModeleGrille_, which creeControles builds as a
// ModeleGrilleHistorique.
ModeleGrilleHistorique* modele(binding::TableModel* m) {
    return static_cast<ModeleGrilleHistorique*>(m);
}

// The titles of the copied columns, in the order of the copy (the total's comes from the price).
const std::array<const char*, TFormOptCopier::kNombreChamps> kTitresCopie{
    "Code article", "Référence",    "Désignation", "Quantité",      "Date mouvement", "Mouvement",
    "Fournisseur",  "Lieu",         "Famille",     "Subdivision",   "Coefficient",    "Imputation",
    "Prix d'achat", "Prix pondéré", "Prix HT",     "Prix standard", nullptr,          "Joker"};

// Gives the clipboard title of the total column. Any value other than the three price types named
// below, PrixAchat included, gives the purchase title.
QString titreTotalCopie(int prix) {
    switch (prix) {
    case TFenetreHistorique::PrixPondere:
        return QStringLiteral("Total prix pondere");
    case TFenetreHistorique::PrixStandard:
        return QStringLiteral("Total prix standard");
    case TFenetreHistorique::PrixHT:
        return QStringLiteral("Total prix HT");
    default:
        return QStringLiteral("Total prix achat");
    }
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFenetreHistorique::TFenetreHistorique(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), programDir_(settings::programDir()) {
    setObjectName(QStringLiteral("FenetreHistorique"));
    setWindowTitle(QStringLiteral("Historique des mouvements"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Historique);
    // FormCreate runs last, so programDir_ is already set when it reads the settings.
    FormCreate();
}

TFenetreHistorique::~TFenetreHistorique() {
    // The flag is cleared here as well as in closeEvent, so it drops even when the window is
    // destroyed without a close event.
    data_.FenetreHistoriqueOuverte = false;
}

void TFenetreHistorique::FormCreate() {
    // The right is read once, and it must be read before creeControles, which makes the grid
    // read-only from it.
    modifRefusee_ = shell::etat().droits.refuse(users::Droit::AdModif);
    creeControles();
    lireReglages();
    // The data module's price follows the choice just read from the settings, before any print can
    // use it.
    data_.TypePrixHistorique = choixPrix();
    modele(ModeleGrille_)->setTitrePrixTotal(titrePrixTotal(choixPrix()));
    LabelFiltre_->clear();
    data_.FenetreHistoriqueOuverte = true;
    appliqueDroits();
    // No rows are selected and no query is applied yet. majCopier and BitBtnFiltreClick enable
    // these two buttons later.
    BitBtnCopier_->setEnabled(false);
    BitBtnEffacer_->setEnabled(false);
    majExport();
    // The window opens sorted by article code. majTitres then marks that column in the header.
    data_.TriHistorique(kCodeArticle);
    majTitres();
}

void TFenetreHistorique::creeControles() {
    DataSourceHistorique_ = new binding::DataSource(&data_.TableHistorique, this);
    DataSourceHistorique_->setObjectName(QStringLiteral("DataSourceHistorique"));

    // --- Top strip ---
    auto* suivant = new QLabel(QStringLiteral("Suivant le filtre:"), this);
    suivant->setObjectName(QStringLiteral("LabelSuivant"));
    LabelFiltre_ = new QLabel(this);
    LabelFiltre_->setObjectName(QStringLiteral("LabelFiltre"));
    // The sort and query text can be selected with the mouse, so it can be copied.
    LabelFiltre_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    {
        QFont gras = LabelFiltre_->font();
        gras.setBold(true);
        LabelFiltre_->setFont(gras);
        QPalette p = LabelFiltre_->palette();
        p.setColor(QPalette::WindowText, Qt::darkRed);
        LabelFiltre_->setPalette(p);
    }

    // --- Grid ---
    DBGridHistorique_ = new TDBColorGrid(this);
    DBGridHistorique_->setObjectName(QStringLiteral("DBGridHistorique"));
    ModeleGrille_ = new ModeleGrilleHistorique(
        data_,
        std::vector<binding::Column>{
            {QStringLiteral("Quantite"), QStringLiteral("Quantité")},
            {kCodeArticle, QStringLiteral("Code article")},
            {QStringLiteral("Reference"), QStringLiteral("Réference")},
            {QStringLiteral("Designation"), QStringLiteral("Désignation")},
            {QStringLiteral("Lieu"), QStringLiteral("Lieu")},
            {QStringLiteral("Mouvement"), QStringLiteral("Mouvement")},
            {QStringLiteral("Date_Mouvement"), QStringLiteral("Date")},
            {QStringLiteral("Imputation"), QStringLiteral("Imputation ou Num facture")},
            {QStringLiteral("Famille"), QStringLiteral("Famille")},
            {QStringLiteral("Fournisseur"), QStringLiteral("Fournisseur")},
            {QStringLiteral("Prix_Pondere"), QStringLiteral("Prix pondéré")},
            {kPrixTotal, QString(), true},
            {QStringLiteral("Prix_achat"), QStringLiteral("Prix d'achat")},
            {QStringLiteral("Prix_HT"), QStringLiteral("Prix HT")},
            {QStringLiteral("Subdivision"), QStringLiteral("Subdivision")},
            {QStringLiteral("Coefficient"), QStringLiteral("Coefficient")},
            {QStringLiteral("Prix_standard"), QStringLiteral("Prix standard")},
            {QStringLiteral("Joker"), QStringLiteral("Joker")}},
        this);
    // Without the right to change the data, no cell of the history is ever typed into.
    ModeleGrille_->setReadOnly(modifRefusee_);
    DBGridHistorique_->setTableModel(ModeleGrille_);
    DBGridHistorique_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridHistorique_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // F2 is the export's key in this window: cells are edited by a double click or by typing.
    DBGridHistorique_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    DBGridHistorique_->horizontalHeader()->setSectionsClickable(true);
    DBGridHistorique_->horizontalHeader()->setHighlightSections(false);
    DBGridHistorique_->verticalHeader()->setVisible(false);
    DBGridHistorique_->verticalHeader()->setDefaultSectionSize(22);
    connect(DBGridHistorique_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFenetreHistorique::DBGridHistoriqueTitleClick);
    // There is one width per grid column, in the model's column order: 18 widths for 18 columns,
    // from Quantite (70) to Joker (110).
    const int largeurs[] = {70, 110, 110, 220, 60, 80, 80, 175, 70, 120, 90, 120, 90, 90, 80, 80, 90, 110};
    for (int c = 0; c < static_cast<int>(std::size(largeurs)); ++c)
        DBGridHistorique_->setColumnWidth(c, largeurs[c]);
    // "&Copier..." follows the rows selected.
    connect(DBGridHistorique_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFenetreHistorique::majCopier);
    // A reset or a removal of rows also checks "&Copier..." again, so after a refresh or a delete
    // the button matches what is still selected.
    connect(ModeleGrille_, &QAbstractItemModel::modelReset, this, &TFenetreHistorique::majCopier);
    connect(ModeleGrille_, &QAbstractItemModel::rowsRemoved, this, &TFenetreHistorique::majCopier);

    // --- Print and copy options ---
    RadioGroupPrix_ = new QGroupBox(QStringLiteral("Options d'impression et copier"), this);
    RadioGroupPrix_->setObjectName(QStringLiteral("RadioGroupPrix"));
    indice(RadioGroupPrix_, QStringLiteral("Impression des prix suivant votre choix"));
    BoutonsPrix_ = new QButtonGroup(RadioGroupPrix_);
    auto* gp = new QGridLayout(RadioGroupPrix_);
    gp->setContentsMargins(6, 4, 6, 4);
    gp->setVerticalSpacing(2);
    const std::pair<const char*, const char*> choix[] = {{"RadioPxAchat", "Prix d'achat"},
                                                         {"RadioPxPonderet", "Prix pondéré"},
                                                         {"RadioPxStandard", "Prix standard"},
                                                         {"RadioPxHT", "Prix HT"}};
    // Each radio's id is the price value that choixPrix returns: 1 purchase, 2 weighted, 3
    // standard, 4 before VAT. They fill two rows, with i%2 as the row and i/2 as the column:
    // purchase and weighted in the first column, standard and before VAT in the second.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(choix[i].second), RadioGroupPrix_);
        r->setObjectName(QString::fromLatin1(choix[i].first));
        BoutonsPrix_->addButton(r, i + 1);
        gp->addWidget(r, i % 2, i / 2);
    }
    CheckBoxStat_ = new QCheckBox(QStringLiteral("Impression S&tatistiques"), RadioGroupPrix_);
    CheckBoxStat_->setObjectName(QStringLiteral("CheckBoxStat"));
    indice(CheckBoxStat_, QStringLiteral("Imprime les totaux de chaque groupe de la colonne triée"));
    // The statistics box takes the third column and spans both rows of radios.
    gp->addWidget(CheckBoxStat_, 0, 2, 2, 1);
    // idClicked passes the button's id, which is the price value itself, to RadioGroupPrixClick.
    connect(BoutonsPrix_, &QButtonGroup::idClicked, this, &TFenetreHistorique::RadioGroupPrixClick);

    // --- Navigator ---
    DBNavigatorHistorique_ = new DBNavigator(this);
    DBNavigatorHistorique_->setObjectName(QStringLiteral("DBNavigatorHistorique"));
    DBNavigatorHistorique_->setDataSource(DataSourceHistorique_);
    DBNavigatorHistorique_->setConfirmationSuppression(QStringLiteral("Supprimer l'enregistrement ?"));

    // --- Commands ---
    auto cmd = [this](const char* nom, const QString& texte, const QString& bulle, auto slot,
                      QStyle::StandardPixmap icone = QStyle::SP_CustomBase) {
        QPushButton* b = bouton(this, nom, texte, icone);
        if (!bulle.isEmpty()) indice(b, bulle);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BitBtnEffacer_ =
        cmd("BitBtnEffacer", QStringLiteral("Effaçer"),
            QStringLiteral("Suppression des enregistrements affichés|Supprime ces codes articles "
                           "en cours!!!"),
            &TFenetreHistorique::BitBtnEffacerClick);
    {
        QFont f = BitBtnEffacer_->font();
        f.setBold(true);
        f.setUnderline(true);
        BitBtnEffacer_->setFont(f);
        // Red while it may be pressed; greyed as any button otherwise.
        QPalette p = BitBtnEffacer_->palette();
        // Only the Active and Inactive groups are set to red, so the Disabled group keeps the
        // style's grey.
        p.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
        p.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
        BitBtnEffacer_->setPalette(p);
    }
    BitBtnFiltre_ =
        cmd("BitBtnFiltre", QStringLiteral("Fil&tre ..."), QStringLiteral("Ouvre la fenêtre de requête"),
            &TFenetreHistorique::BitBtnFiltreClick, QStyle::SP_FileDialogContentsView);
    BitBtnSansFiltre_ = cmd("BitBtnSansFiltre", QStringLiteral("&Sans filtre"),
                            QStringLiteral("Supprime le filtrage ou l'indexage des colonnes"),
                            &TFenetreHistorique::BitBtnSansFiltreClick);
    BitBtnVoirImp_ = cmd("BitBtnVoirImp", QStringLiteral("&Voir Imp"),
                         QStringLiteral("Visualise l'impression suivant le filtre"),
                         &TFenetreHistorique::BitBtnVoirImpClick, QStyle::SP_FileDialogDetailedView);
    BitBtnImprimer_ =
        cmd("BitBtnImprimer", QStringLiteral("&Imprimer"), QStringLiteral("Imprime suivant le filtre"),
            &TFenetreHistorique::BitBtnImprimerClick);
    BitBtnCopier_ = cmd("BitBtnCopier", QStringLiteral("&Copier..."),
                        QStringLiteral("Copie la sélection dans le presse-papier"),
                        &TFenetreHistorique::BitBtnCopierClick);
    BitBtnExport_ = cmd("BitBtnExport", QStringLiteral("F2 Export ..."),
                        QStringLiteral("Ouvre la fenêtre d'exportation des données"),
                        &TFenetreHistorique::BitBtnExportClick);
    BitBtnAide_ = cmd("BitBtnAide", QStringLiteral("F1 Aide"), QStringLiteral("Aide de cette fenêtre"),
                      &TFenetreHistorique::BitBtnAideClick, QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = cmd("BitBtnFermer", QStringLiteral("&Fermer"),
                        QStringLiteral("Fermeture de cette fenêtre \"Historique des mouvements\""),
                        &TFenetreHistorique::BitBtnFermerClick, QStyle::SP_DialogCloseButton);
    // F2 checks the same condition as the button, so the shortcut does nothing without an exchange
    // function or the export right. WidgetWithChildrenShortcut limits it to this window and its
    // children.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        if (BitBtnExport_->isEnabled()) BitBtnExportClick();
    });

    // --- Layout ---
    auto* haut = new QHBoxLayout;
    haut->addWidget(suivant);
    haut->addWidget(LabelFiltre_, 1);

    auto* commandes = new QGridLayout;
    commandes->setHorizontalSpacing(4);
    commandes->setVerticalSpacing(3);
    // The navigator spans the first three columns of the top row, and "Effaçer" sits alone at its
    // end.
    commandes->addWidget(DBNavigatorHistorique_, 0, 0, 1, 3, Qt::AlignLeft);
    commandes->addWidget(BitBtnEffacer_, 0, 3);
    commandes->addWidget(BitBtnFiltre_, 1, 0);
    commandes->addWidget(BitBtnSansFiltre_, 1, 1);
    commandes->addWidget(BitBtnCopier_, 1, 2);
    commandes->addWidget(BitBtnExport_, 1, 3);
    commandes->addWidget(BitBtnVoirImp_, 2, 0);
    commandes->addWidget(BitBtnImprimer_, 2, 1);
    commandes->addWidget(BitBtnAide_, 2, 2);
    commandes->addWidget(BitBtnFermer_, 2, 3);
    for (QPushButton* b : {BitBtnEffacer_, BitBtnFiltre_, BitBtnSansFiltre_, BitBtnCopier_, BitBtnExport_,
                           BitBtnVoirImp_, BitBtnImprimer_, BitBtnAide_, BitBtnFermer_})
        b->setMinimumWidth(110);

    auto* bas = new QHBoxLayout;
    bas->addWidget(RadioGroupPrix_);
    bas->addStretch(1);
    bas->addLayout(commandes);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->setSpacing(6);
    principal->addLayout(haut);
    // The grid takes all the height the top strip and the bottom row leave free.
    principal->addWidget(DBGridHistorique_, 1);
    principal->addLayout(bas);
}

void TFenetreHistorique::lireReglages() {
    namespace o = settings::opt;
    IniFile f(settings::cheminOptions(programDir_));
    CheckBoxStat_->setChecked(settings::lire(f, o::historiqueValeurCoche));
    // As radio buttons behave: the last one checked in the file is the choice; none is the
    // purchase price, which the options give by default.
    int prix = 0;
    // The order of this list decides which price wins when the file has several flags set.
    const std::pair<const settings::BoolOption&, int> radios[] = {{o::radioPxAchat, PrixAchat},
                                                                  {o::radioPxPonderet, PrixPondere},
                                                                  {o::radioPxStandard, PrixStandard},
                                                                  {o::radioPxHT, PrixHT}};
    for (const auto& [option, valeur] : radios)
        if (settings::lire(f, option)) prix = valeur;
    // For example, if both radioPxPonderet and radioPxHT are true in the file, PrixHT wins because
    // it comes later.
    setChoixPrix(prix == 0 ? PrixAchat : prix);
    largeur_ = settings::lire(f, o::largeurHistorique);
    hauteur_ = settings::lire(f, o::hauteurHistorique);
    // A stored width under 200 or a stored height under 150, such as 0, falls back to the option's
    // default.
    if (largeur_ < 200) largeur_ = o::largeurHistorique.defaut;
    if (hauteur_ < 150) hauteur_ = o::hauteurHistorique.defaut;
    const double zoom = apparence::facteurZoom();
    // The stored size has no zoom applied: at a zoom of 1.25, a width of 800 becomes 1000 pixels.
    resize(static_cast<int>(std::lround(largeur_ * zoom)), static_cast<int>(std::lround(hauteur_ * zoom)));
}

void TFenetreHistorique::ecrireReglages() {
    namespace o = settings::opt;
    IniFile f(settings::cheminOptions(programDir_));
    settings::ecrire(f, o::historiqueValeurCoche, statistiques());
    const int prix = choixPrix();
    // Exactly one of the four flags is written true, so lireReglages reads the same choice back.
    settings::ecrire(f, o::radioPxAchat, prix == PrixAchat);
    settings::ecrire(f, o::radioPxPonderet, prix == PrixPondere);
    settings::ecrire(f, o::radioPxStandard, prix == PrixStandard);
    settings::ecrire(f, o::radioPxHT, prix == PrixHT);
    // The size without the zoom, as it was read.
    const double zoom = apparence::facteurZoom();
    // For example, a width of 1000 pixels at a zoom of 1.25 is stored as 800.
    settings::ecrire(f, o::largeurHistorique, static_cast<int>(std::lround(width() / zoom)));
    settings::ecrire(f, o::hauteurHistorique, static_cast<int>(std::lround(height() / zoom)));
    f.close();
}

void TFenetreHistorique::appliqueDroits() {
    const users::Droits& d = shell::etat().droits;
    // Without the right to modify, the navigator keeps only the moving and refresh buttons, and
    // delete stays disabled. BitBtnFiltreClick checks modifRefusee_ before enabling delete again.
    if (modifRefusee_) {
        DBNavigatorHistorique_->setBoutonsVisibles({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                                    DBNavigator::Last, DBNavigator::Refresh});
        BitBtnEffacer_->setEnabled(false);
    }
    // Without the print right, both preview and print are disabled; imprime checks the right again
    // as well.
    if (d.refuse(users::Droit::AdImpression)) {
        BitBtnImprimer_->setEnabled(false);
        BitBtnVoirImp_->setEnabled(false);
    }
}

// ---- Window state ------------------------------------------------------------------------------

int TFenetreHistorique::choixPrix() const {
    // checkedId is -1 when no radio is checked, and that reads as the purchase price.
    const int id = BoutonsPrix_->checkedId();
    return id < 0 ? PrixAchat : id;
}

void TFenetreHistorique::setChoixPrix(int prix) {
    // Any value outside PrixAchat..PrixHT, such as 0 or 7, checks the purchase radio.
    if (QAbstractButton* b = BoutonsPrix_->button(prix < PrixAchat || prix > PrixHT ? PrixAchat : prix))
        b->setChecked(true);
}

bool TFenetreHistorique::statistiques() const {
    return CheckBoxStat_->isChecked();
}

QString TFenetreHistorique::modeleImpression() const {
    // For example, a view sorted by Lieu with statistics checked gives "\HistLieuStat.frf"; with
    // no sort column it gives "\HistCode_article.frf".
    return historique::modeleImpression(data_.ColonneTriHistorique, statistiques());
}

// This is the grid's header title for the total column; any value that is not one of the three
// named price types gives the purchase title.
QString TFenetreHistorique::titrePrixTotal(int prix) {
    switch (prix) {
    case PrixPondere:
        return QStringLiteral("Total prix pondéré");
    case PrixStandard:
        return QStringLiteral("Total prix standard");
    case PrixHT:
        return QStringLiteral("Total prix HT");
    default:
        return QStringLiteral("Total prix achat");
    }
}

void TFenetreHistorique::majCopier() {
    // Once the window has closed, selection and model signals no longer change the button.
    if (ferme_) return;
    const QItemSelectionModel* s = DBGridHistorique_->selectionModel();
    // selectedRows counts only whole rows, which the grid's row selection produces.
    BitBtnCopier_->setEnabled(s && !s->selectedRows().isEmpty());
}

void TFenetreHistorique::majExport() {
    // Export needs both an exchange function in EchangeDonnees and the export right. FormActivate
    // checks this again on each activation.
    BitBtnExport_->setEnabled(static_cast<bool>(EchangeDonnees) &&
                              !shell::etat().droits.refuse(users::Droit::AdExport));
}

void TFenetreHistorique::majTitres() {
    modele(ModeleGrille_)->majTitres();
    DBNavigatorHistorique_->majBoutons();
}

bool TFenetreHistorique::valideSaisie() {
    // When nothing is being edited, the caller goes on. Otherwise the edit is posted first, and a
    // failed post makes the caller stop, so it does not refresh, sort or filter over the row being
    // typed.
    if (!DataSourceHistorique_->isEditing()) return true;
    return DataSourceHistorique_->post();
}

// This removes the filter and its description but keeps the current sort order, since
// TriHistorique is not called. A StoreError is reported, and the rest of the clearing still
// happens.
void TFenetreHistorique::sansFiltre() {
    libelleTri_.clear();
    LabelFiltre_->clear();
    try {
        Table& t = data_.TableHistorique;
        if (t.isOpen()) {
            t.setFilter(QString());
            t.setFiltered(false);
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    data_.TexteRequete.clear();
    // With no query applied, there is no set of rows to delete.
    BitBtnEffacer_->setEnabled(false);
}

// ---- Activation and closing --------------------------------------------------------------------

void TFenetreHistorique::FormActivate() {
    majExport();
    Table& t = data_.TableHistorique;
    try {
        // Each activation reloads the history unless a row is being edited, so the grid shows the
        // table's current rows.
        if (t.isOpen() && !t.isEditing()) t.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    majTitres();
}

void TFenetreHistorique::showEvent(QShowEvent* e) {
    shell::FenetreFille::showEvent(e);
    // Inside the frame the sub-window carries the size: it gets the border on top of the size read.
    if (!montree_) {
        montree_ = true;
        if (auto* cadre = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            const double zoom = apparence::facteurZoom();
            const QSize voulue(static_cast<int>(std::lround(largeur_ * zoom)),
                               static_cast<int>(std::lround(hauteur_ * zoom)));
            cadre->resize(voulue + (cadre->size() - size()));
        }
    }
}

void TFenetreHistorique::closeEvent(QCloseEvent* e) {
    // ferme_ makes the cleanup run only once, even if the close event comes again.
    if (!ferme_) {
        // A pending edit is cancelled here, not posted.
        DataSourceHistorique_->cancel();
        sansFiltre();
        // The other users of the history find it in its key order again.
        data_.SupprimeIndexHistorique();
        data_.FenetreHistoriqueOuverte = false;
        ecrireReglages();
        ferme_ = true;
    }
    e->accept();
    shell::FenetreFille::closeEvent(e);
}

// ---- Price, sort, query --------------------------------------------------------------------------

void TFenetreHistorique::RadioGroupPrixClick(int prix) {
    // The data module's price and the column title change before the edit is checked, so a failed
    // post skips only the refresh; the new price is already taken.
    data_.TypePrixHistorique = prix;
    modele(ModeleGrille_)->setTitrePrixTotal(titrePrixTotal(prix));
    // The totals of the rows are worked out again at the new price.
    if (!valideSaisie()) return;
    try {
        if (data_.TableHistorique.isOpen()) data_.TableHistorique.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFenetreHistorique::DBGridHistoriqueTitleClick(int colonne) {
    const QString champ = ModeleGrille_->fieldName(colonne);
    // A section with no field name ends here without any change.
    if (champ.isEmpty()) return;
    if (champ == kPrixTotal) {
        MessageInfo(QStringLiteral("Désolé, c'est un champ calculé, il n'y a pas de tri"));
        return;
    }
    if (!valideSaisie()) return;
    data_.TriHistorique(champ);
    // A sort refused has said why, and the history is back in key order: nothing to describe.
    if (!data_.ColonneTriHistorique.isEmpty()) {
        // The text uses the header's title, so a click on Lieu shows "Tri de A à Z de la colonne:
        // Lieu  ". libelleTri_ is kept so that a later query is added after it.
        libelleTri_ = QStringLiteral("Tri de A à Z de la colonne: ") +
                      ModeleGrille_->headerData(colonne, Qt::Horizontal, Qt::DisplayRole).toString() +
                      QStringLiteral("  ");
        LabelFiltre_->setText(libelleTri_);
    }
    majTitres();
}

void TFenetreHistorique::BitBtnFiltreClick() {
    if (!valideSaisie()) return;
    const bool oui = requetes::requeteHistorique(data_, this);
    // Cancel does more than drop the new query: it removes any filter already applied, and the
    // sort description with it.
    if (!oui) {
        sansFiltre();
        majTitres();
        return;
    }
    // TexteRequete holds the query text the dialog built.
    const QString requete = data_.TexteRequete;
    Table& t = data_.TableHistorique;
    try {
        t.setFilter(requete);
        t.setFiltered(true);
    } catch (const StoreError& e) {
        // A query the history cannot apply leaves it whole, and says so: nothing shown would be
        // what the query asked for.
        sansFiltre();
        MessageErreur(QStringLiteral("Cette requête ne peut pas filtrer l'historique :\n") + requete +
                      QStringLiteral("\n") + e.message());
        majTitres();
        return;
    }
    // The query replaces the one described before, after the sort.
    LabelFiltre_->setText(libelleTri_ + requete + QStringLiteral("  "));
    // Delete is offered only while a query is applied and only to a user who may modify the data.
    BitBtnEffacer_->setEnabled(!modifRefusee_);
    majTitres();
}

void TFenetreHistorique::BitBtnSansFiltreClick() {
    if (!valideSaisie()) return;
    sansFiltre();
    majTitres();
}

// ---- Deleting the rows of a query --------------------------------------------------------------

void TFenetreHistorique::BitBtnEffacerClick() {
    // These checks repeat the button's state, so a call that does not come from the button changes
    // nothing either.
    if (modifRefusee_ || !BitBtnEffacer_->isEnabled()) return;
    if (!valideSaisie()) return;
    // A blank filter that is still active leaves the view equal to the whole history, so the
    // stronger warning window asks first.
    const bool tout = data_.TableHistorique.filter().trimmed().isEmpty();
    const bool oui =
        tout ? TFormAlerte::demande(
                   {QStringLiteral("ATTENTION"), QStringLiteral("Le filtre est vide et activé"),
                    QStringLiteral("Vous allez vider entièrement"), QStringLiteral("l'historique.")},
                   this)
             : DemandeOuiAnnuler(QStringLiteral(
                   "Voulez-vous, SUPPRIMER DEFINITIVEMENT, tous ces enregistrements que vous avez filtrés"));
    if (!oui) return;
    effaceVue();
    majTitres();
}

bool TFenetreHistorique::effaceVue() {
    Table& t = data_.TableHistorique;
    try {
        // Every row of the view in one write: a failure anywhere leaves every one of them.
        data_.uniteDeMouvement({&t}, [&t] {
            t.deleteView();
            return true;
        });
    } catch (const StoreError& e) {
        MessageErreur(QStringLiteral("Probléme durant l'effacement\n") + e.message());
        // After a failure the view is reloaded to show the rows that remain. A failure of this
        // refresh is dropped, since the first error has already been shown.
        try {
            if (t.isOpen() && !t.isEditing()) t.refresh();
        } catch (const StoreError&) {
        }
        return false;
    }
    return true;
}

// ---- Copy ----------------------------------------------------------------------------------------

QString TFenetreHistorique::texteCopie(const TFormOptCopier::Options& options,
                                       const QList<int>& rangs) const {
    const QString tab = QStringLiteral("\t");
    // Lines end with CRLF and values are separated by tabs, so the text pastes as rows and cells.
    const QString fin = QStringLiteral("\r\n");
    // Each value is followed by a tab, except the joker, which ends its line.
    auto apres = [&](int c) { return c == TFormOptCopier::Joker ? QString() : tab; };
    QString texte;
    if (options.nomChamps) {
        // The header line holds the titles of the chosen fields in copy order. The total's null
        // entry in kTitresCopie takes its title from the current price.
        for (int c = 0; c < TFormOptCopier::kNombreChamps; ++c) {
            if (!options.champs[static_cast<size_t>(c)]) continue;
            const char* titre = kTitresCopie[static_cast<size_t>(c)];
            texte += (titre ? QString::fromUtf8(titre) : titreTotalCopie(choixPrix())) + apres(c);
        }
        texte += fin;
    }
    // Example: with only the code and Joker chosen, a row becomes "A12\tX\r\n". Without Joker,
    // each line ends with a tab before the CRLF.
    for (int r : rangs) {
        for (int c = 0; c < TFormOptCopier::kNombreChamps; ++c) {
            if (!options.champs[static_cast<size_t>(c)]) continue;
            // Cells are taken as the grid's model shows them, for the field that champ maps the
            // copy position to.
            texte += ModeleGrille_->text(r, TFormOptCopier::champ(static_cast<TFormOptCopier::Champ>(c))) +
                     apres(c);
        }
        texte += fin;
    }
    return texte;
}

void TFenetreHistorique::BitBtnCopierClick() {
    const QItemSelectionModel* s = DBGridHistorique_->selectionModel();
    if (!s) return;
    QList<int> rangs;
    for (const QModelIndex& i : s->selectedRows())
        rangs << i.row();
    if (rangs.isEmpty()) return;
    // In the order of the grid, whatever order they were picked in.
    std::sort(rangs.begin(), rangs.end());
    // The options are asked for only once rows are known. Cancelling the options copies nothing
    // and keeps the selection.
    const std::optional<TFormOptCopier::Options> options = TFormOptCopier::demande(this);
    if (!options) return;
    presenter().setClipboardText(texteCopie(*options, rangs));
    // Clearing the selection would also update the button through majCopier; disabling it directly
    // makes it off at once.
    DBGridHistorique_->clearSelection();
    BitBtnCopier_->setEnabled(false);
    DBGridHistorique_->setFocus();
}

// ---- Print and export ----------------------------------------------------------------------------

void TFenetreHistorique::BitBtnVoirImpClick() {
    imprime(true);
}

void TFenetreHistorique::BitBtnImprimerClick() {
    imprime(false);
}

// Preview and print share this path. It needs the print right, a report engine and a saved edit,
// and it puts the current row back afterwards through a bookmark.
void TFenetreHistorique::imprime(bool apercu) {
    if (shell::etat().droits.refuse(users::Droit::AdImpression)) return;
    report::Etat* etat = report::etatProgramme();
    if (!etat) return;
    if (!valideSaisie()) return;
    shell::ImpressionOccupee occupee;
    Table& t = data_.TableHistorique;
    // 0 means no position was saved: the history was closed or empty, or the bookmark could not be
    // read.
    Table::Bookmark ici = 0;
    try {
        if (t.isOpen() && !t.isEmpty()) ici = t.bookmark();
    } catch (const StoreError&) {
    }
    {
        // The block keeps store::ControlsDisabled on the history until the report is shown or
        // printed. An early return when the template fails to load ends it too.
        store::ControlsDisabled gel(t);
        // Nothing may move the history between this and the report's first record: the totals
        // start with it.
        const QString nom = modeleImpression();
        historique::prepareImpression(data_, choixPrix());
        if (!etat->charge(nom)) return;
        if (apercu)
            report::voir(*etat, this);
        else
            report::imprime(*etat, this);
    }
    try {
        // The bookmark is used only if the table still holds it as valid. A failure to move back
        // is dropped.
        if (ici != 0 && t.isOpen() && t.bookmarkValid(ici)) t.gotoBookmark(ici);
    } catch (const StoreError&) {
    }
    majTitres();
}

void TFenetreHistorique::BitBtnExportClick() {
    // The same conditions as the button and F2 are checked again here.
    if (!EchangeDonnees || shell::etat().droits.refuse(users::Droit::AdExport)) return;
    if (!valideSaisie()) return;
    try {
        EchangeDonnees(kNomAppelant);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    } catch (const std::exception& e) {
        // Any other exception is shown with its text decoded in the local encoding.
        MessageErreur(QString::fromLocal8Bit(e.what()));
    }
    // The exchange window may have closed the history: it comes back in the window's order,
    // with its query.
    Table& t = data_.TableHistorique;
    try {
        if (!t.isOpen()) {
            // For example, a history sorted by Lieu before the export opens again sorted by Lieu;
            // with no sort, it opens sorted by Code_article.
            const QString colonne =
                data_.ColonneTriHistorique.isEmpty() ? kCodeArticle : data_.ColonneTriHistorique;
            t.openShared();
            data_.TriHistorique(colonne);
        } else if (!t.isEditing()) {
            t.refresh();
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    majTitres();
}

void TFenetreHistorique::BitBtnAideClick() {
    aide();
}

void TFenetreHistorique::BitBtnFermerClick() {
    // Closing goes through closeEvent, which cancels any edit, removes the filter and writes the
    // settings.
    close();
}
