/*
 * Lets the user set the delays of the automatic save and the name and mode of both saves, all kept
 * in the program's options file. The constructor builds the controls and fills them from that file
 * through litOptions. Only then does it connect the Zipée button to changeMode, so each later
 * switch of mode adds or strips the archive extension on both names through nomDuMode. The "..."
 * buttons ask for a file when the save is zipped and for a folder otherwise. Oui writes every
 * value back and closes the window only once the file is written; Fermer closes it without
 * writing.
 */
#include "exchange/TFormOptSave.h"

#include "core/appearance/TEditColor.h"
#include "core/data/TDataModuleBramVale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/shell/Aide.h"
#include "core/shell/FenetreFille.h"
#include "shared/Presenter.h"
#include "shared/gui/Controles.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kTitreVolontaire = QStringLiteral("Dossier et nom de la sauvegarde volontaire");
const QString kTitreAutomatique = QStringLiteral("Dossier et préfixe du nom de la sauvegarde automatique");

// Builds a named spin box that runs from 1 to max, so no delay or count of zero can be entered;
// each hint below states the same bounds as its range.
QSpinBox* compteur(QWidget* parent, const char* nom, int max) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nom));
    s->setRange(1, max);
    s->setMinimumWidth(80);
    return s;
}

// The test ignores case, so "Sauve.ZIP" already counts as an archive name and gets no second
// extension.
bool finitParZip(const QString& nom) {
    return nom.endsWith(TFormOptSave::kExtension, Qt::CaseInsensitive);
}

} // namespace

