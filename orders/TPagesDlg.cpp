/*
 * A child window for the letterhead printed on orders and invoices. It has five tabs: company
 * details, order issuer, free header and footer texts, order types with the price option, and the
 * logo. FormCreate fills the widgets from the data folder's option record and text files, and
 * reads the logo path from the program's option file. Order types live in TableCmdType and are
 * edited through a grid with an extra insertion row; each committed cell is posted at once. "Oui"
 * writes the logo path first, then the data folder files, and puts the old path back if the second
 * step fails. Only after both succeed does it update data_.EnTete and close the window.
 */
#include "orders/TPagesDlg.h"

#include "core/appearance/TDBColorGrid.h"
#include "core/appearance/TEditColor.h"
#include "core/appearance/TMemoEditColor.h"
#include "core/binding/DataSource.h"
#include "core/binding/EditableGrid.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/images/LectureImage.h"
#include "core/settings/BramvaleOptions.h"
#include "core/settings/DataFolderFiles.h"
#include "core/settings/ErreurFichier.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"
#include "shared/settings/TextLines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using binding::DBNavigator;
using store::StoreError;
using store::Table;

namespace {

// The width of every text of the letterhead record.
constexpr int kLongueurTexte = 255;
// The room the logo is shown in; a larger picture is shown smaller, never a smaller one larger.
constexpr QSize kTailleLogo(360, 220);

// The TableCmdType field shown as the grid's only column.
const QString kChoixTexte = QStringLiteral("ChoixTexte");

QCheckBox* coche(QWidget* parent, const char* nom, const QString& texte, const QString& bulle = {}) {
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    // An empty tooltip text means no tooltip is installed.
    if (!bulle.isEmpty()) indice(c, bulle);
    return c;
}

QLabel* legende(QWidget* parent, const QString& texte, QWidget* pour) {
    auto* l = new QLabel(texte, parent);
    // "EditSociete" is told by "LabelSociete".
    l->setObjectName(QStringLiteral("Label") + pour->objectName().mid(4));
    // The buddy makes the label's & shortcut move focus to the edit.
    l->setBuddy(pour);
    return l;
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

TPagesDlg::TPagesDlg(TDataModuleBramVale& donnees, QWidget* parent)
    : shell::FenetreFille(parent), data_(donnees) {
    setObjectName(QStringLiteral("PagesDlg"));
    setWindowTitle(QStringLiteral("Options civilité pour facture et commande"));
    setPageAide(kPageAide);
    setMarque(shell::Fenetre::OptionsCommande);

    PageControl_ = new QTabWidget(this);
    PageControl_->setObjectName(QStringLiteral("PageControl"));
    PageControl_->addTab(creePageCivilite(), QStringLiteral("Civilité"));
    PageControl_->addTab(creePageEmetteur(), QStringLiteral("Emetteur commande"));
    PageControl_->addTab(creePageTextes(), QStringLiteral("Texte libre commande"));
    PageControl_->addTab(creePageTypes(), QStringLiteral("Type de commande"));
    // Kept in a local so the Esc lambda can compare the current tab against it.
    QWidget* pageLogo = creePageLogo();
    PageControl_->addTab(pageLogo, QStringLiteral("Logo"));

    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 &Aide"), QStyle::SP_DialogHelpButton);
    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("Oui"), QStyle::SP_DialogYesButton);
    indice(BitBtnOui_, QStringLiteral("Enregistrement des options"));
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre"));
    connect(BitBtnAide_, &QPushButton::clicked, this, &TPagesDlg::BitBtnAideClick);
    connect(BitBtnOui_, &QPushButton::clicked, this, &TPagesDlg::BitBtnOuiClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TPagesDlg::BitBtnFermerClick);

    // Esc empties the logo, as "Supprimer" does, while the logo page is the one shown: on the
    // other pages a stray Esc must not take away a logo the user does not see.
    QShortcut* echap = toucheEchap(this);
    // The first tab shown is "Civilité", so Esc starts disabled; currentChanged turns it on only
    // while the logo tab is current.
    echap->setEnabled(false);
    connect(echap, &QShortcut::activated, this, &TPagesDlg::BitBtnSupprimerClick);
    connect(PageControl_, &QTabWidget::currentChanged, this,
            [this, echap, pageLogo](int) { echap->setEnabled(PageControl_->currentWidget() == pageLogo); });

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(BitBtnAide_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnFermer_);
    auto* forme = new QVBoxLayout(this);
    forme->addWidget(PageControl_, 1);
    forme->addLayout(boutons);
    resize(660, 540);

    // FormCreate fills widgets the page builders created, so it must come after them.
    FormCreate();
}

TPagesDlg::~TPagesDlg() = default;

TEditColor* TPagesDlg::creeEdit(QWidget* parent, const char* nom, const QString& bulle) {
    auto* e = new TEditColor(parent);
    e->setObjectName(QString::fromLatin1(nom));
    // recordSaisi also cuts each text to this width before saving.
    e->setMaxLength(kLongueurTexte);
    e->setMinimumWidth(380);
    if (!bulle.isEmpty()) indice(e, bulle);
    return e;
}

QWidget* TPagesDlg::creePageCivilite() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetCivilite"));
    EditSociete_ = creeEdit(page, "EditSociete", QStringLiteral("Raison social de la société"));
    EditAdresse1_ = creeEdit(page, "EditAdresse1", QStringLiteral("Premiére ligne de l'adresse"));
    EditAdresse2_ = creeEdit(page, "EditAdresse2", QStringLiteral("Deuxième ligne de l'adresse"));
    EditCodeVille_ = creeEdit(page, "EditCodeVille", QStringLiteral("Code postal et nom de la ville"));
    EditPays_ = creeEdit(page, "EditPays", QStringLiteral("Pays de la société"));
    EditTel_ = creeEdit(page, "EditTel", QStringLiteral("Téléphone de la société"));
    EditFax_ = creeEdit(page, "EditFax", QStringLiteral("Télécopie de la société"));
    // The four information lines get no tooltip: an empty text skips it in creeEdit.
    EditInfo1_ = creeEdit(page, "EditInfo1", {});
    EditInfo2_ = creeEdit(page, "EditInfo2", {});
    EditInfo3_ = creeEdit(page, "EditInfo3", {});
    EditInfo4_ = creeEdit(page, "EditInfo4", {});
    CheckBoxSociete_ = coche(page, "CheckBoxSociete", QStringLiteral("Impri&mer dans commande"),
                             QStringLiteral("Validation pour l'impression de cette page."));

