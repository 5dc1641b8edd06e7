/*
 * Keeps one current folder (dossier_) and the controls that show it: a combo of mounted volume
 * roots, a list of its subfolders, a path label, and an optional remember box made by
 * creeMemorise. Every change of folder goes through va(), which checks, normalises and shows the
 * folder, then emits dossierMontre. lisOptions and ecritOptions read and write the box and the
 * remembered folder in the option file found under programDir_.
 */
#include "inventory/DossierInventaire.h"

#include "core/settings/BramvaleOptions.h"
#include "shared/gui/Controles.h"
#include "shared/settings/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStorageInfo>

DossierInventaire::DossierInventaire(const QString& dossier, const QString& bulleLecteurs,
                                     const QString& bulleDossiers, QWidget* parent)
    : QObject(parent), programDir_(settings::programDir()), dossier_(QDir(dossier).absolutePath()) {
    DriveComboBox1_ = new QComboBox(parent);
    DriveComboBox1_->setObjectName(QStringLiteral("DriveComboBox1"));
    indice(DriveComboBox1_, bulleLecteurs);
    QStringList racines;
    // A volume is offered only when it is valid, ready and its root is an existing folder;
    // duplicate roots are then dropped and the rest sorted.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && QFileInfo(v.rootPath()).isDir()) racines << v.rootPath();
    racines.removeDuplicates();
    racines.sort();
    for (const QString& r : racines)
        DriveComboBox1_->addItem(QDir::toNativeSeparators(r), r);
    connect(DriveComboBox1_, &QComboBox::activated, this,
            [this](int i) { va(DriveComboBox1_->itemData(i).toString()); });

    DirectoryListBox1_ = new QListWidget(parent);
    DirectoryListBox1_->setObjectName(QStringLiteral("DirectoryListBox1"));
    indice(DirectoryListBox1_, bulleDossiers);
    connect(DirectoryListBox1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // For ".." this gives a path through the parent, which cleanPath in va() reduces to the
        // parent folder itself.
        if (item) va(QDir(dossier_).absoluteFilePath(item->text()));
    });

    LabelDossier_ = new QLabel(parent);
    LabelDossier_->setObjectName(QStringLiteral("LabelDossier"));
    LabelDossier_->setWordWrap(true);
}

QCheckBox* DossierInventaire::creeMemorise(const QString& bulle, QWidget* parent) {
    CheckBoxSave_ = new QCheckBox(QStringLiteral("&Mémoriser le dossier de l'inventaire"), parent);
    CheckBoxSave_->setObjectName(QStringLiteral("CheckBoxSave"));
    indice(CheckBoxSave_, bulle);
    connect(CheckBoxSave_, &QCheckBox::clicked, this, &DossierInventaire::CheckBoxSaveClick);
    return CheckBoxSave_;
}

bool DossierInventaire::va(const QString& dossier) {
    // Empty or non-folder input returns at once, leaving folder, lists, combo and label as they
    // were.
    if (dossier.isEmpty()) return false;
    const QString propre = QDir::cleanPath(QDir(dossier).absolutePath());
    if (!QFileInfo(propre).isDir()) return false;
    const bool autre = propre != dossier_;
    dossier_ = propre;
    LabelDossier_->setText(QDir::toNativeSeparators(dossier_));
    const QDir d(dossier_);
    {
        // The blocker lives only for this block, so the list emits no signals while it is emptied
        // and refilled.
        const QSignalBlocker bloque(DirectoryListBox1_);
        DirectoryListBox1_->clear();
        // A root gets no ".." entry, since it has no parent to go to.
        if (!d.isRoot()) DirectoryListBox1_->addItem(QStringLiteral(".."));
        DirectoryListBox1_->addItems(
            d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    }
    // The volume that holds the folder: the longest root it starts with.
    int volume = -1;
    qsizetype longueur = -1;
    for (int i = 0; i < DriveComboBox1_->count(); ++i) {
        const QString r = DriveComboBox1_->itemData(i).toString();
        // Appending "/" keeps root "/home" from matching "/homework". With roots "/" and "/home"
        // and folder "/home/x", both match and "/home" wins as the longer; with no match, volume
        // stays -1 and the combo shows no drive.
        const bool dedans = dossier_ == r || dossier_.startsWith(r.endsWith(u'/') ? r : r + u'/');
        if (dedans && r.size() > longueur) {
            volume = i;
            longueur = r.size();
        }
    }
    DriveComboBox1_->setCurrentIndex(volume);
    // Emitted even when the folder is unchanged, with autre false, so listeners can tell a real
    // change from a reread.
    emit dossierMontre(autre);
    return true;
}

void DossierInventaire::lisOptions(const QString& dossierDonnees) {
    namespace o = settings::opt;
    bool coche = false;
    QString memorise;
    {
        // The file object exists only inside this block, so it is gone before va() runs.
        IniFile f(settings::cheminOptions(programDir_));
        coche = settings::lire(f, o::inventaireValeurCoche);
        memorise = settings::lireDossierInventaire(f, dossierDonnees);
    }
    if (CheckBoxSave_) CheckBoxSave_->setChecked(coche);
    // An unchecked box, or a remembered folder that va() refuses, falls back to showing the
    // current folder again, which refills the folder list and label.
    if (!coche || !va(memorise)) va(dossier_);
}

void DossierInventaire::ecritOptions() const {
    namespace o = settings::opt;
    // When creeMemorise was never called, the value written is false.
    const bool coche = CheckBoxSave_ && CheckBoxSave_->isChecked();
    IniFile f(settings::cheminOptions(programDir_));
    settings::ecrire(f, o::inventaireValeurCoche, coche);
    // The folder is written only when the box is checked; otherwise whatever that key held before
    // is left in the file.
    if (coche) settings::ecrire(f, o::memDossierInv, QDir::toNativeSeparators(dossier_));
}
