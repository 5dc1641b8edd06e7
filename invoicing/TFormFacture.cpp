/*
 * Runs the invoice window: the chosen client's read-only record with a navigator, that client's
 * invoices in an editable grid, the invoice's note and mention, its lines in a read-only grid, the
 * totals and a bar of commands. The window has a browse mode and a line-edit mode (modeEdition_):
 * entreModeEdition posts pending invoice typing, unlinks the article table for the article dialog
 * and locks navigation, and quitteModeEdition undoes this and recomputes. rafraichit turns the
 * data module's totals into text for both the labels and the data module's report fields, with the
 * transcoded invoice number. The user's rights, read once at creation, hide prices, freeze the
 * invoices or block printing. ferme_ is set once on close and makes every later handler return at
 * once; the destructor cancels pending typing if no close ran.
 */
#include "invoicing/TFormFacture.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBEditColor.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/settings/BramvaleOptions.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/UnitOfWork.h"
#include "core/types/NumberFormat.h"
#include "invoicing/TFormChercheClient.h"
#include "invoicing/TFormChercheFacture.h"
#include "invoicing/TFormChoixArticles.h"
#include "invoicing/TFormFactureModeles.h"
#include "rules/Facturation.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/ProgramFolder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// Field name of the invoice number, read by rafraichit and shown as the first column of the
// invoice grid.
const QString kNumFacture = QStringLiteral("NumFacture");
// Filter put on the shared invoice table while "Impayées" is checked; closeEvent removes it again
// so other users of the table see every invoice.
const QString kFiltreImpayees = QStringLiteral("ModePayement='Impayées'");
const QString kNumeroExistant = QStringLiteral("Le numéro de facture existe déja.");
const QString kNumeroNonValable = QStringLiteral("Le numéro de facture n'est pas valable");
const QString kTranscodageEchoue =
    QStringLiteral("le transcodage du numéro de facture à échoué, la valeur est mise à zéro");
const QString kDernierNumeroInconnu =
    QStringLiteral("Après ce message Bramvale vous proposera de rentrer votre dernier numéro de facture\n"
                   "afin d'avoir des numéros qui se suivent.\n"
                   "Pour information:\n"
                   " ce numéro est mémorisé dans le fichier\n"
                   "\"bramvale.opt\" qui est un fichier \"ini\" à la section [DernierNumFacture] et la clef\n"
                   "Numero= , il suffit d'y inscrire une valeur juste après le signe égal.");

