/*
 * A modal dialog with an Export tab and an Import tab that share a left pane: a folder tree, the
 * list of files of the chosen folder and the one-character delimiter and separator. Export opens a
 * chosen table file read-only, or the caller's shared table, shows it in a grid and writes the
 * checked fields to a CSV file through exporteTable. Import walks through the steps 1 to
 * kEtapesImport, each naming a table through fichierEtape. Each step reads a CSV file into a grid,
 * lets field names be dragged onto its columns, then hands the grid to importeEtape. The format
 * fields, check boxes and checked export fields persist in the program folder's options file
 * between sessions.
 */
#include "exchange/TFormImportExport.h"

#include "catalogue/TFenetreArticles.h"
#include "core/appearance/Apparence.h"
#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TDBMemoEditColor.h"
#include "core/appearance/TEditColor.h"
#include "core/binding/DBNavigator.h"
#include "core/binding/DataSource.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/data/TablesBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/FenetreFille.h"
#include "core/store/Table.h"
#include "core/store/TableFile.h"
#include "exchange/Exportation.h"
#include "exchange/Importation.h"
#include "history/TFenetreHistorique.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using store::StoreError;
using store::Table;

namespace {

// The file list shows table files on the Export tab and text files on the Import tab;
// PageControlChange swaps mask and label together.
const QString kMasqueExport = QStringLiteral("*.db");
const QString kMasqueImport = QStringLiteral("*.csv");
const QString kLibelleExport = QStringLiteral("Fic&hier Export (*.db)");
const QString kLibelleImport = QStringLiteral("Fic&hier Importation (*.csv)");
const QString kCheminBase = QStringLiteral("Chemin de la base de données: ");
const QString kExportes = QStringLiteral(" Enregistrements exportés.");
const QString kRemplacer = QStringLiteral("Ce fichier \"%1\" exist déjà, Voulez-vous le remplacer?");
const QString kTransferer = QStringLiteral("Tranférer les données?");
// Size of the placeholder grid shown before any text file has been read.
constexpr int kColonnesVides = 5;
constexpr int kLignesVides = 4;
// How often the window repaints during a long export or import.
constexpr qint64 kRafraichissementMs = 100;

// The list of fields of the step's table: a field dragged from it carries its name as text.
class ListeChamps : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The list's own MIME data carries items only in Qt's internal list format. Adding the first
    // item's name as plain text is what lets GrilleImport, which only looks at hasText, accept the
    // drop.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        QMimeData* m = QListWidget::mimeData(items);
        if (m && !items.isEmpty() && items.first()) m->setText(items.first()->text());
        return m;
    }
};

// The grid of the text file: a field name dropped on a column goes to the window, which decides.
class GrilleImport : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Set by construitImport to forward drops to affecteColonne; while empty, drops are accepted
    // but change nothing.
    std::function<void(int colonne, const QString& champ)> depot;

protected:
    // The enter event checks only for text; whether the pointer is over a real column is checked
    // on move and drop.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (e->mimeData()->hasText())
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        // columnAt gives -1 to the right of the last column, so a drop on the empty area of the
        // grid is refused.
        if (e->mimeData()->hasText() && columnAt(e->position().toPoint().x()) >= 0)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent* e) override {
        const int colonne = columnAt(e->position().toPoint().x());
        if (colonne < 0 || !e->mimeData()->hasText()) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        // The name is trimmed before it is compared with the header cells in affecteColonne.
        if (depot) depot(colonne, e->mimeData()->text().trimmed());
    }
};

// "FOURNISS50.DB" -> "FOURNISS50".
QString sansExtension(const QString& fichier) {
    // completeBaseName drops only the last suffix, so "a.b.db" gives "a.b".
    return QFileInfo(fichier).completeBaseName();
}

QLabel* etiquette(const QString& texte, const char* nom, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(QString::fromLatin1(nom));
    return l;
}

QCheckBox* caseACocher(const QString& texte, const char* nom, const QString& aide, QWidget* parent) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    if (!aide.isEmpty()) indice(c, aide);
    return c;
}

// StoreError and ErreurImport carry their own QString message; any other exception falls back to
// what(), decoded with the local 8-bit encoding.
QString messageException(const std::exception& e) {
    if (auto* s = dynamic_cast<const StoreError*>(&e)) return s->message();
    if (auto* i = dynamic_cast<const echange::ErreurImport*>(&e)) return i->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// The three build steps create every widget that the layout below places, and FormCreate comes
// last because it fills those widgets from the options and the user's rights.
TFormImportExport::TFormImportExport(TDataModuleBramVale& donnees, const QString& appelant, QWidget* parent)
    : QDialog(parent), data_(donnees), appelant_(appelant), programDir_(settings::programDir()) {
    setObjectName(QStringLiteral("FormImportExport"));
    setWindowTitle(QStringLiteral("Exportation / Importation des données"));
    setModal(true);

    PageControl_ = new QTabWidget(this);
    PageControl_->setObjectName(QStringLiteral("PageControl"));
    construitGauche();
    construitExport();
    construitImport();

    auto* gauche = new QVBoxLayout;
    gauche->addWidget(LabelChemin_);
    gauche->addWidget(DirectoryListBox_, 3);
    gauche->addWidget(LabelFichiers_);
    gauche->addWidget(FileListBox_, 2);
    gauche->addWidget(BitBtnValider_);
    gauche->addWidget(ProgressBar_);
    auto* format = new QGridLayout;
    format->addWidget(LabelDelimiteur_, 0, 0);
    format->addWidget(EditDelimiteur_, 0, 1);
    format->addWidget(LabelSeparateur_, 1, 0);
    format->addWidget(EditSeparateur_, 1, 1);
    format->setColumnStretch(2, 1);
    gauche->addLayout(format);
    gauche->addWidget(CheckBoxNomChamps_);
    gauche->addStretch(0);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);
    gauche->addLayout(boutons);

    auto* cadreGauche = new QWidget(this);
    cadreGauche->setObjectName(QStringLiteral("PanelGauche"));
    cadreGauche->setLayout(gauche);
    // The left pane keeps a fixed width, so only the tab pages grow when the window is resized.
    cadreGauche->setFixedWidth(290);
    gauche->setContentsMargins(0, 0, 0, 0);

    auto* principal = new QHBoxLayout(this);
    principal->addWidget(cadreGauche);
    principal->addWidget(PageControl_, 1);
    resize(1180, 740);

    // Connected only after both tabs exist, so adding the first tab, which changes the current
    // tab, does not run PageControlChange before FormCreate has set dossier_.
    connect(PageControl_, &QTabWidget::currentChanged, this, &TFormImportExport::PageControlChange);
    shell::installeAide(this, kPageAide);

    FormCreate();
}

