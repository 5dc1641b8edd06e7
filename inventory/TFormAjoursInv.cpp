/*
 * Stock update window: the user picks a folder and a plan file, sees the plan's locations, runs
 * regles::MiseAJourStock, then browses, filters, sorts and prints the findings held in
 * data_.TableArtLieu. DossierInventaire supplies the folder controls and calls rafraichitFichiers
 * when the folder changes; rafraichitFichiers refills the file list, and FileListBox1Change
 * reloads the locations and decides whether Lancer is enabled. enCours_ blocks the other actions
 * and closing while an update runs, and the filter on TableArtLieu is on only while the window is
 * active. PanneauDefilant is the scrolling warning strip above the results.
 */
#include "inventory/TFormAjoursInv.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/gui/ImpressionEtat.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/StoreError.h"
#include "inventory/DossierInventaire.h"
#include "rules/MiseAJourInventaire.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/gui/SingleInstance.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using store::StoreError;
using store::Table;

namespace {

const QString kAvertissement = QStringLiteral(
    "Attention, Bramvale ne peut pas deviner si l'inventaire d'un lieu est fini. Les articles non "
    "inventoriés auront leurs quantités mise à zéro.");
const QString kFermezComptage = QStringLiteral("Veuillez fermer la fenêtre d'inventaire");
// The filter expressions of the five findings choices; "Tout" has none.
const QStringList kFiltres{QStringLiteral("Etat='MINI'"), QStringLiteral("Etat='ABSENT'"),
                           QStringLiteral("Etat='DEFAUT LIEU'"), QStringLiteral("Etat='INEXISTANT'"),
                           QString()};
// Index of "Tout", the last entry of kFiltres, whose empty expression shows every finding.
constexpr int kTout = 4;

// Grey marks a list as display only: the locations list always, the file list while it shows files
// already done.
const QString kGris = QStringLiteral("QListWidget { background-color: rgb(212, 208, 200); }");
const QString kBlanc = QStringLiteral("QListWidget { background-color: white; }");

} // namespace

// ---- Scrolling panel ---------------------------------------------------------------------------

PanneauDefilant::PanneauDefilant(const QString& texte, QWidget* parent)
    : QWidget(parent), texte_(texte), minuterie_(new QTimer(this)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    p.setColor(QPalette::WindowText, QColor(160, 0, 0));
    setPalette(p);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // The text advances one pixel every 30 ms, and scrolling starts as soon as the panel is built.
    minuterie_->setInterval(30);
    connect(minuterie_, &QTimer::timeout, this, &PanneauDefilant::pas);
    minuterie_->start();
}

bool PanneauDefilant::defile() const {
    return minuterie_->isActive();
}

void PanneauDefilant::setDefile(bool on) {
    if (on)
        minuterie_->start();
    else
        minuterie_->stop();
}

QSize PanneauDefilant::sizeHint() const {
    // Width 400 and one text line tall, plus 8 pixels of margin.
    return {400, fontMetrics().height() + 8};
}

void PanneauDefilant::pas() {
    const int longueur = fontMetrics().horizontalAdvance(texte_);
    // A negative offset means the text has not been placed yet; the first step puts it 8 pixels
    // from the left edge.
    if (decalage_ < 0) decalage_ = width() - 8;
    // From the right edge to the left until the end of the text has gone, then again.
    decalage_ = decalage_ >= width() + longueur ? 0 : decalage_ + 1;
    update();
}