    const std::pair<QString, TEditColor*> lignes[] = {
        {QStringLiteral("&Nom de votre Société"), EditSociete_},
        {QStringLiteral("A&dresse (ligne 1)"), EditAdresse1_},
        {QStringLiteral("Ad&resse (ligne 2)"), EditAdresse2_},
        {QStringLiteral("&Code postal, Ville"), EditCodeVille_},
        {QStringLiteral("&Pays"), EditPays_},
        {QStringLiteral("&Tél:"), EditTel_},
        {QStringLiteral("F&ax:"), EditFax_},
        {QStringLiteral("Information &une"), EditInfo1_},
        {QStringLiteral("Information deu&x"), EditInfo2_},
        {QStringLiteral("Information &trois"), EditInfo3_},
        {QStringLiteral("Information &quatre"), EditInfo4_},
    };
    auto* grille = new QGridLayout;
    int r = 0;
    for (const auto& [texte, edit] : lignes) {
        grille->addWidget(legende(page, texte, edit), r, 0);
        grille->addWidget(edit, r, 1);
        ++r;
        // The company block, then the information lines.
        if (edit == EditFax_) grille->setRowMinimumHeight(r++, 10);
    }
    grille->setColumnStretch(1, 1);
    auto* l = new QVBoxLayout(page);
    l->addLayout(grille);
    l->addSpacing(8);
    l->addWidget(CheckBoxSociete_);
    l->addStretch(1);
    return page;
}

