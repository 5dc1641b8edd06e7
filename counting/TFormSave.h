#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFormSave;
}

// Copies chosen inventory files (plan and count files) to another folder.
class TFormSave : public QDialog {
    Q_OBJECT
public:
    explicit TFormSave(const QString& dossier, QWidget* parent = nullptr);
    ~TFormSave() override;

public slots:
    void BitBtnOuiClick();
    void DirectoryListBoxSaveChange(const QString& dossier);
    void DirectoryListBoxDestChange(const QString& dossier);
    void DriveComboBoxSaveClick();
    void DriveComboBoxDestClick();

private:
    std::unique_ptr<Ui::TFormSave> ui;
};
