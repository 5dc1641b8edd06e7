#pragma once

#include "core/shell/FenetreFille.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class DossierInventaire;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTimer;
class TDataModuleBramVale;
class TDBColorGrid;
namespace binding {
class TableModel;
}

// One line of text that scrolls sideways; a click stops the scrolling or starts it again.
class PanneauDefilant : public QWidget {
    Q_OBJECT
public:
    explicit PanneauDefilant(const QString& texte, QWidget* parent = nullptr);

    const QString& texte() const { return texte_; }
    bool defile() const;
    void setDefile(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void pas();

    QString texte_;
    QTimer* minuterie_;
    int decalage_ = -1; // from the right edge to the start of the text; -1 before the first showing
};

// The stock update from counts: the store keeper chooses a plan file of the inventory folder,
// sees its locations, applies its count file to the stock and reads, filters and prints the
// anomalies found. Works on the shared handles of the article table, TableInvLieu and TableArtLieu.
class TFormAjoursInv : public shell::FenetreFille {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/MiseJourStock.htm");
    static inline const QString kMasqueALancer = QStringLiteral("????lieu.inv");
    static inline const QString kMasqueFaits = QStringLiteral("????lieu.in~");
    static inline const QString kModele = QStringLiteral("\\Inventaire.frf");

    explicit TFormAjoursInv(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormAjoursInv() override;

    // The inventory folder shown, and moving to another one.
    const QString& dossier() const;
    void setDossier(const QString& dossier);
    // The plan file selected, full path; empty when none.
    QString fichierChoisi() const;
    // The locations listed, in their order.
    QStringList lieux() const;
    // 0 plan files still to apply, 1 applied ones.
    int genreFichiers() const;
    // The findings filter, 0 "Mini" .. 4 "Tout".
    int filtre() const;
    bool enCours() const { return enCours_; }

public slots:
    void BitBtnLancerClick();
    void BitBtnEffaceResultClick();
    void BitBtnImprimeClick();
    void BitBtnVoirImprClick();
    void BitBtn2Click();
    void BitBtn1Click();
    void FileListBox1Change();
    void FilterComboBox1Click();
    void RadioGroupFiltresClick();
    void DBColorGrid1TitleClick(int colonne);
    // The files of the folder again under the mask of the chosen kind.
    void rafraichitFichiers();

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void creeControles();
    void appliqueDroits();
    // "Lan&cer", the location list and the file list's background after a choice of file or kind.
    void majChoix();
    void appliqueFiltre(int choix);
    void imprime(bool apercu);
    void suitResultat();

    TDataModuleBramVale& data_;
    bool droitModif_ = true;
    bool droitImpression_ = true;
    bool enCours_ = false;
    bool ferme_ = false;

    DossierInventaire* dossiers_ = nullptr;
    QListWidget* FileListBox1_ = nullptr;
    QComboBox* FilterComboBox1_ = nullptr;
    QListWidget* TextListBoxLieux_ = nullptr;
    TDBColorGrid* DBColorGrid1_ = nullptr;
    binding::TableModel* ModeleResultats_ = nullptr;
    QGroupBox* RadioGroupFiltres_ = nullptr;
    QButtonGroup* BoutonsFiltres_ = nullptr;
    QProgressBar* ProgressBar1_ = nullptr;
    PanneauDefilant* JvSecretPanel1_ = nullptr;
    QPushButton* BitBtnLancer_ = nullptr;
    QPushButton* BitBtnEffaceResult_ = nullptr;
    QPushButton* BitBtnImprime_ = nullptr;
    QPushButton* BitBtnVoirImpr_ = nullptr;
    QPushButton* BitBtn2_ = nullptr;
    QPushButton* BitBtn1_ = nullptr;
};
