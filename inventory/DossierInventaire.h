#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QWidget;

// The inventory folder as the plan and the stock update windows choose it: the drive list
// ("DriveComboBox1": the mounted volumes), the folders of the folder shown ("DirectoryListBox1",
// ".." first, entered on activation) and its path ("LabelDossier"); and "CheckBoxSave", which keeps
// the folder in the options of section "Inventaire" that the two windows share ("ValeurCoche",
// "MemDossierInv"). Each window lays the controls out where it wants them.
class DossierInventaire : public QObject {
    Q_OBJECT
public:
    // Makes the drive list, the folder list and the path, under `parent`; the folder is `dossier`
    // until va() or lisOptions() shows one.
    DossierInventaire(const QString& dossier, const QString& bulleLecteurs, const QString& bulleDossiers,
                      QWidget* parent);

    // Makes "CheckBoxSave" ("&Mémoriser le dossier de l'inventaire"). Made after the window's file list,
    // it comes after it in the tab order.
    QCheckBox* creeMemorise(const QString& bulle, QWidget* parent);

    const QString& dossier() const { return dossier_; }
    // Shows that folder, its folders and its volume. False, nothing changed, when it is not a folder.
    bool va(const QString& dossier);

    // The options read: the box shows "ValeurCoche"; when it is checked the remembered folder is
    // shown (unless it is gone, a key taken out), otherwise the folder shown is read again.
    void lisOptions(const QString& dossierDonnees);
    // "ValeurCoche" := the box; when checked, "MemDossierInv" := the folder shown.
    void ecritOptions() const;

    QComboBox* DriveComboBox1() const { return DriveComboBox1_; }
    QListWidget* DirectoryListBox1() const { return DirectoryListBox1_; }
    QLabel* LabelDossier() const { return LabelDossier_; }

public slots:
    void CheckBoxSaveClick() { ecritOptions(); }

signals:
    // A folder was shown: `autre` when it is not the one shown before.
    void dossierMontre(bool autre);

private:
    QString programDir_;
    QString dossier_;
    QComboBox* DriveComboBox1_ = nullptr;
    QListWidget* DirectoryListBox1_ = nullptr;
    QLabel* LabelDossier_ = nullptr;
    QCheckBox* CheckBoxSave_ = nullptr;
};
