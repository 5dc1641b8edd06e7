/*
 * The backup and restore window. It shows the data folder and the two save names read from the
 * options file, and offers either a folder or a zip archive to restore from, depending on the mode
 * read with them. In automatic mode a one-second timer counts down from the warning seconds, then
 * saves under the automatic name and closes; "&Fermer", Escape or closing stops the countdown, so
 * no save happens. Every save and restore runs through tablesFermees, which sets enCours_, closes
 * the data tables, runs the work under a busy cursor, reopens the tables and turns exceptions into
 * a message text. While enCours_ is set, the buttons and closing are refused, and the work reports
 * its progress per file to the bar.
 */
#include "exchange/TFormSavRest.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/Bureau.h"
#include "core/shell/EtatProgramme.h"
#include "core/shell/FenetreFille.h"
#include "exchange/Restauration.h"
#include "exchange/Sauvegarde.h"
#include "exchange/TFormOptSave.h"
#include "history/TFormAlerte.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// A path too long for its place: shown cut in the middle, in full as its hint.
class LabelChemin : public QLabel {
public:
    // Expanding horizontally so the label takes whatever width its form row gives it; the height
    // stays fixed.
    explicit LabelChemin(QWidget* parent) : QLabel(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFrameShape(QFrame::StyledPanel);
    }
    // Never as wide as the path: the window keeps its size, the path is cut.
    QSize sizeHint() const override { return {200, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    void setChemin(const QString& chemin) {
        setText(chemin);
        setToolTip(chemin);
    }

protected:
    // Only QFrame's painting runs, so QLabel never draws its own full text. The text is then drawn
    // elided in the middle within the contents less 4 pixels on each side, so a long path keeps
    // its start and its end.
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        QPainter p(this);
        const QRect zone = contentsRect().adjusted(4, 0, -4, 0);
        p.drawText(zone, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, zone.width()));
    }
};

// The busy cursor for the length of a save or a restore.
class CurseurAttente {
public:
    // The override cursor is restored when the scope ends, even when the work throws. Copying is
    // deleted so that only one restore matches each set.
    CurseurAttente() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurAttente() { QApplication::restoreOverrideCursor(); }
    CurseurAttente(const CurseurAttente&) = delete;
    CurseurAttente& operator=(const CurseurAttente&) = delete;
};

// A null nom leaves the label without an object name.
QLabel* texte(QWidget* parent, const QString& t, const char* nom = nullptr) {
    auto* l = new QLabel(t, parent);
    if (nom) l->setObjectName(QString::fromLatin1(nom));
    return l;
}

// Kilobytes with one decimal, as the regional settings write decimals.
QString kilooctets(qint64 octets) {
    // QString::number always writes a dot, for example 1536 bytes gives "1.5". The next line turns
    // it into "1,5 Ko" when the regional separator is a comma.
    QString t = QString::number(static_cast<double>(octets) / 1024.0, 'f', 1);
    t.replace(QLatin1Char('.'), regional::decimalSeparator());
    return t + QStringLiteral(" Ko");
}

} // namespace