TFormImportExport::~TFormImportExport() {
    // Destroyed without being closed: the handles must not outlive the controls bound to them.
    if (!ferme_) fermeTable();
}

// ---- Building ------------------------------------------------------------------------------------

void TFormImportExport::construitGauche() {
    // Placeholder text; FormCreate puts the data folder in its place.
    LabelChemin_ = etiquette(kCheminBase + QStringLiteral("toto"), "LabelChemin", this);
    LabelChemin_->setWordWrap(true);

    dossiers_ = new QFileSystemModel(this);
    // Only folders, and drives as roots, appear in the tree; the files of the chosen folder go to
    // FileListBox_.
    dossiers_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    dossiers_->setRootPath(QDir::rootPath());
    DirectoryListBox_ = new QTreeView(this);
    DirectoryListBox_->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox_->setModel(dossiers_);
    DirectoryListBox_->setHeaderHidden(true);
    // Every column after the name, such as size, type and date, is hidden.
    for (int c = 1; c < dossiers_->columnCount(); ++c)
        DirectoryListBox_->hideColumn(c);
    indice(DirectoryListBox_, QStringLiteral("Dossiers"));
    // The tree is read as it is opened: the chosen folder is shown once its branch is there.
    connect(dossiers_, &QFileSystemModel::directoryLoaded, this, [this] {
        const QModelIndex i = DirectoryListBox_->currentIndex();
        if (i.isValid()) DirectoryListBox_->scrollTo(i, QAbstractItemView::PositionAtCenter);
    });
    // Choosing a folder in the tree runs setDossier, which refills the file list; setDossier moves
    // the tree only when its index differs, so the two do not call each other in a loop.
    connect(DirectoryListBox_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid()) setDossier(dossiers_->filePath(i));
            });

    FileListBox_ = new QListWidget(this);
    FileListBox_->setObjectName(QStringLiteral("FileListBox"));
    LabelFichiers_ = etiquette(kLibelleExport, "LabelFichiers", this);
    LabelFichiers_->setBuddy(FileListBox_);
    // A double click on a file works like the Valider button.
    connect(FileListBox_, &QListWidget::itemDoubleClicked, this, [this] { BitBtnValiderClick(); });

    BitBtnValider_ =
        bouton(this, "BitBtnValider", QStringLiteral("&Valider la sélection"), QStyle::SP_DialogApplyButton);
    indice(BitBtnValider_, QStringLiteral("Valide le fichier et remplit la grille"));
    connect(BitBtnValider_, &QPushButton::clicked, this, &TFormImportExport::BitBtnValiderClick);

    ProgressBar_ = new QProgressBar(this);
    ProgressBar_->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar_->setVisible(false);

    EditDelimiteur_ = new TEditColor(this);
    EditDelimiteur_->setObjectName(QStringLiteral("EditDelimiteur"));
    // The same two one-character fields feed both the export and the import, through
    // FormatDelimite::depuis.
    EditDelimiteur_->setMaxLength(1);
    EditDelimiteur_->setFixedWidth(40);
    indice(EditDelimiteur_, QStringLiteral("Caractère qui entoure chaque valeur (vide : \")"));
    LabelDelimiteur_ = libelle(QStringLiteral("&Délimiteur"), EditDelimiteur_, this);
    LabelDelimiteur_->setObjectName(QStringLiteral("LabelDelimiteur"));
    EditSeparateur_ = new TEditColor(this);
    EditSeparateur_->setObjectName(QStringLiteral("EditSeparateur"));
    EditSeparateur_->setMaxLength(1);
    EditSeparateur_->setFixedWidth(40);
    indice(EditSeparateur_, QStringLiteral("Caractère entre deux valeurs (vide : ;)"));
    LabelSeparateur_ = libelle(QStringLiteral("Sépa&rateur"), EditSeparateur_, this);
    LabelSeparateur_->setObjectName(QStringLiteral("LabelSeparateur"));

    CheckBoxNomChamps_ = caseACocher(QStringLiteral("&Nom des champs"), "CheckBoxNomChamps",
                                     QStringLiteral("utilisation des noms de champs"), this);
    // Checking the box changes how many rows of the import grid are fixed, so the grid is marked
    // again at once.
    connect(CheckBoxNomChamps_, &QCheckBox::toggled, this, [this] { marqueLignesFixes(); });

    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormImportExport::BitBtnAideClick);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre."));
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormImportExport::BitBtnFermerClick);
}

void TFormImportExport::construitExport() {
    TabSheetExport_ = new QWidget(PageControl_);
    TabSheetExport_->setObjectName(QStringLiteral("TabSheetExport"));
    PageControl_->addTab(TabSheetExport_, QStringLiteral("Export"));

    DataSourceExport_ = new binding::DataSource(this);
    // With autoEdit off, moving through the grid never puts the table into editing.
    DataSourceExport_->setAutoEdit(false);

    DBGridExport_ = new TDBColorGrid(TabSheetExport_);
    DBGridExport_->setObjectName(QStringLiteral("DBGridExport"));
    DBGridExport_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridExport_->horizontalHeader()->setHighlightSections(false);

    DBNavigatorExport_ = new binding::DBNavigator(TabSheetExport_);
    DBNavigatorExport_->setObjectName(QStringLiteral("DBNavigatorExport"));
    DBNavigatorExport_->setDataSource(DataSourceExport_);
    using binding::DBNavigator;
    // Only movement and refresh buttons are shown: the export tab never inserts, deletes or edits
    // a record.
    DBNavigatorExport_->setBoutonsVisibles(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last, DBNavigator::Refresh});

    DBMemoExport_ = new TDBMemoEditColor(TabSheetExport_);
    DBMemoExport_->setObjectName(QStringLiteral("DBMemoExport"));
    DBMemoExport_->setReadOnly(true);
    DBMemoExport_->setFieldReadOnly(true);
    DBMemoExport_->setDataSource(DataSourceExport_);
    DBMemoExport_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* couleur = new QAction(QStringLiteral("Couleur de fond"), DBMemoExport_);
    couleur->setObjectName(QStringLiteral("CouleurFond"));
    DBMemoExport_->addAction(couleur);
    // The memo's context menu offers only the choice of the focus colour.
    connect(couleur, &QAction::triggered, this, &TFormImportExport::CouleurFondClick);
    LabelChamp_ = etiquette(QStringLiteral("Champ"), "LabelChamp", TabSheetExport_);
    LabelNomChamp_ = etiquette(QString(), "LabelNomChamp", TabSheetExport_);
    QFont gras = LabelNomChamp_->font();
    gras.setBold(true);
    LabelNomChamp_->setFont(gras);

    CheckListBoxChamps_ = new QListWidget(TabSheetExport_);
    CheckListBoxChamps_->setObjectName(QStringLiteral("CheckListBoxChamps"));
    // Four columns, read line by line in the table's order.
    CheckListBoxChamps_->setViewMode(QListView::ListMode);
    // Flowing left to right with wrapping turns the list into a grid filled row by row;
    // majColonnesChamps sets the cell width that gives the four columns.
    CheckListBoxChamps_->setFlow(QListView::LeftToRight);
    CheckListBoxChamps_->setWrapping(true);
    CheckListBoxChamps_->setResizeMode(QListView::Adjust);
    CheckListBoxChamps_->setSpacing(0);
    CheckListBoxChamps_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter on the viewport lets eventFilter resize the cells whenever the list changes size.
    CheckListBoxChamps_->viewport()->installEventFilter(this);
    indice(CheckListBoxChamps_, QStringLiteral("Les champs cochés sont exportés"));
    LabelChamps_ =
        libelle(QStringLiteral("C&hamps de la table sélectionnés"), CheckListBoxChamps_, TabSheetExport_);
    LabelChamps_->setObjectName(QStringLiteral("LabelChamps"));

    BitBtnExporter_ =
        bouton(TabSheetExport_, "BitBtnExporter", QStringLiteral("&Exporter"), QStyle::SP_DialogSaveButton);
    indice(BitBtnExporter_, QStringLiteral("Valide l'exportation des données"));
    connect(BitBtnExporter_, &QPushButton::clicked, this, &TFormImportExport::BitBtnExporterClick);

    auto* memo = new QVBoxLayout;
    memo->addWidget(LabelChamp_);
    memo->addWidget(LabelNomChamp_);
    memo->addWidget(DBMemoExport_, 1);
    auto* champs = new QVBoxLayout;
    champs->addWidget(LabelChamps_);
    champs->addWidget(CheckListBoxChamps_, 1);
    auto* bas = new QHBoxLayout;
    bas->addLayout(memo, 1);
    bas->addLayout(champs, 3);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(DBNavigatorExport_);
    navigation->addStretch(1);
    navigation->addWidget(BitBtnExporter_);
    auto* page = new QVBoxLayout(TabSheetExport_);
    page->addWidget(DBGridExport_, 3);
    page->addLayout(navigation);
    page->addLayout(bas, 2);
}

