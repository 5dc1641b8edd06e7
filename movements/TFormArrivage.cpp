/*
 * Receives goods for order lines that were sent and still wait (TableEnCours). The supplier list
 * on the left filters the grid of lines, the search strip finds a line by article code or
 * reference, and the tabs below hold the quantity, the linked article's price and note, and the
 * label choice, which is mirrored between both tabs. Activation opens the shared tables, links
 * articles to order lines, saves `autoCalcFields` and returns to the remembered line; deactivation
 * remembers the line and restores the flag, and `FormClose` gives the shared handles back once.
 * "Oui" checks the quantity and label request, confirms, runs `MouvementArrivage` while the frame
 * is busy, prints labels if asked, then rebuilds the view and returns to the line.
 */
#include "movements/TFormArrivage.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBEditColor.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/UnitOfWork.h"
#include "core/types/NumberFormat.h"
#include "labels/Etiquettes.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/ProgramFolder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// The list entry meaning every supplier; `fournisseur_` is compared with it to know whether the
// view is filtered.
const QString kTous = TDataModuleBramVale::kTousFournisseurs;
// Field of TableEnCours holding the article code; used for the grid column, the line-to-article
// check and the searches.
const QString kArticle = QStringLiteral("Article");

// The busy state of a reception: the frame takes no input and the cursor waits, however the
// work ends.
class Occupe {
public:
    // The frame is disabled only when it was enabled. A busy state started while it is already
    // disabled records nothing, so it does not re-enable a frame that someone else disabled.
    Occupe() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (shell::Bureau* b = shell::bureau()) {
            cadre_ = b->cadre();
            if (cadre_ && cadre_->isEnabled())
                cadre_->setEnabled(false);
            else
                cadre_ = nullptr;
        }
    }
    // The override cursor is a stack: each restore undoes exactly the one push made by the
    // constructor.
    ~Occupe() {
        if (cadre_) cadre_->setEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    Occupe(const Occupe&) = delete;
    Occupe& operator=(const Occupe&) = delete;

private:
    // Guarded pointer, so a frame deleted while busy becomes null and the destructor skips it.
    QPointer<QWidget> cadre_;
};

// The id given here is what `checkedId` returns and what `button(id)` looks up.
QRadioButton* radio(QWidget* parent, QButtonGroup* groupe, const QString& nom, const QString& texte, int id) {
    auto* b = new QRadioButton(texte, parent);
    b->setObjectName(nom);
    groupe->addButton(b, id);
    return b;
}

// The buddy receives focus when the label's & shortcut is used; a null buddy gives a plain title.
QLabel* libelle(QWidget* parent, const char* nom, const QString& texte, QWidget* buddy) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setBuddy(buddy);
    return l;
}

// Starts at its minimum, so a fresh counter always holds an accepted value.
QSpinBox* compteur(QWidget* parent, const char* nom, int mini, int maxi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nom));
    s->setRange(mini, maxi);
    s->setValue(mini);
    s->setMaximumWidth(90);
    return s;
}

} // namespace

// ---- Creation ----------------------------------------------------------------------------------