// In automatic mode the save and restore buttons are hidden and the countdown length is read from
// the options file.
TFormSavRest::TFormSavRest(TDataModuleBramVale& donnees, bool automatique, QWidget* parent)
    : QDialog(parent), data_(donnees), automatique_(automatique) {
    setObjectName(QStringLiteral("FormSavRest"));
    setWindowTitle(QStringLiteral("Sauvegarde / Restauration"));
    setModal(true);
    // No close box: the window ends through "&Fermer", or by itself after the automatic save.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The mark is set for as long as the object lives and is cleared in the destructor.
    shell::etat().marque(shell::Fenetre::Sauvegarde, true);

    LabelBase_ = texte(this, QStringLiteral("Chemin de la base de données: ") + data_.dossierDonnees(), "LabelBase");
    // Selectable, so the data path can be copied from the window.
    LabelBase_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The saves.
    GroupBoxFichiers_ = new QGroupBox(QStringLiteral("Fichiers de sauvegarde"), this);
    GroupBoxFichiers_->setObjectName(QStringLiteral("GroupBoxFichiers"));
    auto* volontaire = new LabelChemin(GroupBoxFichiers_);
    volontaire->setObjectName(QStringLiteral("LabelVolontaire"));
    LabelVolontaire_ = volontaire;
    auto* automatiqueNom = new LabelChemin(GroupBoxFichiers_);
    automatiqueNom->setObjectName(QStringLiteral("LabelAutomatique"));
    LabelAutomatique_ = automatiqueNom;
    ProgressBar_ = new QProgressBar(GroupBoxFichiers_);
    ProgressBar_->setObjectName(QStringLiteral("ProgressBar"));
    // A range of 1000 lets progression set per-mille steps.
    ProgressBar_->setRange(0, 1000);
    ProgressBar_->setTextVisible(false);
    {
        // Its place is kept while hidden: the window does not jump when a save starts.
        QSizePolicy garde = ProgressBar_->sizePolicy();
        garde.setRetainSizeWhenHidden(true);
        ProgressBar_->setSizePolicy(garde);
    }
    // Hidden until a save or a restore shows it.
    ProgressBar_->setVisible(false);
    LabelFichier_ = texte(GroupBoxFichiers_, QString(), "LabelFichier");
    // Ignored horizontally, so a long file name reported during the work cannot widen the window.
    LabelFichier_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* noms = new QFormLayout;
    // Lets the LabelChemin fields fill their rows, which their own size hint alone would not do.
    noms->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    noms->addRow(texte(GroupBoxFichiers_, QStringLiteral("Volontaire"), "LabelTitreVolontaire"), LabelVolontaire_);
    noms->addRow(texte(GroupBoxFichiers_, QStringLiteral("Automatique"), "LabelTitreAutomatique"), LabelAutomatique_);
    auto* fichiers = new QVBoxLayout(GroupBoxFichiers_);
    fichiers->addLayout(noms);
    fichiers->addWidget(ProgressBar_);
    fichiers->addWidget(LabelFichier_);

    // The restore: a folder for the copies, an archive with its date and size for the zips.
    GroupBoxRestitution_ = new QGroupBox(QStringLiteral("Restitution de la base de données"), this);
    GroupBoxRestitution_->setObjectName(QStringLiteral("GroupBoxRestitution"));
    PanelCopie_ = new QWidget(GroupBoxRestitution_);
    PanelCopie_->setObjectName(QStringLiteral("PanelCopie"));
    EditDossierRestitution_ = new TEditColor(PanelCopie_);
    EditDossierRestitution_->setObjectName(QStringLiteral("EditDossierRestitution"));
    indice(EditDossierRestitution_, QStringLiteral("Dossier d'une sauvegarde non zipée à restituer"));
    BitBtnChoixDossier_ = bouton(PanelCopie_, "BitBtnChoixDossier", QStringLiteral("Choix du dossier"),
                                 QStyle::SP_DirOpenIcon);
    indice(BitBtnChoixDossier_, QStringLiteral("Choix du dossier de restitution"));
    auto* copie = new QGridLayout(PanelCopie_);
    copie->setContentsMargins(0, 0, 0, 0);
    copie->addWidget(libelle(QStringLiteral("Choix du dossier de restitution"), EditDossierRestitution_, PanelCopie_),
                     0, 0, 1, 2);
    copie->addWidget(EditDossierRestitution_, 1, 0);
    copie->addWidget(BitBtnChoixDossier_, 1, 1);
    copie->setColumnStretch(0, 1);

    PanelArchive_ = new QWidget(GroupBoxRestitution_);
    PanelArchive_->setObjectName(QStringLiteral("PanelArchive"));
    EditFichierRestitution_ = new TEditColor(PanelArchive_);
    EditFichierRestitution_->setObjectName(QStringLiteral("EditFichierRestitution"));
    indice(EditFichierRestitution_, QStringLiteral("Archive zip d'une sauvegarde à restituer"));
    BitBtnChoixFichier_ = bouton(PanelArchive_, "BitBtnChoixFichier", QStringLiteral("Choix du fichier"),
                                 QStyle::SP_DialogOpenButton);
    indice(BitBtnChoixFichier_, QStringLiteral("Choix de l'archive zip à restituer"));
    LabelDate_ = texte(PanelArchive_, QString(), "LabelDate");
    LabelTaille_ = texte(PanelArchive_, QString(), "LabelTaille");
    auto* archive = new QGridLayout(PanelArchive_);
    archive->setContentsMargins(0, 0, 0, 0);
    archive->addWidget(libelle(QStringLiteral("Nom du fichier à restituer"), EditFichierRestitution_, PanelArchive_),
                       0, 0, 1, 4);
    archive->addWidget(EditFichierRestitution_, 1, 0, 1, 3);
    archive->addWidget(BitBtnChoixFichier_, 1, 3);
    archive->addWidget(texte(PanelArchive_, QStringLiteral("Date/heures"), "LabelTitreDate"), 2, 0);
    archive->addWidget(LabelDate_, 2, 1);
    archive->addWidget(texte(PanelArchive_, QStringLiteral("Taille"), "LabelTitreTaille"), 3, 0);
    archive->addWidget(LabelTaille_, 3, 1);
    // Column 2 is empty in the date and size rows, so its stretch keeps those values next to their
    // titles.
    archive->setColumnStretch(2, 1);
    auto* restitution = new QVBoxLayout(GroupBoxRestitution_);
    restitution->addWidget(PanelCopie_);
    restitution->addWidget(PanelArchive_);

    // The countdown of the automatic save.
    PanelCompteur_ = new QFrame(this);
    PanelCompteur_->setObjectName(QStringLiteral("PanelCompteur"));
    PanelCompteur_->setFrameShape(QFrame::Panel);
    PanelCompteur_->setFrameShadow(QFrame::Raised);
    // Without the auto-fill, the yellow Window colour set below would not be painted.
    PanelCompteur_->setAutoFillBackground(true);
    {
        QPalette p = PanelCompteur_->palette();
        p.setColor(QPalette::Window, Qt::yellow);
        p.setColor(QPalette::WindowText, Qt::black);
        PanelCompteur_->setPalette(p);
    }
    LabelCompteur_ = texte(PanelCompteur_, QString(), "LabelCompteur");
    LabelSecondes_ = texte(PanelCompteur_, QString(), "LabelSecondes");
    QFont gras = LabelCompteur_->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.6);
    LabelCompteur_->setFont(gras);
    auto* ligneCompteur = new QHBoxLayout;
    ligneCompteur->addStretch(1);
    ligneCompteur->addWidget(texte(PanelCompteur_, QStringLiteral("Dans"), "LabelDans"));
    ligneCompteur->addWidget(LabelCompteur_);
    ligneCompteur->addWidget(LabelSecondes_);
    ligneCompteur->addWidget(texte(PanelCompteur_, QStringLiteral("la sauvegarde se lance"), "LabelLance"));
    ligneCompteur->addStretch(1);
    auto* compteur = new QVBoxLayout(PanelCompteur_);
    compteur->addLayout(ligneCompteur);
    auto* annulees = texte(PanelCompteur_, QStringLiteral("Les saisies en cours seront annulées"), "LabelAnnulees");
    annulees->setAlignment(Qt::AlignCenter);
    compteur->addWidget(annulees);
    // The countdown panel exists in both modes but is shown only in automatic mode.
    PanelCompteur_->setVisible(automatique_);
    TimerCompteur_ = new QTimer(this);
    TimerCompteur_->setObjectName(QStringLiteral("TimerCompteur"));
    // One tick per second, each taking one from the number shown.
    TimerCompteur_->setInterval(1000);
    connect(TimerCompteur_, &QTimer::timeout, this, &TFormSavRest::TimerCompteurTimer);

    BitBtnSauvegarde_ = bouton(this, "BitBtnSauvegarde", QStringLiteral("&Sauvegarde"), QStyle::SP_DialogSaveButton);
    indice(BitBtnSauvegarde_, QStringLiteral("Sauvegarde la base de données, volontaire"));
    BitBtnRestituer_ = bouton(this, "BitBtnRestituer", QStringLiteral("&Restituer"), QStyle::SP_BrowserReload);
    indice(BitBtnRestituer_, QStringLiteral("Restaure la base de données"));
    BitBtnOptions_ = bouton(this, "BitBtnOptions", QStringLiteral("Options"), QStyle::SP_FileDialogDetailedView);
    indice(BitBtnOptions_, QStringLiteral("Options de sauvegarde|Noms des sauvegardes, mode zipé ou non, délais"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, automatique_ ? QStringLiteral("Ferme cette fenêtre sans sauvegarder")
                                       : QStringLiteral("Ferme cette fenêtre"));
    connect(BitBtnSauvegarde_, &QPushButton::clicked, this, &TFormSavRest::BitBtnSauvegardeClick);
    connect(BitBtnRestituer_, &QPushButton::clicked, this, &TFormSavRest::BitBtnRestituerClick);
    connect(BitBtnOptions_, &QPushButton::clicked, this, &TFormSavRest::BitBtnOptionsClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormSavRest::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormSavRest::BitBtnFermerClick);
    connect(BitBtnChoixFichier_, &QPushButton::clicked, this, &TFormSavRest::BitBtnChoixFichierClick);
    connect(BitBtnChoixDossier_, &QPushButton::clicked, this, &TFormSavRest::BitBtnChoixDossierClick);
    // Date and size follow every change of the text, whether typed or set by the chooser.
    connect(EditFichierRestitution_, &QLineEdit::textChanged, this, &TFormSavRest::majArchiveChoisie);
    if (automatique_) {
        BitBtnSauvegarde_->setVisible(false);
        BitBtnRestituer_->setVisible(false);
        // Nothing can be restored from here: choosing a save would only hold up the countdown.
        GroupBoxRestitution_->setEnabled(false);
        // With the save button hidden, Enter closes the window without saving.
        BitBtnFermer_->setDefault(true);
    }

    auto* boutons = new QVBoxLayout;
    boutons->addWidget(BitBtnSauvegarde_);
    boutons->addWidget(BitBtnRestituer_);
    boutons->addWidget(BitBtnOptions_);
    boutons->addStretch(1);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(LabelBase_);
    gauche->addWidget(PanelCompteur_);
    gauche->addWidget(GroupBoxFichiers_);
    gauche->addWidget(GroupBoxRestitution_);
    gauche->addStretch(1);
    auto* forme = new QHBoxLayout(this);
    forme->addLayout(gauche, 1);
    forme->addLayout(boutons);
    setMinimumWidth(620);

    // The options are read before the countdown length, so the labels and the visible panel are
    // set before the window shows.
    litOptions();
    if (automatique_) {
        IniFile f(settings::cheminOptions(settings::programDir()), IniFile::Access::ReadOnly);
        // A negative value becomes 0. With 0, the first tick saves, because the decrement gives
        // -1, which is not above 0. With 5, the ticks show 4, 3, 2, 1, and the fifth one saves.
        compteur_ = qMax(0, settings::lire(f, settings::opt::timerMsg));
    }
    // The starting number is shown before the first tick.
    montreCompteur();
    shell::installeAide(this, kPageAide);
}