void TFormImportExport::construitImport() {
    TabSheetImport_ = new QWidget(PageControl_);
    TabSheetImport_->setObjectName(QStringLiteral("TabSheetImport"));
    PageControl_->addTab(TabSheetImport_, QStringLiteral("Import"));

    LabelInstructions_ =
        etiquette(QStringLiteral("1) -Choisissez le dossier pour le fichier \"*.csv\"\n"
                                 "2) - Eventuellement cochez \"Chemin par défaut de la base de données\"\n"
                                 "3) - Sélectionnez le fichier en double cliquant ou par le bouton.\n"
                                 "4) - Cliquez sur le bouton \"Oui à importer\""),
                  "LabelInstructions", TabSheetImport_);

    GroupBoxCreation_ = new QGroupBox(QStringLiteral("Création du fichier"), TabSheetImport_);
    GroupBoxCreation_->setObjectName(QStringLiteral("GroupBoxCreation"));
    LabelTable_ = etiquette(QString(), "LabelTable", GroupBoxCreation_);
    QFont gras = LabelTable_->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.3);
    LabelTable_->setFont(gras);
    auto* groupe = new QVBoxLayout(GroupBoxCreation_);
    groupe->addWidget(LabelTable_);

    auto* grille = new GrilleImport(TabSheetImport_);
    // Drops on the grid go to affecteColonne, which decides what the column feeds.
    grille->depot = [this](int colonne, const QString& champ) { affecteColonne(colonne, champ); };
    StringGridImport_ = grille;
    StringGridImport_->setObjectName(QStringLiteral("StringGridImport"));
    StringGridImport_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridImport_->setDragDropMode(QAbstractItemView::DropOnly);
    // Drops stay refused, and dragging from the field list stays disabled, until remplitGrille has
    // read a file; reinitialiseImport turns both off again.
    StringGridImport_->setAcceptDrops(false);
    StringGridImport_->verticalHeader()->hide();
    StringGridImport_->verticalHeader()->setDefaultSectionSize(StringGridImport_->fontMetrics().height() + 8);
    StringGridImport_->horizontalHeader()->hide();
    LabelVisualisation_ = etiquette(QStringLiteral("Visualisation des données à importer"),
                                    "LabelVisualisation", TabSheetImport_);

    ListBoxChamps_ = new ListeChamps(TabSheetImport_);
    ListBoxChamps_->setObjectName(QStringLiteral("ListBoxChamps"));
    ListBoxChamps_->setDragDropMode(QAbstractItemView::DragOnly);
    ListBoxChamps_->setDragEnabled(false);
    indice(ListBoxChamps_, QStringLiteral("Glissez un champ sur la colonne de la grille qui le remplit"));
    LabelChampsDispo_ = libelle(QStringLiteral("&Champs disponibles"), ListBoxChamps_, TabSheetImport_);
    LabelChampsDispo_->setObjectName(QStringLiteral("LabelChampsDispo"));

    CheckBoxAlias_ =
        caseACocher(QStringLiteral("Chemin par défaut de la base de données"), "CheckBoxAlias",
                    QStringLiteral("Si pas coché choisissez le chemin ci-dessus"), TabSheetImport_);
    CheckBoxPasDonnees_ = caseACocher(
        QStringLiteral("Pas de données po&ur ce fichier"), "CheckBoxPasDonnees",
        QStringLiteral("Cliquez ici si vous n'avez pas de données pour ce fichier"), TabSheetImport_);
    connect(CheckBoxPasDonnees_, &QCheckBox::clicked, this, &TFormImportExport::CheckBoxPasDonneesClick);
    CheckBoxDoublons_ =
        caseACocher(QStringLiteral("Enregistrer les doublons"), "CheckBoxDoublons",
                    QStringLiteral("Enregistre les doublons dans le fichier des doublons"), TabSheetImport_);
    // Duplicates are written to the duplicates file by default.
    CheckBoxDoublons_->setChecked(true);

    EditDoublons_ = new TEditColor(TabSheetImport_);
    EditDoublons_->setObjectName(QStringLiteral("EditDoublons"));
    indice(EditDoublons_, QStringLiteral("Stock les doublons dans ce nom de fichier"));
    LabelDoublons_ = libelle(QStringLiteral("Fichier des dou&blons"), EditDoublons_, TabSheetImport_);
    LabelDoublons_->setObjectName(QStringLiteral("LabelDoublons"));
    BitBtnDoublons_ = new QToolButton(TabSheetImport_);
    BitBtnDoublons_->setObjectName(QStringLiteral("BitBtnDoublons"));
    BitBtnDoublons_->setText(QStringLiteral("..."));
    indice(BitBtnDoublons_, QStringLiteral("Stock les doublons dans ce nom de fichier"));
    connect(BitBtnDoublons_, &QToolButton::clicked, this, &TFormImportExport::BitBtnDoublonsClick);

    LabelEtape_ = etiquette(QString(), "LabelEtape", TabSheetImport_);
    LabelEtape_->setFont(gras);

    BitBtnImporter_ = bouton(TabSheetImport_, "BitBtnImporter", QStringLiteral("&Oui à importer"),
                             QStyle::SP_DialogYesButton);
    indice(BitBtnImporter_, QStringLiteral("Lance la routine d'importation"));
    connect(BitBtnImporter_, &QPushButton::clicked, this, &TFormImportExport::BitBtnImporterClick);
    BitBtnPrecedent_ =
        bouton(TabSheetImport_, "BitBtnPrecedent", QStringLiteral("&Précédent"), QStyle::SP_ArrowBack);
    indice(BitBtnPrecedent_, QStringLiteral("Revenir à l'étape précédente"));
    connect(BitBtnPrecedent_, &QPushButton::clicked, this, &TFormImportExport::BitBtnPrecedentClick);
    BitBtnSuivant_ =
        bouton(TabSheetImport_, "BitBtnSuivant", QStringLiteral("&Suivant"), QStyle::SP_ArrowForward);
    indice(BitBtnSuivant_, QStringLiteral("Etape suivante pour l'importation"));
    connect(BitBtnSuivant_, &QPushButton::clicked, this, &TFormImportExport::BitBtnSuivantClick);

    auto* haut = new QHBoxLayout;
    haut->addWidget(LabelInstructions_, 1);
    haut->addWidget(GroupBoxCreation_);
    auto* droite = new QVBoxLayout;
    droite->addWidget(LabelChampsDispo_);
    droite->addWidget(ListBoxChamps_, 1);
    auto* centre = new QHBoxLayout;
    auto* grilleEtTitre = new QVBoxLayout;
    grilleEtTitre->addWidget(LabelVisualisation_);
    grilleEtTitre->addWidget(StringGridImport_, 1);
    centre->addLayout(grilleEtTitre, 4);
    centre->addLayout(droite, 1);
    auto* doublons = new QHBoxLayout;
    doublons->addWidget(LabelDoublons_);
    doublons->addWidget(EditDoublons_, 1);
    doublons->addWidget(BitBtnDoublons_);
    auto* options = new QGridLayout;
    options->addWidget(CheckBoxAlias_, 0, 0);
    options->addWidget(CheckBoxPasDonnees_, 0, 1);
    options->addWidget(CheckBoxDoublons_, 1, 0);
    options->addLayout(doublons, 1, 1);
    options->setColumnStretch(1, 1);
    auto* etapes = new QHBoxLayout;
    etapes->addWidget(LabelEtape_, 1);
    etapes->addWidget(BitBtnImporter_);
    etapes->addWidget(BitBtnPrecedent_);
    etapes->addWidget(BitBtnSuivant_);
    auto* page = new QVBoxLayout(TabSheetImport_);
    page->addLayout(haut);
    page->addLayout(centre, 1);
    page->addLayout(options);
    page->addLayout(etapes);
}