// A read-only field of the client's record under its caption.
TDBEditColor* champClient(QWidget* parent, binding::DataSource* source, const char* nom,
                          const QString& champ) {
    // Both the field binding and the widget are read-only, and the field takes focus only by a
    // click, so Tab never stops on the client's details.
    auto* e = new TDBEditColor(parent);
    e->setObjectName(QString::fromLatin1(nom));
    e->setDataSource(source);
    e->setDataField(champ);
    e->setFieldReadOnly(true);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QLabel* titre(const QString& texte, QWidget* parent, const char* nom) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

// An amount of the totals panel: right-aligned, bold, framed and at least 110 pixels wide so the
// four amounts line up; rafraichit fills its text.
QLabel* montant(QWidget* parent, const char* nom) {
    auto* l = titre(QString(), parent, nom);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    QFont gras = l->font();
    gras.setBold(true);
    l->setFont(gras);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

} // namespace

// ---- Creation ------------------------------------------------------------------------------------

TFormFacture::TFormFacture(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees), programDir_(settings::programDir()) {
    setObjectName(QStringLiteral("FormFacture"));
    setWindowTitle(QStringLiteral("Facture"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::Factures);
    // Called last, once data_ and programDir_ are set, because it reads the rights and builds
    // every control the handlers use.
    FormCreate();
}

TFormFacture::~TFormFacture() {
    // No closeEvent ran: anything typed and not posted in the lines or invoices is cancelled so it
    // does not stay pending in the shared tables.
    if (!ferme_) {
        data_.TableDetFactures.cancelQuietly();
        data_.TableFactures.cancelQuietly();
    }
    data_.FenetreFactureOuverte = false;
}

QString TFormFacture::transcode(qint64 numFacture, const users::NumerotationFacture& n) {
    // Prefix, then the number shifted by valeurPlus, then suffix; for example prefix "F-",
    // valeurPlus 1000, an empty suffix and number 42 give "F-1042".
    return n.prefixe + QString::number(numFacture + n.valeurPlus) + n.suffixe;
}

void TFormFacture::FormCreate() {
    const users::Droits& droits = shell::etat().droits;
    // The three rights are read once and kept for the window's life; each command handler tests
    // these flags again even though its button is already disabled.
    prixRefuse_ = droits.refuse(users::Droit::AdPrix);
    modifRefusee_ = droits.refuse(users::Droit::AdModif);
    impressionRefusee_ = droits.refuse(users::Droit::AdImpression);
    // The report variables of invoices are given while the window exists.
    data_.FenetreFactureOuverte = true;
    creeControles();
    // Clients by name, as the window and its searches show them.
    try {
        Table& c = data_.TableClients;
        // Only switched when the table is open and on another index; the name is compared without
        // case, so "IDXNOM" counts as already set.
        if (c.isOpen() && c.indexName().compare(QStringLiteral("idxNom"), Qt::CaseInsensitive) != 0)
            c.setIndexName(QStringLiteral("idxNom"));
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    // A user refused the prices sees no total and no amount.
    PanelTotaux_->setVisible(!prixRefuse_);
    // The price and amount columns of the lines are masked as well as the totals panel.
    if (prixRefuse_) ModeleDetail_->setPrixMasques({QStringLiteral("PrixHT"), QStringLiteral("MontantHT")});
    // Refused changes: the invoices are shown, never changed.
    if (modifRefusee_) {
        ModeleFactures_->setReadOnly(true);
        DBMemoEditColorNote_->setFieldReadOnly(true);
        DBEditColorMention_->setFieldReadOnly(true);
    }
    // The line buttons start off; boutonsHorsEdition then sets the browse-mode buttons from what
    // the tables hold.
    BitBtnAjouter_->setEnabled(false);
    BitBtnSupprime_->setEnabled(false);
    BitBtnAbandon_->setEnabled(false);
    boutonsHorsEdition();
    // Puts the current VAT caption on the detail grid's column and the totals panel.
    titreTva();
}

void TFormFacture::creeControles() {
    resize(1180, 760);
    DataSourceClients_ = new binding::DataSource(&data_.TableClients, this);
    DataSourceClients_->setObjectName(QStringLiteral("DataSourceClients"));
    DataSourceClients_->setAutoEdit(false);
    DataSourceFactures_ = new binding::DataSource(&data_.TableFactures, this);
    DataSourceFactures_->setObjectName(QStringLiteral("DataSourceFactures"));

    // --- The client ---
    GroupBoxClients_ = new QGroupBox(QStringLiteral("Client"), this);
    GroupBoxClients_->setObjectName(QStringLiteral("GroupBoxClients"));
    DBEditColorClient_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorClient", QStringLiteral("NOM"));
    {
        QFont gras = DBEditColorClient_->font();
        gras.setBold(true);
        DBEditColorClient_->setFont(gras);
    }
    DBEditColorAdresse1_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorAdresse1", QStringLiteral("ADRESSE"));
    DBEditColorAdresse2_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorAdresse2", QStringLiteral("ADRESSE2"));
    DBEditColorCP_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorCP", QStringLiteral("CODEPOSTAL"));
    DBEditColorVille_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorVille", QStringLiteral("VILLE"));
    DBEditColorPays_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorPays", QStringLiteral("PAYS"));
    DBEditColorCode_ =
        champClient(GroupBoxClients_, DataSourceClients_, "DBEditColorCode", QStringLiteral("CODE"));
    DBNavigatorClients_ = new DBNavigator(GroupBoxClients_);
    DBNavigatorClients_->setObjectName(QStringLiteral("DBNavigatorClients"));
    DBNavigatorClients_->setDataSource(DataSourceClients_);
    DBNavigatorClients_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    BitBtnOuvreClients_ =
        bouton(GroupBoxClients_, "BitBtnOuvreClients", QString(), QStyle::SP_FileDialogContentsView);
    indice(BitBtnOuvreClients_, QStringLiteral("Choix d'un client"));
    auto* client = new QGridLayout(GroupBoxClients_);
    client->addWidget(DBEditColorClient_, 0, 0, 1, 4);
    client->addWidget(titre(QStringLiteral("Adresse1"), GroupBoxClients_, "LabelAdresse1"), 1, 0);
    client->addWidget(DBEditColorAdresse1_, 1, 1, 1, 3);
    client->addWidget(titre(QStringLiteral("Adresse2"), GroupBoxClients_, "LabelAdresse2"), 2, 0);
    client->addWidget(DBEditColorAdresse2_, 2, 1, 1, 3);
    client->addWidget(titre(QStringLiteral("CP"), GroupBoxClients_, "LabelCP"), 3, 0);
    client->addWidget(DBEditColorCP_, 3, 1);
    client->addWidget(titre(QStringLiteral("Ville"), GroupBoxClients_, "LabelVille"), 3, 2);
    client->addWidget(DBEditColorVille_, 3, 3);
    client->addWidget(titre(QStringLiteral("Pays"), GroupBoxClients_, "LabelPays"), 4, 0);
    client->addWidget(DBEditColorPays_, 4, 1);
    client->addWidget(titre(QStringLiteral("Code"), GroupBoxClients_, "LabelCode"), 4, 2);
    client->addWidget(DBEditColorCode_, 4, 3);
    auto* navClients = new QHBoxLayout;
    navClients->addWidget(DBNavigatorClients_);
    navClients->addStretch();
    navClients->addWidget(BitBtnOuvreClients_);
    client->addLayout(navClients, 5, 0, 1, 4);
    client->setColumnStretch(1, 1);
    client->setColumnStretch(3, 2);
    client->setRowStretch(6, 1);

    // --- The client's invoices ---
    GroupBoxFactures_ = new QGroupBox(QStringLiteral("Factures"), this);
    GroupBoxFactures_->setObjectName(QStringLiteral("GroupBoxFactures"));
    ModeleFactures_ = new facturation::ModeleFactures(
        data_.TableFactures,
        std::vector<binding::Column>{
            {kNumFacture, QStringLiteral("Numéro"), true, true},
            {QStringLiteral("DateEmission"), QStringLiteral("Emission"), false, false},
            {QStringLiteral("DateVente"), QStringLiteral("Vente"), false, false},
            {QStringLiteral("ModePayement"), QStringLiteral("Payement"), false, false},
            {QStringLiteral("Remise"), QString(), false, false}},
        this);
    // After each value typed in the invoice grid the totals and number are redrawn, so a changed
    // discount shows at once.
    ModeleFactures_->apresSaisie = [this] { rafraichit(); };
    RxDBGridFacture_ = new TDBColorGrid(GroupBoxFactures_);
    RxDBGridFacture_->setObjectName(QStringLiteral("RxDBGridFacture"));
    RxDBGridFacture_->setTableModel(ModeleFactures_);
    RxDBGridFacture_->setSelectionBehavior(QAbstractItemView::SelectItems);
    RxDBGridFacture_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
    // Column 3 is "ModePayement", typed through its own delegate.
    RxDBGridFacture_->setItemDelegateForColumn(3, new facturation::DeleguePayement(RxDBGridFacture_));
    RxDBGridFacture_->verticalHeader()->setVisible(false);
    // eventFilter hears this grid's resizes and shares its width among the five columns.
    RxDBGridFacture_->installEventFilter(this);
    DBNavigatorFactures_ = new DBNavigator(GroupBoxFactures_);
    DBNavigatorFactures_->setObjectName(QStringLiteral("DBNavigatorFactures"));
    DBNavigatorFactures_->setDataSource(DataSourceFactures_);
    DBNavigatorFactures_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh});
    BitBtnChercheNumFacture_ =
        bouton(GroupBoxFactures_, "BitBtnChercheNumFacture", QString(), QStyle::SP_FileDialogContentsView);
    indice(BitBtnChercheNumFacture_, QStringLiteral("Recherche un numéro de facture"));
    Label1_ = titre(QStringLiteral("Transcodage du numéro de facture:"), GroupBoxFactures_, "Label1");
    LabelNumFact_ = titre(QString(), GroupBoxFactures_, "LabelNumFact");
    {
        QFont gras = LabelNumFact_->font();
        gras.setBold(true);
        gras.setPointSize(gras.pointSize() + 2);
        LabelNumFact_->setFont(gras);
        QPalette p = LabelNumFact_->palette();
        // The transcoded number in dark red, two points larger than the default font.
        p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
        LabelNumFact_->setPalette(p);
    }
    auto* factures = new QVBoxLayout(GroupBoxFactures_);
    factures->addWidget(RxDBGridFacture_, 1);
    auto* navFactures = new QHBoxLayout;
    navFactures->addWidget(DBNavigatorFactures_);
    navFactures->addWidget(BitBtnChercheNumFacture_);
    navFactures->addStretch();
    factures->addLayout(navFactures);
    auto* numero = new QHBoxLayout;
    numero->addWidget(Label1_);
    numero->addWidget(LabelNumFact_, 1);
    factures->addLayout(numero);

    // --- Note and mention of the invoice ---
    DBMemoEditColorNote_ = new TDBMemoEditColor(this);
    DBMemoEditColorNote_->setObjectName(QStringLiteral("DBMemoEditColorNote"));
    DBMemoEditColorNote_->setDataSource(DataSourceFactures_);
    DBMemoEditColorNote_->setDataField(QStringLiteral("Note"));
    indice(DBMemoEditColorNote_, QStringLiteral("Zone de note concernant la facture"));
    auto* labelNote = libelle(QStringLiteral("&Zone de Note"), DBMemoEditColorNote_, this);
    labelNote->setObjectName(QStringLiteral("LabelNote"));
    DBEditColorMention_ = new TDBEditColor(this);
    DBEditColorMention_->setObjectName(QStringLiteral("DBEditColorMention"));
    DBEditColorMention_->setDataSource(DataSourceFactures_);
    DBEditColorMention_->setDataField(QStringLiteral("Mention"));
    auto* labelMention = libelle(QStringLiteral("Menti&on spécifique"), DBEditColorMention_, this);
    labelMention->setObjectName(QStringLiteral("LabelMention"));
    auto* labelImprime = titre(QStringLiteral("Imprimé sur la facture"), this, "LabelImprimeFacture");
    {
        QFont italique = labelImprime->font();
        italique.setItalic(true);
        labelImprime->setFont(italique);
    }
    auto* notes = new QVBoxLayout;
    notes->addWidget(labelNote);
    notes->addWidget(DBMemoEditColorNote_, 1);
    notes->addWidget(labelMention);
    notes->addWidget(labelImprime);
    notes->addWidget(DBEditColorMention_);

    auto* haut = new QHBoxLayout;
    haut->addWidget(GroupBoxClients_, 4);
    haut->addWidget(GroupBoxFactures_, 5);
    haut->addSpacing(10);
    haut->addLayout(notes, 3);

    // --- The lines of the invoice ---
    ModeleDetail_ = new facturation::ModelePrixMasques(
        data_.TableDetFactures,
        std::vector<binding::Column>{
            {QStringLiteral("Reference"), QStringLiteral("Réference"), true, false},
            {QStringLiteral("Designation"), QStringLiteral("Désignation"), true, false},
            {QStringLiteral("Qte"), QStringLiteral("Qté"), true, false},
            {QStringLiteral("PrixHT"), QStringLiteral("Prix HT"), true, false},
            {QStringLiteral("Tva"), data_.Texttva, true, false},
            {QStringLiteral("MontantHT"), QStringLiteral("Montant HT"), true, true}},
        this);
    // Lines are never typed into here; they change only through the article dialog and
    // "Supprimer".
    ModeleDetail_->setReadOnly(true);
    RxDBGridDetail_ = new TDBColorGrid(this);
    RxDBGridDetail_->setObjectName(QStringLiteral("RxDBGridDetail"));
    RxDBGridDetail_->setTableModel(ModeleDetail_);
    RxDBGridDetail_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGridDetail_->verticalHeader()->setVisible(false);
    RxDBGridDetail_->setColumnWidth(0, 160);
    RxDBGridDetail_->setColumnWidth(2, 90);
    RxDBGridDetail_->setColumnWidth(3, 130);
    RxDBGridDetail_->setColumnWidth(4, 80);
    RxDBGridDetail_->setColumnWidth(5, 140);
    // The description takes what is left.
    RxDBGridDetail_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(haut, 3);
    principal->addWidget(RxDBGridDetail_, 4);
    // Both panels are built before the connections below, which use the checkbox and buttons they
    // create.
    principal->addWidget(creePanneauTotaux());
    principal->addWidget(creeBoutons());

    connect(DBNavigatorClients_, &DBNavigator::clicked, this, [this] {
        // A new client means new invoices and totals; outside line-edit mode the buttons follow
        // what the new client has.
        rafraichit();
        if (!modeEdition_) boutonsParContenu();
    });
    connect(DBNavigatorFactures_, &DBNavigator::clicked, this, [this] { rafraichit(); });
    connect(RxDBGridFacture_, &QAbstractItemView::clicked, this, [this] { rafraichit(); });
    connect(RxDBGridFacture_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& courant, const QModelIndex& avant) {
                // Changes of the current cell do nothing once closed or while estActive() is
                // false.
                if (ferme_ || !estActive()) return;
                // Only a row change is a new invoice; moving along the same row keeps the totals.
                if (courant.row() != avant.row()) rafraichit();
                // Leaving a column with nothing typed pending: the buttons of the browse mode.
                if (courant.column() != avant.column() && !modeEdition_ && !data_.TableFactures.isEditing())
                    boutonsHorsEdition();
            });
    connect(BitBtnOuvreClients_, &QPushButton::clicked, this, &TFormFacture::BitBtnOuvreClientsClick);
    connect(BitBtnChercheNumFacture_, &QPushButton::clicked, this,
            &TFormFacture::BitBtnChercheNumFactureClick);
    connect(CheckBoxpasPaye_, &QCheckBox::clicked, this, &TFormFacture::CheckBoxpasPayeClick);
    connect(BitBtnAjouter_, &QPushButton::clicked, this, &TFormFacture::BitBtnAjouterClick);
    connect(BitBtnSupprime_, &QPushButton::clicked, this, &TFormFacture::BitBtnSupprimeClick);
    connect(BitBtnAbandon_, &QPushButton::clicked, this, &TFormFacture::BitBtnAbandonClick);
    connect(BitBtnNew_, &QPushButton::clicked, this, &TFormFacture::BitBtnNewClick);
    connect(BitBtnSupFacture_, &QPushButton::clicked, this, &TFormFacture::BitBtnSupFactureClick);
    connect(BitBtnModifier_, &QPushButton::clicked, this, &TFormFacture::BitBtnModifierClick);
    connect(BitBtnVoirImp_, &QPushButton::clicked, this, &TFormFacture::BitBtnVoirImpClick);
    connect(BitBtnImprime_, &QPushButton::clicked, this, &TFormFacture::BitBtnImprimeClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormFacture::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormFacture::BitBtnFermerClick);
}