TFormSavRest::~TFormSavRest() {
    shell::etat().marque(shell::Fenetre::Sauvegarde, false);
}

// Returns the parent of the data folder, resolved to an absolute path. For example "/a/b/base/" is
// cleaned to "/a/b/base" and gives "/a/b"; a relative path is resolved from the current directory.
// A blank path or the root gives an empty string.
QString TFormSavRest::dossierParent(const QString& dossierDonnees) {
    if (dossierDonnees.trimmed().isEmpty()) return {};
    const QDir dossier(QDir::cleanPath(QFileInfo(dossierDonnees).absoluteFilePath()));
    // The root has no parent beside which saves could be placed.
    if (dossier.isRoot()) return {};
    return QFileInfo(dossier.absolutePath()).absolutePath();
}

// Read again before each save and after the options window, so a name or mode written there is
// used at once. The file is closed at the end of the block, before any widget is touched.
void TFormSavRest::litOptions() {
    {
        IniFile f(settings::cheminOptions(settings::programDir()), IniFile::Access::ReadOnly);
        fichiersData_ = settings::lire(f, settings::opt::fichiersData);
        fichiersDataAuto_ = settings::lire(f, settings::opt::fichiersDataAuto);
        copie_ = settings::lire(f, settings::opt::zip);
    }
    // The casts hold because both labels are created as LabelChemin in the constructor.
    static_cast<LabelChemin*>(LabelVolontaire_)->setChemin(fichiersData_);
    static_cast<LabelChemin*>(LabelAutomatique_)->setChemin(fichiersDataAuto_);
    // The value read under the zip key lands in copie_. When it is true the folder panel shows;
    // otherwise the archive panel shows, so only one of the two is ever visible.
    PanelCopie_->setVisible(copie_);
    PanelArchive_->setVisible(!copie_);
}

