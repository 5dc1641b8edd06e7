/*
 * The counting plan window of an inventory. The keeper picks a folder and sees its "*lieu.inv"
 * plan files, filters the TableInvLieu grid by state, sends the chosen locations to the planned
 * list and saves that list as a plan file. Sending a location marks its row "En cours" under the
 * file name in a single unit, and sending one back marks it "Pas fait" and saves again. lieux_
 * holds the planned list. modifie_ flags marks that no plan file holds yet, and closing and
 * loading another plan both refuse while it is set. ferme_ makes activation, deactivation and the
 * application-state hook do nothing once the window is closed.
 */
#include "inventory/TFormPlanInv.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TMaskEditColor.h"
#include "core/binding/TableModel.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/ErreurFichier.h"
#include "core/settings/RecordFiles.h"
#include "core/shell/EtatProgramme.h"
#include "core/store/StoreError.h"
#include "inventory/DossierInventaire.h"
#include "rules/MessagesDifferes.h"
#include "rules/Relecture.h"
#include "shared/Cp1252.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/TextLines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using store::StoreError;
using store::Table;

namespace {

// Written into the Fait column by BitBtnCopyClick; the "En cours" filter looks for the same text.
const QString kEnCours = QStringLiteral("En cours");
// The "*" matches any prefix, so names whose prefix is not four characters long are listed too.
const QString kMasqueFichiers = QStringLiteral("*lieu.inv");
// Asked once per name: BitBtnCopyClick records a yes in ecrasementAccepte_ so that enregistre does
// not ask again.
const QString kExisteDeja = QStringLiteral("Ce nom de fichier existe déja. Voulez-vous l'écraser");
// Shown by FileListBox1DblClick and closeEvent when modifie_ is set, and both then stop.
const QString kChangement = QStringLiteral("Du changement à eu lieu, il vous faut enregistrer");
// What a file name may not hold. "~" is kept for the stock update's working copies ("~~~~lieu.DAT").
const QString kInterdits = QStringLiteral("\\/:*?<>|\"~");
// The scrolling panel moves one pixel per step.
constexpr int kPasInstructions = 10;

// Button i gets id i. RadioGroupFiltreClick receives that id and compares it with the Filtre
// constants, so this order must agree with them.
const char* const kChoixFiltre[] = {"Pas fait", "En cours", "Fait", "Tout", "Erreur"};
// Object names, in the same order as the labels.
const char* const kNomsFiltre[] = {"RadioFiltrePasFait", "RadioFiltreEnCours", "RadioFiltreFait",
                                   "RadioFiltreTout", "RadioFiltreErreur"};

// Built once and joined with newlines into LabelInstructions_. The two empty strings leave blank
// lines between the new-inventory part and the part for an inventory under way.
const QStringList& instructions() {
    static const QStringList lignes{
        QStringLiteral("Pour un nouveau inventaire"),
        QStringLiteral("    1) \"Nouvel inventaire\""),
        QStringLiteral("    2) Un dossier"),
        QStringLiteral("    3) Un nom de fichier"),
        QStringLiteral("    4) Un ou des lieux"),
        QStringLiteral("    5) Expédier dans lieu(x) prévu(s)"),
        QStringLiteral("    6) Enregistrer"),
        QString(),
        QString(),
        QStringLiteral("En cours d'inventaire"),
        QStringLiteral("Choisissez:"),
        QStringLiteral("    1) Un dossier"),
        QStringLiteral("    2) Un nom de fichier"),
        QStringLiteral("    3) Un ou des lieux"),
        QStringLiteral("    4) Expédier dans lieu(x) prévu(s)"),
        QStringLiteral("    5) Enregistrer"),
    };
    return lignes;
}

// A text constant of a filter expression, its own quotes doubled: a name is compared as it is.
QString constante(const QString& texte) {
    // A file name is pasted into a filter expression, so its quotes are doubled. For example
    // ab'clieu.inv becomes 'ab''clieu.inv'.
    QString doublee = texte;
    doublee.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doublee + QLatin1Char('\'');
}

// In alphabetical order without regard to case, each location once (two that differ by case
// only are two locations of the table).
QStringList trieSansDoublons(QStringList lieux) {
    // Case-insensitive first, then case-sensitive to break ties. This makes exact duplicates
    // adjacent, which std::unique needs. For example {"b","a","A","a"} sorts to {"A","a","a","b"}
    // and then keeps {"A","a","b"}.
    std::sort(lieux.begin(), lieux.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    lieux.erase(std::unique(lieux.begin(), lieux.end()), lieux.end());
    return lieux;
}

// A function-local static shared by every window of this class. While it is empty,
// BitBtnOuvExplorateurClick uses QDesktopServices instead.
TFormPlanInv::OuvreurDossier& ouvreurDossier() {
    static TFormPlanInv::OuvreurDossier o;
    return o;
}

} // namespace

TFormPlanInv::TFormPlanInv(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormPlanInv"));
    setWindowTitle(QStringLiteral("Plan de comptage de l'inventaire"));
    setPageAide(kPageAide);
    FormCreate();
}

TFormPlanInv::~TFormPlanInv() = default;

// Replaces the shared opener, so the change reaches windows opened before the call as well as
// later ones.
void TFormPlanInv::setOuvreurDossier(OuvreurDossier ouvreur) {
    ouvreurDossier() = std::move(ouvreur);
}

// A table that cannot be opened is only reported, so the window is still built. ModifAdmin must
// come after creeControles because it disables buttons that creeControles creates.
void TFormPlanInv::FormCreate() {
    setMarque(shell::Fenetre::PlanComptage);
    try {
        data_.TableInvLieu.openShared();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    creeControles();
    ModifAdmin();
    setDossier(data_.dossierDonnees());
    // Plan files written meanwhile (a second workstation, the file manager) appear when the
    // program comes back to the front.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // A closed window can outlive its close until it is deleted; ferme_ keeps this hook from
        // reading its folder again.
        if (s == Qt::ApplicationActive && !ferme_) rafraichitFichiers();
    });
    // The timer fires every 10 ms, and each tick moves the text up by one pixel in
    // avanceInstructions.
    TimerInstructions_->start(kPasInstructions);
}