QWidget* TPagesDlg::creePageEmetteur() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetEmetteur"));
    EditAffaireSuivie_ =
        creeEdit(page, "EditAffaireSuivie", QStringLiteral("Nom de la personne qui passe commande"));
    EditEmetTel_ =
        creeEdit(page, "EditEmetTel", QStringLiteral("Téléphone de la personne qui passe commande"));
    EditEmetFax_ =
        creeEdit(page, "EditEmetFax", QStringLiteral("Télécopie de la personne qui passe commande"));
    CheckBoxEmetteur_ = coche(page, "CheckBoxEmetteur", QStringLiteral("Impri&mer"));

    auto* grille = new QGridLayout;
    grille->addWidget(legende(page, QStringLiteral("Affaire sui&vie par:"), EditAffaireSuivie_), 0, 0);
    grille->addWidget(EditAffaireSuivie_, 0, 1);
    grille->addWidget(legende(page, QStringLiteral("&Tél:"), EditEmetTel_), 1, 0);
    grille->addWidget(EditEmetTel_, 1, 1);
    grille->addWidget(legende(page, QStringLiteral("Fa&x:"), EditEmetFax_), 2, 0);
    grille->addWidget(EditEmetFax_, 2, 1);
    grille->setColumnStretch(1, 1);
    auto* l = new QVBoxLayout(page);
    l->addLayout(grille);
    l->addSpacing(8);
    l->addWidget(CheckBoxEmetteur_);
    l->addStretch(1);
    return page;
}

QWidget* TPagesDlg::creePageTextes() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetTextes"));
    auto memo = [page](const char* nom, const QString& bulle) {
        auto* m = new TMemoEditColor(page);
        m->setObjectName(QString::fromLatin1(nom));
        // With no wrapping, each line seen on screen is one line of the text that is saved.
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        indice(m, bulle);
        return m;
    };
    MemoEntete_ = memo("MemoEntete", QStringLiteral("Saisissez le texte de l'entête de page"));
    CheckBoxEntete_ = coche(page, "CheckBoxEntete", QStringLiteral("Im&primer"),
                            QStringLiteral("Valide l'impression de l'entête de page."));
    MemoFin_ = memo("MemoFin", QStringLiteral("Saisissez le texte en fin d'impression."));
    CheckBoxFin_ = coche(page, "CheckBoxFin", QStringLiteral("Impri&mer"),
                         QStringLiteral("Valide l'impression du texte en fin d'impression."));

    auto* l = new QVBoxLayout(page);
    // Both memos get stretch 1, so they share the page height equally below their title rows.
    auto bloc = [&](const QString& titre, TMemoEditColor* m, QCheckBox* c) {
        auto* haut = new QHBoxLayout;
        auto* lab = new QLabel(titre, page);
        lab->setBuddy(m);
        haut->addWidget(lab, 1);
        haut->addWidget(c);
        l->addLayout(haut);
        l->addWidget(m, 1);
    };
    bloc(QStringLiteral("&Texte libre après l'entête de page"), MemoEntete_, CheckBoxEntete_);
    l->addSpacing(6);
    bloc(QStringLiteral("Texte libre en fi&n d'impression."), MemoFin_, CheckBoxFin_);
    return page;
}