void PanneauDefilant::paintEvent(QPaintEvent*) {
    // The text starts in full view, then scrolls.
    if (decalage_ < 0) decalage_ = width() - 8;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The text is drawn at x = width() - decalage_, so a growing offset moves it to the left.
    p.drawText(QRect(width() - decalage_, 0, fontMetrics().horizontalAdvance(texte_) + 4, height()),
               Qt::AlignVCenter | Qt::AlignLeft, texte_);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PanneauDefilant::mouseReleaseEvent(QMouseEvent* e) {
    // Each left click toggles the timer; the event still goes to the base class.
    if (e->button() == Qt::LeftButton) setDefile(!defile());
    QWidget::mouseReleaseEvent(e);
}

// ---- Creation ----------------------------------------------------------------------------------

TFormAjoursInv::TFormAjoursInv(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormAjoursInv"));
    setWindowTitle(QStringLiteral("Mise à jours du stock"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::MiseAJourStock);
    FormCreate();
}

TFormAjoursInv::~TFormAjoursInv() = default;

void TFormAjoursInv::FormCreate() {
    // Rights are read once, before any control exists, and are not read again while the window
    // lives.
    const users::Droits& droits = shell::etat().droits;
    droitModif_ = !droits.refuse(users::Droit::AdModif);
    droitImpression_ = !droits.refuse(users::Droit::AdImpression);
    // Controls must exist before lisOptions, since showing a folder emits dossierMontre, which may
    // refresh the file list and touch the buttons.
    creeControles();
    dossiers_->lisOptions(data_.dossierDonnees());
    appliqueDroits();
    rafraichitFichiers();
}

void TFormAjoursInv::creeControles() {
    // --- Folder and plan files ---
    auto* groupeDossiers = new QGroupBox(this);
    groupeDossiers->setObjectName(QStringLiteral("GroupBoxDossiers"));
    auto* vd = new QVBoxLayout(groupeDossiers);
    vd->setContentsMargins(6, 6, 6, 6);
    vd->setSpacing(4);
    dossiers_ = new DossierInventaire(data_.dossierDonnees(), QStringLiteral("Choix du lecteur"),
                                      QStringLiteral("Dossiers du lecteur"), groupeDossiers);
    dossiers_->LabelDossier()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Only a change of folder refreshes the files; showing the same folder again does not.
    connect(dossiers_, &DossierInventaire::dossierMontre, this, [this](bool autre) {
        if (autre) rafraichitFichiers();
    });
    vd->addWidget(libelle(QStringLiteral("&Dossiers"), dossiers_->DirectoryListBox1(), groupeDossiers));
    vd->addWidget(dossiers_->DriveComboBox1());
    vd->addWidget(dossiers_->LabelDossier());
    vd->addWidget(dossiers_->DirectoryListBox1(), 1);

    auto* groupeFichiers = new QGroupBox(this);
    groupeFichiers->setObjectName(QStringLiteral("GroupBoxFichiers"));
    auto* vf = new QVBoxLayout(groupeFichiers);
    vf->setContentsMargins(6, 6, 6, 6);
    vf->setSpacing(4);
    FileListBox1_ = new QListWidget(groupeFichiers);
    FileListBox1_->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1_->setSelectionMode(QAbstractItemView::SingleSelection);
    indice(FileListBox1_, QStringLiteral("Liste fichier(s) d'inventaire"));
    // The location list follows the current row, not clicks, so keyboard moves reload it too.
    connect(FileListBox1_, &QListWidget::currentRowChanged, this, [this](int) { FileListBox1Change(); });
    FilterComboBox1_ = new QComboBox(groupeFichiers);
    FilterComboBox1_->setObjectName(QStringLiteral("FilterComboBox1"));
    indice(FilterComboBox1_, QStringLiteral("Trie des fichiers d'inventaire"));
    // The item data holds the file mask that rafraichitFichiers hands to QDir.
    FilterComboBox1_->addItem(QStringLiteral("Fichiers à lancer"), kMasqueALancer);
    FilterComboBox1_->addItem(QStringLiteral("Fichiers faits"), kMasqueFaits);
    connect(FilterComboBox1_, &QComboBox::activated, this, [this](int) { FilterComboBox1Click(); });
    // Made after FileListBox1_ so that it follows the file list in the tab order.
    QCheckBox* memorise =
        dossiers_->creeMemorise(QStringLiteral("Dossier mémorisé lors du plan de comptage"), groupeFichiers);
    vf->addWidget(libelle(QStringLiteral("&Fichier(s) d'inventaire"), FileListBox1_, groupeFichiers));
    vf->addWidget(FileListBox1_, 1);
    vf->addWidget(FilterComboBox1_);
    vf->addWidget(memorise);

    auto* groupeLieux = new QGroupBox(this);
    groupeLieux->setObjectName(QStringLiteral("GroupBoxLieux"));
    auto* vl = new QVBoxLayout(groupeLieux);
    vl->setContentsMargins(6, 6, 6, 6);
    vl->setSpacing(4);
    TextListBoxLieux_ = new QListWidget(groupeLieux);
    TextListBoxLieux_->setObjectName(QStringLiteral("TextListBoxLieux"));
    // The locations can only be seen, not selected; lieux() reads every row.
    TextListBoxLieux_->setSelectionMode(QAbstractItemView::NoSelection);
    TextListBoxLieux_->setStyleSheet(kGris);
    indice(TextListBoxLieux_, QStringLiteral("Liste des lieux"));
    vl->addWidget(libelle(QStringLiteral("&Lieu(x) prévu(s)"), TextListBoxLieux_, groupeLieux));
    vl->addWidget(TextListBoxLieux_, 1);

    // --- Commands ---
    BitBtnLancer_ = bouton(this, "BitBtnLancer", QStringLiteral("Lan&cer"), QStyle::SP_MediaPlay);
    indice(BitBtnLancer_, QStringLiteral("Lancer la mise à jours"));
    connect(BitBtnLancer_, &QPushButton::clicked, this, &TFormAjoursInv::BitBtnLancerClick);
    BitBtnEffaceResult_ =
        bouton(this, "BitBtnEffaceResult", QStringLiteral("&Effacer"), QStyle::SP_TrashIcon);
    BitBtnEffaceResult_->setStyleSheet(QStringLiteral("QPushButton { color: red; font-weight: bold; }"));
    indice(BitBtnEffaceResult_, QStringLiteral("Efface le résultat de l'inventaire"));
    connect(BitBtnEffaceResult_, &QPushButton::clicked, this, &TFormAjoursInv::BitBtnEffaceResultClick);
    BitBtnImprime_ = bouton(this, "BitBtnImprime", QStringLiteral("&Imprimer"));
    indice(BitBtnImprime_, QStringLiteral("Impression du résultat d'inventaire"));
    connect(BitBtnImprime_, &QPushButton::clicked, this, &TFormAjoursInv::BitBtnImprimeClick);
    BitBtnVoirImpr_ = bouton(this, "BitBtnVoirImpr", QStringLiteral("&Voir Imp"));
    indice(BitBtnVoirImpr_, QStringLiteral("Voir résultat de l'inventaire"));
    connect(BitBtnVoirImpr_, &QPushButton::clicked, this, &TFormAjoursInv::BitBtnVoirImprClick);
    BitBtn2_ = bouton(this, "BitBtn2", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    indice(BitBtn2_, QStringLiteral("Aide de cette fenêtre"));
    connect(BitBtn2_, &QPushButton::clicked, this, &TFormAjoursInv::BitBtn2Click);
    BitBtn1_ = bouton(this, "BitBtn1", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtn1_, QStringLiteral("Ferme cette fenêtre"));
    connect(BitBtn1_, &QPushButton::clicked, this, &TFormAjoursInv::BitBtn1Click);
    auto* boutons = new QVBoxLayout;
    boutons->setSpacing(4);
    for (QPushButton* b :
         {BitBtnLancer_, BitBtnEffaceResult_, BitBtnImprime_, BitBtnVoirImpr_, BitBtn2_, BitBtn1_}) {
        b->setMinimumWidth(110);
        boutons->addWidget(b);
        // An extra gap after Effacer and after Voir Imp splits the buttons into three groups.
        if (b == BitBtnEffaceResult_ || b == BitBtnVoirImpr_) boutons->addSpacing(10);
    }
    boutons->addStretch();

    // --- Warning and progress ---
    JvSecretPanel1_ = new PanneauDefilant(kAvertissement, this);
    JvSecretPanel1_->setObjectName(QStringLiteral("JvSecretPanel1"));
    indice(JvSecretPanel1_, QStringLiteral("Cliquez pour arrêter ou remettre"));
    ProgressBar1_ = new QProgressBar(this);
    ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    indice(ProgressBar1_, QStringLiteral("Progression lieux"));
    // Hidden except while an update runs.
    ProgressBar1_->setVisible(false);

    // --- Results ---
    auto* groupeResultats = new QGroupBox(this);
    groupeResultats->setObjectName(QStringLiteral("GroupBoxResultats"));
    auto* vr = new QGridLayout(groupeResultats);
    vr->setContentsMargins(6, 6, 6, 6);
    DBColorGrid1_ = new TDBColorGrid(groupeResultats);
    DBColorGrid1_->setObjectName(QStringLiteral("DBColorGrid1"));
    // The model shows the shared TableArtLieu with four read-only columns, so the filter and sort
    // set on that table show here.
    ModeleResultats_ = new binding::TableModel(
        data_.TableArtLieu,
        std::vector<binding::Column>{
            {QStringLiteral("CodeArticle"), QStringLiteral("Code article"), true, false},
            {QStringLiteral("Lieu"), QStringLiteral("Lieu"), true, false},
            {QStringLiteral("Etat"), QStringLiteral("Etat"), true, false},
            {QStringLiteral("Qte"), QStringLiteral("Qté"), true, false}},
        this);
    ModeleResultats_->setReadOnly(true);
    DBColorGrid1_->setTableModel(ModeleResultats_);
    DBColorGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBColorGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBColorGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    DBColorGrid1_->verticalHeader()->setVisible(false);
    DBColorGrid1_->horizontalHeader()->setSectionsClickable(true);
    DBColorGrid1_->horizontalHeader()->setHighlightSections(false);
    DBColorGrid1_->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first three columns; the fourth takes the rest through setStretchLastSection.
    for (auto [colonne, largeur] : {std::pair{0, 170}, {1, 100}, {2, 120}})
        DBColorGrid1_->setColumnWidth(colonne, largeur);
    connect(DBColorGrid1_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormAjoursInv::DBColorGrid1TitleClick);
    // eventFilter watches this grid to follow the current finding in the article table.
    DBColorGrid1_->installEventFilter(this);

    RadioGroupFiltres_ = new QGroupBox(QStringLiteral("Défauts d'inventaire"), groupeResultats);
    RadioGroupFiltres_->setObjectName(QStringLiteral("RadioGroupFiltres"));
    BoutonsFiltres_ = new QButtonGroup(this);
    auto* vfi = new QVBoxLayout(RadioGroupFiltres_);
    const QStringList choix{QStringLiteral("Mini"), QStringLiteral("Absent"), QStringLiteral("Défaut lieu"),
                            QStringLiteral("Inexistant"), QStringLiteral("Tout")};
    for (int i = 0; i < choix.size(); ++i) {
        auto* r = new QRadioButton(choix[i], RadioGroupFiltres_);
        r->setObjectName(QStringLiteral("RadioFiltre%1").arg(i));
        BoutonsFiltres_->addButton(r, i);
        vfi->addWidget(r);
    }
    vfi->addStretch();
    // Starts on "Tout", the choice with no filter expression.
    BoutonsFiltres_->button(kTout)->setChecked(true);
    connect(BoutonsFiltres_, &QButtonGroup::idClicked, this, [this](int) { RadioGroupFiltresClick(); });
    vr->addWidget(
        libelle(QStringLiteral("&Résultats des défauts d'inventaire"), DBColorGrid1_, groupeResultats), 0, 0);
    vr->addWidget(DBColorGrid1_, 1, 0);
    vr->addWidget(RadioGroupFiltres_, 1, 1);
    vr->setColumnStretch(0, 1);

    // --- Layout ---
    auto* haut = new QHBoxLayout;
    haut->addWidget(groupeDossiers, 3);
    haut->addWidget(groupeFichiers, 2);
    haut->addWidget(groupeLieux, 2);
    haut->addLayout(boutons);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->setSpacing(6);
    principal->addLayout(haut, 2);
    principal->addWidget(JvSecretPanel1_);
    principal->addWidget(ProgressBar1_);
    principal->addWidget(groupeResultats, 3);
    resize(900, 640);
}

void TFormAjoursInv::appliqueDroits() {
    // Refused here stays refused whatever file is chosen later.
    if (!droitModif_) {
        BitBtnLancer_->setEnabled(false);
        BitBtnEffaceResult_->setEnabled(false);
    }
    if (!droitImpression_) {
        BitBtnImprime_->setEnabled(false);
        BitBtnVoirImpr_->setEnabled(false);
    }
}

// ---- Folder and files --------------------------------------------------------------------------

const QString& TFormAjoursInv::dossier() const {
    return dossiers_->dossier();
}

void TFormAjoursInv::setDossier(const QString& dossier) {
    dossiers_->va(dossier);
}

int TFormAjoursInv::genreFichiers() const {
    // Index 1 is "Fichiers faits"; any other index counts as files to launch (0).
    return FilterComboBox1_->currentIndex() == 1 ? 1 : 0;
}

QString TFormAjoursInv::fichierChoisi() const {
    const QListWidgetItem* item = FileListBox1_->currentItem();
    // A current item that is not selected counts as no file, so the path is empty.
    if (!item || !item->isSelected()) return {};
    return QDir(dossier()).filePath(item->text());
}

QStringList TFormAjoursInv::lieux() const {
    QStringList l;
    for (int i = 0; i < TextListBoxLieux_->count(); ++i)
        l << TextListBoxLieux_->item(i)->text();
    return l;
}

void TFormAjoursInv::rafraichitFichiers() {
    const QString masque = FilterComboBox1_->currentData().toString();
    const QListWidgetItem* avant = FileListBox1_->currentItem();
    // The selected name is kept so the same file stays chosen after the refill, as long as it
    // still matches.
    const QString choisi = avant && avant->isSelected() ? avant->text() : QString();
    {
        // Signals are blocked during the refill, so FileListBox1Change runs once, explicitly after
        // this block, rather than on each row change.
        QSignalBlocker bloque(FileListBox1_);
        FileListBox1_->clear();
        FileListBox1_->addItems(
            QDir(dossier()).entryList({masque}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
        const QList<QListWidgetItem*> memes = FileListBox1_->findItems(choisi, Qt::MatchExactly);
        if (!choisi.isEmpty() && !memes.isEmpty())
            FileListBox1_->setCurrentItem(memes.first());
        else
            FileListBox1_->setCurrentRow(-1);
    }
    FileListBox1Change();
}

void TFormAjoursInv::FilterComboBox1Click() {
    rafraichitFichiers();
}

void TFormAjoursInv::FileListBox1Change() {
    const bool faits = genreFichiers() == 1;
    FileListBox1_->setStyleSheet(faits ? kGris : kBlanc);
    TextListBoxLieux_->clear();
    const QString fichier = fichierChoisi();
    bool lisible = false;
    if (!fichier.isEmpty()) {
        QStringList lieux;
        // LitPlan fills lieux and returns whether the plan could be read; that result is one of
        // the conditions for Lancer.
        lisible = regles::LitPlan(fichier, lieux);
        // The locations in the order the update walks them.
        std::sort(lieux.begin(), lieux.end(), [](const QString& x, const QString& y) {
            return QString::compare(x, y, Qt::CaseInsensitive) < 0;
        });
        // Done after the sort, this drops only exact copies; names that differ only in case both
        // stay.
        lieux.removeDuplicates();
        TextListBoxLieux_->addItems(lieux);
    }
    // Lancer needs the modify right, no update running, the "Fichiers à lancer" view and a
    // readable plan; any file picked under "Fichiers faits" leaves it off.
    BitBtnLancer_->setEnabled(droitModif_ && !enCours_ && !faits && lisible);
}

// ---- Update ------------------------------------------------------------------------------------

void TFormAjoursInv::BitBtnLancerClick() {
    // Guards against a click that arrives while the button is off or an update runs.
    if (enCours_ || !BitBtnLancer_->isEnabled()) return;
    // The counting tool keeps its count file half written until it closes it.
    if (InstanceUnique::demandePremierPlan(InstanceUnique::kTitreComptage, 0)) {
        MessageInfo(kFermezComptage);
        return;
    }
    if (!AvertitOuiAnnuler(QStringLiteral(
            "Les quantités du stock seront mises à jours suivant le résultat de l'inventaire")))
        return;
    // The locations are taken from the list before the update, in the sorted order shown there.
    const QStringList planifies = lieux();
    enCours_ = true;
    BitBtnLancer_->setEnabled(false);
    BitBtnEffaceResult_->setEnabled(false);
    // The range allows two steps per planned location: 3 locations give 0 to 6; with none, max
    // keeps it at 0 to 1.
    ProgressBar1_->setRange(0, std::max(1, 2 * static_cast<int>(planifies.size())));
    ProgressBar1_->setValue(0);
    ProgressBar1_->setVisible(true);
    // Only the bar is drawn again while the update runs: no event is handled that could start
    // anything else on the tables the update holds.
    regles::MiseAJourStock(data_, fichierChoisi(), planifies, [this](int passes) {
        ProgressBar1_->setValue(passes);
        ProgressBar1_->repaint();
    });
    ProgressBar1_->setVisible(false);
    enCours_ = false;
    // Effacer comes back only with the modify right; Lancer is left to rafraichitFichiers, through
    // FileListBox1Change.
    BitBtnEffaceResult_->setEnabled(droitModif_);
    // The grid is filtered again on the current choice, then the file list is read again from the
    // folder.
    appliqueFiltre(filtre());
    rafraichitFichiers();
}

void TFormAjoursInv::BitBtnEffaceResultClick() {
    if (enCours_ || !BitBtnEffaceResult_->isEnabled()) return;
    if (!AvertitOuiAnnuler(QStringLiteral(
            "Le résultat d'inventaire sera effacé et les fichiers \"*lieu.inv\" réinitialisés")))
        return;
    // The choice goes back to "Tout" before the plan files are reset and the findings emptied.
    BoutonsFiltres_->button(kTout)->setChecked(true);
    appliqueFiltre(kTout);
    // ReinitialisePlansFaits returns the files it could not rename back; they are reported at the
    // end.
    const QStringList echecs = regles::ReinitialisePlansFaits(dossier());
    {
        QSignalBlocker bloque(FileListBox1_);
        // Clearing the current row with signals blocked makes the refresh that follows find
        // nothing selected.
        FileListBox1_->setCurrentRow(-1);
    }
    rafraichitFichiers();
    TextListBoxLieux_->clear();
    // The findings are emptied only after the plan files are reset and both lists cleared.
    data_.VideInvArtLieu();
    // A plan file left with "in~" could not be applied again: say which.
    if (!echecs.isEmpty())
        MessageErreur(QStringLiteral("Ces fichiers n'ont pas pu reprendre l'extension \"inv\" (un fichier du "
                                     "même nom existe déjà, ou le dossier est en lecture seule) :\n") +
                      echecs.join(QLatin1Char('\n')));
}

// ---- Results -----------------------------------------------------------------------------------

int TFormAjoursInv::filtre() const {
    // -1 when no radio is checked, which appliqueFiltre reports as an unexpected filter.
    return BoutonsFiltres_->checkedId();
}

void TFormAjoursInv::RadioGroupFiltresClick() {
    appliqueFiltre(filtre());
}

void TFormAjoursInv::appliqueFiltre(int choix) {
    // Valid choices are 0 to 4, one per entry of kFiltres.
    if (choix < 0 || choix >= kFiltres.size()) {
        MessageErreur(QStringLiteral("Filtre non prévu"));
        return;
    }
    Table& r = data_.TableArtLieu;
    try {
        // A closed table is left as it is, with no message.
        if (!r.isOpen()) return;
        r.setFilter(kFiltres[choix]);
        // The filter is switched on only while this window is active; otherwise the expression is
        // only stored, and FormActivate switches it on later.
        if (estActive()) r.setFiltered(true);
        r.refresh();
    } catch (const StoreError& e) {
        // A store error is shown, and the radio choice stays as it is.
        MessageErreur(e.message());
    }
}

void TFormAjoursInv::DBColorGrid1TitleClick(int colonne) {
    // The header section index is passed to TriInvArtLieu unchanged.
    data_.TriInvArtLieu(colonne);
    // Reopened for the sort: the findings filter comes back on it.
    appliqueFiltre(filtre());
}

bool TFormAjoursInv::eventFilter(QObject* objet, QEvent* e) {
    // Any key release on the grid follows its current row; the event is then passed on, not
    // consumed.
    if (objet == DBColorGrid1_ && e->type() == QEvent::KeyRelease) suitResultat();
    return shell::FenetreFille::eventFilter(objet, e);
}

void TFormAjoursInv::suitResultat() {
    Table& r = data_.TableArtLieu;
    try {
        // A closed or empty findings table gives nothing to follow.
        if (!r.isOpen() || r.isEmpty()) return;
        const QString code = r.field(QStringLiteral("CodeArticle")).asString();
        // An empty code leaves the article table on its record.
        if (!code.isEmpty()) data_.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {code});
    } catch (const StoreError&) {
        // The article table keeps its record.
    }
}

void TFormAjoursInv::BitBtnImprimeClick() {
    imprime(false);
}

void TFormAjoursInv::BitBtnVoirImprClick() {
    imprime(true);
}

void TFormAjoursInv::imprime(bool apercu) {
    // Refused without the print right or during an update, even when called by something other
    // than the buttons that appliqueDroits disables.
    if (!droitImpression_ || enCours_) return;
    report::Etat* etat = report::etatProgramme();
    if (!etat) return;
    // Both guard objects live until the function returns, including the early return when the
    // model fails to load.
    shell::ImpressionOccupee occupee;
    store::ControlsDisabled suspend(data_.TableInvLieu);
    // A model that fails to load ends the print silently.
    if (!etat->charge(kModele)) return;
    if (apercu)
        report::voir(*etat, this);
    else
        report::imprime(*etat, this);
}

// ---- Window ------------------------------------------------------------------------------------

void TFormAjoursInv::BitBtn2Click() {
    aide();
}

void TFormAjoursInv::BitBtn1Click() {
    close();
}

void TFormAjoursInv::FormActivate() {
    try {
        // Pairs with FormDeactivate, which switches the filter off again.
        if (data_.TableArtLieu.isOpen()) data_.TableArtLieu.setFiltered(true);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    appliqueFiltre(filtre());
    // Options and files are read again on each activation, so changes made while the window was
    // inactive show up.
    dossiers_->lisOptions(data_.dossierDonnees());
    rafraichitFichiers();
}

void TFormAjoursInv::FormDeactivate() {
    // After closeEvent has run, the filter is already off and the table is left alone.
    if (ferme_) return;
    try {
        if (data_.TableArtLieu.isOpen()) data_.TableArtLieu.setFiltered(false);
    } catch (const StoreError&) {
    }
}

void TFormAjoursInv::closeEvent(QCloseEvent* e) {
    // Closing is refused while an update runs.
    if (enCours_) {
        e->ignore();
        return;
    }
    // ferme_ makes this cleanup run once, even if closeEvent comes again.
    if (!ferme_) {
        // Pending edits on both tables are dropped before the filter goes off and the options are
        // written.
        data_.TableArticle.cancelQuietly();
        data_.TableArtLieu.cancelQuietly();
        try {
            if (data_.TableArtLieu.isOpen()) data_.TableArtLieu.setFiltered(false);
        } catch (const StoreError&) {
        }
        dossiers_->ecritOptions();
        ferme_ = true;
    }
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