void TFormSavRest::montreCompteur() {
    LabelCompteur_->setText(QString::number(compteur_));
    // "Seconde" for 0 and 1, the plural from 2 on.
    LabelSecondes_->setText(compteur_ < 2 ? QStringLiteral("Seconde") : QStringLiteral("Secondes"));
}

// The countdown starts when the window is shown, not when it is built. The checks keep it from
// starting again after it has ended, during the work, or while it is already running.
void TFormSavRest::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (automatique_ && !decompteFini_ && !enCours_ && !TimerCompteur_->isActive()) TimerCompteur_->start();
}

void TFormSavRest::TimerCompteurTimer() {
    // A tick queued before the timer stopped, or one arriving during the work, does nothing.
    if (enCours_ || !automatique_ || decompteFini_) return;
    // The number shown is the seconds left: the tick after "1" is the time to save.
    --compteur_;
    if (compteur_ > 0) {
        montreCompteur();
        return;
    }
    // Brings the -1 reached from a start of 0 back to 0 for display.
    compteur_ = 0;
    montreCompteur();
    // Set before the save, so a later showEvent cannot start the timer again.
    decompteFini_ = true;
    TimerCompteur_->stop();
    // The window is accepted whether or not the save succeeded; its message has been shown by
    // then.
    sauvegarde(true);
    accept();
}