QWidget* TPagesDlg::creePageTypes() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetTypes"));
    CheckBoxPrix_ = coche(page, "CheckBoxPrix", QStringLiteral("&Imprimer le prix"),
                          QStringLiteral("Imprime le prix lors d'une impression"));

    Table& t = data_.TableCmdType;
    // The table is opened only if it is not open yet. A failure is reported and the page is still
    // built over the closed table.
    if (!t.isOpen()) {
        try {
            t.open();
        } catch (const StoreError& e) {
            MessageErreur(e.message());
        }
    }
    DataSourceCmdType_ = new binding::DataSource(&t, this);
    // The order types, and a last row for the type being inserted.
    modeleTypes_ = new binding::InsertRowModel(
        t, std::vector<binding::Column>{{kChoixTexte, QStringLiteral("Type de commande")}}, this);
    DBGridCmdType_ = new TDBColorGrid(page);
    DBGridCmdType_->setObjectName(QStringLiteral("DBGridCmdType"));
    DBGridCmdType_->setTableModel(modeleTypes_);
    DBGridCmdType_->verticalHeader()->hide();
    DBGridCmdType_->horizontalHeader()->setStretchLastSection(true);
    // The CellDelegate wraps the grid's own delegate and is what commits or abandons the open cell
    // editor.
    delegueTypes_ = new binding::CellDelegate(DBGridCmdType_->itemDelegate(), *modeleTypes_, DBGridCmdType_);
    DBGridCmdType_->setItemDelegate(delegueTypes_);
    // Each type is written as soon as its cell is left with a change.
    connect(delegueTypes_, &QAbstractItemDelegate::commitData, this,
            [this] { QTimer::singleShot(0, this, &TPagesDlg::valideTypeSaisi); });
    // A post asked from outside the grid takes what the open cell editor holds.
    connect(DataSourceCmdType_, &binding::DataSource::updateRecordRequested, this,
            [this] { delegueTypes_->commit(); });

    DBNavigatorCmdType_ = new DBNavigator(page);
    DBNavigatorCmdType_->setObjectName(QStringLiteral("DBNavigatorCmdType"));
    DBNavigatorCmdType_->setDataSource(DataSourceCmdType_);
    DBNavigatorCmdType_->setConfirmationSuppression(QStringLiteral("Supprimer l'enregistrement ?"));
    // Called with the navigator button pressed. Cancel drops what the open cell editor holds; any
    // other button first commits it into the row.
    DBNavigatorCmdType_->avant = [this](DBNavigator::Bouton b) {
        if (b == DBNavigator::Cancel)
            delegueTypes_->abandon();
        else
            delegueTypes_->commit();
    };
    connect(DBNavigatorCmdType_, &DBNavigator::clicked, this, [this](DBNavigator::Bouton b) {
        // The grid is where the types are typed: the cell to type in gets the editor.
        QModelIndex i;
        // Insert targets the model's last row, the insertion row; Edit targets the current row.
        // Other buttons leave i invalid.
        if (b == DBNavigator::Insert)
            i = modeleTypes_->index(modeleTypes_->rowCount() - 1, 0);
        else if (b == DBNavigator::Edit)
            i = modeleTypes_->index(modeleTypes_->currentRow(), 0);
        // An invalid index, for example from another button or an empty model, opens no editor.
        if (!i.isValid()) return;
        DBGridCmdType_->setCurrentIndex(i);
        DBGridCmdType_->edit(i);
    });

    auto* l = new QVBoxLayout(page);
    l->addWidget(CheckBoxPrix_);
    l->addSpacing(6);
    auto* titre = new QLabel(QStringLiteral("Types de commande proposés à l'impression"), page);
    titre->setBuddy(DBGridCmdType_);
    l->addWidget(titre);
    l->addWidget(DBGridCmdType_, 1);
    auto* bas = new QHBoxLayout;
    bas->addWidget(DBNavigatorCmdType_);
    bas->addStretch(1);
    l->addLayout(bas);
    return page;
}

