/*
 * Shows the order lines of the shared table TableEnCours, filtered by supplier and by one of four
 * views, and acts on them: search, copy to the clipboard (which marks the lines sent), new order,
 * quantity change, deletion, and printing or previewing the order letter. Every action works
 * through the data module, whose table handles, article link and flags (FenetreCommandesActive,
 * FournisseurChoisi, Arrivage) other windows share. The constructor builds the controls and leaves
 * the acting buttons disabled. FormActivate links the article table to the lines, opens the order
 * table and rebuilds the supplier list. FormDeactivate saves the view, and closing or destruction
 * puts the handles back as the other windows expect them. The flags ferme_, remplissage_ and
 * impressionEnCours_ keep slots from acting on handles this window no longer owns, while the list
 * refills, or during a print.
 */
#include "orders/TFormCmdEnCours.h"

#include "catalogue/TFormRecherche.h"
#include "core/appearance/TComboBoxColor.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Commandes.h"
#include "core/shell/EtatProgramme.h"
#include "core/types/NumberFormat.h"
#include "orders/TFormNewCmd.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using binding::DBNavigator;
using store::StoreError;
using store::Table;
using Dm = TDataModuleBramVale;

namespace {

// Values of the field Cmd_a_Envoyer. OUI is a line still to send and is what the view "A envoyer"
// filters on. NON is a line sent and awaiting arrival; the view "Arrivage" filters on it, and
// copying or printing writes it.
const QString kOui = QStringLiteral("OUI");
const QString kNon = QStringLiteral("NON");
const QString kArticle = QStringLiteral("Article");
const QString kQteCmd = QStringLiteral("QteCmd");
const QString kEtat = QStringLiteral("Cmd_a_Envoyer");
// Shown when deleting the current line throws a store error. A cancelled deletion shows nothing.
const QString kEffacement = QStringLiteral("Problème pour effacer cette commande.");
// Beyond this a double no longer holds every unit: such a quantity is a typing accident.
constexpr double kQuantiteMax = 1e15;

// Texts of one view: the radio button's label, the button's object name, and the print button's
// text and tooltip. The print button's text changes with the view.
struct Libelles {
    const char* choix;
    const char* nomBouton; // the view's radio button
    const char* impression;
    const char* indiceImpression;
};

// By view, in the order of the choice.
const Libelles kLibelles[] = {
    {"A envoyer", "RadioButtonAEnvoyer", "OU&I Cde", "Imprime en VALIDANT les commandes."},
    {"Toutes", "RadioButtonToutes", "&Toutes Cde", "Imprime toutes les commandes."},
    {"Arrivage", "RadioButtonArrivage", "Arriva&ge", "Imprime les arrivages."},
    {"Reste Cde", "RadioButtonResteCde", "&Reste Cde", "Imprime le reste à recevoir."},
};

// Indexes kLibelles by the enum's value. This relies on Vue running from 0 to 3 in the same order
// as the rows of kLibelles.
const Libelles& libelles(commandes::Vue v) {
    return kLibelles[static_cast<int>(v)];
}

// An empty supplier and the data module's "all suppliers" entry both mean no supplier filter.
// Views and printing then use the full range from kPremierFournisseur to kDernierFournisseur.
bool tousFournisseurs(const QString& f) {
    return f.isEmpty() || f == Dm::kTousFournisseurs;
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFormCmdEnCours::TFormCmdEnCours(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    // The controls must exist before FormCreate, which checks a radio button and disables the
    // buttons it creates.
    setObjectName(QStringLiteral("FormCmdEnCours"));
    setWindowTitle(QStringLiteral("Commande"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Commandes);
    creeControles();
    FormCreate();
}

TFormCmdEnCours::~TFormCmdEnCours() {
    // Destroyed without being closed: the shared handles are left as closing leaves them.
    if (!ferme_) {
        // Set first, so majBoutons and the list slots return at once if the cleanup below makes
        // the models emit signals.
        ferme_ = true;
        data_.TableEnCours.cancelQuietly();
        data_.SupprimeLienArticleCommande();
        data_.FenetreCommandesActive = false;
        data_.LibereListeFournisseurs();
    }
}

void TFormCmdEnCours::creeControles() {
    // With auto-edit off, nothing typed in a bound control opens an edit. Lines change only
    // through the explicit edit, post and delete calls of this window.
    DataSourceCommande_ = new binding::DataSource(&data_.TableEnCours, this);
    DataSourceCommande_->setAutoEdit(false);
    DataSourceArticle_ = new binding::DataSource(&data_.TableArticle, this);
    DataSourceArticle_->setAutoEdit(false);

    // --- Suppliers ---
    ListBoxFourniCmd_ = new QListWidget(this);
    ListBoxFourniCmd_->setObjectName(QStringLiteral("ListBoxFourniCmd"));
    // The list sorts its own items, so suppliers show alphabetically whatever the order of
    // ListeFournisseurs.
    ListBoxFourniCmd_->setSortingEnabled(true);
    ListBoxFourniCmd_->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxFourniCmd_->setMinimumWidth(200);
    ListBoxFourniCmd_->setMaximumWidth(280);
    LabelFournisseurs_ = new QLabel(QStringLiteral("Fourni&sseurs"), this);
    LabelFournisseurs_->setObjectName(QStringLiteral("LabelFournisseurs"));
    LabelFournisseurs_->setBuddy(ListBoxFourniCmd_);
    LabelFournisseurs_->setCursor(Qt::PointingHandCursor);
    {
        QFont f = LabelFournisseurs_->font();
        f.setBold(true);
        f.setUnderline(true);
        LabelFournisseurs_->setFont(f);
    }
    indice(LabelFournisseurs_, QStringLiteral("Cliquez pour réinitialiser la liste"));
    // A left click on the label resets the supplier filter; eventFilter catches the release.
    LabelFournisseurs_->installEventFilter(this);

    // --- Order lines ---
    ModeleGrille_ = new binding::TableModel(
        data_.TableEnCours,
        std::vector<binding::Column>{
            {kArticle, QStringLiteral("Article"), true, false},
            {kEtat, QStringLiteral("Cde à envoyer"), true, false},
            {QStringLiteral("QteREcu"), QStringLiteral("Qté reçu"), true, false},
            {kQteCmd, QStringLiteral("Qte Cde"), true, false},
            {QStringLiteral("ResteCmd"), QStringLiteral("Reste Cde"), true, true},
            {QStringLiteral("DateRecu"), QStringLiteral("Date reçu"), true, false},
            {QStringLiteral("DateCmd"), QStringLiteral("Date Cde"), true, false},
            {QStringLiteral("Fournisseur"), QStringLiteral("Fournisseur"), true, false},
        },
        this);
    ModeleGrille_->setReadOnly(true);
    DBColorGridCommande_ = new TDBColorGrid(this);
    DBColorGridCommande_->setObjectName(QStringLiteral("DBColorGridCommande"));
    DBColorGridCommande_->setTableModel(ModeleGrille_);
    DBColorGridCommande_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBColorGridCommande_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBColorGridCommande_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBColorGridCommande_->horizontalHeader()->setStretchLastSection(true);
    DBColorGridCommande_->verticalHeader()->setDefaultSectionSize(22);
    // The widths follow the column list: 0 Article, 1 Cde à envoyer, 2 to 4 the three quantities,
    // 5 and 6 the dates. The last column, Fournisseur, stretches.
    DBColorGridCommande_->setColumnWidth(0, 150);
    DBColorGridCommande_->setColumnWidth(1, 110);
    for (int c = 2; c <= 4; ++c)
        DBColorGridCommande_->setColumnWidth(c, 80);
    DBColorGridCommande_->setColumnWidth(5, 90);
    DBColorGridCommande_->setColumnWidth(6, 90);

    DBNavigatorCommande_ = new DBNavigator(this);
    DBNavigatorCommande_->setObjectName(QStringLiteral("DBNavigatorCommande"));
    DBNavigatorCommande_->setDataSource(DataSourceCommande_);
    // Only moving and Refresh are offered, so the navigator cannot insert, edit or delete. Refresh
    // is taken over by DBNavigatorCommandeClick to show every supplier again.
    DBNavigatorCommande_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh});
    DBNavigatorCommande_->setIndice(DBNavigator::First, QStringLiteral("Première commande"));
    DBNavigatorCommande_->setIndice(DBNavigator::Prior, QStringLiteral("Commande précédente"));
    DBNavigatorCommande_->setIndice(DBNavigator::Next, QStringLiteral("Commande suivante"));
    DBNavigatorCommande_->setIndice(DBNavigator::Last, QStringLiteral("Dernière commande"));
    DBNavigatorCommande_->setIndice(
        DBNavigator::Refresh,
        QStringLiteral("Rafraîchit la liste|Montre de nouveau les commandes de tous les fournisseurs."));

    // --- The article's notes, the order type, the view ---
    DBMemoNote_ = new TDBMemoEditColor(this);
    DBMemoNote_->setObjectName(QStringLiteral("DBMemoNote"));
    DBMemoNote_->setDataSource(DataSourceArticle_);
    DBMemoNote_->setDataField(QStringLiteral("NOTE"));
    // The notes are the article's: they are written in the article window.
    DBMemoNote_->setFieldReadOnly(true);
    DBMemoNote_->setReadOnly(true);
    LabelNote_ = new QLabel(QStringLiteral("&Notes sur l'article"), this);
    LabelNote_->setObjectName(QStringLiteral("LabelNote"));
    LabelNote_->setBuddy(DBMemoNote_);

    // The combo lists the ChoixTexte column of TableCmdType. When that model resets,
    // majTypeCommande restores the type chosen.
    ModeleTypes_ = new binding::TableModel(data_.TableCmdType, QStringList{QStringLiteral("ChoixTexte")}, this);
    ModeleTypes_->setReadOnly(true);
    DBLookupComboBoxColor1_ = new TComboBoxColor(this);
    DBLookupComboBoxColor1_->setObjectName(QStringLiteral("DBLookupComboBoxColor1"));
    DBLookupComboBoxColor1_->setModel(ModeleTypes_);
    DBLookupComboBoxColor1_->setModelColumn(0);
    DBLookupComboBoxColor1_->setMinimumWidth(240);
    indice(DBLookupComboBoxColor1_, QStringLiteral("Choix du type de commande"));
    LabelTitre_ = new QLabel(QStringLiteral("Titr&e de l'impression"), this);
    LabelTitre_->setObjectName(QStringLiteral("LabelTitre"));
    LabelTitre_->setBuddy(DBLookupComboBoxColor1_);

    RadioGroupFiltre_ = new QGroupBox(QStringLiteral("Filtre &de la liste"), this);
    RadioGroupFiltre_->setObjectName(QStringLiteral("RadioGroupFiltre"));
    indice(RadioGroupFiltre_, QStringLiteral("Filtre les données dans la grille et à l'impression"));
    BoutonsFiltre_ = new QButtonGroup(this);
    auto* colonnes = new QGridLayout(RadioGroupFiltre_);
    // Each button's id is its row in kLibelles, which is also the Vue value. RadioGroupFiltreClick
    // can therefore cast checkedId straight to a view.
    for (int i = 0; i < 4; ++i) {
        const Libelles& l = kLibelles[i];
        auto* r = new QRadioButton(QString::fromUtf8(l.choix), RadioGroupFiltre_);
        r->setObjectName(QString::fromLatin1(l.nomBouton));
        BoutonsFiltre_->addButton(r, i);
        // Two columns, filled down first.
        colonnes->addWidget(r, i % 2, i / 2);
    }

    // --- Buttons ---
    BitBtnChercher_ = bouton(this, "BitBtnChercher", QStringLiteral("Cherc&her"), QStyle::SP_FileDialogContentsView);
    indice(BitBtnChercher_, QStringLiteral("Recherche un article ou une référence"));
    BitBtnCopier_ = bouton(this, "BitBtnCopier", QStringLiteral("&Copier"), QStyle::SP_DialogSaveButton);
    indice(BitBtnCopier_, QStringLiteral("Copie la sélection dans le presse-papiers|Touche Ctrl et souris pour "
                                         "copier dans le presse-papiers. Les commandes sont ENVOYEES!!"));
    BitBtnNouvelle_ = bouton(this, "BitBtnNouvelle", QStringLiteral("No&uvelle"), QStyle::SP_FileIcon);
    indice(BitBtnNouvelle_, QStringLiteral("Nouvelle commande"));
    BitBtnQteCde_ = bouton(this, "BitBtnQteCde", QStringLiteral("Qté C&de"), QStyle::SP_FileDialogDetailedView);
    indice(BitBtnQteCde_, QStringLiteral("Quantité de commande|Modifie la quantité à commander"));
    BitBtnOptions_ = bouton(this, "BitBtnOptions", QStringLiteral("&Options"), QStyle::SP_FileDialogInfoView);
    indice(BitBtnOptions_, QStringLiteral("Options d'impression|Choix de différentes options à imprimer"));
    BitBtnImprime_ = bouton(this, "BitBtnImprime", QString(), QStyle::SP_DialogOkButton);
    BitBtnVoirImp_ = bouton(this, "BitBtnVoirImp", QStringLiteral("&Voir imp"), QStyle::SP_FileDialogListView);
    indice(BitBtnVoirImp_, QStringLiteral("Voir avant l'impression.|Les commandes ne sont pas envoyées."));
    BitBtnEffacer_ = bouton(this, "BitBtnEffacer", QStringLiteral("Effaçer"), QStyle::SP_TrashIcon);
    indice(BitBtnEffacer_, QStringLiteral("Efface la commande sélectionnée"));
    BitBtnEffacer_->setStyleSheet(QStringLiteral("QPushButton { color: red; font-weight: bold; }"
                                                 "QPushButton:disabled { color: palette(mid); }"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Quitte cette fenêtre"));

    // --- Layout ---
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(LabelFournisseurs_);
    gauche->addWidget(ListBoxFourniCmd_, 1);
    auto* droite = new QVBoxLayout;
    droite->addWidget(DBColorGridCommande_, 1);
    droite->addWidget(DBNavigatorCommande_, 0, Qt::AlignLeft);
    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche);
    haut->addLayout(droite, 1);

    auto* notes = new QVBoxLayout;
    notes->addWidget(LabelNote_);
    notes->addWidget(DBMemoNote_, 1);
    auto* impression = new QVBoxLayout;
    impression->addWidget(LabelTitre_);
    impression->addWidget(DBLookupComboBoxColor1_);
    impression->addWidget(RadioGroupFiltre_);
    impression->addStretch();
    auto* milieu = new QHBoxLayout;
    milieu->addLayout(notes, 1);
    milieu->addSpacing(12);
    milieu->addLayout(impression);
    DBMemoNote_->setMaximumHeight(110);

    auto* boutons = new QGridLayout;
    boutons->addWidget(BitBtnChercher_, 0, 0);
    boutons->addWidget(BitBtnCopier_, 0, 1);
    boutons->addWidget(BitBtnNouvelle_, 0, 2);
    boutons->addWidget(BitBtnQteCde_, 0, 3);
    boutons->addWidget(BitBtnOptions_, 0, 4);
    boutons->setColumnStretch(5, 1);
    boutons->addWidget(BitBtnImprime_, 0, 6);
    boutons->addWidget(BitBtnVoirImp_, 0, 7);
    boutons->setColumnMinimumWidth(8, 16);
    boutons->addWidget(BitBtnEffacer_, 0, 9);
    boutons->setColumnMinimumWidth(10, 16);
    boutons->addWidget(BitBtnAide_, 0, 11);
    boutons->addWidget(BitBtnFermer_, 0, 12);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(haut, 1);
    principal->addLayout(milieu);
    principal->addLayout(boutons);
    resize(1000, 640);

    // This signal also fires while remplitListe clears and refills the list. ListBoxFourniCmdClick
    // ignores those calls through remplissage_.
    connect(ListBoxFourniCmd_, &QListWidget::itemSelectionChanged, this, &TFormCmdEnCours::ListBoxFourniCmdClick);
    connect(BoutonsFiltre_, &QButtonGroup::idClicked, this, &TFormCmdEnCours::RadioGroupFiltreClick);
    connect(DBNavigatorCommande_, &DBNavigator::clicked, this, &TFormCmdEnCours::DBNavigatorCommandeClick);
    connect(BitBtnChercher_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnChercherClick);
    connect(BitBtnCopier_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnCopierClick);
    connect(BitBtnNouvelle_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnNouvelleClick);
    connect(BitBtnQteCde_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnQteCdeClick);
    connect(BitBtnOptions_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnOptionsClick);
    connect(BitBtnImprime_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnImprimeClick);
    connect(BitBtnVoirImp_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnVoirImpClick);
    connect(BitBtnEffacer_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnEffacerClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormCmdEnCours::BitBtnFermerClick);
    // "Copier" follows the rows selected; every button the lines of the view. The handle is shared:
    // while another window has it, what it shows there says nothing of this window's buttons.
    connect(DBColorGridCommande_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { majBoutons(); });
    connect(ModeleGrille_, &QAbstractItemModel::modelReset, this, [this] {
        if (estActive()) majBoutons();
    });
    connect(ModeleGrille_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (estActive()) majBoutons();
    });
    connect(ModeleTypes_, &QAbstractItemModel::modelReset, this, [this] { majTypeCommande(); });
    // activated fires only on a user's choice, not on setCurrentIndex. typeCommande_ therefore
    // keeps what the user picked, for majTypeCommande to restore.
    connect(DBLookupComboBoxColor1_, &QComboBox::activated, this,
            [this] { typeCommande_ = DBLookupComboBoxColor1_->currentText(); });
}

void TFormCmdEnCours::FormCreate() {
    const users::Droits& droits = shell::etat().droits;
    // Rights are read once, at creation. majBoutons keeps every button a refused right covers
    // disabled, and the click handlers check the same flags again.
    modifRefusee_ = droits.refuse(users::Droit::AdModif);
    impressionRefusee_ = droits.refuse(users::Droit::AdImpression);
    optionsRefusees_ = droits.refuse(users::Droit::AdOptions);
    BitBtnCopier_->setEnabled(false);
    // The remembered view is clamped to a valid one before it indexes kLibelles. For example, 7
    // gives ResteCde (3) and -1 gives AEnvoyer (0).
    vue_ = static_cast<Vue>(std::clamp(VueMemorisee, 0, 3));
    if (QAbstractButton* b = BoutonsFiltre_->button(static_cast<int>(vue_))) b->setChecked(true);
    majVue();
    // The first order type.
    if (DBLookupComboBoxColor1_->count() > 0) DBLookupComboBoxColor1_->setCurrentIndex(0);
    typeCommande_ = DBLookupComboBoxColor1_->currentText();
    // The shared handles are set up when the window becomes active; until then nothing acts.
    for (QPushButton* b : {BitBtnChercher_, BitBtnCopier_, BitBtnQteCde_, BitBtnImprime_, BitBtnVoirImp_,
                           BitBtnEffacer_})
        b->setEnabled(false);
    BitBtnNouvelle_->setEnabled(!modifRefusee_);
    BitBtnOptions_->setEnabled(!optionsRefusees_);
}

// ---- Views -----------------------------------------------------------------------------------

void TFormCmdEnCours::appliqueVue(const QString& fournisseur) {
    const bool tous = tousFournisseurs(fournisseur);
    const QString premier = tous ? Dm::kPremierFournisseur : fournisseur;
    const QString dernier = tous ? Dm::kDernierFournisseur : fournisseur;
    switch (vue_) {
    case Vue::AEnvoyer:
        data_.FiltreCommandes(premier, dernier, kOui);
        break;
    case Vue::Toutes:
        data_.FiltreCommandes(premier, dernier, QString());
        break;
    case Vue::Arrivage:
        data_.FiltreCommandes(premier, dernier, kNon);
        break;
    case Vue::ResteCde:
        data_.FiltreResteEnCommande(premier, dernier);
        break;
    }
}

// remplissage_ stays true while the list is cleared and refilled, so the selection signals this
// causes do not reapply the view. If ConstruitListeFournisseurs fails, the list stays empty.
void TFormCmdEnCours::remplitListe() {
    remplissage_ = true;
    ListBoxFourniCmd_->clear();
    if (data_.ConstruitListeFournisseurs()) ListBoxFourniCmd_->addItems(data_.ListeFournisseurs);
    remplissage_ = false;
}

// Forgets the supplier both here and in the data module, shows the current view for every
// supplier, then rebuilds the list. This runs after any change that may add or remove suppliers or
// lines.
void TFormCmdEnCours::reinitialiseListe() {
    fournisseurChoisi_.clear();
    data_.FournisseurChoisi.clear();
    appliqueVue();
    remplitListe();
    majBoutons();
}

void TFormCmdEnCours::majVue() {
    const Libelles& l = libelles(vue_);
    BitBtnImprime_->setText(QString::fromUtf8(l.impression));
    indice(BitBtnImprime_, QString::fromUtf8(l.indiceImpression));
}

// Enabling rules. Print and preview need a supplier selected in the list. Copier needs selected
// rows. Qté Cde works only in the view "A envoyer". Any refused right disables its buttons.
// Nothing is done after closing, since the handles then belong to other windows.
void TFormCmdEnCours::majBoutons() {
    if (ferme_) return;
    const bool vide = data_.VueCommandesVide();
    const bool fournisseur = !ListBoxFourniCmd_->selectedItems().isEmpty();
    const QItemSelectionModel* s = DBColorGridCommande_->selectionModel();
    const bool lignes = s && !s->selectedRows().isEmpty();
    BitBtnChercher_->setEnabled(!vide);
    BitBtnCopier_->setEnabled(!vide && lignes && !modifRefusee_);
    BitBtnQteCde_->setEnabled(!vide && vue_ == Vue::AEnvoyer && !modifRefusee_);
    BitBtnImprime_->setEnabled(!vide && fournisseur && !impressionRefusee_);
    BitBtnVoirImp_->setEnabled(!vide && fournisseur && !impressionRefusee_);
    BitBtnEffacer_->setEnabled(!vide && !modifRefusee_);
    BitBtnNouvelle_->setEnabled(!modifRefusee_);
    BitBtnOptions_->setEnabled(!optionsRefusees_);
    DBNavigatorCommande_->majBoutons();
}

void TFormCmdEnCours::majTypeCommande() {
    // The rows of the order types were changed (the letterhead window edits them): the text chosen
    // stays chosen while it exists, else the first one.
    const int i = DBLookupComboBoxColor1_->findText(typeCommande_);
    if (i >= 0)
        DBLookupComboBoxColor1_->setCurrentIndex(i);
    else if (DBLookupComboBoxColor1_->count() > 0)
        DBLookupComboBoxColor1_->setCurrentIndex(0);
    // Resynchronised with the combo, so typeCommande_ becomes empty if the combo has no rows.
    typeCommande_ = DBLookupComboBoxColor1_->currentText();
}

// Runs only while this window is active and open. An inactive window is rebuilt by FormActivate
// anyway, and touching the shared handle then would disturb the window that holds it.
void TFormCmdEnCours::CommandesModifiees() {
    if (ferme_ || !estActive()) return;
    // Copied first, because reinitialiseListe clears fournisseurChoisi_.
    const QString fournisseur = fournisseurChoisi_;
    data_.LienArticleCommande();
    reinitialiseListe();
    // The supplier chosen stays chosen while it still has lines in the view.
    if (!fournisseur.isEmpty()) {
        const QList<QListWidgetItem*> l = ListBoxFourniCmd_->findItems(fournisseur, Qt::MatchExactly);
        // Selecting the item emits itemSelectionChanged. Since remplissage_ is false again,
        // ListBoxFourniCmdClick reapplies the view for that supplier.
        if (!l.isEmpty()) l.first()->setSelected(true);
    }
}

// ---- Activation --------------------------------------------------------------------------------

void TFormCmdEnCours::FormActivate() {
    if (ferme_) return;
    Table& c = data_.TableEnCours;
    // The article table follows the order lines, freed of the filter, range and order another
    // window gave it.
    data_.LienArticleCommande();
    // A failure to open or refresh is shown, and activation goes on with the table as it is.
    try {
        c.openShared();
        c.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    vue_ = static_cast<Vue>(std::clamp(VueMemorisee, 0, 3));
    {
        // Blocked so that checking the button does not run RadioGroupFiltreClick. The list is
        // reset once, below.
        const QSignalBlocker bloque(BoutonsFiltre_);
        if (QAbstractButton* b = BoutonsFiltre_->button(static_cast<int>(vue_))) b->setChecked(true);
    }
    majVue();
    // Set before reinitialiseListe, so the data module treats the filters as this window's while
    // they are applied.
    data_.FenetreCommandesActive = true;
    // Calculated fields are on only while this window is active; FormDeactivate turns them off.
    c.autoCalcFields = true;
    reinitialiseListe();
    ListBoxFourniCmd_->setFocus();
}

void TFormCmdEnCours::FormDeactivate() {
    if (ferme_) return;
    // A print dialog deactivates the window. During printing the flag stays set, because the
    // letter's data is prepared for this window; imprime restores it when done.
    if (!impressionEnCours_) data_.FenetreCommandesActive = false;
    VueMemorisee = static_cast<int>(vue_);
    const QString code = data_.CodeCourant();
    // The article of the current line is remembered for the program, as long as a line is current.
    if (!code.isEmpty()) shell::etat().dernierArticle = code;
    data_.TableEnCours.autoCalcFields = false;
}

void TFormCmdEnCours::closeEvent(QCloseEvent* e) {
    // Guarded so that a second close, or the destructor after it, does not repeat the cleanup.
    if (!ferme_) {
        ferme_ = true;
        Table& c = data_.TableEnCours;
        // Any pending edit is dropped before the filter changes, so it is neither posted nor kept
        // under another filter.
        c.cancelQuietly();
        VueMemorisee = static_cast<int>(vue_);
        // Every line of every supplier, as the other windows expect to find the table.
        data_.FiltreCommandes(Dm::kPremierFournisseur, Dm::kDernierFournisseur, QString());
        data_.SupprimeLienArticleCommande();
        c.autoCalcFields = true;
        data_.FenetreCommandesActive = false;
        data_.FournisseurChoisi.clear();
        data_.LibereListeFournisseurs();
    }
    e->accept();
    shell::FenetreFille::closeEvent(e);
}

bool TFormCmdEnCours::eventFilter(QObject* objet, QEvent* e) {
    // A left button release on the label acts as its click. The event is consumed, so the label
    // does nothing else with it.
    if (objet == LabelFournisseurs_ && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        LabelFournisseursClick();
        return true;
    }
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- Choosing the lines shown ------------------------------------------------------------------

void TFormCmdEnCours::LabelFournisseursClick() {
    reinitialiseListe();
}

// Ignored while the list refills and after closing. An empty selection leaves the filter as it was
// and only updates the buttons.
void TFormCmdEnCours::ListBoxFourniCmdClick() {
    if (remplissage_ || ferme_) return;
    const QList<QListWidgetItem*> choisis = ListBoxFourniCmd_->selectedItems();
    if (choisis.isEmpty()) {
        majBoutons();
        return;
    }
    // The list allows a single selection, so the first item is the only one.
    fournisseurChoisi_ = choisis.first()->text();
    appliqueVue(fournisseurChoisi_);
    majBoutons();
}

void TFormCmdEnCours::RadioGroupFiltreClick() {
    // checkedId is -1 when no button is checked; the view is then left unchanged.
    const int id = BoutonsFiltre_->checkedId();
    if (id < 0) return;
    vue_ = static_cast<Vue>(id);
    // Saved at once, so a reopened window starts on this view even if no deactivation comes first.
    VueMemorisee = id;
    majVue();
    reinitialiseListe();
}

void TFormCmdEnCours::DBNavigatorCommandeClick(DBNavigator::Bouton bouton) {
    // Refresh shows every supplier again. The other buttons only move, so only the enabled buttons
    // need updating.
    if (bouton == DBNavigator::Refresh) {
        reinitialiseListe();
        return;
    }
    majBoutons();
}

// ---- Commands ----------------------------------------------------------------------------------

void TFormCmdEnCours::BitBtnChercherClick() {
    // With no line in the view there is nothing to search from; the button is disabled then too.
    if (data_.VueCommandesVide()) return;
    // While the dialog is open the grid shows the lines of the article it is on.
    data_.LienCommandeArticle();
    bool valide = false;
    QString code;
    {
        // The dialog lives in this scope. The code is read while it still exists, and the article
        // link is switched back just after.
        TFormRecherche dialogue(data_, this);
        if (auto* navigateur = dialogue.findChild<DBNavigator*>(QStringLiteral("DBNavigator1")))
            navigateur->hide();
        valide = dialogue.exec() == QDialog::Accepted;
        code = data_.CodeCourant();
    }
    data_.LienArticleCommande();
    bool montre = false;
    if (valide && !code.isEmpty()) {
        // The article's lines as the file holds them, whatever the shared handle shows now.
        bool existe = false;
        try {
            // A separate read-only handle on the same table definition and folder. Its range does
            // not disturb the filter or position of the shared handle.
            Table lignes(*tables::byHandle(QStringLiteral("TableEnCours")));
            lignes.setFolder(data_.TableEnCours.folder());
            lignes.setAccess(Table::Access::ReadOnly);
            lignes.open();
            lignes.setIndexName(QStringLiteral("CmdArticle"));
            lignes.setRange({code}, {code});
            // Stops at the first line of the article that the current view would show. existe
            // records that the article has at least one line.
            for (lignes.first(); !lignes.eof() && !montre; lignes.next()) {
                existe = true;
                const QString etat = lignes.field(kEtat).asString();
                switch (vue_) {
                case Vue::AEnvoyer:
                    montre = etat == kOui;
                    break;
                case Vue::Arrivage:
                    montre = etat == kNon;
                    break;
                case Vue::ResteCde:
                    montre = !lignes.field(QStringLiteral("DateRecu")).isNull();
                    break;
                case Vue::Toutes:
                    montre = true;
                    break;
                }
            }
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
        // Only the two views filtered on the state explain a hidden article. For example, in "A
        // envoyer", an article whose lines are all NON gets "en attente d'être reçu". In "Toutes"
        // and "Reste Cde" nothing is said.
        if (existe && !montre) {
            if (vue_ == Vue::AEnvoyer)
                MessageInfo(QStringLiteral("Cet article est en attente d'être reçu"));
            else if (vue_ == Vue::Arrivage)
                MessageInfo(QStringLiteral("Cet article est prêt à être envoyé"));
        }
    }
    reinitialiseListe();
    // The list is reset to every supplier before searching, so the line is looked up under the
    // unfiltered view.
    if (montre) data_.ChercheLigneCommande(code);
    majBoutons();
}

void TFormCmdEnCours::BitBtnCopierClick() {
    if (modifRefusee_ || !BitBtnCopier_->isEnabled()) return;
    if (!AvertitOuiAnnuler(
            QStringLiteral("Les lignes que vous avez sélectionnées, seront effacées et la commande sera envoyée")))
        return;
    // Sorted, so the clipboard lists the lines in the grid's order whatever order the rows were
    // selected in.
    QList<int> rangs;
    for (const QModelIndex& i : DBColorGridCommande_->selectionModel()->selectedRows())
        rangs << i.row();
    std::sort(rangs.begin(), rangs.end());
    Table& c = data_.TableEnCours;
    // 0: no line was current.
    const Table::Bookmark courante = c.isEmpty() ? 0 : c.bookmark();

    // The articles read on their own, in key order.
    data_.SupprimeLienArticleCommande();
    data_.VueArticleSimple();
    const bool prix = settings::lireOptCmd(data_.dossierDonnees()).imprimerPrix;
    QString texte;
    std::vector<Table::Bookmark> copiees;
    Table& a = data_.TableArticle;
    // Each row becomes one line of tab-separated text: quantity ordered, unit, designation,
    // reference, and the purchase price when the order options ask for it, ending with CRLF.
    for (int r : rangs) {
        const QString code = ModeleGrille_->text(r, kArticle);
        const Table::Bookmark ligne = ModeleGrille_->bookmarkAt(r);
        // A row with no article code, no bookmark, or whose article is not found is neither copied
        // nor marked sent.
        if (code.isEmpty() || !ligne || !data_.ChercheArticle(code)) continue;
        try {
            QString l = numberformat::editable(ModeleGrille_->value(r, kQteCmd).toDouble());
            l += QLatin1Char('\t') + a.field(QStringLiteral("UNITE_DEBIT")).asString();
            l += QLatin1Char('\t') + a.field(QStringLiteral("DESIGNATION")).asString();
            l += QLatin1Char('\t') + a.field(QStringLiteral("REFERENCE")).asString();
            if (prix) l += QLatin1Char('\t') + numberformat::editable(a.field(QStringLiteral("PRIX_ACHAT")).asMoney());
            texte += l + QStringLiteral("\r\n");
            // A line is marked only if its text was built without a store error.
            copiees.push_back(ligne);
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    // The clipboard is replaced whenever rows were selected, even if none could be copied. Copier
    // then stays off until the selection changes.
    if (!rangs.isEmpty()) {
        presenter().setClipboardText(texte);
        BitBtnCopier_->setEnabled(false);
    }
    try {
        // The line current before the copy is made current again if it still exists. Failing that,
        // the position is left where it is.
        if (courante != 0 && c.bookmarkValid(courante)) c.gotoBookmark(courante);
    } catch (const StoreError&) {
    }

    // The lines copied are sent: marked together, a line the table refuses left as it was.
    const commandes::Marquage m = commandes::marqueLignesEnvoyees(data_, copiees);
    if (!m.erreur.isEmpty()) {
        MessageErreur(m.erreur);
    } else {
        // One message for each line the table refused, shown only if the whole marking did not
        // fail.
        for (int i = 0; i < m.refusees; ++i)
            MessageInfo(QStringLiteral("Le champ \"Cde à envoyer\" n'a pas été modifié."));
    }
    // Lines were sent, so arrivals are flagged both in the data module and in the program state.
    if (m.marquees > 0) {
        data_.Arrivage = true;
        shell::etat().arrivage = true;
    }
    data_.LienArticleCommande();
    // The selection is cleared so the same lines cannot be copied, and so marked, twice.
    DBColorGridCommande_->clearSelection();
    reinitialiseListe();
}

void TFormCmdEnCours::BitBtnNouvelleClick() {
    if (modifRefusee_) return;
    ouvreNouvelleCommande(data_, this);
    // The dialog freed the article table of every link: it follows the lines again.
    data_.LienArticleCommande();
    CommandesModifiees();
    majBoutons();
}

void TFormCmdEnCours::BitBtnQteCdeClick() {
    // The quantity is only changed in the view "A envoyer", on the current line.
    if (modifRefusee_ || vue_ != Vue::AEnvoyer || data_.VueCommandesVide()) return;
    Table& c = data_.TableEnCours;
    double actuelle = 0;
    try {
        actuelle = c.field(kQteCmd).asFloat();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        return;
    }
    const std::optional<QString> saisie =
        presenter().inputText(QStringLiteral("Modification de la quantité à commander."), QStringLiteral("Quantité"),
                              numberformat::editable(actuelle));
    // Cancelled: the quantity stays as it is.
    if (!saisie) return;
    const std::optional<double> quantite = numberformat::parseTyped(*saisie);
    // Rejects text that does not parse, a non-finite number, and any magnitude above kQuantiteMax.
    // For example, 2e15 is refused and 1e15 is accepted.
    if (!quantite || !std::isfinite(*quantite) || std::fabs(*quantite) > kQuantiteMax) {
        MessageErreur(QStringLiteral("\" ") + *saisie + QStringLiteral(" \" n'est pas une valeur correcte."));
        return;
    }
    // Zero asks whether to delete the line. If the user declines, the line is kept and 0 is
    // written as its quantity.
    if (*quantite == 0 &&
        AvertitOuiAnnuler(
            QStringLiteral("Vous avez modifié la quantité à zéro\nVoulez-vous supprimer cette commande"))) {
        if (supprimeLigne()) apresSuppression();
        majBoutons();
        return;
    }
    try {
        c.edit();
        c.field(kQteCmd).setAsFloat(*quantite);
        c.post();
    } catch (const StoreError& e) {
        // On a failed post the edit is cancelled, so the shared table is not left in edit mode.
        c.cancelQuietly();
        MessageErreur(e.message());
    }
    majBoutons();
}

void TFormCmdEnCours::BitBtnOptionsClick() {
    if (optionsRefusees_) return;
    if (!shell::commandes().ouvre(shell::Commande::CiviliteLogo)) MessageInfo(shell::kTexteIndisponible);
}

void TFormCmdEnCours::BitBtnImprimeClick() {
    imprime(false);
}

void TFormCmdEnCours::BitBtnVoirImpClick() {
    imprime(true);
}

// Returns true only when the current line was deleted. A store error shows kEffacement, and an
// abort is silent. After a failure the table is refreshed, so the grid shows what the file holds.
bool TFormCmdEnCours::supprimeLigne() {
    Table& c = data_.TableEnCours;
    try {
        if (c.isEmpty()) return false;
        c.deleteRecord();
        return true;
    } catch (const StoreError&) {
        c.cancelQuietly();
        MessageErreur(kEffacement);
    } catch (const store::AbortError&) {
        c.cancelQuietly();
    }
    try {
        c.refresh();
    } catch (const StoreError&) {
    }
    return false;
}

void TFormCmdEnCours::apresSuppression() {
    // If the deletion emptied the view, every supplier is shown again.
    if (data_.VueCommandesVide()) reinitialiseListe();
    try {
        data_.TableEnCours.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

void TFormCmdEnCours::BitBtnEffacerClick() {
    if (modifRefusee_ || data_.VueCommandesVide()) return;
    if (!DemandeOuiAnnuler(QStringLiteral("Voulez-vous réellement SUPPRIMER !! cette commande?"))) return;
    if (supprimeLigne()) apresSuppression();
    majBoutons();
}

void TFormCmdEnCours::BitBtnAideClick() {
    aide();
}

void TFormCmdEnCours::BitBtnFermerClick() {
    close();
}

// ---- Printing ----------------------------------------------------------------------------------

void TFormCmdEnCours::imprime(bool apercu) {
    // impressionEnCours_ blocks a second print while one runs, for example from a click during the
    // preview.
    if (impressionRefusee_ || impressionEnCours_) return;
    report::Etat* etat = report::etatProgramme();
    if (!etat) return;
    const Vue vue = vue_;
    // Only a real print of the view "A envoyer" sends lines. A preview or any other view writes
    // nothing to the order lines.
    const bool envoi = !apercu && vue == Vue::AEnvoyer;
    // Asked before anything is written: the answer No leaves everything as it was.
    if (envoi && tousFournisseurs(fournisseurChoisi_) &&
        !DemandeOuiNon(QStringLiteral("Vous n'avez pas sélectionné de fournisseur, voulez vous continuer?")))
        return;

    shell::ImpressionOccupee occupee;
    // Kept set until the end, so FormDeactivate leaves FenetreCommandesActive on while print
    // dialogs take the focus.
    impressionEnCours_ = true;
    data_.FenetreCommandesActive = true;
    data_.FournisseurChoisi = fournisseurChoisi_;
    data_.EnTete = settings::lireOptCmd(data_.dossierDonnees());
    // nullopt means the reason was already shown. The cleanup at the end still runs.
    if (const auto lignes = commandes::prepareImpression(data_)) {
        data_.TypeCommande = vue == Vue::ResteCde ? QStringLiteral("Reste des commandes")
                                                  : DBLookupComboBoxColor1_->currentText();
        // The supplier whose address heads the letter: the one chosen, else the first.
        QString adresse2;
        Table& f = data_.TableFournisseur;
        try {
            f.openShared();
            // The index is cleared before findNearest, so the search runs on the table with no
            // index name set rather than on an index another window chose.
            if (!f.indexName().isEmpty()) f.setIndexName(QString());
            if (tousFournisseurs(fournisseurChoisi_))
                f.first();
            else
                f.findNearest({fournisseurChoisi_});
            // Only the second address line is read; its emptiness, with the company's, picks the
            // template.
            if (!f.isEmpty()) adresse2 = f.field(QStringLiteral("ADRESSE2")).asString();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
        const QString modele = commandes::modeleCommande(vue, data_.EnTete.adresse2.trimmed().isEmpty(),
                                                         adresse2.trimmed().isEmpty());
        if (etat->charge(modele)) {
            if (apercu) {
                report::voir(*etat, this);
            } else if (report::imprime(*etat, this) && envoi) {
                if (DemandeOuiAnnuler(
                        QStringLiteral("Confirmez-vous que l'impression c'est bien passée\ncliquez sur "
                                       "\"Annuler\" pour recommancer l'opération de commande"))) {
                    // Only the lines of the letter: a line written since by another program
                    // was not printed and stays to send.
                    data_.MarqueCommandesEnvoyees(*lignes);
                    data_.Arrivage = true;
                    shell::etat().arrivage = true;
                    // After marking, the OUI lines of every supplier are shown; reinitialiseListe
                    // below then reapplies the current view.
                    data_.FiltreCommandes(Dm::kPremierFournisseur, Dm::kDernierFournisseur, kOui);
                }
            }
        }
    }
    // Whatever happened, the view of every supplier again.
    data_.TotalAchatCommandes = 0;
    impressionEnCours_ = false;
    // Restored to the real activation state, which FormDeactivate could not set while printing
    // ran.
    data_.FenetreCommandesActive = estActive();
    reinitialiseListe();
}