// Refused during the work. Otherwise it ends the countdown for good before rejecting, so no tick
// can save afterwards.
void TFormSavRest::BitBtnFermerClick() {
    if (enCours_) return;
    decompteFini_ = true;
    TimerCompteur_->stop();
    QDialog::reject();
}

// Escape and every other reject go through "&Fermer", and so obey the same refusal during the
// work.
void TFormSavRest::reject() {
    BitBtnFermerClick();
}

// Also covers closing from the system; the close is ignored during the work and ends the countdown
// otherwise.
void TFormSavRest::closeEvent(QCloseEvent* e) {
    if (enCours_) {
        e->ignore();
        return;
    }
    decompteFini_ = true;
    TimerCompteur_->stop();
    QDialog::closeEvent(e);
}

void TFormSavRest::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}

void TFormSavRest::BitBtnOptionsClick() {
    if (enCours_) return;
    // The countdown waits while the options are changed, then goes on with them.
    const bool decompte = TimerCompteur_->isActive();
    TimerCompteur_->stop();
    {
        // The options window is destroyed at the end of its scope, before the options are read
        // back.
        TFormOptSave options(data_, this);
        // Scaled only when a desktop exists.
        if (shell::Bureau* b = shell::bureau()) b->echelle(&options);
        options.exec();
    }
    litOptions();
    if (decompte) TimerCompteur_->start();
}

void TFormSavRest::BitBtnChoixFichierClick() {
    QString dossier = EditFichierRestitution_->text();
    // The start is the text already chosen; when that is empty, it is the folder of the voluntary
    // save name.
    if (dossier.isEmpty()) dossier = QFileInfo(fichiersData_).absolutePath();
    const QString nom = presenter().chooseOpenFile(QStringLiteral("Choix du fichier"),
                                                   filtreFichiers(QStringLiteral("Comprimé zipé|*.zip")), dossier);
    if (!nom.isEmpty()) EditFichierRestitution_->setText(nom);
}