QWidget* TPagesDlg::creePageLogo() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetLogo"));
    PanelLogo_ = new QFrame(page);
    PanelLogo_->setObjectName(QStringLiteral("PanelLogo"));
    PanelLogo_->setFrameShape(QFrame::StyledPanel);
    PanelLogo_->setFrameShadow(QFrame::Sunken);
    // The frame is 8 pixels larger each way than the logo room to fit the 4-pixel margins below:
    // 368 × 228.
    PanelLogo_->setFixedSize(kTailleLogo + QSize(8, 8));
    ImageLogo_ = new QLabel(PanelLogo_);
    ImageLogo_->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo_->setAlignment(Qt::AlignCenter);
    auto* dansPanneau = new QVBoxLayout(PanelLogo_);
    dansPanneau->setContentsMargins(4, 4, 4, 4);
    dansPanneau->addWidget(ImageLogo_);
    // The picture stays hidden until montreLogo has one to show.
    ImageLogo_->hide();
    LabelCheminLogo_ = new QLabel(page);
    LabelCheminLogo_->setObjectName(QStringLiteral("LabelCheminLogo"));
    LabelCheminLogo_->setWordWrap(true);
    // Selectable so the user can copy the path or the error text.
    LabelCheminLogo_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    BitBtnLogo_ = bouton(page, "BitBtnLogo", QStringLiteral("&Choix du logo pour commande et facture"),
                         QStyle::SP_DialogOpenButton);
    BitBtnSupprimer_ = bouton(page, "BitBtnSupprimer", QStringLiteral("&Supprimer"), QStyle::SP_TrashIcon);
    indice(BitBtnSupprimer_, QStringLiteral("Supprime le logo"));
    connect(BitBtnLogo_, &QPushButton::clicked, this, &TPagesDlg::BitBtnLogoClick);
    connect(BitBtnSupprimer_, &QPushButton::clicked, this, &TPagesDlg::BitBtnSupprimerClick);

    auto* l = new QVBoxLayout(page);
    auto* haut = new QHBoxLayout;
    haut->addWidget(PanelLogo_);
    auto* droite = new QVBoxLayout;
    droite->addWidget(BitBtnLogo_);
    droite->addWidget(BitBtnSupprimer_);
    droite->addStretch(1);
    haut->addLayout(droite);
    haut->addStretch(1);
    l->addLayout(haut);
    l->addWidget(LabelCheminLogo_);
    l->addStretch(1);
    return page;
}

// ---- Opening ---------------------------------------------------------------------------------

void TPagesDlg::FormCreate() {
    // Missing header or footer files are created empty here, before the record is read.
    chargeTexte(settings::kEnteteCmd, MemoEntete_);
    chargeTexte(settings::kFinCmd, MemoFin_);
    settings::OptCmd r;
    try {
        r = settings::lireOptCmd(data_.dossierDonnees());
    } catch (const ErreurFichier& e) {
        // The defaults are shown; "Oui" tries the file again.
        MessageErreur(e.message());
    }
    afficheRecord(r);
    // Without AdPrix the price box is forced off and locked; recordSaisi also saves false in that
    // case.
    if (shell::etat().droits.refuse(users::Droit::AdPrix)) {
        CheckBoxPrix_->setChecked(false);
        CheckBoxPrix_->setEnabled(false);
    }

    {
        IniFile f(settings::cheminOptions(settings::programDir()), IniFile::Access::ReadOnly);
        cheminLogo_ = settings::lire(f, settings::opt::chemin);
    }
    // Clearing first means an empty path leaves "Aucun logo." and a hidden picture.
    effaceLogo();
    if (!cheminLogo_.isEmpty()) {
        QString erreur;
        // The path stays what "Oui" saves: a logo that cannot be shown now (a network folder not
        // there yet) is not lost for it.
        if (!montreLogo(cheminLogo_, &erreur))
            LabelCheminLogo_->setText(QDir::toNativeSeparators(cheminLogo_) + QStringLiteral("\n") + erreur);
    }
}

void TPagesDlg::chargeTexte(const char* fichier, TMemoEditColor* memo) {
    const QString chemin = settings::fichierDonnees(data_.dossierDonnees(), fichier);
    try {
        if (!QFileInfo::exists(chemin)) {
            // A missing file is created empty, so the memo stays empty and the file exists from
            // then on.
            settings::ecrireLignes(chemin, {});
            return;
        }
        // The file's lines are joined with newlines to form the memo's text.
        memo->setPlainText(settings::lireLignes(chemin).join(QLatin1Char('\n')));
    } catch (const ErreurFichier& e) {
        // A file that exists but cannot be read is left as it is: only "Oui" writes over it.
        MessageErreur(e.message());
    }
}