QWidget* TFormFacture::creePanneauTotaux() {
    auto* bande = new QWidget(this);
    bande->setObjectName(QStringLiteral("PanelBas"));
    // The checkbox sits outside PanelTotaux_, so it stays usable when FormCreate hides the totals
    // of a user refused the prices.
    CheckBoxpasPaye_ = new QCheckBox(QStringLiteral("Impa&yées"), bande);
    CheckBoxpasPaye_->setObjectName(QStringLiteral("CheckBoxpasPaye"));
    PanelTotaux_ = new QWidget(bande);
    PanelTotaux_->setObjectName(QStringLiteral("PanelTotaux"));
    LabelTitreTotalHT_ = titre(QStringLiteral("Total HT"), PanelTotaux_, "LabelTitreTotalHT");
    LabelTitreRemise_ = titre(QStringLiteral("Remise HT"), PanelTotaux_, "LabelTitreRemise");
    LabelTitreTVA_ = titre(QStringLiteral("Total TVA"), PanelTotaux_, "LabelTitreTVA");
    LabelTitreTotalTTC_ = titre(QStringLiteral("Total TTC"), PanelTotaux_, "LabelTitreTotalTTC");
    LabelTotalHT_ = montant(PanelTotaux_, "LabelTotalHT");
    LabelValRemise_ = montant(PanelTotaux_, "LabelValRemise");
    LabelValeurTVA_ = montant(PanelTotaux_, "LabelValeurTVA");
    LabelTotalTTC_ = montant(PanelTotaux_, "LabelTotalTTC");
    // The discount first, then the totals spread with equal gaps, 30 pixels from the right edge.
    auto* totaux = new QHBoxLayout(PanelTotaux_);
    // The 30-pixel right margin keeps the last total off the window's edge.
    totaux->setContentsMargins(0, 0, 30, 0);
    totaux->addWidget(LabelTitreRemise_);
    totaux->addWidget(LabelValRemise_);
    totaux->addStretch(1);
    totaux->addWidget(LabelTitreTotalHT_);
    totaux->addWidget(LabelTotalHT_);
    totaux->addStretch(1);
    totaux->addWidget(LabelTitreTVA_);
    totaux->addWidget(LabelValeurTVA_);
    totaux->addStretch(1);
    totaux->addWidget(LabelTitreTotalTTC_);
    totaux->addWidget(LabelTotalTTC_);
    auto* disposition = new QHBoxLayout(bande);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(CheckBoxpasPaye_);
    disposition->addSpacing(30);
    disposition->addWidget(PanelTotaux_, 1);
    return bande;
}