TFormArrivage::TFormArrivage(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), programDir_(settings::programDir()), fournisseur_(kTous) {
    setObjectName(QStringLiteral("FormArrivage"));
    setWindowTitle(QStringLiteral("Arrivage d'article(s)"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Reception);
    // `FormCreate` checks radio buttons and calls handlers that use the controls, so the controls
    // must exist first.
    creeControles();
    FormCreate();
}

TFormArrivage::~TFormArrivage() {
    // Destroyed without being closed: the shared handles are given back all the same.
    FormClose();
}

void TFormArrivage::creeControles() {
    DataSourceEnCours_ = new binding::DataSource(&data_.TableEnCours, this);
    // The lines are shown read-only. The article source keeps auto-edit, so typing a price or note
    // puts the article record into edit; the recommendation is only chosen, never edited here.
    DataSourceEnCours_->setAutoEdit(false);
    DataSourceArticle_ = new binding::DataSource(&data_.TableArticle, this);
    DataSourceRecommandation_ = new binding::DataSource(&data_.TableRecommandation, this);
    DataSourceRecommandation_->setAutoEdit(false);

    // Left: the suppliers that have lines waiting.
    ListBoxFournisseurs_ = new QListWidget(this);
    ListBoxFournisseurs_->setObjectName(QStringLiteral("ListBoxFournisseurs"));
    ListBoxFournisseurs_->setMaximumWidth(200);
    ListBoxFournisseurs_->setMinimumWidth(150);
    PanelFournisseurs_ =
        libelle(this, "PanelFournisseurs", QStringLiteral("Fourni&sseurs"), ListBoxFournisseurs_);
    PanelFournisseurs_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelFournisseurs_->setAlignment(Qt::AlignCenter);
    PanelFournisseurs_->setMinimumHeight(24);

    // Centre: the sent lines.
    ModeleArrivage_ =
        new binding::TableModel(data_.TableEnCours,
                                std::vector<binding::Column>{
                                    {kArticle, {}, true, false},
                                    {QStringLiteral("QteCmd"), QStringLiteral("Qté Cde"), true, false},
                                    {QStringLiteral("QteREcu"), QStringLiteral("Qte reçue"), true, false},
                                    {QStringLiteral("ResteCmd"), QStringLiteral("Reste Cde"), true, true},
                                    {QStringLiteral("DateCmd"), QStringLiteral("Date Cde"), true, false},
                                    {QStringLiteral("DateRecu"), QStringLiteral("Date reçue"), true, false},
                                    {QStringLiteral("Fournisseur"), {}, true, false},
                                },
                                this);
    ModeleArrivage_->setReadOnly(true);
    DBColorGridArrivage_ = new TDBColorGrid(this);
    DBColorGridArrivage_->setObjectName(QStringLiteral("DBColorGridArrivage"));
    DBColorGridArrivage_->setTableModel(ModeleArrivage_);
    // Cells are never edited, and one whole row is selected at a time.
    DBColorGridArrivage_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBColorGridArrivage_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBColorGridArrivage_->setSelectionMode(QAbstractItemView::SingleSelection);
    DBColorGridArrivage_->horizontalHeader()->setStretchLastSection(true);
    DBColorGridArrivage_->verticalHeader()->setDefaultSectionSize(22);
    DBNavigator1_ = new DBNavigator(this);
    DBNavigator1_->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1_->setDataSource(DataSourceEnCours_);
    DBNavigator1_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    // Right: the commands.
    BitBtnVoirImp_ =
        bouton(this, "BitBtnVoirImp", QStringLiteral("&Voir imp"), QStyle::SP_FileDialogContentsView);
    indice(BitBtnVoirImp_, QStringLiteral("Visualiser l'impression"));
    BitBtnEffacer_ = bouton(this, "BitBtnEffacer", QStringLiteral("Effaçer"), QStyle::SP_TrashIcon);
    indice(BitBtnEffacer_, QStringLiteral("Efface l'entrée de cet article"));
    // The text is red only while the button is enabled.
    BitBtnEffacer_->setStyleSheet(QStringLiteral("QPushButton:enabled { color: red; }"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    indice(
        BitBtnOui_,
        QStringLiteral("Validation des nouvelles données|Lance éventuellement l'impression d'étiquette(s)"));
    BitBtnOui_->setMinimumHeight(48);
    for (QPushButton* b : {BitBtnVoirImp_, BitBtnEffacer_, BitBtnAide_, BitBtnFermer_, BitBtnOui_})
        b->setMinimumWidth(110);

    // The strip of the reference search.
    EditRecherche_ = new TEditColor(this);
    EditRecherche_->setObjectName(QStringLiteral("EditRecherche"));
    majuscules(EditRecherche_);
    indice(EditRecherche_, QStringLiteral("Tenir compte de la référence à rentrer en rouge à droite"));
    auto* labelRecherche =
        libelle(this, "LabelRecherche", QStringLiteral("&Recherche référence incrémentale"), EditRecherche_);
    auto* labelTitreReference =
        libelle(this, "LabelTitreReference", QStringLiteral("Référence de l'article"), nullptr);
    LabelReference_ = new QLabel(this);
    LabelReference_->setObjectName(QStringLiteral("LabelReference"));
    LabelReference_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelReference_->setMinimumWidth(220);

    // The entries.
    GroupBoxSaisies_ = new QGroupBox(QStringLiteral("Saisies données"), this);
    GroupBoxSaisies_->setObjectName(QStringLiteral("GroupBoxSaisies"));
    PageControl_ = new QTabWidget(GroupBoxSaisies_);
    PageControl_->setObjectName(QStringLiteral("PageControl"));
    auto* pageEntrees = new QWidget;
    pageEntrees->setObjectName(QStringLiteral("TabEntrees"));
    auto* pageEtiquettes = new QWidget;
    pageEtiquettes->setObjectName(QStringLiteral("TabEtiquettes"));
    PageControl_->addTab(pageEntrees, QStringLiteral("Entrées données"));
    PageControl_->addTab(pageEtiquettes, QStringLiteral("Etiquette(s)"));

    EditQuantite_ = new TEditColor(pageEntrees);
    EditQuantite_->setObjectName(QStringLiteral("EditQuantite"));
    EditQuantite_->setMaxLength(10);
    EditQuantite_->setText(QStringLiteral("1"));
    EditQuantite_->setMaximumWidth(120);
    DBEditPrixAchat_ = new TDBEditColor(pageEntrees);
    DBEditPrixAchat_->setObjectName(QStringLiteral("DBEditPrixAchat"));
    DBEditPrixAchat_->setDataSource(DataSourceArticle_);
    DBEditPrixAchat_->setDataField(QStringLiteral("PRIX_ACHAT"));
    DBEditPrixAchat_->setMaximumWidth(160);
    DBMemoNote_ = new TDBMemoEditColor(pageEntrees);
    DBMemoNote_->setObjectName(QStringLiteral("DBMemoNote"));
    DBMemoNote_->setDataSource(DataSourceArticle_);
    DBMemoNote_->setDataField(QStringLiteral("NOTE"));
    DBMemoNote_->setTabChangesFocus(true);
    DBMemoNote_->setMaximumHeight(110);

    RadioGroupEtiquettes_ = new QGroupBox(QStringLiteral("Choi&x d'impression étiquette(s)"), pageEntrees);
    RadioGroupEtiquettes_->setObjectName(QStringLiteral("RadioGroupEtiquettes"));
    BoutonsEtiquettes_ = new QButtonGroup(this);
    RadioGroupEtiquettes2_ = new QGroupBox(QStringLiteral("Choi&x d'impression"), pageEtiquettes);
    RadioGroupEtiquettes2_->setObjectName(QStringLiteral("RadioGroupEtiquettes2"));
    BoutonsEtiquettes2_ = new QButtonGroup(this);
    // Item i gets id i in both groups; `FormCreate` uses these ids as the values AvecValidation to
    // SansEtiquette, so the three lists must keep this order.
    const QStringList items{QStringLiteral("Avec validation"), QStringLiteral("Dans une liste"),
                            QStringLiteral("Pas d'étiquette")};
    const QStringList noms{QStringLiteral("RadioButtonAvecValidation"),
                           QStringLiteral("RadioButtonDansListe"),
                           QStringLiteral("RadioButtonSansEtiquette")};
    auto* colonne1 = new QVBoxLayout(RadioGroupEtiquettes_);
    auto* colonne2 = new QVBoxLayout(RadioGroupEtiquettes2_);
    // The two tabs carry the same three choices with the same ids; object names in the second
    // group end in "2".
    for (int i = 0; i < 3; ++i) {
        colonne1->addWidget(radio(RadioGroupEtiquettes_, BoutonsEtiquettes_, noms[i], items[i], i));
        colonne2->addWidget(
            radio(RadioGroupEtiquettes2_, BoutonsEtiquettes2_, noms[i] + QStringLiteral("2"), items[i], i));
    }

    auto* entrees = new QGridLayout(pageEntrees);
    entrees->addWidget(
        libelle(pageEntrees, "LabelQuantite", QStringLiteral("&Quantité rentrée:"), EditQuantite_), 0, 0);
    entrees->addWidget(EditQuantite_, 0, 1);
    entrees->addWidget(
        libelle(pageEntrees, "LabelPrixAchat", QStringLiteral("Nouveau &prix d'achat:"), DBEditPrixAchat_), 1,
        0);
    entrees->addWidget(DBEditPrixAchat_, 1, 1);
    entrees->addWidget(libelle(pageEntrees, "LabelNotes", QStringLiteral("&Notes:"), DBMemoNote_), 0, 2,
                       Qt::AlignRight | Qt::AlignTop);
    entrees->addWidget(DBMemoNote_, 0, 3, 3, 1);
    entrees->addWidget(RadioGroupEtiquettes_, 0, 4, 3, 1);
    entrees->setColumnStretch(3, 1);
    entrees->setRowStretch(2, 1);

    // The count is 1 to kMaxEtiquettes. The column and row are the start position on the sheet,
    // which `verifieDepart` checks before printing.
    SpinNbrEtiquettes_ = compteur(pageEtiquettes, "SpinNbrEtiquettes", 1, etiquettes::kMaxEtiquettes);
    SpinHorizontal_ = compteur(pageEtiquettes, "SpinHorizontal", 1, etiquettes::kColonnes);
    SpinVertical_ = compteur(pageEtiquettes, "SpinVertical", 1, etiquettes::kRangs);
    LabelNbrEtiquettes_ = libelle(pageEtiquettes, "LabelNbrEtiquettes", QStringLiteral("N&br d'étiquette(s)"),
                                  SpinNbrEtiquettes_);
    LabelHorizontal_ =
        libelle(pageEtiquettes, "LabelHorizontal", QStringLiteral("Etiquette hori&zontale"), SpinHorizontal_);
    LabelVertical_ =
        libelle(pageEtiquettes, "LabelVertical", QStringLiteral("Etiquette v&erticale"), SpinVertical_);
    DBEditRecommandation_ = new TDBEditColor(pageEtiquettes);
    DBEditRecommandation_->setObjectName(QStringLiteral("DBEditRecommandation"));
    DBEditRecommandation_->setDataSource(DataSourceRecommandation_);
    DBEditRecommandation_->setDataField(QStringLiteral("Recommandation"));
    // The text cannot be typed here; the user only steps through the saved texts with Prior and
    // Next.
    DBEditRecommandation_->setFieldReadOnly(true);
    LabelRecommandation_ = libelle(pageEtiquettes, "LabelRecommandation", QStringLiteral("Re&commandation"),
                                   DBEditRecommandation_);
    DBNavigatorRecommandation_ = new DBNavigator(pageEtiquettes);
    DBNavigatorRecommandation_->setObjectName(QStringLiteral("DBNavigatorRecommandation"));
    DBNavigatorRecommandation_->setDataSource(DataSourceRecommandation_);
    DBNavigatorRecommandation_->setBoutonsVisibles({DBNavigator::Prior, DBNavigator::Next});
    ProgressBar1_ = new QProgressBar(pageEtiquettes);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    // Hidden except while labels are being prepared.
    ProgressBar1_->setVisible(false);

    auto* nombres = new QGridLayout;
    nombres->addWidget(LabelNbrEtiquettes_, 0, 0);
    nombres->addWidget(SpinNbrEtiquettes_, 0, 1);
    nombres->addWidget(LabelHorizontal_, 1, 0);
    nombres->addWidget(SpinHorizontal_, 1, 1);
    nombres->addWidget(LabelVertical_, 2, 0);
    nombres->addWidget(SpinVertical_, 2, 1);
    nombres->setRowStretch(3, 1);
    auto* recommandation = new QGridLayout;
    recommandation->addWidget(LabelRecommandation_, 0, 0, 1, 2);
    recommandation->addWidget(DBEditRecommandation_, 1, 0);
    recommandation->addWidget(DBNavigatorRecommandation_, 1, 1);
    recommandation->addWidget(ProgressBar1_, 2, 0, 1, 2);
    recommandation->setRowStretch(3, 1);
    recommandation->setColumnStretch(0, 1);
    auto* etiquettesPage = new QHBoxLayout(pageEtiquettes);
    etiquettesPage->addWidget(RadioGroupEtiquettes2_);
    etiquettesPage->addSpacing(12);
    etiquettesPage->addLayout(nombres);
    etiquettesPage->addSpacing(12);
    etiquettesPage->addLayout(recommandation, 1);

    auto* saisies = new QVBoxLayout(GroupBoxSaisies_);
    saisies->addWidget(PageControl_);
    // The lines get the room the window is given.
    GroupBoxSaisies_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // Whole window.
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(PanelFournisseurs_);
    gauche->addWidget(ListBoxFournisseurs_);
    auto* centre = new QVBoxLayout;
    centre->addWidget(DBColorGridArrivage_);
    centre->addWidget(DBNavigator1_, 0, Qt::AlignLeft);
    auto* droite = new QVBoxLayout;
    droite->addWidget(BitBtnVoirImp_);
    droite->addWidget(BitBtnEffacer_);
    droite->addWidget(BitBtnAide_);
    droite->addWidget(BitBtnFermer_);
    droite->addStretch();
    droite->addWidget(BitBtnOui_);
    auto* haut = new QHBoxLayout;
    haut->addLayout(gauche);
    haut->addLayout(centre, 1);
    haut->addLayout(droite);
    auto* bande = new QHBoxLayout;
    bande->addWidget(labelRecherche);
    bande->addWidget(EditRecherche_, 1);
    bande->addSpacing(24);
    bande->addWidget(labelTitreReference);
    bande->addWidget(LabelReference_, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(haut, 1);
    principal->addLayout(bande);
    principal->addWidget(GroupBoxSaisies_);

    // Tab moves from the grid through quantity, price and note to "Oui".
    setTabOrder(DBColorGridArrivage_, EditQuantite_);
    setTabOrder(EditQuantite_, DBEditPrixAchat_);
    setTabOrder(DBEditPrixAchat_, DBMemoNote_);
    setTabOrder(DBMemoNote_, BitBtnOui_);

    // `remplissage_` is true while the code fills or selects in the list itself; without it those
    // row changes would run the click handler and refilter the view.
    connect(ListBoxFournisseurs_, &QListWidget::currentRowChanged, this, [this] {
        if (!remplissage_) ListBoxFournisseursClick();
    });
    connect(DBColorGridArrivage_, &QAbstractItemView::clicked, this,
            &TFormArrivage::DBColorGridArrivageCellClick);
    // The filter treats a key release on the grid like a click, so moving with the arrows updates
    // the quantity and reference.
    DBColorGridArrivage_->installEventFilter(this);
    connect(DBNavigator1_, &DBNavigator::clicked, this, &TFormArrivage::DBNavigator1Click);
    // The filter reacts to focus-in and key releases of the search field.
    EditRecherche_->installEventFilter(this);
    connect(EditRecherche_, &QLineEdit::textChanged, this, &TFormArrivage::EditRechercheChange);
    connect(EditRecherche_, &QLineEdit::returnPressed, this, &TFormArrivage::EditRechercheValide);
    // Leaving the quantity field runs its check (see `eventFilter`).
    EditQuantite_->installEventFilter(this);
    connect(EditQuantite_, &QLineEdit::textChanged, this, &TFormArrivage::EditQuantiteChange);
    connect(BoutonsEtiquettes_, &QButtonGroup::idClicked, this, &TFormArrivage::RadioGroupEtiquettesClick);
    connect(BoutonsEtiquettes2_, &QButtonGroup::idClicked, this, &TFormArrivage::RadioGroupEtiquettes2Click);
    // Arrow keys in the recommendation edit step through the texts.
    DBEditRecommandation_->installEventFilter(this);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormArrivage::BitBtnOuiClick);
    connect(BitBtnEffacer_, &QPushButton::clicked, this, &TFormArrivage::BitBtnEffacerClick);
    connect(BitBtnVoirImp_, &QPushButton::clicked, this, &TFormArrivage::BitBtnVoirImpClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormArrivage::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormArrivage::BitBtnFermerClick);
}

void TFormArrivage::FormCreate() {
    PageControl_->setCurrentIndex(0);
    // The last label choice comes from the program folder; a missing or out-of-range value gives
    // AvecValidation.
    int choix = settings::lire(programDir_, settings::opt::valeurCocheEtiq);
    if (choix < AvecValidation || choix > SansEtiquette) choix = AvecValidation;
    // `setChecked` does not emit `idClicked`, so the handler is called directly to mirror the
    // choice to the second tab and show its fields.
    BoutonsEtiquettes_->button(choix)->setChecked(true);
    RadioGroupEtiquettesClick(choix);
    // Rights come after the saved choice so that refused printing overrides it; `majBoutons` needs
    // both rights flags, so it runs last.
    appliqueDroits();
    majBoutons();
}

void TFormArrivage::appliqueDroits() {
    const users::Droits& droits = shell::etat().droits;
    // Rights are read once per window; a change of user while the window is open is not seen.
    modifRefusee_ = droits.refuse(users::Droit::AdModif);
    impressionRefusee_ = droits.refuse(users::Droit::AdImpression);
    if (impressionRefusee_) {
        // A choice forced by the rights; `FormClose` does not save it.
        BoutonsEtiquettes_->button(SansEtiquette)->setChecked(true);
        RadioGroupEtiquettesClick(SansEtiquette);
        RadioGroupEtiquettes_->setEnabled(false);
        RadioGroupEtiquettes2_->setEnabled(false);
    }
}

// ---- Shared handles ----------------------------------------------------------------------------

void TFormArrivage::FormActivate() {
    Table& c = data_.TableEnCours;
    try {
        // An open or refresh failure only shows the message; the rest of activation still runs.
        c.openShared();
        // Another workstation may have received or sent lines meanwhile.
        c.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    data_.LienArticleCommande();
    // The saved value is taken only when the view was not already active. `retablitVue`
    // reactivates an active window, and without this guard the saved value would be overwritten
    // with true.
    if (!actifVue_) calculsAvant_ = c.autoCalcFields;
    c.autoCalcFields = true;
    actifVue_ = true;
    // Every activation starts on all suppliers, whatever was chosen before.
    fournisseur_ = kTous;
    data_.FournisseurChoisi = fournisseur_;
    vueFournisseur(kTous);
    // A remembered line that was closed meanwhile, or whose bookmark throws, is forgotten; the
    // grid then stays where the new view put it.
    if (position_) {
        try {
            if (c.bookmarkValid(*position_))
                c.gotoBookmark(*position_);
            else
                position_.reset();
        } catch (const StoreError&) {
            position_.reset();
        }
    }
    // The supplier list is rebuilt because lines may have been received elsewhere. Selecting with
    // `remplissage_` set runs no click handler.
    remplitFournisseurs();
    selectionneFournisseur(kTous);
    majBoutons();
    majLigne();
}

void TFormArrivage::FormDeactivate() {
    Table& c = data_.TableEnCours;
    try {
        // The line the user was on: the next activation comes back to it.
        if (c.isOpen() && !c.isEmpty()) position_ = c.bookmark();
    } catch (const StoreError&) {
    }
    // The program state keeps the article current when the window loses focus.
    shell::etat().dernierArticle = data_.CodeCourant();
    // The flag is restored only if this window set it, and only once, because `actifVue_` goes
    // false here.
    if (actifVue_) c.autoCalcFields = calculsAvant_;
    actifVue_ = false;
}

void TFormArrivage::retablitVue() {
    // An inactive window will run `FormActivate` anyway when it next gets focus.
    if (!estActive()) return;
    try {
        // Back on the line the user was on, whatever the dialog did with the order table.
        Table& c = data_.TableEnCours;
        // No deactivation took place, so the line is remembered here; otherwise `FormActivate`
        // would reset the view and lose it.
        if (c.isOpen() && !c.isEmpty()) position_ = c.bookmark();
    } catch (const StoreError&) {
    }
    FormActivate();
}

void TFormArrivage::closeEvent(QCloseEvent* e) {
    // The handles are given back before the close goes on; `ferme_` stops the destructor from
    // doing it again.
    FormClose();
    e->accept();
    shell::FenetreFille::closeEvent(e);
}

void TFormArrivage::FormClose() {
    if (ferme_) return;
    ferme_ = true;
    // A reopened window starts with no remembered line.
    position_.reset();
    // The pending changes of the article (a price or a note typed) go with the window.
    data_.TableArticle.cancelQuietly();
    // Unposted changes to the history and label list are dropped quietly, like the article's.
    data_.TableHistorique.cancelQuietly();
    data_.TableListEtiq.cancelQuietly();
    data_.SupprimeLienArticleCommande();
    // The order filter is set across the whole supplier range before the handles are given back.
    data_.FiltreCommandes(TDataModuleBramVale::kPremierFournisseur, TDataModuleBramVale::kDernierFournisseur,
                          QStringLiteral("Rien"));
    if (actifVue_) data_.TableEnCours.autoCalcFields = calculsAvant_;
    actifVue_ = false;
    // The main window offers the reception while sent lines await it.
    data_.Arrivage = data_.CommandesEnEtat(QStringLiteral("NON"));
    shell::etat().arrivage = data_.Arrivage;
    // The supplier list built by `remplitFournisseurs` is released, and the chosen supplier is
    // cleared with it.
    data_.LibereListeFournisseurs();
    data_.FournisseurChoisi.clear();
    // A choice the rights forced is not the user's to keep.
    if (!impressionRefusee_) settings::ecrire(programDir_, settings::opt::valeurCocheEtiq, choixEtiquettes());
}

// ---- View --------------------------------------------------------------------------------------

void TFormArrivage::vueFournisseur(const QString& fournisseur) {
    // `VueArrivages` also sets `data_.Arrivage`; the program state copies it after every view
    // change.
    data_.VueArrivages(fournisseur);
    shell::etat().arrivage = data_.Arrivage;
}

void TFormArrivage::remplitFournisseurs() {
    data_.ConstruitListeFournisseurs();
    // Clearing the list changes its current row, which would otherwise run the click handler.
    remplissage_ = true;
    ListBoxFournisseurs_->clear();
    ListBoxFournisseurs_->addItems(data_.ListeFournisseurs);
    remplissage_ = false;
}

void TFormArrivage::selectionneFournisseur(const QString& fournisseur) {
    remplissage_ = true;
    // Exact text match. If the supplier is no longer listed (its lines were all received), the
    // first row is selected; an empty list selects nothing.
    const auto trouves = ListBoxFournisseurs_->findItems(fournisseur, Qt::MatchExactly);
    if (!trouves.isEmpty())
        ListBoxFournisseurs_->setCurrentItem(trouves.first());
    else if (ListBoxFournisseurs_->count() > 0)
        ListBoxFournisseurs_->setCurrentRow(0);
    remplissage_ = false;
}

void TFormArrivage::majBoutons() {
    // Each button depends on there being lines in the current view; "Voir imp" and "Effaçer" also
    // need the right, but "Oui" does not.
    const bool lignes = !data_.VueCommandesVide();
    BitBtnVoirImp_->setEnabled(lignes && !impressionRefusee_);
    BitBtnEffacer_->setEnabled(lignes && !modifRefusee_);
    BitBtnOui_->setEnabled(lignes);
    // Without a line there is no article to give a price or a note to.
    DBEditPrixAchat_->setEnabled(lignes);
    DBMemoNote_->setEnabled(lignes);
}

QString TFormArrivage::referenceCourante() {
    try {
        Table& a = data_.TableArticle;
        // Empty when there is no line or no article record, or when the article record is not the
        // one the line orders, for example while the link is removed.
        if (data_.VueCommandesVide() || !a.isOpen() || a.isEmpty()) return {};
        // The article the line orders, and no other.
        if (a.field(QStringLiteral("CODE_ARTICLE")).asString() !=
            data_.TableEnCours.field(kArticle).asString())
            return {};
        return a.field(QStringLiteral("REFERENCE")).asString();
    } catch (const StoreError&) {
        return {};
    }
}

void TFormArrivage::majQuantite() {
    if (data_.VueCommandesVide()) {
        EditQuantite_->setText(QStringLiteral("1"));
        return;
    }
    // Worked out again: the line may have changed without a move (a reception kept it).
    data_.TableEnCoursAfterScroll(data_.TableEnCours);
    EditQuantite_->setText(data_.ResteCmdTexte);
}

void TFormArrivage::majLigne() {
    majQuantite();
    LabelReference_->setText(referenceCourante());
}

// ---- Supplier list and grid ----------------------------------------------------------------------

void TFormArrivage::ListBoxFournisseursClick() {
    LabelReference_->clear();
    {
        // Blocked so that clearing the search does not run `EditRechercheChange` and relink; the
        // braces end the block right after.
        const QSignalBlocker bloque(EditRecherche_);
        EditRecherche_->clear();
    }
    const QListWidgetItem* item = ListBoxFournisseurs_->currentItem();
    // No current item (an empty list) means every supplier.
    fournisseur_ = item ? item->text() : kTous;
    data_.FournisseurChoisi = fournisseur_;
    vueFournisseur(fournisseur_);
    majBoutons();
    majLigne();
}

void TFormArrivage::DBColorGridArrivageCellClick() {
    majLigne();
    // "Oui" follows only whether the view has lines, so a click re-enables it after a failed
    // search.
    BitBtnOui_->setEnabled(!data_.VueCommandesVide());
}

void TFormArrivage::DBNavigator1Click(DBNavigator::Bouton) {
    majLigne();
    BitBtnOui_->setEnabled(!data_.VueCommandesVide());
}

// ---- Reference search ------------------------------------------------------------------------------

void TFormArrivage::EditRechercheEnter() {
    // Entering the search field restores the article-to-order link.
    data_.LienArticleCommande();
}

void TFormArrivage::EditRechercheChange(const QString& texte) {
    // Emptying the search restores the link, just as entering the field does.
    if (texte.isEmpty()) data_.LienArticleCommande();
}

void TFormArrivage::EditRechercheKeyUp(int touche, const QString& texteTouche) {
    // Enter is the scanner's end of code, handled as it is pressed; the keys that type nothing
    // search nothing.
    if (touche == Qt::Key_Return || touche == Qt::Key_Enter) return;
    // Keys that type nothing (Shift, arrows, function keys) are ignored, except Backspace and
    // Delete, which change the text.
    if (touche != Qt::Key_Backspace && touche != Qt::Key_Delete && texteTouche.isEmpty()) return;
    LabelReference_->clear();
    // Switching the view to all suppliers only when needed avoids rebuilding it on every key.
    if (fournisseur_ != kTous) {
        // The search looks through the lines of every supplier.
        fournisseur_ = kTous;
        data_.FournisseurChoisi = fournisseur_;
        vueFournisseur(kTous);
    }
    selectionneFournisseur(kTous);
    // Backspace only restores the link and runs no search; the next typed key searches again.
    if (touche == Qt::Key_Backspace) {
        data_.LienArticleCommande();
        return;
    }
    const QString texte = EditRecherche_->text();
    if (texte.isEmpty()) {
        majBoutons();
        majLigne();
        return;
    }
    // While the user types, only the reference is searched; the exact code is tried only on Enter.
    chercheReference(texte, false);
}

void TFormArrivage::EditRechercheValide() {
    const QString texte = EditRecherche_->text().trimmed();
    // An Enter with nothing typed (or only spaces) searches nothing.
    if (texte.isEmpty()) return;
    if (fournisseur_ != kTous) {
        fournisseur_ = kTous;
        data_.FournisseurChoisi = fournisseur_;
        vueFournisseur(kTous);
    }
    selectionneFournisseur(kTous);
    chercheReference(texte, true);
    // The next code scanned replaces this one.
    EditRecherche_->selectAll();
}

void TFormArrivage::chercheReference(const QString& texte, bool codeExact) {
    Table& c = data_.TableEnCours;
    bool trouve = false;
    try {
        if (!data_.VueCommandesVide()) {
            // A label's barcode holds the article code; a code typed by hand may differ in case.
            if (codeExact) trouve = c.locate(kArticle, {texte}, {true, false});
            if (!trouve) {
                // An empty code means the reference matched no article.
                const QString code = data_.CodeDepuisReference(texte);
                if (!code.isEmpty()) trouve = c.locate(kArticle, {code});
            }
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
        trouve = false;
    }
    try {
        // The table that a reference lookup may use is closed after every search, found or not; a
        // failure to close is ignored.
        data_.TableRechercheArticle.close();
    } catch (const StoreError&) {
    }
    // On success the reference and remaining quantity are shown. On failure `kAbsente` is shown
    // and "Oui" stays off until a grid click or navigator move.
    if (trouve) {
        LabelReference_->setText(referenceCourante());
        BitBtnOui_->setEnabled(true);
        majQuantite();
    } else {
        BitBtnOui_->setEnabled(false);
        LabelReference_->setText(kAbsente);
    }
}

// ---- Quantity and labels ---------------------------------------------------------------------------

void TFormArrivage::EditQuantiteChange(const QString& texte) {
    // Text that does not parse, or is infinite or NaN, leaves the label count as it is;
    // `EditQuantiteExit` reports it.
    const std::optional<double> q = numberformat::parseTyped(texte.trimmed());
    if (!q || !std::isfinite(*q)) return;
    // The labels follow the quantity, within what one request may ask for.
    const double borne = std::clamp(*q, 1.0, static_cast<double>(etiquettes::kMaxEtiquettes));
    SpinNbrEtiquettes_->setValue(static_cast<int>(std::lround(borne)));
}

void TFormArrivage::EditQuantiteExit() {
    const QString texte = EditQuantite_->text();
    const std::optional<double> q = numberformat::parseTyped(texte.trimmed());
    // Only text that does not parse is reported; the value's sign is checked later by "Oui".
    if (q && std::isfinite(*q)) return;
    MessageErreur(QStringLiteral("\" ") + texte +
                  QStringLiteral(" \" n'est pas une valeur correcte, Refaites votre saisie"));
    // The quantity goes back to 1, with the cursor after the digit.
    EditQuantite_->setText(QStringLiteral("1"));
    EditQuantite_->setCursorPosition(1);
}

int TFormArrivage::choixEtiquettes() const {
    const int choix = BoutonsEtiquettes_->checkedId();
    // With no button checked (id -1), the choice is AvecValidation.
    return choix < 0 ? AvecValidation : choix;
}

void TFormArrivage::RadioGroupEtiquettesClick(int choix) {
    // `setChecked` emits no `idClicked`, so mirroring the choice to the other group cannot loop
    // back here.
    if (QAbstractButton* b = BoutonsEtiquettes2_->button(choix)) b->setChecked(true);
    montreChoixEtiquettes(choix);
}

void TFormArrivage::RadioGroupEtiquettes2Click(int choix) {
    if (QAbstractButton* b = BoutonsEtiquettes_->button(choix)) b->setChecked(true);
    montreChoixEtiquettes(choix);
}

void TFormArrivage::montreChoixEtiquettes(int choix) {
    // AvecValidation shows the count, the recommendation and the start position; DansListe shows
    // the count and the recommendation only; SansEtiquette hides all of them.
    const bool nombre = choix == AvecValidation || choix == DansListe;
    const bool depart = choix == AvecValidation;
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelRecommandation_, DBEditRecommandation_,
                                         DBNavigatorRecommandation_, LabelNbrEtiquettes_, SpinNbrEtiquettes_})
        w->setVisible(nombre);
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelHorizontal_, SpinHorizontal_, LabelVertical_, SpinVertical_})
        w->setVisible(depart);
}

QString TFormArrivage::recommandationCourante() {
    try {
        Table& r = data_.TableRecommandation;
        // A closed or empty table, or a store error, gives no recommendation.
        if (!r.isOpen() || r.isEmpty()) return {};
        return r.field(QStringLiteral("Recommandation")).asString();
    } catch (const StoreError&) {
        return {};
    }
}

// ---- Validation --------------------------------------------------------------------------------

void TFormArrivage::annuleSaisieArticle() {
    Table& a = data_.TableArticle;
    try {
        // Cancels only a record in edit, which undoes the price and note typed for this reception.
        if (a.isEditing()) a.cancel();
    } catch (const StoreError&) {
        MessageErreur(QStringLiteral("Problème en réinitialisant les anciennes valeurs (ligne 402)"));
    }
}

void TFormArrivage::finValidation() {
    // Focus goes back to the grid so the next line can be chosen with the keys.
    DBColorGridArrivage_->setFocus();
}

void TFormArrivage::BitBtnOuiClick() {
    // Its enabled state carries the conditions that `majBoutons`, the searches and
    // `apresMouvement` set.
    if (!BitBtnOui_->isEnabled()) return;
    // A quantity of nothing or less would take goods out of stock under an entry.
    const std::optional<double> q = numberformat::parseTyped(EditQuantite_->text().trimmed());
    if (!q || !std::isfinite(*q) || *q <= 0) {
        MessageErreur(QStringLiteral("Saisie de la quantité incorrect"));
        return;
    }
    const int choix = choixEtiquettes();
    QString texteChoix;
    switch (choix) {
    case AvecValidation:
        texteChoix = QStringLiteral("AVEC impression d'étiquette(s).");
        break;
    case DansListe:
        texteChoix = QStringLiteral("Etiquette(s) mémorisée(s) dans une liste.");
        break;
    case SansEtiquette:
        texteChoix = QStringLiteral("SANS impression d'étiquette(s).");
        break;
    default:
        texteChoix = QStringLiteral("Probléme choix d'étiquette.");
        break;
    }
    // The price and the note typed go into the record before the question.
    DataSourceArticle_->updateRecord();
    // Cancel also undoes the price and note just stored in the record.
    if (!DemandeOuiAnnuler(QStringLiteral("Confirmer pour enregistrer la rentrée de l'article.\n\n") +
                           texteChoix)) {
        annuleSaisieArticle();
        finValidation();
        return;
    }
    // Read after the confirmation, while the label fields still hold what the user set.
    const int nombre = SpinNbrEtiquettes_->value();
    const int colonne = SpinHorizontal_->value();
    const int rang = SpinVertical_->value();
    // A label request that cannot be met stops the reception before anything is written.
    std::optional<QString> refus;
    // The start position matters only for printing now, while the count matters for printing and
    // for the list alike; each check returns the refusal message, or nothing when the request is
    // accepted.
    if (choix == AvecValidation) refus = etiquettes::verifieDepart(colonne, rang);
    if (!refus && (choix == AvecValidation || choix == DansListe)) refus = etiquettes::verifieNombre(nombre);
    if (refus) {
        MessageErreur(*refus);
        finValidation();
        return;
    }

    {
        // The busy state ends with this block, so the frame is enabled again before focus returns
        // to the grid.
        Occupe occupe;
        Table& c = data_.TableEnCours;
        std::optional<Table::Bookmark> ligne;
        try {
            // The line is remembered before the movement so that `apresMouvement` can come back to
            // it if it still waits.
            if (!c.isEmpty()) ligne = c.bookmark();
        } catch (const StoreError&) {
        }
        // The code and recommendation are taken before the movement, which may close the line and
        // so lose the article it links to.
        const QString code = data_.CodeCourant();
        const QString recommandation = recommandationCourante();
        // Whether the labels go to the list is passed as a flag, along with the count and
        // recommendation; only `ArrivageEchoue` counts as failure.
        const auto resultat = data_.MouvementArrivage(*q, choix == DansListe, nombre, recommandation);
        if (resultat != TDataModuleBramVale::ArrivageEchoue) {
            BitBtnOui_->setEnabled(false);
            // Printed once the reception has landed, whatever becomes of its line.
            if (choix == AvecValidation) imprimeEtiquettes(code, nombre, colonne, rang, recommandation);
        }
        // Runs on failure too, so the view and buttons show what the store holds now.
        apresMouvement(ligne);
    }
    finValidation();
}

void TFormArrivage::imprimeEtiquettes(const QString& code, int nombre, int colonne, int rang,
                                      const QString& recommandation) {
    // Marks printing as busy for the length of this call.
    shell::ImpressionOccupee occupee;
    // The article received, which a closed line no longer shows.
    data_.SupprimeLienArticleCommande();
    bool place = false;
    try {
        // If the article cannot be found, nothing is printed, but the link is still restored
        // below.
        place = data_.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {code});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    if (place) {
        // The bar's range is five times the label count (20 for 4 labels), and the callback moves
        // it as pages are prepared.
        ProgressBar1_->setRange(0, 5 * nombre);
        ProgressBar1_->setValue(0);
        ProgressBar1_->setVisible(true);
        pagesEtiquettes_ = etiquettes::ImprimeEtiquettesArrivage(
            data_, colonne, rang, nombre, recommandation, [this](int k) { ProgressBar1_->setValue(k); });
        ProgressBar1_->setVisible(false);
        // Pages are sent to the printer only when some were produced.
        if (!pagesEtiquettes_.pages.empty())
            etiquettes::imprime(pagesEtiquettes_, this, data_.dossierDonnees());
    }
    data_.LienArticleCommande();
}

void TFormArrivage::apresMouvement(std::optional<Table::Bookmark> ligne) {
    Table& c = data_.TableEnCours;
    try {
        // A line another workstation closed meanwhile leaves the view too.
        c.refresh();
    } catch (const StoreError&) {
    }
    // When the view is empty or shows all suppliers, the list is rebuilt. For example, the last
    // line of supplier X received leaves X's view empty, so the view goes back to all suppliers
    // and X leaves the list.
    if (data_.VueCommandesVide() || fournisseur_ == kTous) {
        // A supplier whose lines are all received leaves the list.
        fournisseur_ = kTous;
        data_.FournisseurChoisi = fournisseur_;
        vueFournisseur(kTous);
        remplitFournisseurs();
        selectionneFournisseur(kTous);
    } else {
        vueFournisseur(fournisseur_);
    }
    // Back on the line received when it is still waiting.
    revientSur(ligne);
    // After the rebuild, `data_.Arrivage` tells whether any line still waits, and "Oui" follows
    // it.
    BitBtnOui_->setEnabled(data_.Arrivage);
}

void TFormArrivage::revientSur(std::optional<Table::Bookmark> ligne) {
    Table& c = data_.TableEnCours;
    try {
        // A line that no longer waits has an invalid bookmark, and the grid stays where the view
        // put it.
        if (ligne && c.bookmarkValid(*ligne)) c.gotoBookmark(*ligne);
    } catch (const StoreError&) {
    }
    majBoutons();
    majLigne();
}

// ---- Deleting and previewing -----------------------------------------------------------------------

void TFormArrivage::BitBtnEffacerClick() {
    if (!BitBtnEffacer_->isEnabled()) return;
    if (!AvertitOuiAnnuler(QStringLiteral("Voulez-vous réellement SUPPRIMER l'article en attente?\n\n"
                                          "La quantité de cet article dans le stock, ne sera pas modifiée.")))
        return;
    Table& c = data_.TableEnCours;
    try {
        // The unit of work locks the order table for the refresh and delete, and commits both
        // together.
        store::UnitOfWork unite;
        unite.lock(c);
        // The line as the file holds it now: one closed elsewhere is not deleted twice.
        c.refreshRecord();
        c.deleteRecord();
        unite.commit();
    } catch (const StoreError&) {
        // A failed delete leaves the record as it was and only reports the problem.
        c.cancelQuietly();
        MessageErreur(QStringLiteral("Problème pour effacer l'article en attente."));
    }
    // The deleted line has no bookmark to return to.
    apresMouvement(std::nullopt);
}

void TFormArrivage::BitBtnVoirImpClick() {
    if (impressionRefusee_ || !BitBtnVoirImp_->isEnabled()) return;
    report::Etat* etat = report::etatProgramme();
    // With no report engine, nothing happens.
    if (!etat) return;
    shell::ImpressionOccupee occupee;
    Table& c = data_.TableEnCours;
    std::optional<Table::Bookmark> ligne;
    try {
        if (!c.isEmpty()) ligne = c.bookmark();
        Table& f = data_.TableFournisseur;
        // The supplier table is positioned on the chosen supplier (nearest match), or on the first
        // one for all suppliers, for the report's heading.
        f.openShared();
        if (fournisseur_.isEmpty() || fournisseur_ == kTous)
            f.first();
        else
            f.findNearest({fournisseur_});
    } catch (const StoreError&) {
        // The supplier heading stays empty.
    }
    // The preview appears only if the model loads; the view and line are restored either way.
    if (etat->charge(kModele)) report::voir(*etat, this);
    // The report walked the lines: back to the view of sent lines and to the line.
    vueFournisseur(fournisseur_);
    revientSur(ligne);
}

void TFormArrivage::BitBtnAideClick() {
    aide();
}

void TFormArrivage::BitBtnFermerClick() {
    close();
}

// ---- Events --------------------------------------------------------------------------------------

bool TFormArrivage::eventFilter(QObject* objet, QEvent* e) {
    if (objet == DBColorGridArrivage_ && e->type() == QEvent::KeyRelease) {
        // Key releases on the grid, such as arrow moves, update the line just as a click does.
        DBColorGridArrivageCellClick();
    } else if (objet == EditRecherche_) {
        if (e->type() == QEvent::FocusIn) {
            EditRechercheEnter();
        } else if (e->type() == QEvent::KeyRelease) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Auto-repeat releases are skipped, so a held key searches once instead of on every
            // repeat.
            if (!k->isAutoRepeat()) EditRechercheKeyUp(k->key(), k->text());
        }
    } else if (objet == EditQuantite_ && e->type() == QEvent::FocusOut) {
        const auto raison = static_cast<QFocusEvent*>(e)->reason();
        // Another window or a pop-up taking the focus is no leaving of the field; "Oui" checks
        // the quantity itself, so that a refused text never becomes a reception of 1.
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason &&
            QApplication::focusWidget() != BitBtnOui_)
            EditQuantiteExit();
    } else if (objet == DBEditRecommandation_ && e->type() == QEvent::KeyPress) {
        // Up and Right go to the next text, Down and Left to the previous one. These keys are
        // consumed so that they do not move the cursor in the edit.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            DBNavigatorRecommandation_->clique(DBNavigator::Next);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Left:
            DBNavigatorRecommandation_->clique(DBNavigator::Prior);
            return true;
        default:
            break;
        }
    }
    // Every other event, and every event handled above without being consumed, goes on to the base
    // class.
    return shell::FenetreFille::eventFilter(objet, e);
}