void TFormSavRest::BitBtnChoixDossierClick() {
    QString dossier = EditDossierRestitution_->text();
    // Falls back to the folder of the voluntary save only when that name is not empty.
    if (dossier.isEmpty() && !fichiersData_.isEmpty()) dossier = QFileInfo(fichiersData_).absolutePath();
    const QString nom = presenter().chooseFolder(QStringLiteral("Choix du dossier de restitution"), dossier);
    if (!nom.isEmpty()) EditDossierRestitution_->setText(nom);
}

void TFormSavRest::majArchiveChoisie() {
    const QFileInfo fichier(EditFichierRestitution_->text().trimmed());
    // An empty or trimmed-away text, or a path that is not a file (a folder, say), clears both
    // labels.
    if (EditFichierRestitution_->text().trimmed().isEmpty() || !fichier.isFile()) {
        LabelDate_->clear();
        LabelTaille_->clear();
        return;
    }
    const QDateTime quand = fichier.lastModified();
    LabelDate_->setText(regional::formatDate(quand.date()) + QLatin1Char(' ') +
                        quand.time().toString(QStringLiteral("HH:mm:ss")));
    LabelTaille_->setText(kilooctets(fichier.size()));
}

// Called back by echange for each step. For example, 300 of 1200 bytes gives 300*1000/1200 = 250,
// a quarter of the bar; a total of 0 gives 0. The product is computed in qint64 and clamped to the
// bar's range.
void TFormSavRest::progression(const QString& fichier, qint64 fait, qint64 total) {
    ProgressBar_->setVisible(true);
    ProgressBar_->setValue(total > 0 ? static_cast<int>(std::clamp<qint64>(fait * 1000 / total, 0, 1000)) : 0);
    LabelFichier_->setText(fichier);
    // Shown as the work goes; the user's clicks wait for its end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The reopening is tried even if the tables were closed before, and its exceptions are dropped. An
// error is shown only when tables that were open stay closed afterwards.
void TFormSavRest::rouvreTables(bool etaientOuvertes) {
    try {
        data_.ouvreTables();
    } catch (const std::exception&) {
    }
    ProgressBar_->setVisible(false);
    ProgressBar_->setValue(0);
    LabelFichier_->clear();
    if (etaientOuvertes && !data_.tablesOuvertes())
        MessageErreur(kBaseNonRouverte + QLatin1Char('\n') + data_.erreurOuverture());
}

// Returns no value on success, otherwise the message. The tables are closed inside the try, so a
// failure to close is reported like a failure of the work. ErreurSauvegarde gives its own message;
// any other std::exception gives what() read as UTF-8.
std::optional<QString> TFormSavRest::tablesFermees(const std::function<void()>& travail) {
    enCours_ = true;
    const bool ouvertes = data_.tablesOuvertes();
    std::optional<QString> erreur;
    {
        CurseurAttente attente;
        try {
            data_.fermeTables();
            travail();
        } catch (const echange::ErreurSauvegarde& e) {
            erreur = e.message();
        } catch (const std::exception& e) {
            erreur = QString::fromUtf8(e.what());
        }
        // Runs after success and after failure alike, while the busy cursor is still shown.
        rouvreTables(ouvertes);
    }
    // Cleared only after the tables are back, so no click or close can come between.
    enCours_ = false;
    return erreur;
}

void TFormSavRest::BitBtnSauvegardeClick() {
    if (enCours_) return;
    sauvegarde(false);
}

// Returns whether the save succeeded. With an empty name it shows a message and returns without
// closing the tables.
bool TFormSavRest::sauvegarde(bool automatique) {
    litOptions();
    const QString nom = (automatique ? fichiersDataAuto_ : fichiersData_).trimmed();
    if (nom.isEmpty()) {
        MessageErreur(automatique ? kNomAutomatiqueVide : kNomVolontaireVide);
        return false;
    }
    // A copy of the mode for the work, taken after the options were read again.
    const bool copie = copie_;
    const std::optional<QString> erreur = tablesFermees([&] {
        // The target comes from echange::prochainNom, given the program folder and the trimmed
        // name.
        QString cible = echange::prochainNom(settings::programDir(), nom);
        // A name without its folder is placed beside the data folder, as it always was.
        if (QFileInfo(cible).isRelative()) {
            const QString parent = dossierParent(data_.dossierDonnees());
            // When the data folder has no parent, the target stays relative as given.
            if (!parent.isEmpty()) cible = QDir(parent).absoluteFilePath(cible);
        }
        LabelFichier_->setText(cible);
        ProgressBar_->setValue(0);
        ProgressBar_->setVisible(true);
        // The same copie_ flag that picks the restore panel is passed here as the save mode.
        echange::sauvegarde(data_.dossierDonnees(), cible, copie,
                            [this](const QString& f, qint64 fait, qint64 total) { progression(f, fait, total); });
    });
    if (erreur) {
        MessageErreur(kSauvegardeEchouee + QLatin1Char('\n') + *erreur);
        return false;
    }
    MessageInfo(kSauvegardeReussie);
    return true;
}

void TFormSavRest::BitBtnRestituerClick() {
    // Refused in automatic mode even though the button is hidden there.
    if (enCours_ || automatique_) return;
    if (copie_)
        restaureCopie();
    else
        restaureArchive();
}

void TFormSavRest::restaureArchive() {
    // Asked in a window of its own, strong enough for what cannot be undone.
    if (!TFormAlerte::demande({kQuestionRestauration}, this)) return;
    const QString archive = EditFichierRestitution_->text().trimmed();
    if (archive.isEmpty()) {
        MessageErreur(kPasDArchive);
        return;
    }
    // Stops before the tables are closed when the data folder is blank or the root.
    if (dossierParent(data_.dossierDonnees()).isEmpty()) {
        MessageErreur(kDossierInconnu);
        return;
    }
    echange::ResultatRestauration resultat;
    const std::optional<QString> erreur = tablesFermees([&] {
        // Ours are closed by now, so that only the other programs' are left to name.
        const QStringList autres = echange::tablesOuvertes(data_.dossierDonnees());
        // Thrown as ErreurSauvegarde, so tablesFermees reopens our tables and returns the message
        // listing the other programs' open tables.
        if (!autres.isEmpty()) throw echange::ErreurSauvegarde(echange::messageTablesOuvertes(autres));
        ProgressBar_->setValue(0);
        ProgressBar_->setVisible(true);
        resultat = echange::restaureArchive(
            archive, data_.dossierDonnees(),
            [this](const QString& f, qint64 fait, qint64 total) { progression(f, fait, total); });
    });
    if (erreur) {
        MessageErreur(*erreur);
        return;
    }
    // A restore that throws nothing but writes no file still counts as a failure.
    if (resultat.fichiers <= 0) {
        MessageErreur(kAucunFichier);
        return;
    }
    // The count comes first, followed by kFichiersRestaures and, when echange reports one, the old
    // folder on a second line.
    QString info = QString::number(resultat.fichiers) + kFichiersRestaures;
    if (!resultat.ancienDossier.isEmpty()) info += QLatin1Char('\n') + kAncienDossier + resultat.ancienDossier;
    MessageInfo(info);
}

void TFormSavRest::restaureCopie() {
    // With no folder chosen, the chooser opens; cancelling it ends the restore silently.
    QString choisi = EditDossierRestitution_->text().trimmed();
    if (choisi.isEmpty()) {
        BitBtnChoixDossierClick();
        choisi = EditDossierRestitution_->text().trimmed();
        if (choisi.isEmpty()) return;
    }
    const QString dossier = data_.dossierDonnees();
    const QString parent = dossierParent(dossier);
    // The data folder must exist as a folder and have a parent before its tables are closed.
    if (parent.isEmpty() || !QFileInfo(dossier).isDir()) {
        MessageErreur(kDossierInconnu);
        return;
    }
    const std::optional<QString> erreur = tablesFermees([&] { echange::restaureCopie(choisi, dossier); });
    if (erreur) {
        MessageErreur(*erreur);
        return;
    }
    // The live data are never replaced from a copy: the user swaps the folders, program closed.
    MessageInfo(echange::messageCopieRestauree(dossier));
}
