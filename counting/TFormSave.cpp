/*
 * Copies the chosen inventory files from one folder to another. Both folder lists start on the
 * folder passed in. Changing the source lists its ".dat", ".idx" and ".inv" files, and Oui copies
 * each selected one under the same name into the destination through
 * FichierComptage::CopieFichier.
 */
#include "counting/TFormSave.h"
#include "ui_TFormSave.h"

#include "shared/Presenter.h"
#include "shared/countfile/CountFile.h"

#include <QDir>
#include <QFileInfo>

TFormSave::TFormSave(const QString& dossier, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormSave>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(ui->DirectoryListBoxSave, &FolderList::dossierChange, this,
            &TFormSave::DirectoryListBoxSaveChange);
    connect(ui->DirectoryListBoxDest, &FolderList::dossierChange, this,
            &TFormSave::DirectoryListBoxDestChange);
    connect(ui->DriveComboBoxSave, &QPushButton::clicked, this, &TFormSave::DriveComboBoxSaveClick);
    connect(ui->DriveComboBoxDest, &QPushButton::clicked, this, &TFormSave::DriveComboBoxDestClick);
    connect(ui->BitBtnOui, &QPushButton::clicked, this, &TFormSave::BitBtnOuiClick);
    connect(ui->BitBtnAnnule, &QPushButton::clicked, this, &QDialog::reject);
    // Both lists start on the same folder, so Oui reports an error until the destination is
    // changed.
    ui->DirectoryListBoxSave->setDossier(dossier);
    ui->DirectoryListBoxDest->setDossier(dossier);
}

TFormSave::~TFormSave() = default;

void TFormSave::DirectoryListBoxSaveChange(const QString& dossier) {
    ui->LabelDossierSave->setText(QDir::toNativeSeparators(dossier));
    ui->FileListBoxSave->clear();
    // The mask matches without regard to case, as on the original file system.
    const QStringList masque = QStringLiteral("*.dat;*.idx;*.inv").split(QLatin1Char(';'));
    ui->FileListBoxSave->addItems(
        QDir(dossier).entryList(masque, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void TFormSave::DirectoryListBoxDestChange(const QString& dossier) {
    ui->LabelDossierDest->setText(QDir::toNativeSeparators(dossier));
}

void TFormSave::DriveComboBoxSaveClick() {
    const QString d = presenter().chooseFolder(QStringLiteral("Fichiers à sauvegarder"),
                                               ui->DirectoryListBoxSave->dossier());
    // An empty result means the choice was cancelled, so the folder stays as it was.
    if (!d.isEmpty()) ui->DirectoryListBoxSave->setDossier(d);
}

void TFormSave::DriveComboBoxDestClick() {
    const QString d = presenter().chooseFolder(QStringLiteral("Dossier de destination"),
                                               ui->DirectoryListBoxDest->dossier());
    if (!d.isEmpty()) ui->DirectoryListBoxDest->setDossier(d);
}

void TFormSave::BitBtnOuiClick() {
    const QString source = ui->DirectoryListBoxSave->dossier();
    const QString dest = ui->DirectoryListBoxDest->dossier();
    const QString canonSource = QFileInfo(source).canonicalFilePath();
    // Canonical paths make two spellings of one folder compare equal. When the source has no
    // canonical path, for instance because it no longer exists, the raw strings are compared
    // instead.
    if (canonSource.isEmpty() ? source == dest : canonSource == QFileInfo(dest).canonicalFilePath()) {
        MessageErreur(
            QStringLiteral("Le dossier de destination, n'est pas différent du dossier de sauvegarde"));
    } else {
        try {
            for (int i = 0; i < ui->FileListBoxSave->count(); ++i) {
                const QListWidgetItem* item = ui->FileListBoxSave->item(i);
                // Only selected files are copied, each under the same name in the destination.
                if (item->isSelected())
                    FichierComptage::CopieFichier(QDir(source).filePath(item->text()),
                                                  QDir(dest).filePath(item->text()));
            }
        } catch (const CountFileError& e) {
            // The first copy error stops the remaining copies and is reported.
            MessageErreur(e.text());
        }
    }
    // The dialog closes as accepted in every case, including after the same-folder message or a
    // copy error.
    accept();
}
