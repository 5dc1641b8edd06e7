#pragma once

#include "shared/countfile/CountFile.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class TForm1;
}

// The counting window: choice of the plan file, entry of codes and quantities into the count
// file of the chosen group of locations.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    FichierComptage& fichier() { return m_fichier; }
    // The folder shown by the plan-file choice.
    void setDossier(const QString& dossier);

public slots:
    void FormCreate();
    void FileListBox1DblClick();
    void EditCodeArtChange();
    void EditQteDefChange();
    void BitBtnValiderClick();
    void BitBtnInsertClick();
    void BitBtnModifClick();
    void BitBtnEffacerClick();
    void BitBtnTrouveClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void BitBtnListClick();
    void BitBtnCopyClick();
    void BitBtnAideClick();
    void BitBtnFermeClick();
    void DriveComboBox1Click();
    void DirectoryListBox1Change(const QString& dossier);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void afficheValeurs();
    void afficheCompteur();
    void setBoutons(bool actifs);
    void setFondQteAbsolue(bool gris);
    std::optional<long double> nombre(const QString& texte);
    // Runs one command of the count file; a module error ends it with a message.
    template <typename F> bool commande(F&& f);

    std::unique_ptr<Ui::TForm1> ui;
    FichierComptage m_fichier;
    bool m_centre = false;
};