QWidget* TFormFacture::creeBoutons() {
    auto* panneau = new QWidget(this);
    panneau->setObjectName(QStringLiteral("PanelBoutons"));
    BitBtnAjouter_ = bouton(panneau, "BitBtnAjouter", QStringLiteral("&Ajouter..."), QStyle::SP_FileIcon);
    indice(BitBtnAjouter_, QStringLiteral("Référence à facturer"));
    BitBtnSupprime_ = bouton(panneau, "BitBtnSupprime", QStringLiteral("&Supprimer"), QStyle::SP_TrashIcon);
    indice(BitBtnSupprime_, QStringLiteral("Supprime la ligne de détail sélectionnée"));
    BitBtnAbandon_ =
        bouton(panneau, "BitBtnAbandon", QStringLiteral("A&bandon"), QStyle::SP_DialogCancelButton);
    indice(BitBtnAbandon_, QStringLiteral("Abandonner la modification"));
    BitBtnNew_ = bouton(panneau, "BitBtnNew", QStringLiteral("&Nouvelle"), QStyle::SP_FileDialogNewFolder);
    indice(BitBtnNew_, QStringLiteral("Créé une nouvelle facture"));
    BitBtnSupFacture_ =
        bouton(panneau, "BitBtnSupFacture", QStringLiteral("&Effacer"), QStyle::SP_DialogDiscardButton);
    indice(BitBtnSupFacture_, QStringLiteral("Efface la facture en cours"));
    BitBtnModifier_ =
        bouton(panneau, "BitBtnModifier", QStringLiteral("&Modifier"), QStyle::SP_FileDialogDetailedView);
    BitBtnVoirImp_ =
        bouton(panneau, "BitBtnVoirImp", QStringLiteral("&Voir imp"), QStyle::SP_FileDialogInfoView);
    indice(BitBtnVoirImp_, QStringLiteral("Prévisualisation de l'impression "));
    BitBtnImprime_ = bouton(panneau, "BitBtnImprime", QStringLiteral("&Imprimer"), QStyle::SP_DialogOkButton);
    indice(BitBtnImprime_, QStringLiteral("Impression de la facrture"));
    BitBtnAide_ = bouton(panneau, "BitBtnAide", QStringLiteral("F1 Aide "), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(panneau, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre"));
    // Spread from 30 pixels on the left to "Fermer", 30 pixels from the right.
    auto* boutons = new QHBoxLayout(panneau);
    boutons->setContentsMargins(30, 4, 30, 4);
    const QList<QPushButton*> ordre{BitBtnAjouter_,    BitBtnSupprime_, BitBtnAbandon_, BitBtnNew_,
                                    BitBtnSupFacture_, BitBtnModifier_, BitBtnVoirImp_, BitBtnImprime_,
                                    BitBtnAide_,       BitBtnFermer_};
    for (int i = 0; i < ordre.size(); ++i) {
        // One equal stretch before each button but the first: nine gaps for ten buttons.
        if (i > 0) boutons->addStretch(1);
        boutons->addWidget(ordre[i]);
    }
    return panneau;
}

void TFormFacture::titreTva() {
    auto colonnes = ModeleDetail_->columns();
    // Column 4 is "Tva"; the columns are replaced only when the caption differs from
    // data_.Texttva, and the guard on the count avoids indexing past the end.
    if (colonnes.size() > 4 && colonnes[4].title != data_.Texttva) {
        colonnes[4].title = data_.Texttva;
        ModeleDetail_->setColumns(colonnes);
    }
    LabelTitreTVA_->setText(QStringLiteral("Total ") + data_.Texttva);
}

bool TFormFacture::eventFilter(QObject* objet, QEvent* e) {
    if (objet == RxDBGridFacture_ && e->type() == QEvent::Resize) {
        // The five columns of the invoices share the grid's width.
        const int largeur = std::max(40, (RxDBGridFacture_->width() - 35) / 5);
        for (int c = 0; c < 5; ++c)
            RxDBGridFacture_->setColumnWidth(c, largeur);
    }
    // Passed on so the base class still sees every event, the resize included.
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- State of the window ----------------------------------------------------------------------

bool TFormFacture::aFacture() {
    try {
        // A store error counts as no invoice, so the buttons that need one are disabled instead of
        // failing.
        return data_.TableFactures.isOpen() && !data_.TableFactures.isEmpty();
    } catch (const StoreError&) {
        return false;
    }
}

bool TFormFacture::aClient() {
    try {
        return data_.TableClients.isOpen() && !data_.TableClients.isEmpty();
    } catch (const StoreError&) {
        return false;
    }
}

void TFormFacture::boutonsParContenu() {
    // Sets the buttons from the content and the mode; unlike boutonsHorsEdition it leaves
    // "Ajouter" and the navigators as they are.
    if (ferme_) return;
    const bool facture = aFacture();
    BitBtnImprime_->setEnabled(facture && !impressionRefusee_);
    BitBtnVoirImp_->setEnabled(facture && !impressionRefusee_);
    BitBtnSupFacture_->setEnabled(facture && !modifRefusee_ && !modeEdition_);
    BitBtnModifier_->setEnabled(facture && !modifRefusee_ && !modeEdition_);
    // Deleting a line and giving up belong to the line-edit mode.
    BitBtnSupprime_->setEnabled(facture && modeEdition_ && !modifRefusee_);
    BitBtnAbandon_->setEnabled(modeEdition_);
    BitBtnNew_->setEnabled(aClient() && !modifRefusee_ && !modeEdition_);
}

void TFormFacture::boutonsHorsEdition() {
    // Browse-mode state: the three line buttons off, the rest from content and rights, and the
    // navigators and searches enabled again after entreModeEdition disabled them.
    if (ferme_) return;
    const bool facture = aFacture();
    BitBtnAjouter_->setEnabled(false);
    BitBtnSupprime_->setEnabled(false);
    BitBtnAbandon_->setEnabled(false);
    BitBtnImprime_->setEnabled(facture && !impressionRefusee_);
    BitBtnVoirImp_->setEnabled(facture && !impressionRefusee_);
    BitBtnNew_->setEnabled(aClient() && !modifRefusee_);
    BitBtnSupFacture_->setEnabled(facture && !modifRefusee_);
    BitBtnModifier_->setEnabled(facture && !modifRefusee_);
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBNavigatorClients_, DBNavigatorFactures_, CheckBoxpasPaye_,
                                         BitBtnOuvreClients_, BitBtnChercheNumFacture_})
        w->setEnabled(true);
}

void TFormFacture::entreModeEdition() {
    // A note or mention still pending is posted before the mode changes; its result is not
    // checked.
    enregistreSaisieFacture();
    // Must be set before lieArticles, which chooses between unlinking and linking the articles by
    // this flag.
    modeEdition_ = true;
    // The dialog moves over every article: no link, filter, range or index.
    lieArticles();
    // "Ajouter" and "Supprimer" open only to a user allowed to change invoices; "Abandon" always.
    BitBtnAjouter_->setEnabled(!modifRefusee_);
    BitBtnSupprime_->setEnabled(!modifRefusee_);
    BitBtnAbandon_->setEnabled(true);
    // The invoice stays the one being changed: the searches move the client and the invoice as the
    // navigators do.
    for (QWidget* w :
         std::initializer_list<QWidget*>{BitBtnImprime_, BitBtnVoirImp_, BitBtnNew_, BitBtnSupFacture_,
                                         BitBtnModifier_, DBNavigatorClients_, DBNavigatorFactures_,
                                         CheckBoxpasPaye_, BitBtnOuvreClients_, BitBtnChercheNumFacture_})
        w->setEnabled(false);
}

void TFormFacture::quitteModeEdition() {
    // Cleared first so lieArticles below links the articles to the invoice again.
    modeEdition_ = false;
    boutonsHorsEdition();
    rafraichit();
    lieArticles();
}

void TFormFacture::lieArticles() {
    // The simple article view comes first, then the link to the invoice is removed in line-edit
    // mode or restored outside it.
    data_.VueArticleSimple();
    if (modeEdition_)
        data_.SupprimeLienArticleFacture();
    else
        data_.LienArticleFacture();
}

bool TFormFacture::enregistreSaisieFacture() {
    // Nothing pending counts as success.
    if (!data_.TableFactures.isEditing()) return true;
    if (DataSourceFactures_->post()) return true;
    // The store said why; what it refused goes.
    data_.TableFactures.cancelQuietly();
    return false;
}

void TFormFacture::rafraichit() {
    if (ferme_) return;
    // Inside a unit of work of this window the totals wait for its end.
    if (store::UnitOfWork::active()) return;
    // Fills MontantTotalHT, MontantRemise, MontantTotalTTC and MontantTVA, which the lines below
    // format.
    data_.CalculeTotauxFacture();
    const QString ht = numberformat::money(data_.MontantTotalHT);
    const QString remise = numberformat::money(data_.MontantRemise);
    const QString ttc = numberformat::money(data_.MontantTotalTTC);
    const QString tva = numberformat::money(data_.MontantTVA);
    LabelTotalHT_->setText(ht);
    LabelValRemise_->setText(remise);
    LabelTotalTTC_->setText(ttc);
    LabelValeurTVA_->setText(tva);
    // The same texts go to the data module, where the invoice report reads them.
    data_.TexteMontantTotalHT = ht;
    data_.TexteMontantRemise = remise;
    data_.TexteMontantTotalTTC = ttc;
    data_.TexteMontantTVA = tva;

    QString numero;
    // With no invoice (table closed, empty or unreadable) the number shown is empty.
    if (aFacture()) {
        try {
            const qint64 n = data_.TableFactures.field(kNumFacture).asInteger();
            numero = transcode(n, numerotation_);
        } catch (const std::exception&) {
            MessageErreur(kTranscodageEchoue);
            // A number that cannot be read shows as 0 with the prefix and suffix but no shift:
            // with prefix "F-" and an empty suffix, "F-0".
            numero =
                transcode(0, users::NumerotationFacture{numerotation_.prefixe, 0, numerotation_.suffixe});
        }
    }
    numeroAffiche_ = numero;
    LabelNumFact_->setText(numero);
    data_.Transcodage = numero;
}

// ---- Commands -----------------------------------------------------------------------------------

void TFormFacture::BitBtnNewClick() {
    // Checked again although the button state already follows these conditions.
    if (modifRefusee_ || modeEdition_ || !aClient()) return;
    enregistreSaisieFacture();
    // The last invoice number given, kept in the options file of the program folder.
    int dernier = settings::lire(programDir_, settings::opt::dernierNumFacture);
    // A number no invoice can follow counts as unknown: the user is asked for it.
    if (dernier < 0 || dernier >= std::numeric_limits<qint32>::max() - 1) dernier = 0;
    if (dernier == 0) {
        // An unknown last number is asked for and saved; no invoice is made on this click, the
        // user presses "Nouvelle" again.
        demandeDernierNumero();
        return;
    }
    // The window enters line-edit mode before the invoice is created, so the article dialog finds
    // the articles unlinked.
    entreModeEdition();
    const int numero = dernier + 1;
    switch (regles::CreeFacture(data_, numero)) {
    case regles::ResultatNouvelleFacture::Creee:
        // The stored last number moves on only when the invoice was really created.
        settings::ecrire(programDir_, settings::opt::dernierNumFacture, numero);
        rafraichit();
        ouvreChoixArticles();
        break;
    case regles::ResultatNouvelleFacture::NumeroExistant:
        // The window stays in the line-edit mode until "Abandon".
        MessageErreur(kNumeroExistant);
        // Resetting the stored number to 0 makes the next "Nouvelle" ask for the last number
        // again.
        settings::ecrire(programDir_, settings::opt::dernierNumFacture, 0);
        rafraichit();
        break;
    case regles::ResultatNouvelleFacture::Echec:
        // A failed creation leaves line-edit mode at once.
        quitteModeEdition();
        boutonsParContenu();
        break;
    }
}

void TFormFacture::demandeDernierNumero() {
    // The largest invoice number found is offered as the default answer.
    const int plusGrand = regles::PlusGrandNumeroFacture(data_);
    MessageErreur(kDernierNumeroInconnu);
    const std::optional<QString> reponse =
        presenter().inputText(QStringLiteral("ERREUR,votre numéro de facture"),
                              QStringLiteral("Numéro de facture proposé:"), QString::number(plusGrand));
    // Cancelled: nothing is kept.
    if (!reponse) return;
    // The answer is parsed by the rules; an unusable answer leaves the stored number unchanged.
    const std::optional<int> numero = regles::NumeroFactureSaisi(*reponse);
    if (!numero) {
        MessageErreur(kNumeroNonValable);
        return;
    }
    // The next "Nouvelle" creates this number plus one.
    settings::ecrire(programDir_, settings::opt::dernierNumFacture, *numero);
}

void TFormFacture::BitBtnModifierClick() {
    if (modifRefusee_ || modeEdition_ || !aFacture()) return;
    entreModeEdition();
}

void TFormFacture::BitBtnAjouterClick() {
    if (modifRefusee_ || !modeEdition_) return;
    ouvreChoixArticles();
}

void TFormFacture::ouvreChoixArticles() {
    // Modal; the window may have been closed while it ran, so ferme_ is tested on return.
    shell::executeDialogue<TFormChoixArticles>(data_);
    if (ferme_) return;
    // Each session of the dialog ends line-edit mode, with totals and article link restored.
    quitteModeEdition();
}

void TFormFacture::BitBtnAbandonClick() {
    quitteModeEdition();
    boutonsParContenu();
}

void TFormFacture::BitBtnSupprimeClick() {
    if (modifRefusee_ || !aFacture()) return;
    try {
        // No line to delete, or a store error, does nothing.
        if (data_.TableDetFactures.isEmpty()) return;
    } catch (const StoreError&) {
        return;
    }
    if (!AvertitOuiAnnuler(QStringLiteral("Etes-vous sûr de vouloir effacer cette ") +
                           QStringLiteral("ligne de la facture")))
        return;
    // The line is deleted whatever the answer; only a "yes" puts its quantity back in stock.
    const bool remettre =
        DemandeOuiAnnuler(QStringLiteral("Souhaitez-vous réintegrer la quantité dans le stock ?"));
    regles::SupprimeLigneFacture(data_, remettre);
    // After a deletion the window returns to browse mode.
    quitteModeEdition();
    boutonsParContenu();
}

void TFormFacture::BitBtnSupFactureClick() {
    if (modifRefusee_ || modeEdition_ || !aFacture()) return;
    if (!AvertitOuiAnnuler(QStringLiteral("Etes-vous sûr de vouloir effacer cette ") +
                           QStringLiteral("facture")))
        return;
    // The totals and buttons then follow whichever invoice becomes current.
    regles::SupprimeFacture(data_);
    rafraichit();
    boutonsParContenu();
}

void TFormFacture::CheckBoxpasPayeClick() {
    // The filter does not change while lines are being edited.
    if (modeEdition_) return;
    Table& f = data_.TableFactures;
    // Pending typing is posted before the filter changes which invoices the table holds.
    enregistreSaisieFacture();
    try {
        if (CheckBoxpasPaye_->isChecked()) {
            f.setFilter(kFiltreImpayees);
            f.setFiltered(true);
        } else {
            // Unchecked: an empty filter and filtering turned off show every invoice.
            f.setFilter(QString());
            f.setFiltered(false);
        }
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    rafraichit();
    if (!modeEdition_) boutonsParContenu();
}

void TFormFacture::BitBtnOuvreClientsClick() {
    if (modeEdition_) return;
    enregistreSaisieFacture();
    // The search dialog moves the client; ferme_ is tested as the window may be gone when it
    // returns.
    shell::executeDialogue<TFormChercheClient>(data_);
    if (ferme_) return;
    try {
        // Re-read so the invoice grid and totals follow the chosen client.
        data_.TableFactures.refresh();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    rafraichit();
    if (!modeEdition_) boutonsParContenu();
}

void TFormFacture::BitBtnChercheNumFactureClick() {
    if (modeEdition_) return;
    enregistreSaisieFacture();
    // The search dialog moves the current invoice; the totals and number follow it.
    shell::executeDialogue<TFormChercheFacture>(data_);
    if (ferme_) return;
    rafraichit();
    if (!modeEdition_) boutonsParContenu();
}

// ---- Printing -------------------------------------------------------------------------------------

void TFormFacture::imprime(bool apercu) {
    // Nothing is printed in line-edit mode, without an invoice, without the right, or without a
    // report engine.
    if (impressionRefusee_ || modeEdition_ || !aFacture()) return;
    report::Etat* etat = report::etatProgramme();
    if (!etat) return;
    // A pending note or mention is posted first so the report prints it.
    enregistreSaisieFacture();
    // Kept alive until the method returns.
    shell::ImpressionOccupee occupee;
    // Set again so the report variables of invoices are given while it prints.
    data_.FenetreFactureOuverte = true;
    // The letterhead as the options left it, and the totals as they stand now.
    data_.EnTete = settings::lireOptCmd(data_.dossierDonnees());
    // Recomputed just before loading, so the report's totals and transcoded number are those of
    // the current invoice.
    rafraichit();
    // A report model that cannot be loaded prints nothing.
    if (!etat->charge(kModele)) return;
    if (apercu)
        report::voir(*etat, this);
    else
        report::imprime(*etat, this);
}

void TFormFacture::BitBtnImprimeClick() {
    imprime(false);
}

void TFormFacture::BitBtnVoirImpClick() {
    imprime(true);
}

void TFormFacture::BitBtnAideClick() {
    aide();
}

void TFormFacture::BitBtnFermerClick() {
    close();
}

// ---- Activation, deactivation, closing --------------------------------------------------------

void TFormFacture::FormActivate() {
    if (ferme_) return;
    // In line-edit mode the buttons keep the state entreModeEdition gave them.
    if (!modeEdition_) boutonsParContenu();
    // The layout of the numbers, as the administration tool left it.
    numerotation_ = users::chargeNumerotation(programDir_);
    // FormDeactivate removed the article link; it is restored for the current mode.
    lieArticles();
    rafraichit();
    titreTva();
}

void TFormFacture::FormDeactivate() {
    if (ferme_) return;
    // Typing still pending is posted before another window can use the tables.
    enregistreSaisieFacture();
    // The article table is free for the other windows.
    data_.SupprimeLienArticleFacture();
}

void TFormFacture::closeEvent(QCloseEvent* e) {
    // Runs only the first time; a second close event just accepts.
    if (!ferme_) {
        // A note or a mention typed is kept; the lines have nothing pending.
        enregistreSaisieFacture();
        // Set before the cancels below, so handlers they trigger return at once.
        ferme_ = true;
        data_.TableDetFactures.cancelQuietly();
        data_.TableFactures.cancelQuietly();
        data_.SupprimeLienArticleFacture();
        // Every invoice again for the other users of the shared table.
        if (CheckBoxpasPaye_->isChecked()) {
            try {
                data_.TableFactures.setFilter(QString());
                data_.TableFactures.setFiltered(false);
            } catch (const StoreError&) {
            }
        }
        data_.FenetreFactureOuverte = false;
    }
    // The close is always accepted; nothing can refuse it.
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