void TPagesDlg::afficheRecord(const settings::OptCmd& r) {
    EditSociete_->setText(r.societe);
    EditAdresse1_->setText(r.adresse1);
    EditAdresse2_->setText(r.adresse2);
    EditCodeVille_->setText(r.codeVille);
    EditPays_->setText(r.pays);
    EditTel_->setText(r.tel);
    EditFax_->setText(r.fax);
    EditInfo1_->setText(r.info1);
    EditInfo2_->setText(r.info2);
    EditInfo3_->setText(r.info3);
    EditInfo4_->setText(r.info4);
    EditAffaireSuivie_->setText(r.affaireSuivie);
    EditEmetTel_->setText(r.emetTel);
    EditEmetFax_->setText(r.emetFax);
    CheckBoxSociete_->setChecked(r.imprimerSociete);
    CheckBoxEmetteur_->setChecked(r.imprimerEmetteur);
    CheckBoxEntete_->setChecked(r.imprimerEntete);
    CheckBoxFin_->setChecked(r.imprimerFin);
    CheckBoxPrix_->setChecked(r.imprimerPrix);
}

settings::OptCmd TPagesDlg::recordSaisi() const {
    // A longer text keeps only its first 255 characters; for example, 300 typed characters save as
    // the first 255.
    auto texte = [](const TEditColor* e) { return e->text().left(kLongueurTexte); };
    settings::OptCmd r;
    r.societe = texte(EditSociete_);
    r.adresse1 = texte(EditAdresse1_);
    r.adresse2 = texte(EditAdresse2_);
    r.codeVille = texte(EditCodeVille_);
    r.pays = texte(EditPays_);
    r.tel = texte(EditTel_);
    r.fax = texte(EditFax_);
    r.info1 = texte(EditInfo1_);
    r.info2 = texte(EditInfo2_);
    r.info3 = texte(EditInfo3_);
    r.info4 = texte(EditInfo4_);
    r.affaireSuivie = texte(EditAffaireSuivie_);
    r.emetTel = texte(EditEmetTel_);
    r.emetFax = texte(EditEmetFax_);
    r.imprimerSociete = CheckBoxSociete_->isChecked();
    r.imprimerEmetteur = CheckBoxEmetteur_->isChecked();
    r.imprimerEntete = CheckBoxEntete_->isChecked();
    r.imprimerFin = CheckBoxFin_->isChecked();
    // The right is checked again here, so a refused AdPrix saves false even if the box is ticked.
    r.imprimerPrix = CheckBoxPrix_->isChecked() && !shell::etat().droits.refuse(users::Droit::AdPrix);
    return r;
}

// ---- Logo ------------------------------------------------------------------------------------