void TFormPlanInv::creeControles() {
    // --- Folder and plan files ---
    dossiers_ = new DossierInventaire(data_.dossierDonnees(), QStringLiteral("Liste de lecteurs"),
                                      QStringLiteral("Liste des dossiers"), this);
    dossiers_->DirectoryListBox1()->setMinimumSize(240, 130);
    dossiers_->LabelDossier()->setMaximumWidth(260);
    connect(dossiers_, &DossierInventaire::dossierMontre, this, &TFormPlanInv::rafraichitFichiers);

    FileListBox1_ = new QListWidget(this);
    FileListBox1_->setObjectName(QStringLiteral("FileListBox1"));
    indice(FileListBox1_, QStringLiteral("Liste fichier(s) d'inventaire"));
    FileListBox1_->setMinimumSize(240, 110);
    // A double-click loads that plan's locations into the planned list.
    connect(FileListBox1_, &QListWidget::itemDoubleClicked, this, &TFormPlanInv::FileListBox1DblClick);

    MaskEdit1_ = new TMaskEditColor(this);
    MaskEdit1_->setObjectName(QStringLiteral("MaskEdit1"));
    // Four characters of the keeper's choice, then the fixed part; a blank is a character too.
    MaskEdit1_->setInputMask(QStringLiteral("xxxx\\l\\i\\e\\u.\\i\\n\\v; "));
    MaskEdit1_->setText(kNomVide);
    indice(MaskEdit1_, QStringLiteral("Seulement quatre caractères à votre choix"));
    // The filter swallows a typed "~" before it reaches the field.
    MaskEdit1_->installEventFilter(this);

    QCheckBox* memorise =
        dossiers_->creeMemorise(QStringLiteral("Sauvegarde le dossier de l'inventaire"), this);

    BitBtnOuvExplorateur_ =
        bouton(this, "BitBtnOuvExplorateur", QStringLiteral("&Ouvrir l'explorateur"), QStyle::SP_DirOpenIcon);
    indice(BitBtnOuvExplorateur_, QStringLiteral("Ouvre l'explorateur de windows"));
    connect(BitBtnOuvExplorateur_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnOuvExplorateurClick);

    // --- Locations of the plan ---
    ModeleLieux_ = new binding::TableModel(
        data_.TableInvLieu,
        std::vector<binding::Column>{
            {QStringLiteral("Lieu"), QStringLiteral("Lieu"), true, false},
            {QStringLiteral("Designation"), QStringLiteral("Désignation"), true, false},
            {QStringLiteral("Fait"), QStringLiteral("Etat"), true, false},
            {QStringLiteral("Fichier"), QStringLiteral("Fichier"), true, false}},
        this);
    // The grid never edits rows. Their states change only through the send and send-back buttons.
    ModeleLieux_->setReadOnly(true);
    DBColorGridLieu_ = new TDBColorGrid(this);
    DBColorGridLieu_->setObjectName(QStringLiteral("DBColorGridLieu"));
    DBColorGridLieu_->setTableModel(ModeleLieux_);
    DBColorGridLieu_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen at once. BitBtnCopyClick reads them as bookmarks.
    DBColorGridLieu_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBColorGridLieu_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBColorGridLieu_->verticalHeader()->hide();
    DBColorGridLieu_->setMinimumSize(560, 330);
    DBColorGridLieu_->setColumnWidth(0, 90);
    DBColorGridLieu_->setColumnWidth(1, 270);
    DBColorGridLieu_->setColumnWidth(2, 70);
    DBColorGridLieu_->horizontalHeader()->setStretchLastSection(true);

    BitBtnCopy_ = bouton(this, "BitBtnCopy", QString(), QStyle::SP_ArrowRight);
    indice(BitBtnCopy_, QStringLiteral("Expédie à lieux prévu"));
    connect(BitBtnCopy_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnCopyClick);
    BitBtnEfface_ = bouton(this, "BitBtnEfface", QString(), QStyle::SP_ArrowLeft);
    indice(BitBtnEfface_, QStringLiteral("Réexpédie à sélection du lieu"));
    connect(BitBtnEfface_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnEffaceClick);

    TextListBoxLieux_ = new QListWidget(this);
    TextListBoxLieux_->setObjectName(QStringLiteral("TextListBoxLieux"));
    // Several planned locations can be sent back at once.
    TextListBoxLieux_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TextListBoxLieux_->setFixedWidth(170);
    TextListBoxLieux_->setMinimumHeight(330);
    connect(TextListBoxLieux_, &QListWidget::itemDoubleClicked, this,
            &TFormPlanInv::TextListBoxLieuxDblClick);

    RadioGroupFiltre_ = new QGroupBox(QStringLiteral("Filtre les é&tats"), this);
    RadioGroupFiltre_->setObjectName(QStringLiteral("RadioGroupFiltre"));
    BoutonsFiltre_ = new QButtonGroup(this);
    auto* lignesFiltre = new QHBoxLayout(RadioGroupFiltre_);
    // Five radio buttons with ids 0 to 4, one for each entry of kChoixFiltre.
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kChoixFiltre[i]), RadioGroupFiltre_);
        r->setObjectName(QString::fromLatin1(kNomsFiltre[i]));
        BoutonsFiltre_->addButton(r, i);
        lignesFiltre->addWidget(r);
    }
    // setChecked emits no idClicked, so this does not set a filter on the table. FormActivate
    // applies filtre_ when the window is activated.
    BoutonsFiltre_->button(FiltrePasFait)->setChecked(true);
    // idClicked passes the button id straight to RadioGroupFiltreClick as the choice.
    connect(BoutonsFiltre_, &QButtonGroup::idClicked, this, &TFormPlanInv::RadioGroupFiltreClick);

    // --- Scrolling instructions ---
    SecretPanel1_ = new QFrame(this);
    SecretPanel1_->setObjectName(QStringLiteral("SecretPanel1"));
    SecretPanel1_->setFrameShape(QFrame::StyledPanel);
    SecretPanel1_->setFrameShadow(QFrame::Sunken);
    // The panel keeps a fixed size. The label inside is taller and is clipped while it scrolls.
    SecretPanel1_->setFixedSize(300, 96);
    SecretPanel1_->setAutoFillBackground(true);
    QPalette fond = SecretPanel1_->palette();
    fond.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    SecretPanel1_->setPalette(fond);
    indice(SecretPanel1_, QStringLiteral("Cliquez pour arrêter ou remettre"));
    // Both the frame and the label are watched, so a click on either one stops or restarts the
    // scrolling.
    SecretPanel1_->installEventFilter(this);
    LabelInstructions_ = new QLabel(instructions().join(QLatin1Char('\n')), SecretPanel1_);
    LabelInstructions_->setObjectName(QStringLiteral("LabelInstructions"));
    LabelInstructions_->setTextFormat(Qt::PlainText);
    // The label takes the height of the whole text, which avanceInstructions uses to know when the
    // text has left the top.
    LabelInstructions_->adjustSize();
    LabelInstructions_->move(8, 4);
    LabelInstructions_->installEventFilter(this);
    // Created here but started only at the end of FormCreate.
    TimerInstructions_ = new QTimer(this);
    TimerInstructions_->setObjectName(QStringLiteral("TimerInstructions"));
    connect(TimerInstructions_, &QTimer::timeout, this, &TFormPlanInv::avanceInstructions);

    // --- Commands ---
    BitBtnNew_ = bouton(this, "BitBtnNew", QStringLiteral("&Nouvel inventaire"), QStyle::SP_FileIcon);
    indice(BitBtnNew_, QStringLiteral("Créer un nouvel inventaire"));
    BitBtnValider_ =
        bouton(this, "BitBtnValider", QStringLiteral("&Enregistrer"), QStyle::SP_DialogSaveButton);
    indice(BitBtnValider_, QStringLiteral("Valide le plan de comptage"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFerme_ = bouton(this, "BitBtnFerme", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFerme_, QStringLiteral("Ferme cette fenêtre"));
    connect(BitBtnNew_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnNewClick);
    connect(BitBtnValider_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnValiderClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnAideClick);
    connect(BitBtnFerme_, &QPushButton::clicked, this, &TFormPlanInv::BitBtnFermeClick);
    // Escape goes through close() like the button, so it meets the same unsaved-list check in
    // closeEvent.
    connect(toucheEchap(this), &QShortcut::activated, this, &TFormPlanInv::BitBtnFermeClick);

    // The folder and its plan files on the left, the locations in the middle, the planned list
    // on the right; the instructions and the commands along the bottom.
    auto* dossiers = new QGroupBox(QStringLiteral("Dossier de l'inventaire"), this);
    dossiers->setObjectName(QStringLiteral("GroupBoxDossier"));
    auto* colDossier = new QVBoxLayout(dossiers);
    colDossier->addWidget(dossiers_->DriveComboBox1());
    colDossier->addWidget(libelle(QStringLiteral("&Dossiers"), dossiers_->DirectoryListBox1(), dossiers));
    colDossier->addWidget(dossiers_->DirectoryListBox1(), 1);
    colDossier->addWidget(dossiers_->LabelDossier());
    colDossier->addWidget(libelle(QStringLiteral("Liste Fichier(s) existant(s)"), FileListBox1_, dossiers));
    colDossier->addWidget(FileListBox1_, 1);
    colDossier->addWidget(libelle(QStringLiteral("N&om du fichier d'inventaire"), MaskEdit1_, dossiers));
    colDossier->addWidget(MaskEdit1_);
    colDossier->addWidget(memorise);
    colDossier->addWidget(BitBtnOuvExplorateur_);

    auto* colLieux = new QVBoxLayout;
    colLieux->addWidget(libelle(QStringLiteral("&Sélection du ou des lieux"), DBColorGridLieu_, this));
    colLieux->addWidget(DBColorGridLieu_, 1);
    colLieux->addWidget(RadioGroupFiltre_);

    auto* fleches = new QVBoxLayout;
    fleches->addStretch(1);
    fleches->addWidget(BitBtnCopy_);
    fleches->addWidget(BitBtnEfface_);
    fleches->addStretch(1);

    auto* colPrevus = new QVBoxLayout;
    colPrevus->addWidget(libelle(QStringLiteral("&Lieu(x) prévu(s)"), TextListBoxLieux_, this));
    colPrevus->addWidget(TextListBoxLieux_, 1);

    auto* haut = new QHBoxLayout;
    haut->addWidget(dossiers);
    haut->addLayout(colLieux, 1);
    haut->addLayout(fleches);
    haut->addLayout(colPrevus);

    auto* boutons = new QGridLayout;
    boutons->addWidget(BitBtnNew_, 0, 0);
    boutons->addWidget(BitBtnValider_, 0, 1);
    boutons->addWidget(BitBtnAide_, 1, 0);
    boutons->addWidget(BitBtnFerme_, 1, 1);
    auto* bas = new QHBoxLayout;
    bas->addWidget(SecretPanel1_);
    bas->addStretch(1);
    bas->addLayout(boutons);

    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(haut, 1);
    colonne->addLayout(bas);
    // A fixed border, as the window was drawn.
    colonne->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormPlanInv::ModifAdmin() {
    // A user refused the changes neither starts an inventory nor writes a plan. Sending locations
    // to the planned list or back marks the table and asks for a save that this user may not
    // make: the window could then never be closed, so those two go with it.
    if (shell::etat().droits.refuse(users::Droit::AdModif))
        for (QPushButton* b : {BitBtnNew_, BitBtnValider_, BitBtnCopy_, BitBtnEfface_})
            b->setEnabled(false);
}

// ---- Activation and options --------------------------------------------------------------------

void TFormPlanInv::FormActivate() {
    // After closing, an activation no longer touches the table or the folder.
    if (ferme_) return;
    try {
        // Opened again on each activation, since another window may have closed it in the
        // meantime.
        data_.TableInvLieu.openShared();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    dossiers_->lisOptions(data_.dossierDonnees());
    // Puts back the state filter that FormDeactivate removed.
    RadioGroupFiltreClick(filtre_);
    rafraichitFichiers();
}

void TFormPlanInv::FormDeactivate() {
    if (ferme_) return;
    // The other windows find the table whole.
    try {
        // Done only while the table is open; an error is reported and does not stop the
        // deactivation.
        if (data_.TableInvLieu.isOpen()) data_.TableInvLieu.setFiltered(false);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

// ---- Folder and files ----------------------------------------------------------------------------

QString TFormPlanInv::dossier() const {
    return dossiers_->dossier();
}

void TFormPlanInv::setDossier(const QString& dossier) {
    dossiers_->va(dossier);
}

void TFormPlanInv::rafraichitFichiers() {
    // The selected name is kept across the rebuild. If it is still listed it is selected again;
    // otherwise nothing is selected.
    const QString choisi = FileListBox1_->currentItem() ? FileListBox1_->currentItem()->text() : QString();
    FileListBox1_->clear();
    // The mask is matched without regard to case, as the counting tool writes its names.
    FileListBox1_->addItems(
        QDir(dossier()).entryList({kMasqueFichiers}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    const QList<QListWidgetItem*> memes = FileListBox1_->findItems(choisi, Qt::MatchExactly);
    if (!choisi.isEmpty() && !memes.isEmpty()) FileListBox1_->setCurrentItem(memes.first());
}

void TFormPlanInv::BitBtnOuvExplorateurClick() {
    const QUrl url = QUrl::fromLocalFile(dossier());
    const OuvreurDossier& o = ouvreurDossier();
    // The shared opener, or else QDesktopServices, reports success as a bool. On failure the
    // message shows the folder with the platform's separators.
    if (!(o ? o(url) : QDesktopServices::openUrl(url)))
        MessageErreur(QStringLiteral("L'explorateur ne peut pas ouvrir le dossier \"") +
                      QDir::toNativeSeparators(dossier()) + QLatin1Char('"'));
}

// ---- Name of the plan file --------------------------------------------------------------------------

void TFormPlanInv::remetNom() {
    MaskEdit1_->setText(kNomVide);
}

QString TFormPlanInv::nomVerifie() {
    // As shown: blanks are characters of the name.
    const QString nom = MaskEdit1_->displayText();
    // The shown text must have exactly the length of kNomVide and contain no character of
    // kInterdits. For example a prefix "ab/c" is refused because of "/".
    const bool invalide = nom.size() != kNomVide.size() ||
                          std::any_of(nom.begin(), nom.end(), [](QChar c) { return kInterdits.contains(c); });
    if (!invalide) return nom;
    MessageErreur(
        QStringLiteral("Le nom du fichier a un, ou des caractères invalides ou n'a pas été saisie"));
    // On refusal the field is reset. The empty return is what callers test to stop.
    remetNom();
    return {};
}

// The plan file path is the name joined to the folder being shown.
QString TFormPlanInv::cheminPlan(const QString& nom) const {
    return QDir(dossier()).filePath(nom);
}

bool TFormPlanInv::eventFilter(QObject* objet, QEvent* e) {
    if (objet == MaskEdit1_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->text() == QLatin1String("~")) {
        MessageInfo(QStringLiteral("Le caractére \" ~ \" est réservé pour créer des fichiers temporaires"));
        return true;
    }
    if ((objet == SecretPanel1_ || objet == LabelInstructions_) && e->type() == QEvent::MouseButtonPress) {
        SecretPanel1Click();
        // The click is consumed so that it goes no further.
        return true;
    }
    return shell::FenetreFille::eventFilter(objet, e);
}

// ---- The planned list ----------------------------------------------------------------------------

void TFormPlanInv::afficheLieux() {
    // The list widget is always rebuilt from lieux_, which is the only record of the planned list.
    TextListBoxLieux_->clear();
    TextListBoxLieux_->addItems(lieux_);
}

void TFormPlanInv::BitBtnCopyClick() {
    // Checked again even though ModifAdmin disables the button, because the slot is public and can
    // be reached without the button.
    if (shell::etat().droits.refuse(users::Droit::AdModif)) return;
    // Cleared first, so a yes given for an earlier name does not carry over to this one.
    ecrasementAccepte_ = false;
    const QString nom = nomVerifie();
    if (nom.isEmpty()) return;
    if (QFileInfo::exists(cheminPlan(nom))) {
        if (!AvertitOuiAnnuler(kExisteDeja)) return;
        ecrasementAccepte_ = true;
    }
    // The bookmarks are taken before the unit, so the marking can move the table's cursor from row
    // to row.
    const QList<Table::Bookmark> choisis = DBColorGridLieu_->selectedBookmarks();
    if (choisis.isEmpty()) {
        MessageInfo(QStringLiteral("Sélectionner les lieux à inventorier"));
        return;
    }
    // The rows chosen are marked together or not at all.
    Table& t = data_.TableInvLieu;
    QStringList envoyes;
    const bool fait = marqueLieux([&] {
        // Cleared on each run of the function, so if the unit runs it more than once, no name is
        // listed twice.
        envoyes.clear();
        for (const Table::Bookmark b : choisis) {
            // A row deleted meanwhile (a new inventory on another workstation) is skipped.
            if (!t.bookmarkValid(b)) continue;
            t.gotoBookmark(b);
            envoyes << t.field(QStringLiteral("Lieu")).asString();
            // A failed mark returns false, which fails the whole unit. marqueLieux then reads the
            // table again and lieux_ is left as it was.
            if (!data_.MarqueInvLieu(kEnCours, nom)) return false;
        }
        return true;
    });
    if (!fait) return;
    modifie_ = true;
    // Merged only after success. For example lieux_ {"B"} plus sent {"a","B"} gives {"a","B"}.
    lieux_ = trieSansDoublons(lieux_ + envoyes);
    afficheLieux();
    // The selection is cleared so the same rows are not sent twice by mistake.
    DBColorGridLieu_->clearSelection();
}

void TFormPlanInv::BitBtnEffaceClick() {
    // Same check on rights as in BitBtnCopyClick, for the same reason.
    if (shell::etat().droits.refuse(users::Droit::AdModif)) return;
    QStringList renvoyes;
    for (int i = 0; i < TextListBoxLieux_->count(); ++i)
        if (TextListBoxLieux_->item(i)->isSelected()) renvoyes << TextListBoxLieux_->item(i)->text();
    if (renvoyes.isEmpty()) return;
    // Every location chosen goes back, or none: one hidden by the state filter stops them all.
    Table& t = data_.TableInvLieu;
    bool cache = false;
    const bool fait = marqueLieux([&] {
        cache = false;
        for (const QString& l : renvoyes) {
            // A negative position means the location cannot be found under the current state
            // filter.
            if (t.position(QStringLiteral("Lieu"), {l}) < 0) {
                cache = true;
                return false;
            }
            if (!data_.LieuPasFait(l)) return false;
        }
        return true;
    });
    // Only a hidden location gets this hint. Other failures were already reported through
    // marqueLieux's deferred messages.
    if (!fait) {
        if (cache) AvertitOuiAnnuler(QStringLiteral("Mettre le filtre sur \"Tout\" ou \"En cours\""));
        return;
    }
    // removeAll drops every exact copy of the name. The list's sort order is kept.
    for (const QString& l : renvoyes)
        lieux_.removeAll(l);
    modifie_ = true;
    afficheLieux();
    // The plan file is written again at once without these locations. On success enregistre also
    // empties lieux_ and resets the name.
    enregistre();
}

// Runs the given marking inside one unit of movement, with the table's controls suspended, and
// returns whether the unit succeeded. A StoreError leaves the result false and is shown once the
// unit is over.
bool TFormPlanInv::marqueLieux(const std::function<bool()>& marques) {
    Table& t = data_.TableInvLieu;
    bool fait = false;
    {
        // The boxes wait for the end of the unit.
        regles::MessagesDifferes messages;
        try {
            store::ControlsDisabled suspension(t);
            fait = data_.uniteDeMouvement({&t}, marques);
        } catch (const StoreError& e) {
            messages.erreur(e.message());
        }
    }
    // On failure the table is read again after the suspension has ended, so the grid shows what is
    // actually stored.
    if (!fait) regles::relit({&t});
    return fait;
}

void TFormPlanInv::TextListBoxLieuxDblClick() {
    const QListWidgetItem* item = TextListBoxLieux_->currentItem();
    if (!item) return;
    try {
        // locate searches under the current state filter, so a location hidden by that filter is
        // not reached.
        data_.TableInvLieu.locate(QStringLiteral("Lieu"), {item->text()});
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

// ---- Saving ------------------------------------------------------------------------------------------

void TFormPlanInv::BitBtnValiderClick() {
    // Same check on rights as for the other buttons that write.
    if (shell::etat().droits.refuse(users::Droit::AdModif)) return;
    enregistre();
}

bool TFormPlanInv::enregistre() {
    const QString nom = nomVerifie();
    if (nom.isEmpty()) return false;
    const QString chemin = cheminPlan(nom);
    // Asks before overwriting unless BitBtnCopyClick already got a yes for this name.
    if (QFileInfo::exists(chemin) && !ecrasementAccepte_ && !AvertitOuiAnnuler(kExisteDeja)) return false;
    // The whole file or the old one: the counting tool never finds half a plan.
    const QByteArray octets = cp1252::encode(textlines::join(lieux_));
    QSaveFile f(chemin);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A short write
    // or a failed commit leaves the old file in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(octets) != octets.size() || !f.commit()) {
        // The flags stay: what was not written is still to save.
        MessageErreur(QStringLiteral("Impossible d'écrire le fichier \"") + QDir::toNativeSeparators(chemin) +
                      QStringLiteral("\" : ") + f.errorString());
        return false;
    }
    // From here on the list belongs to the file. The flags, the list and the name are cleared so
    // the next plan starts empty.
    modifie_ = false;
    ecrasementAccepte_ = false;
    // The new file appears in the list, and the selection kept by rafraichitFichiers stays on it.
    rafraichitFichiers();
    lieux_.clear();
    afficheLieux();
    remetNom();
    return true;
}

void TFormPlanInv::FileListBox1DblClick() {
    const QListWidgetItem* item = FileListBox1_->currentItem();
    if (!item) return;
    // Loading another plan would drop the locations sent and not yet saved, which no plan file
    // would then name.
    if (modifie_) {
        MessageInfo(kChangement);
        return;
    }
    const QString nom = item->text();
    Table& t = data_.TableInvLieu;
    bool present = false;
    try {
        // The Fichier filter only tests whether any row names this file. The filter set at the end
        // of the method replaces it.
        t.setFilter(QStringLiteral("Fichier=") + constante(nom));
        t.setFiltered(true);
        present = !t.isEmpty();
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    if (present) {
        try {
            // The file's lines become the planned list, sorted and with exact duplicates removed.
            // A read error leaves lieux_ as it was.
            lieux_ = trieSansDoublons(settings::lireLignes(cheminPlan(nom)));
            afficheLieux();
            // The prefix is the name's first four characters, whatever follows them.
            MaskEdit1_->setText(nom.left(4).leftJustified(4, QLatin1Char(' ')) + kNomVide.mid(4));
        } catch (const ErreurFichier& e) {
            MessageErreur(e.message());
        }
    } else {
        AvertitOuiAnnuler(QStringLiteral("Ce fichier n'est pas présent dans le plan de comptage actuel"));
    }
    // Shows the locations in progress, which includes those of the plan just loaded.
    RadioGroupFiltreClick(FiltreEnCours);
}

// ---- New inventory ---------------------------------------------------------------------------------

void TFormPlanInv::BitBtnNewClick() {
    if (shell::etat().droits.refuse(users::Droit::AdModif)) return;
    if (!AvertitOuiAnnuler(
            QStringLiteral("TOUTES les données concernant l'inventaire seront réinitialisées à zéro\n"
                           "- Le tableau de sélection des lieux sera recréé.\n"
                           "- Les résultats d'inventaire seront effacés.\n"
                           "- Les fichiers de données de l'inventaire seront vidés.")))
        return;
    Table& t = data_.TableInvLieu;
    // Both the stored choice and the radio button go back to "Pas fait" before the table is
    // rebuilt.
    filtre_ = FiltrePasFait;
    BoutonsFiltre_->button(FiltrePasFait)->setChecked(true);
    try {
        t.setFiltered(false);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
    data_.InitPlanComptage();
    // When the plan could not be made again the counts are all that is left of the inventory
    // under way: they are not deleted.
    bool planRefait = false;
    try {
        // After InitPlanComptage, every row should be "Pas fait" with no file name. planRefait is
        // true only when no row breaks that rule, and it stays false if the check itself throws.
        t.setFilter(QStringLiteral("Fait<>'Pas fait' OR Fichier<>null"));
        t.setFiltered(true);
        planRefait = t.isEmpty();
    } catch (const StoreError&) {
    }
    if (planRefait) {
        lieux_.clear();
        afficheLieux();
        remetNom();
        // The counts are emptied only once the plan is known to be rebuilt.
        data_.VideInvArtLieu();
        // The count files of the folder; a file in use elsewhere stays.
        const QDir d(dossier());
        for (const QString& f :
             d.entryList({QStringLiteral("????lieu.DAT"), QStringLiteral("????lieu.IDX")}, QDir::Files))
            QFile::remove(d.filePath(f));
        rafraichitFichiers();
        modifie_ = false;
    }
    // Replaces the check filter with the "Pas fait" state filter.
    RadioGroupFiltreClick(FiltrePasFait);
}

// ---- State filter ----------------------------------------------------------------------------------

void TFormPlanInv::RadioGroupFiltreClick(int choix) {
    QString expression;
    switch (choix) {
    case FiltrePasFait:
        expression = QStringLiteral("Fait='Pas fait'");
        break;
    case FiltreEnCours:
        expression = QStringLiteral("Fait='En cours'");
        break;
    case FiltreFait:
        expression = QStringLiteral("Fait='Oui'");
        break;
    case FiltreTout:
        // "Tout" sets no expression.
        break;
    case FiltreErreur:
        // The stock update marks a location without articles "Err_lieu": that is the error shown.
        expression = QStringLiteral("Fait='Err_lieu'");
        break;
    default:
        // An unknown id changes neither filtre_, the buttons nor the table.
        MessageErreur(QStringLiteral("Filtre non prévu"));
        return;
    }
    filtre_ = choix;
    // Keeps the radio buttons in step when the choice comes from code and not from a click.
    if (QAbstractButton* b = BoutonsFiltre_->button(choix); b && !b->isChecked()) b->setChecked(true);
    Table& t = data_.TableInvLieu;
    try {
        t.setFilter(expression);
        t.setFiltered(true);
    } catch (const StoreError& e) {
        MessageErreur(e.message());
    }
}

// ---- Scrolling instructions ---------------------------------------------------------------------

void TFormPlanInv::avanceInstructions() {
    // Moves up one pixel per tick. For example, with the panel 96 high, once y plus the label's
    // height drops below 0, the label restarts at y = 96.
    int y = LabelInstructions_->y() - 1;
    // Out at the top: in again from the bottom.
    if (y + LabelInstructions_->height() < 0) y = SecretPanel1_->height();
    LabelInstructions_->move(LabelInstructions_->x(), y);
}

void TFormPlanInv::SecretPanel1Click() {
    // Toggles between stopped and running at the same 10 ms step.
    if (TimerInstructions_->isActive())
        TimerInstructions_->stop();
    else
        TimerInstructions_->start(kPasInstructions);
}

// ---- Help and closing ------------------------------------------------------------------------------

void TFormPlanInv::BitBtnAideClick() {
    aide();
}

void TFormPlanInv::BitBtnFermeClick() {
    close();
}

void TFormPlanInv::closeEvent(QCloseEvent* e) {
    if (!ferme_) {
        // The folder options are written even when the close is refused below.
        dossiers_->ecritOptions();
        // Every way out (the button, the frame, closing all windows, leaving the program) stops
        // while a planned list is not saved: its locations are marked in no plan file yet.
        if (modifie_) {
            MessageInfo(kChangement);
            e->ignore();
            return;
        }
        // Set before anything else so that activation and the application-state hook stop acting
        // on this window.
        ferme_ = true;
        TimerInstructions_->stop();
        // The frame is deleted later: the mark goes down now, so what is activated meanwhile
        // already sees the window closed.
        shell::etat().marque(shell::Fenetre::PlanComptage, false);
        Table& t = data_.TableInvLieu;
        // Any pending change to the table is dropped without a message.
        t.cancelQuietly();
        try {
            // The filter is removed so that other windows find the whole table. An error here does
            // not stop the close.
            if (t.isOpen()) t.setFiltered(false);
        } catch (const StoreError&) {
        }
    }
    // A second close, made after ferme_ is set, comes straight here and is accepted.
    e->accept();
    shell::FenetreFille::closeEvent(e);
}