TFormOptSave::TFormOptSave(TDataModuleBramVale& donnees, QWidget* parent) : QDialog(parent), data_(donnees) {
    setObjectName(QStringLiteral("FormOptSave"));
    setWindowTitle(QStringLiteral("Options de sauvegarde automatique"));
    setModal(true);

    auto* base = new QLabel(QStringLiteral("Chemin base de données"), this);
    LabelCheminBase_ = new QLabel(data_.dossierDonnees(), this);
    LabelCheminBase_->setObjectName(QStringLiteral("LabelCheminBase"));
    LabelCheminBase_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelCheminBase_->setFrameShape(QFrame::StyledPanel);

    auto* groupeDelais = new QGroupBox(QStringLiteral("Sauvegarde automatique"), this);
    groupeDelais->setObjectName(QStringLiteral("GroupBoxDelais"));
    SpinEditTimerSave_ = compteur(groupeDelais, "SpinEditTimerSave", 120);
    SpinEditTimerMsg_ = compteur(groupeDelais, "SpinEditTimerMsg", 60);
    SpinEditMaxIncrement_ = compteur(groupeDelais, "SpinEditMaxIncrement", 100);
    indice(SpinEditTimerSave_, QStringLiteral("De 1 à 120 minutes"));
    indice(SpinEditTimerMsg_, QStringLiteral("De 1 à 60 secondes"));
    indice(SpinEditMaxIncrement_,
           QStringLiteral("De 1 à 100|Nombre de sauvegardes numérotées gardées, la plus ancienne est remplacée"));
    auto* delais = new QGridLayout(groupeDelais);
    delais->addWidget(libelle(QStringLiteral("&Sauvegarde en minutes après inaction de Bramvale:"),
                              SpinEditTimerSave_, groupeDelais),
                      0, 0);
    delais->addWidget(SpinEditTimerSave_, 0, 1);
    delais->addWidget(libelle(QStringLiteral("&Prévention en secondes avant que la sauvegarde se fasse:"),
                              SpinEditTimerMsg_, groupeDelais),
                      1, 0);
    delais->addWidget(SpinEditTimerMsg_, 1, 1);
    delais->addWidget(libelle(QStringLiteral("&Nombre de fichiers numéroté de sauvegarde"),
                              SpinEditMaxIncrement_, groupeDelais),
                      2, 0);
    delais->addWidget(SpinEditMaxIncrement_, 2, 1);
    // Column 2 holds no widget; its stretch takes the spare width and keeps the labels and spin
    // boxes packed to the left.
    delais->setColumnStretch(2, 1);

    auto* groupeNoms = new QGroupBox(QStringLiteral("Fichiers de sauvegarde"), this);
    groupeNoms->setObjectName(QStringLiteral("GroupBoxNoms"));
    EditFichiersData_ = new TEditColor(groupeNoms);
    EditFichiersData_->setObjectName(QStringLiteral("EditFichiersData"));
    EditFichiersData_->setMinimumWidth(420);
    indice(EditFichiersData_, QStringLiteral("Dossier et nom de la sauvegarde faite à la demande"));
    EditFichiersDataAuto_ = new TEditColor(groupeNoms);
    EditFichiersDataAuto_->setObjectName(QStringLiteral("EditFichiersDataAuto"));
    indice(EditFichiersDataAuto_,
           QStringLiteral("Dossier et début du nom de la sauvegarde faite après inaction de Bramvale"));
    BitBtnChoixVolontaire_ = bouton(groupeNoms, "BitBtnChoixVolontaire", QStringLiteral("..."));
    indice(BitBtnChoixVolontaire_, QStringLiteral("Choisir le dossier et le nom de la sauvegarde volontaire"));
    BitBtnChoixAutomatique_ = bouton(groupeNoms, "BitBtnChoixAutomatique", QStringLiteral("..."));
    indice(BitBtnChoixAutomatique_,
           QStringLiteral("Choisir le dossier et le préfixe du nom de la sauvegarde automatique"));
    BitBtnChoixVolontaire_->setMaximumWidth(40);
    BitBtnChoixAutomatique_->setMaximumWidth(40);
    auto* noms = new QGridLayout(groupeNoms);
    noms->addWidget(libelle(QStringLiteral("Dossier et nom de la sauvegarde &volontaire"), EditFichiersData_,
                            groupeNoms),
                    0, 0, 1, 2);
    noms->addWidget(EditFichiersData_, 1, 0);
    noms->addWidget(BitBtnChoixVolontaire_, 1, 1);
    noms->addWidget(libelle(QStringLiteral("Dossier et préfixe du nom de la sauvegarde &automatique"),
                            EditFichiersDataAuto_, groupeNoms),
                    2, 0, 1, 2);
    noms->addWidget(EditFichiersDataAuto_, 3, 0);
    noms->addWidget(BitBtnChoixAutomatique_, 3, 1);
    noms->setColumnStretch(0, 1);

    auto* groupeMode = new QGroupBox(QStringLiteral("Mode"), this);
    groupeMode->setObjectName(QStringLiteral("RadioGroupZip"));
    RadioButtonNonZipee_ = new QRadioButton(QStringLiteral("Non zipée"), groupeMode);
    RadioButtonNonZipee_->setObjectName(QStringLiteral("RadioButtonNonZipee"));
    indice(RadioButtonNonZipee_, QStringLiteral("Le dossier des données est copié tel quel"));
    RadioButtonZipee_ = new QRadioButton(QStringLiteral("Zipée"), groupeMode);
    RadioButtonZipee_->setObjectName(QStringLiteral("RadioButtonZipee"));
    indice(RadioButtonZipee_, QStringLiteral("Le dossier des données est comprimé dans une archive zip"));
    // Puts the two mode buttons in one exclusive group, so checking one unchecks the other and
    // exactly one mode is shown at a time.
    auto* choixMode = new QButtonGroup(groupeMode);
    choixMode->addButton(RadioButtonNonZipee_);
    choixMode->addButton(RadioButtonZipee_);
    auto* mode = new QVBoxLayout(groupeMode);
    mode->addWidget(RadioButtonNonZipee_);
    mode->addWidget(RadioButtonZipee_);
    mode->addStretch(1);

    BitBtnOui_ = bouton(this, "BitBtnOui", QStringLiteral("&Oui"), QStyle::SP_DialogYesButton);
    BitBtnOui_->setDefault(true);
    indice(BitBtnOui_, QStringLiteral("Oui pour les options"));
    BitBtnAide_ = bouton(this, "BitBtnAide", QStringLiteral("F1 Aide"), QStyle::SP_DialogHelpButton);
    BitBtnFermer_ = bouton(this, "BitBtnFermer", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    indice(BitBtnFermer_, QStringLiteral("Ferme cette fenêtre sans valider les options"));
    connect(BitBtnOui_, &QPushButton::clicked, this, &TFormOptSave::BitBtnOuiClick);
    connect(BitBtnAide_, &QPushButton::clicked, this, &TFormOptSave::BitBtnAideClick);
    connect(BitBtnFermer_, &QPushButton::clicked, this, &TFormOptSave::BitBtnFermerClick);
    connect(BitBtnChoixVolontaire_, &QPushButton::clicked, this, &TFormOptSave::BitBtnChoixVolontaireClick);
    connect(BitBtnChoixAutomatique_, &QPushButton::clicked, this, &TFormOptSave::BitBtnChoixAutomatiqueClick);

    auto* haut = new QHBoxLayout;
    haut->addWidget(base);
    haut->addWidget(LabelCheminBase_, 1);
    auto* milieu = new QHBoxLayout;
    milieu->addWidget(groupeDelais, 1);
    milieu->addWidget(groupeMode);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(BitBtnOui_);
    boutons->addWidget(BitBtnAide_);
    boutons->addWidget(BitBtnFermer_);
    auto* forme = new QVBoxLayout(this);
    forme->addLayout(haut);
    forme->addLayout(milieu);
    forme->addWidget(groupeNoms);
    forme->addLayout(boutons);
    // The window takes its layout's size hint and cannot be resized.
    forme->setSizeConstraint(QLayout::SetFixedSize);

    litOptions();
    // Connected once the options are shown: reading them is not a change of mode.
    connect(RadioButtonZipee_, &QRadioButton::toggled, this, &TFormOptSave::changeMode);
    shell::installeAide(this, kPageAide);
}

TFormOptSave::~TFormOptSave() = default;

bool TFormOptSave::zipee() const {
    return RadioButtonZipee_->isChecked();
}

// Gives a name the form of the chosen mode. For example, "D:/Sauve/Bram" zipped becomes
// "D:/Sauve/Bram.zip", and "D:/Sauve/Bram.ZIP" not zipped loses its last kExtension.size()
// characters and becomes "D:/Sauve/Bram".
QString TFormOptSave::nomDuMode(const QString& nom, bool zipee) {
    // An empty name must stay empty: ".zip" alone would pass for a name and be saved to.
    if (nom.isEmpty()) return nom;
    if (zipee) return finitParZip(nom) ? nom : nom + kExtension;
    return finitParZip(nom) ? nom.left(nom.size() - kExtension.size()) : nom;
}

void TFormOptSave::litOptions() {
    // The file is opened for reading only; nothing is written until Oui.
    IniFile f(settings::cheminOptions(settings::programDir()), IniFile::Access::ReadOnly);
    SpinEditTimerSave_->setValue(settings::lire(f, settings::opt::timerSave));
    SpinEditTimerMsg_->setValue(settings::lire(f, settings::opt::timerMsg));
    SpinEditMaxIncrement_->setValue(settings::lire(f, settings::opt::maxIncrement));
    EditFichiersData_->setText(settings::lire(f, settings::opt::fichiersData));
    EditFichiersDataAuto_->setText(settings::lire(f, settings::opt::fichiersDataAuto));
    // The key says whether saves are plain copies: yes is "Non zipée".
    const bool copie = settings::lire(f, settings::opt::zip);
    RadioButtonNonZipee_->setChecked(copie);
    RadioButtonZipee_->setChecked(!copie);
}

// Bound to toggled of the Zipée button, which fires both when it is checked and when it is
// unchecked, so zip is always the mode just chosen. Both edits are rewritten, including text the
// user has typed.
void TFormOptSave::changeMode(bool zip) {
    EditFichiersData_->setText(nomDuMode(EditFichiersData_->text(), zip));
    EditFichiersDataAuto_->setText(nomDuMode(EditFichiersDataAuto_->text(), zip));
}

// A zipped save asks for an archive file filtered on zip, while a plain copy asks for a folder.
// The dialog starts from the edit's current text, and a cancelled dialog returns an empty name
// that leaves the edit as it was.
void TFormOptSave::choisit(QLineEdit* edit, const QString& titre) {
    const QString actuel = edit->text();
    QString nom;
    if (zipee()) {
        nom = presenter().chooseSaveFile(titre, filtreFichiers(kFiltreZip), actuel);
        // The extension is added only when the chosen name has no suffix at all: "Bram" becomes
        // "Bram.zip", but "Bram.v2" stays unchanged.
        if (!nom.isEmpty() && QFileInfo(nom).suffix().isEmpty()) nom += kExtension;
    } else {
        nom = presenter().chooseFolder(titre, actuel);
    }
    if (!nom.isEmpty()) edit->setText(nom);
}

void TFormOptSave::BitBtnChoixVolontaireClick() {
    choisit(EditFichiersData_, kTitreVolontaire);
}

void TFormOptSave::BitBtnChoixAutomatiqueClick() {
    choisit(EditFichiersDataAuto_, kTitreAutomatique);
}

// The names are trimmed and, when zipped, given the extension. They are put back in the edits
// before writing, so the window shows exactly what was saved if it stays open after a failed
// write.
void TFormOptSave::BitBtnOuiClick() {
    const bool zip = zipee();
    // An archive's number goes before its last four characters: a name typed without ".zip"
    // would be cut in the middle.
    const QString volontaire = zip ? nomDuMode(EditFichiersData_->text().trimmed(), true)
                                   : EditFichiersData_->text().trimmed();
    const QString automatique = zip ? nomDuMode(EditFichiersDataAuto_->text().trimmed(), true)
                                    : EditFichiersDataAuto_->text().trimmed();
    EditFichiersData_->setText(volontaire);
    EditFichiersDataAuto_->setText(automatique);
    // This time the options file is opened for writing.
    IniFile f(settings::cheminOptions(settings::programDir()));
    settings::ecrire(f, settings::opt::timerSave, SpinEditTimerSave_->value());
    settings::ecrire(f, settings::opt::timerMsg, SpinEditTimerMsg_->value());
    settings::ecrire(f, settings::opt::maxIncrement, SpinEditMaxIncrement_->value());
    settings::ecrire(f, settings::opt::fichiersData, volontaire);
    settings::ecrire(f, settings::opt::fichiersDataAuto, automatique);
    // The inverse is stored because the key holds the plain-copy flag that litOptions reads as
    // copie.
    settings::ecrire(f, settings::opt::zip, !zip);
    // A file that could not be written has said so; the window stays for another try.
    if (f.close()) accept();
}

// Nothing is written, so the options file keeps its previous values.
void TFormOptSave::BitBtnFermerClick() {
    reject();
}

// The same page is opened by F1, through the help installed in the constructor.
void TFormOptSave::BitBtnAideClick() {
    shell::ouvreAide(kPageAide);
}