bool TPagesDlg::montreLogo(const QString& chemin, QString* erreur) {
    // lisImage returns no value on failure and fills erreur, and the displayed logo is left
    // untouched.
    const std::optional<QImage> lue = images::lisImage(chemin, erreur);
    if (!lue) return false;
    // logo_ keeps the full-size picture; only the copy shown on screen is scaled.
    logo_ = *lue;
    // Only pictures larger than the room are scaled, keeping proportions. A 720 × 220 logo is
    // shown at 360 × 110, while a 100 × 50 logo is shown as it is.
    const QImage affiche = logo_.width() > kTailleLogo.width() || logo_.height() > kTailleLogo.height()
                               ? logo_.scaled(kTailleLogo, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : logo_;
    ImageLogo_->setPixmap(QPixmap::fromImage(affiche));
    ImageLogo_->show();
    LabelCheminLogo_->setText(QDir::toNativeSeparators(chemin));
    return true;
}

void TPagesDlg::effaceLogo() {
    // cheminLogo_ is not touched here; callers decide whether the path goes as well.
    logo_ = QImage();
    ImageLogo_->clear();
    ImageLogo_->hide();
    LabelCheminLogo_->setText(QStringLiteral("Aucun logo."));
}

void TPagesDlg::BitBtnLogoClick() {
    // The file dialog opens in the current logo's folder, or with no folder given when there is no
    // logo.
    const QString dossier = cheminLogo_.isEmpty() ? QString() : QFileInfo(cheminLogo_).absolutePath();
    const QString chemin = presenter().chooseOpenFile(QStringLiteral("Chargement du logo"),
                                                      filtreFichiers(kFiltreLogo), dossier);
    if (chemin.isEmpty()) return;
    // Decoded whole now: a file that would print nothing, or rubbish, never becomes the logo.
    QString erreur;
    // A failed decode is reported and both the path and the picture stay as they were.
    if (!images::lisImage(chemin, &erreur)) {
        MessageErreur(QStringLiteral("Ce fichier ne peut pas servir de logo.\n") + erreur +
                      QStringLiteral("\nLe logo n'est pas changé."));
        return;
    }
    // The absolute path is stored, so the saved setting does not depend on the working directory.
    const QString absolu = QFileInfo(chemin).absoluteFilePath();
    // The path changes only when montreLogo succeeds, so the stored path always matches the
    // picture shown.
    if (montreLogo(absolu, &erreur)) cheminLogo_ = absolu;
}

void TPagesDlg::BitBtnSupprimerClick() {
    // Only the in-memory path is cleared; "Oui" then writes an empty path to the option file.
    cheminLogo_.clear();
    effaceLogo();
}

// ---- Order types -----------------------------------------------------------------------------

void TPagesDlg::valideTypeSaisi() {
    // Nothing is posted while a cell editor is still open or when the data source has no row being
    // edited.
    if (delegueTypes_->editorOpen() || !DataSourceCmdType_->isEditing()) return;
    // A refusal has said why and keeps the row being typed.
    DataSourceCmdType_->post();
}

// ---- Buttons ---------------------------------------------------------------------------------

void TPagesDlg::BitBtnOuiClick() {
    const settings::OptCmd r = recordSaisi();
    const QStringList entete = textlines::split(MemoEntete_->toPlainText());
    const QStringList fin = textlines::split(MemoFin_->toPlainText());
    const QString options = settings::cheminOptions(settings::programDir());

    // The logo path goes first: when the option file cannot be written, nothing else is.
    QString ancienLogo;
    {
        IniFile f(options);
        // The previous path is read before being overwritten, so it can be written back if the
        // data folder files fail.
        ancienLogo = settings::lire(f, settings::opt::chemin);
        settings::ecrire(f, settings::opt::chemin, cheminLogo_);
        // On failure nothing else is written and the window stays open with what the user typed.
        if (!f.close()) return; // it said why
    }
    try {
        settings::ecrireOptCmd(data_.dossierDonnees(), r, entete, fin);
    } catch (const ErreurFichier& e) {
        // The three files of the data folder are as they were: so is the logo path.
        {
            IniFile f(options);
            // The old path is written back so that the option file again matches the data folder
            // files it goes with.
            settings::ecrire(f, settings::opt::chemin, ancienLogo);
        }
        MessageErreur(e.message() + QStringLiteral("\nLes options n'ont pas été enregistrées."));
        return;
    }
    // Orders and invoices printed from now on take the new letterhead.
    data_.EnTete = r;
    BitBtnFermerClick();
}

void TPagesDlg::BitBtnFermerClick() {
    // Inside an MDI area the sub-window frame is closed; otherwise the widget closes itself.
    if (auto* cadre = qobject_cast<QMdiSubWindow*>(parentWidget()))
        cadre->close();
    else
        close();
}

void TPagesDlg::BitBtnAideClick() {
    aide();
}

void TPagesDlg::closeEvent(QCloseEvent* e) {
    // An order type whose post was refused is dropped with the window.
    delegueTypes_->abandon();
    if (data_.TableCmdType.isEditing()) data_.TableCmdType.cancelQuietly();
    // The close is always accepted; unsaved changes in the fields are lost without a prompt.
    e->accept();
}