// ---- Opening and closing ---------------------------------------------------------------------------

void TFormImportExport::FormCreate() {
    LabelChemin_->setText(kCheminBase + data_.dossierDonnees());
    const users::Droits& droits = shell::etat().droits;
    // Each right hides its own tab; when export is refused, the import tab is made the current
    // one.
    if (droits.refuse(users::Droit::AdExport))
        PageControl_->setTabVisible(PageControl_->indexOf(TabSheetExport_), false);
    if (droits.refuse(users::Droit::AdImport))
        PageControl_->setTabVisible(PageControl_->indexOf(TabSheetImport_), false);
    if (droits.refuse(users::Droit::AdExport)) PageControl_->setCurrentWidget(TabSheetImport_);

    {
        // Options of the last session, written back by FormClose; the format fields keep only
        // their first character.
        IniFile f(settings::cheminOptions(programDir_));
        EditDelimiteur_->setText(settings::lire(f, settings::opt::delimiteur).left(1));
        EditSeparateur_->setText(settings::lire(f, settings::opt::separateur).left(1));
        CheckBoxNomChamps_->setChecked(settings::lire(f, settings::opt::champs));
        CheckBoxAlias_->setChecked(settings::lire(f, settings::opt::alias));
    }

    // Every run starts at step 1, with all action buttons disabled until a file is validated or an
    // import is done.
    etape_ = 1;
    BitBtnSuivant_->setEnabled(false);
    BitBtnPrecedent_->setEnabled(false);
    BitBtnExporter_->setEnabled(false);
    BitBtnImporter_->setEnabled(false);
    dossier_ = data_.dossierDonnees();
    majEtape();

    // With a caller, the dialog exports only that caller's table and shows no choice of file and
    // no import.
    if (!appelant_.isEmpty()) {
        // Only the caller's table, as it shows it: no choice of file, nothing to import.
        DirectoryListBox_->hide();
        LabelFichiers_->hide();
        FileListBox_->hide();
        BitBtnValider_->hide();
        PageControl_->setTabVisible(PageControl_->indexOf(TabSheetImport_), false);
        PageControl_->setCurrentWidget(TabSheetExport_);
        // The history window's caller name gets the history table; any other caller name gets the
        // article table.
        Table* partagee =
            appelant_ == TFenetreHistorique::kNomAppelant ? &data_.TableHistorique : &data_.TableArticle;
        try {
            // On failure the message is shown and the dialog stays open with no table, so Exporter
            // stays disabled. tableFichier_ stays empty, so fermeTable(true) later closes this
            // shared table.
            partagee->openShared();
            ouvreTableExport(partagee);
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
        return;
    }
    // Without a caller: empty import step, file list of the data folder, then the label and mask
    // of the current tab.
    reinitialiseImport();
    setDossier(dossier_);
    PageControlChange();
}

// accept, reject and Escape all end here, so the options are saved and the table released on every
// way out.
void TFormImportExport::done(int r) {
    FormClose();
    QDialog::done(r);
}

void TFormImportExport::FormClose() {
    // ferme_ makes the work run once, even if done is called again, and keeps the destructor from
    // releasing a second time.
    if (ferme_) return;
    ferme_ = true;
    IniFile f(settings::cheminOptions(programDir_));
    settings::ecrire(f, settings::opt::delimiteur, EditDelimiteur_->text());
    settings::ecrire(f, settings::opt::separateur, EditSeparateur_->text());
    settings::ecrire(f, settings::opt::champs, CheckBoxNomChamps_->isChecked());
    settings::ecrire(f, settings::opt::alias, CheckBoxAlias_->isChecked());
    f.close();
    // The options are written before the table is released, and both happen before the dialog
    // ends.
    fermeTable();
    appelant_.clear();
}

void TFormImportExport::BitBtnFermerClick() {
    accept();
}

void TFormImportExport::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormImportExport::CouleurFondClick() {
    apparence::choisitCouleurFocus();
}

void TFormImportExport::majColonnesChamps() {
    // Each cell is a quarter of the viewport's width less 24 pixels, at least 60 pixels. A
    // viewport 664 pixels wide gives (664 - 24) / 4 = 160, and a narrow one of 200 gives 60
    // instead of 44.
    const QSize case_(std::max(60, (CheckListBoxChamps_->viewport()->width() - 24) / 4),
                      CheckListBoxChamps_->fontMetrics().height() + 8);
    CheckListBoxChamps_->setGridSize(case_);
    // The size hint of every item is set as well, so that items follow the grid cells.
    for (int i = 0; i < CheckListBoxChamps_->count(); ++i)
        CheckListBoxChamps_->item(i)->setSizeHint(case_);
}

bool TFormImportExport::eventFilter(QObject* objet, QEvent* e) {
    if (objet == CheckListBoxChamps_->viewport() && e->type() == QEvent::Resize) {
        // Four columns of fields whatever the width.
        majColonnesChamps();
    }
    // The event is passed on in every case; the filter only reacts to it.
    return QDialog::eventFilter(objet, e);
}

// ---- Folder and files ----------------------------------------------------------------------------

bool TFormImportExport::pageImport() const {
    return PageControl_->currentWidget() == TabSheetImport_;
}

void TFormImportExport::setDossier(const QString& dossier) {
    // The path is made absolute and cleaned, so "/a/b/../c" and "/a/c" select the same tree node.
    dossier_ = QDir::cleanPath(QDir(dossier).absolutePath());
    const QModelIndex i = dossiers_->index(dossier_);
    // Changing the current index emits currentChanged, which calls setDossier again with the same
    // path; on that second call the indexes match and the tree is not moved again.
    if (i.isValid() && DirectoryListBox_->currentIndex() != i) {
        DirectoryListBox_->setCurrentIndex(i);
        DirectoryListBox_->expand(i);
        DirectoryListBox_->scrollTo(i, QAbstractItemView::PositionAtCenter);
    }
    remplitFichiers();
}

void TFormImportExport::PageControlChange() {
    const bool import = pageImport();
    // Switching tabs swaps the label and the file mask and lists the folder again for the new
    // mask.
    LabelFichiers_->setText(import ? kLibelleImport : kLibelleExport);
    remplitFichiers();
}

void TFormImportExport::remplitFichiers() {
    FileListBox_->clear();
    const QDir d(dossier_);
    // Only files, sorted by name whatever their case; the first one is selected, and Valider is
    // enabled only when there is one.
    const QStringList fichiers = d.entryList({pageImport() ? kMasqueImport : kMasqueExport}, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase);
    FileListBox_->addItems(fichiers);
    if (!fichiers.isEmpty()) FileListBox_->setCurrentRow(0);
    BitBtnValider_->setEnabled(!fichiers.isEmpty());
}

QString TFormImportExport::fichierChoisi() const {
    const QListWidgetItem* i = FileListBox_->currentItem();
    // Empty when nothing is selected, which BitBtnValiderClick treats as nothing to do.
    return i ? QDir(dossier_).filePath(i->text()) : QString();
}

void TFormImportExport::BitBtnValiderClick() {
    // For a caller the file list is hidden and the caller's table is already open, so validation
    // does nothing.
    if (!appelant_.isEmpty()) return;
    const QString fichier = fichierChoisi();
    if (fichier.isEmpty()) return;
    // The previous table is released and the current step's grid is cleared before the new file is
    // used; etape_ itself is kept.
    fermeTable();
    reinitialiseImport();
    if (pageImport()) {
        remplitGrille(fichier);
        return;
    }
    // An export opens the chosen file on its own. The Table is kept in tableFichier_ only once
    // open succeeds; otherwise it is destroyed here and no table is shown.
    auto t = std::make_unique<Table>();
    t->setFolder(QFileInfo(fichier).absolutePath());
    t->setFileName(QFileInfo(fichier).fileName());
    // Exporting never writes into the table.
    t->setAccess(Table::Access::ReadOnly);
    try {
        t->open();
    } catch (const std::exception& e) {
        MessageErreur(messageException(e));
        return;
    }
    tableFichier_ = std::move(t);
    ouvreTableExport(tableFichier_.get());
}

// ---- Export ----------------------------------------------------------------------------------------

void TFormImportExport::ouvreTableExport(Table* table) {
    tableExport_ = table;
    // The model, the data source and the navigator are all bound to the same table; fermeTable
    // unbinds them in the same order before it lets the table go.
    modeleExport_ = new binding::TableModel(*table, this);
    modeleExport_->setReadOnly(true);
    DBGridExport_->setTableModel(modeleExport_);
    DataSourceExport_->setTable(table);
    DBNavigatorExport_->majBoutons();

    CheckListBoxChamps_->clear();
    QStringList coches;
    {
        // The fields checked at the last export of this table file are the options keys of its
        // section whose value is true.
        const QString section = settings::sectionExport(table->fileName());
        IniFile f(settings::cheminOptions(programDir_), IniFile::Access::ReadOnly);
        for (const QString& cle : f.sectionKeys(section))
            if (f.readBool(section, cle, false)) coches << cle;
    }
    QString memo;
    for (const store::FieldDef& champ : table->definition().fields) {
        auto* item = new QListWidgetItem(champ.name, CheckListBoxChamps_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // The match ignores case, so a field named "Nom" keeps the check saved for "NOM".
        item->setCheckState(coches.contains(champ.name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        // The memo editor shows the first memo field of the table; a table without one leaves the
        // editor and its label empty.
        if (memo.isEmpty() && champ.type == store::FieldType::Memo) memo = champ.name;
    }
    majColonnesChamps();
    DBMemoExport_->setDataField(memo);
    LabelNomChamp_->setText(memo);
    BitBtnExporter_->setEnabled(true);
}

void TFormImportExport::fermeTable(bool fermePartagee) {
    // The controls are unbound before the table is closed or destroyed, so nothing reads a table
    // that is gone.
    DBGridExport_->setModel(nullptr);
    delete modeleExport_;
    modeleExport_ = nullptr;
    DataSourceExport_->setTable(nullptr);
    DBMemoExport_->setDataField(QString());
    LabelNomChamp_->clear();
    DBNavigatorExport_->majBoutons();
    // Only a table that the dialog does not own, the caller's shared one, is closed, and only when
    // asked. The table opened from a file is destroyed by the reset below.
    if (fermePartagee && tableExport_ && tableExport_ != tableFichier_.get()) tableExport_->close();
    tableExport_ = nullptr;
    tableFichier_.reset();
    BitBtnExporter_->setEnabled(false);
}

QStringList TFormImportExport::champsCoches() const {
    QStringList r;
    for (int i = 0; i < CheckListBoxChamps_->count(); ++i)
        if (CheckListBoxChamps_->item(i)->checkState() == Qt::Checked)
            r << CheckListBoxChamps_->item(i)->text();
    return r;
}

QStringList TFormImportExport::tousLesChamps() const {
    QStringList r;
    for (int i = 0; i < CheckListBoxChamps_->count(); ++i)
        r << CheckListBoxChamps_->item(i)->text();
    return r;
}

QString TFormImportExport::demandeFichierExport() {
    // The proposed name is the table's name without its extension, in the current folder.
    const QString propose = QDir(dossier_).filePath(sansExtension(tableExport_->fileName()));
    for (;;) {
        QString chemin =
            presenter().chooseSaveFileUnconfirmed(QStringLiteral("Nom du fichier exporté"),
                                                  filtreFichiers(QStringLiteral(
                                                      "Fichier csv (*.csv)|*.csv|Fichier texte (*.txt)|*.txt")),
                                                  propose);
        if (chemin.isEmpty()) return {};
        // A name chosen without the extension gets ".csv"; the question about an existing file is
        // asked here, and a "no" asks for another name.
        chemin = echange::avecExtensionCsv(chemin);
        if (!QFileInfo::exists(chemin) || DemandeOuiNon(kRemplacer.arg(QDir::toNativeSeparators(chemin))))
            return chemin;
    }
}

void TFormImportExport::BitBtnExporterClick() {
    // The right is checked again here, and nothing is done when no table is open.
    if (!tableExport_ || !tableExport_->isOpen() || shell::etat().droits.refuse(users::Droit::AdExport))
        return;
    const QString chemin = demandeFichierExport();
    if (chemin.isEmpty()) return;
    Table& table = *tableExport_;

    const QStringList coches = champsCoches();
    const QStringList tous = tousLesChamps();
    const bool nomsChamps = CheckBoxNomChamps_->isChecked();
    QStringList champs;
    if (nomsChamps) {
        // With the names of fields, the checked fields are exported, or every field when none is
        // checked.
        champs = coches.isEmpty() ? tous : coches;
    } else {
        // The set of the previous export, as far as this table has those fields: a set made for
        // another table would name fields it does not have.
        if (tablePrecedente_.compare(table.fileName(), Qt::CaseInsensitive) == 0)
            for (const QString& c : champsPrecedents_)
                if (tous.contains(c, Qt::CaseInsensitive)) champs << c;
        if (champs.isEmpty()) champs = tous;
    }
    // The set used is remembered for the next export of the same table when the names of fields
    // are not written.
    champsPrecedents_ = champs;
    tablePrecedente_ = table.fileName();

    {
        const QString section = settings::sectionExport(table.fileName());
        IniFile f(settings::cheminOptions(programDir_));
        // The section is rewritten with the checked fields only, so an unchecked field loses its
        // earlier mark. The checks are saved even when the names of fields are not written and the
        // checks are not used.
        f.eraseSection(section);
        for (const QString& c : coches)
            f.writeBool(section, c, true);
        f.close();
    }

    const echange::FormatDelimite format =
        echange::FormatDelimite::depuis(EditDelimiteur_->text(), EditSeparateur_->text());
    echange::ResultatExport r;
    // A range of 0 to 0 shows the bar as busy until the first progress call sets its real maximum.
    debutTravail(0);
    try {
        store::ControlsDisabled calme(table);
        r = echange::exporteTable(table, champs, chemin, format, nomsChamps,
                                  [this](qint64 fait, qint64 total) { progression(fait, total); });
    } catch (const std::exception& e) {
        // A thrown error lands in r.erreur, so it is reported in the same way as a failure that
        // exporteTable reports itself.
        r.erreur = messageException(e);
    }
    finTravail();
    // The table goes: the caller opens its own again, a file is chosen again.
    fermeTable(true);

    if (r.reussi())
        MessageInfo(QString::number(r.enregistrements) + kExportes);
    else
        MessageErreur(QStringLiteral("L'exportation a échoué après %1 enregistrements lus : %2\n"
                                     "Le fichier \"%3\" n'a pas été écrit.")
                          .arg(r.enregistrements)
                          .arg(r.erreur, QDir::toNativeSeparators(chemin)));
}

// ---- Import ----------------------------------------------------------------------------------------

void TFormImportExport::majEtape() {
    // For step 3 of a table, the label reads "Fichiers d'importation: " followed by the table
    // name, then "  3 sur " and the step count.
    const QString table = echange::fichierEtape(etape_);
    LabelTable_->setText(table);
    LabelEtape_->setText(QStringLiteral("Fichiers d'importation: ") + table + QStringLiteral("  ") +
                         QString::number(etape_) + QStringLiteral(" sur ") +
                         QString::number(echange::kEtapesImport));
}

void TFormImportExport::reinitialiseImport() {
    majEtape();
    // The duplicates folder is read from fichierTexte_ before it is cleared below, so a new step
    // keeps the folder of the last text file read.
    const QString dossierTexte = fichierTexte_.isEmpty() ? dossier_ : QFileInfo(fichierTexte_).absolutePath();
    EditDoublons_->setText(QDir(dossierTexte)
                               .filePath(QStringLiteral("Dbl_") +
                                         sansExtension(echange::fichierEtape(etape_)) +
                                         QStringLiteral(".txt")));
    // Every import control goes back to its empty state: the grid, the field list, drag and drop,
    // and the Importer button.
    CheckBoxPasDonnees_->setChecked(false);
    BitBtnImporter_->setEnabled(false);
    BitBtnExporter_->setEnabled(false);
    fichierTexte_.clear();
    videGrille();
    ListBoxChamps_->clear();
    glissement_ = false;
    ListBoxChamps_->setDragEnabled(false);
    StringGridImport_->setAcceptDrops(false);
}

void TFormImportExport::videGrille() {
    StringGridImport_->clearContents();
    StringGridImport_->setColumnCount(kColonnesVides);
    // The grid goes back to 5 columns by 4 rows; the fixed rows are marked again, since the cells
    // are new.
    StringGridImport_->setRowCount(kLignesVides);
    marqueLignesFixes();
}

void TFormImportExport::marqueLignesFixes() {
    // Row 0 names what each column feeds; with the names of fields, the file's own header line
    // stays beside it.
    const int fixes = premiereLigneDonnees();
    const QBrush fond = palette().button();
    for (int r = 0; r < StringGridImport_->rowCount(); ++r)
        for (int c = 0; c < StringGridImport_->columnCount(); ++c) {
            // A cell without an item gets one, so that every cell, even an empty one, takes the
            // flags and colours of its row.
            QTableWidgetItem* i = StringGridImport_->item(r, c);
            if (!i) {
                i = new QTableWidgetItem;
                StringGridImport_->setItem(r, c, i);
            }
            // Fixed rows cannot be selected and get the button colour; row 0 alone is bold.
            i->setFlags(Qt::ItemIsEnabled | (r < fixes ? Qt::NoItemFlags : Qt::ItemIsSelectable));
            i->setBackground(r < fixes ? fond : QBrush());
            QFont f = i->font();
            f.setBold(r == 0);
            i->setFont(f);
        }
}

int TFormImportExport::premiereLigneDonnees() const {
    // Two fixed rows only when the file has a header line beside the names row.
    return CheckBoxNomChamps_->isChecked() && StringGridImport_->rowCount() > 2 ? 2 : 1;
}

QString TFormImportExport::dossierTableEtape() {
    const QString table = echange::fichierEtape(etape_);
    // With the default path checked, the data folder is used without looking for the table;
    // otherwise the table must exist in the selected folder, or a message is shown and an empty
    // path is returned.
    if (CheckBoxAlias_->isChecked()) return data_.dossierDonnees();
    if (!store::TableFile::exists(dossier_, table)) {
        MessageErreur(
            QStringLiteral("Le fichier  ") + table +
            QStringLiteral(
                "  n'est pas dans le dossier sélectionné ou l'extension du fichier n'est pas correct."));
        return {};
    }
    return dossier_;
}

std::unique_ptr<Table> TFormImportExport::ouvreTableEtape() {
    const QString fichier = echange::fichierEtape(etape_);
    // The table's definition is looked up by the step's file name; a name that the catalogue does
    // not know stops the step with a message.
    const store::TableDef* def = tables::byFile(fichier);
    if (!def) {
        MessageErreur(
            QStringLiteral("Le fichier  ") + fichier +
            QStringLiteral(
                "  n'est pas dans le dossier sélectionné ou l'extension du fichier n'est pas correct."));
        return nullptr;
    }
    const QString dossier = dossierTableEtape();
    if (dossier.isEmpty()) return nullptr;
    // The caller owns the Table that is returned, opened shared, and must close it.
    auto t = std::make_unique<Table>(*def);
    t->setFolder(dossier);
    try {
        t->openShared();
    } catch (const std::exception& e) {
        MessageErreur(messageException(e));
        return nullptr;
    }
    return t;
}

void TFormImportExport::remplitGrille(const QString& fichier) {
    // The step's table is opened only to list the fields that a column can feed, calculated ones
    // excluded, and is let go before the text file is read.
    std::unique_ptr<Table> table = ouvreTableEtape();
    if (!table) return;
    for (const store::FieldDef& champ : table->definition().fields)
        if (!champ.calculated) ListBoxChamps_->addItem(champ.name);
    table.reset();

    echange::FichierDelimite contenu;
    try {
        contenu = echange::lisFichierDelimite(
            fichier, echange::FormatDelimite::depuis(EditDelimiteur_->text(), EditSeparateur_->text()));
    } catch (const std::exception& e) {
        MessageErreur(messageException(e));
        // A file that cannot be read clears the field list again, so no fields are offered without
        // a grid.
        ListBoxChamps_->clear();
        return;
    }
    fichierTexte_ = fichier;
    // The duplicates file moves beside the text file just read.
    EditDoublons_->setText(QDir(QFileInfo(fichier).absolutePath())
                               .filePath(QStringLiteral("Dbl_") +
                                         sansExtension(echange::fichierEtape(etape_)) +
                                         QStringLiteral(".txt")));
    // At least one column, even for an empty file.
    const int colonnes = std::max(contenu.colonnes, 1);
    StringGridImport_->clearContents();
    StringGridImport_->setColumnCount(colonnes);
    // One row more than the file has lines: row 0 holds the column numbers "1", "2" and so on,
    // which a dropped field name replaces.
    StringGridImport_->setRowCount(static_cast<int>(contenu.lignes.size()) + 1);
    for (int c = 0; c < colonnes; ++c)
        StringGridImport_->setItem(0, c, new QTableWidgetItem(QString::number(c + 1)));
    for (int r = 0; r < static_cast<int>(contenu.lignes.size()); ++r) {
        const QStringList& ligne = contenu.lignes[static_cast<size_t>(r)];
        // A line with fewer values than there are columns leaves its last cells empty; values
        // beyond the last column are not shown.
        for (int c = 0; c < ligne.size() && c < colonnes; ++c)
            StringGridImport_->setItem(r + 1, c, new QTableWidgetItem(ligne[c]));
    }
    marqueLignesFixes();
    StringGridImport_->resizeColumnsToContents();
    // Dragging fields and dropping them on the grid are allowed only from here until
    // reinitialiseImport.
    glissement_ = true;
    ListBoxChamps_->setDragEnabled(true);
    StringGridImport_->setAcceptDrops(true);
}

void TFormImportExport::affecteColonne(int colonne, const QString& champ) {
    // Refused: no file read, a column outside the grid, or an empty name.
    if (!glissement_ || colonne < 0 || colonne >= StringGridImport_->columnCount() || champ.isEmpty()) return;
    // A field is fed by one column: a column that fed it before goes back to its number.
    for (int c = 0; c < StringGridImport_->columnCount(); ++c) {
        QTableWidgetItem* i = StringGridImport_->item(0, c);
        // Example: NOM was on column 3 and is dropped on column 1. Column 3's header goes back to
        // "3", and column 1's header becomes NOM.
        if (c != colonne && i && i->text().compare(champ, Qt::CaseInsensitive) == 0)
            i->setText(QString::number(c + 1));
    }
    QTableWidgetItem* i = StringGridImport_->item(0, colonne);
    if (!i) {
        i = new QTableWidgetItem;
        StringGridImport_->setItem(0, colonne, i);
    }
    i->setText(champ);
    i->setForeground(QBrush(Qt::darkBlue));
    StringGridImport_->resizeColumnToContents(colonne);
    // One column fed by a field is enough to allow the import.
    BitBtnImporter_->setEnabled(true);
}

void TFormImportExport::CheckBoxPasDonneesClick() {
    // Checking the box allows an import without a file read; unchecking it leaves the button as it
    // is.
    if (CheckBoxPasDonnees_->isChecked()) BitBtnImporter_->setEnabled(true);
}

void TFormImportExport::BitBtnDoublonsClick() {
    const QString chemin =
        presenter().chooseSaveFile(QStringLiteral("Fichier des doublons"),
                                   filtreFichiers(QStringLiteral("Fichier texte *.txt|*.txt")), EditDoublons_->text());
    if (!chemin.isEmpty()) EditDoublons_->setText(chemin);
}

std::vector<QStringList> TFormImportExport::contenuGrille() const {
    // The whole grid is taken, fixed rows included: row 0 tells importeEtape which field each
    // column feeds, and premiereLigneDonnees tells it where the data starts. A cell without an
    // item gives an empty string.
    std::vector<QStringList> r;
    r.reserve(static_cast<size_t>(StringGridImport_->rowCount()));
    for (int l = 0; l < StringGridImport_->rowCount(); ++l) {
        QStringList ligne;
        for (int c = 0; c < StringGridImport_->columnCount(); ++c) {
            const QTableWidgetItem* i = StringGridImport_->item(l, c);
            ligne << (i ? i->text() : QString());
        }
        r.push_back(ligne);
    }
    return r;
}

void TFormImportExport::BitBtnImporterClick() {
    // The button's state is checked again, since the method can run without a click.
    if (!BitBtnImporter_->isEnabled() || shell::etat().droits.refuse(users::Droit::AdImport)) return;
    if (!DemandeOuiNon(kTransferer)) return;
    std::unique_ptr<Table> table = ouvreTableEtape();
    if (!table) return;
    // Suivant becomes available as soon as an import of this step is started, except at the last
    // step.
    BitBtnSuivant_->setEnabled(etape_ < echange::kEtapesImport);
    BitBtnImporter_->setEnabled(false);

    echange::OptionsImport options;
    options.sansDonnees = CheckBoxPasDonnees_->isChecked();
    options.doublons = CheckBoxDoublons_->isChecked();
    QString doublons = EditDoublons_->text().trimmed();
    // An empty name gives "Dbl_" followed by the step table's name and ".txt". A relative name is
    // placed in the text file's folder, or in the current folder when no file was read: "dbl.txt"
    // with the text file in /x gives /x/dbl.txt.
    if (doublons.isEmpty())
        doublons =
            QStringLiteral("Dbl_") + sansExtension(echange::fichierEtape(etape_)) + QStringLiteral(".txt");
    if (QFileInfo(doublons).isRelative())
        doublons = QDir(fichierTexte_.isEmpty() ? dossier_ : QFileInfo(fichierTexte_).absolutePath())
                       .filePath(doublons);
    options.fichierDoublons = doublons;
    options.format = echange::FormatDelimite::depuis(EditDelimiteur_->text(), EditSeparateur_->text());

    const QString nomTable = echange::fichierEtape(etape_);
    echange::ResultatImport r;
    // The gauge counts the data rows, which are the grid rows minus the fixed ones.
    debutTravail(std::max(0, StringGridImport_->rowCount() - premiereLigneDonnees()));
    try {
        r = echange::importeEtape(etape_, *table, contenuGrille(), premiereLigneDonnees(), options,
                                  [this](qint64 fait, qint64 total) { progression(fait, total); });
    } catch (const std::exception& e) {
        // r is cleared so that the message reports only the error, not counts from a failed run.
        r = {};
        r.erreur = messageException(e);
    }
    // The table is closed before any message is shown, so it is not held while the user reads.
    table->close();
    table.reset();
    finTravail();

    if (!r.erreur.isEmpty()) {
        // Nothing landed: the same step may be tried again.
        BitBtnImporter_->setEnabled(true);
        MessageErreur(
            QStringLiteral("L'importation dans \"%1\" a échoué : %2\nAucune donnée n'a été importée.")
                .arg(nomTable, r.erreur));
        return;
    }
    QString bilan = QStringLiteral("%1 Enregistrements importés dans \"%2\".").arg(r.importes).arg(nomTable);
    // The duplicates file is named only when duplicates were to be written and there was data;
    // otherwise any duplicates are only counted as ignored.
    if (options.doublons && !options.sansDonnees)
        bilan += QStringLiteral("\n%1 doublons écrits dans \"%2\".")
                     .arg(r.doublons)
                     .arg(QDir::toNativeSeparators(options.fichierDoublons));
    else if (r.doublons > 0)
        bilan += QStringLiteral("\n%1 doublons ignorés.").arg(r.doublons);
    if (r.ecartes > 0) bilan += QStringLiteral("\n%1 lignes écartées.").arg(r.ecartes);
    if (r.abandonne) bilan += QStringLiteral("\nImportation arrêtée à votre demande.");
    MessageInfo(bilan);
}

void TFormImportExport::BitBtnSuivantClick() {
    BitBtnPrecedent_->setEnabled(true);
    // The step is capped at the last one; Suivant stays disabled until the next import is done,
    // and the grid and field list start empty.
    etape_ = std::min(etape_ + 1, echange::kEtapesImport);
    BitBtnSuivant_->setEnabled(false);
    reinitialiseImport();
}

void TFormImportExport::BitBtnPrecedentClick() {
    BitBtnSuivant_->setEnabled(true);
    // The step is never taken below 1; Precedent is disabled once step 1 is reached.
    etape_ = std::max(etape_ - 1, 1);
    BitBtnPrecedent_->setEnabled(etape_ > 1);
    reinitialiseImport();
}

// ---- The gauge -------------------------------------------------------------------------------------

void TFormImportExport::debutTravail(qint64 total) {
    // QProgressBar takes int, so a total above INT_MAX is capped at INT_MAX.
    ProgressBar_->setRange(0, static_cast<int>(std::min<qint64>(total, INT_MAX)));
    ProgressBar_->setValue(0);
    ProgressBar_->setVisible(true);
    // Reset to 0 so that the first progress call always repaints.
    dernierRafraichissement_ = 0;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormImportExport::progression(qint64 fait, qint64 total) {
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    // The bar is repainted at most every 100 ms; the call that reaches the total is always shown.
    // Calls at 0, 40 and 120 ms repaint at 0 and 120 only.
    if (fait < total && maintenant - dernierRafraichissement_ < kRafraichissementMs) return;
    dernierRafraichissement_ = maintenant;
    ProgressBar_->setMaximum(static_cast<int>(std::min<qint64>(total, INT_MAX)));
    ProgressBar_->setValue(static_cast<int>(std::min<qint64>(fait, INT_MAX)));
    // The window repaints; what the user types waits for the end of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormImportExport::finTravail() {
    ProgressBar_->setVisible(false);
}

// ---- Opening -----------------------------------------------------------------------------------------

void ouvreImportExport(TDataModuleBramVale& donnees, const QString& appelant) {
    // Entry point for the other windows: an empty appelant opens the full dialog, while a caller's
    // name limits it to exporting that caller's table.
    shell::executeDialogue<TFormImportExport>(donnees, appelant);
}
