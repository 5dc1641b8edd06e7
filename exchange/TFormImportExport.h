#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QFileSystemModel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeView;
class QWidget;
class TDataModuleBramVale;
class TDBColorGrid;
class TDBMemoEditColor;
class TEditColor;
namespace binding {
class DataSource;
class DBNavigator;
class TableModel;
} // namespace binding
namespace store {
class Table;
}

// The exchange of data with spreadsheets and other programs: any table file of a folder, or the
// article or history table as its window filters it, written to a delimited text file; and the
// reference and article tables filled from delimited text files, one table per step, in an order
// where an article never names a location, family... that is not there yet. Each column of a
// text file feeds the field whose name is dropped on it.
//
// Opened from the main menu it shows both pages; opened by the article or history window it
// exports that window's shared table only, and closes it at the end (the window opens it again).
class TFormImportExport : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/ExpImport.htm");

    // appelant: the window that opens it for its own table ("FenetreArticles",
    // "FenetreHistorique"); empty from the main menu.
    TFormImportExport(TDataModuleBramVale& donnees, const QString& appelant = {}, QWidget* parent = nullptr);
    ~TFormImportExport() override;

    // The folder whose files the list shows (the folder of the text files to import, of the
    // tables to export, and of the step's table when the data folder is not used).
    QString dossier() const { return dossier_; }
    void setDossier(const QString& dossier);
    // The import step, 1 to 8.
    int etape() const { return etape_; }
    // The table the export page shows; nullptr when none is open.
    store::Table* tableExport() const { return tableExport_; }
    // A field name dropped on a column of the import grid: the column now feeds that field.
    // Ignored until a text file fills the grid.
    void affecteColonne(int colonne, const QString& champ);
    bool glissementActif() const { return glissement_; }

public slots:
    void BitBtnValiderClick();
    void BitBtnExporterClick();
    void BitBtnImporterClick();
    void BitBtnSuivantClick();
    void BitBtnPrecedentClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();
    void BitBtnDoublonsClick();
    void CheckBoxPasDonneesClick();
    void PageControlChange();
    // "Couleur de fond" of the memo viewer: the focus colour of every input field.
    void CouleurFondClick();

protected:
    void done(int r) override;
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void FormCreate();
    void FormClose();
    void construitGauche();
    void construitExport();
    void construitImport();

    bool pageImport() const;
    void remplitFichiers();
    QString fichierChoisi() const;
    // Frees the export page of its table: the shared one stays open unless fermeShared.
    void fermeTable(bool fermePartagee = false);
    void ouvreTableExport(store::Table* table);
    void majColonnesChamps();
    QStringList champsCoches() const;
    QStringList tousLesChamps() const;
    // The export's file name, asked until it is new or may be replaced; empty when cancelled.
    QString demandeFichierExport();

    void reinitialiseImport();
    void videGrille();
    void marqueLignesFixes();
    void majEtape();
    // The folder of the step's table: the data folder, or the chosen one when it holds it.
    // Empty after the message when the chosen one does not.
    QString dossierTableEtape();
    std::unique_ptr<store::Table> ouvreTableEtape();
    void remplitGrille(const QString& fichier);
    std::vector<QStringList> contenuGrille() const;
    int premiereLigneDonnees() const;

    void debutTravail(qint64 total);
    void progression(qint64 fait, qint64 total);
    void finTravail();

    TDataModuleBramVale& data_;
    QString appelant_;
    QString programDir_;
    QString dossier_;
    QString fichierTexte_; // the text file the grid shows
    int etape_ = 1;
    bool glissement_ = false;
    bool ferme_ = false;
    // The fields of the last export made in this window, and the table they were of.
    QStringList champsPrecedents_;
    QString tablePrecedente_;

    std::unique_ptr<store::Table> tableFichier_; // a table file opened for export
    store::Table* tableExport_ = nullptr;        // that one, or the caller's shared table
    binding::DataSource* DataSourceExport_ = nullptr;
    binding::TableModel* modeleExport_ = nullptr;
    qint64 dernierRafraichissement_ = 0;

    QLabel* LabelChemin_;
    QTreeView* DirectoryListBox_;
    QFileSystemModel* dossiers_;
    QLabel* LabelFichiers_;
    QListWidget* FileListBox_;
    QPushButton* BitBtnValider_;
    QProgressBar* ProgressBar_;
    QLabel* LabelDelimiteur_;
    TEditColor* EditDelimiteur_;
    QLabel* LabelSeparateur_;
    TEditColor* EditSeparateur_;
    QCheckBox* CheckBoxNomChamps_;
    QPushButton* BitBtnAide_;
    QPushButton* BitBtnFermer_;
    QTabWidget* PageControl_;
    QWidget* TabSheetExport_;
    QWidget* TabSheetImport_;

    TDBColorGrid* DBGridExport_;
    binding::DBNavigator* DBNavigatorExport_;
    QLabel* LabelChamp_;
    QLabel* LabelNomChamp_;
    TDBMemoEditColor* DBMemoExport_;
    QLabel* LabelChamps_;
    QListWidget* CheckListBoxChamps_;
    QPushButton* BitBtnExporter_;

    QLabel* LabelInstructions_;
    QGroupBox* GroupBoxCreation_;
    QLabel* LabelTable_;
    QLabel* LabelVisualisation_;
    QTableWidget* StringGridImport_;
    QLabel* LabelChampsDispo_;
    QListWidget* ListBoxChamps_;
    QCheckBox* CheckBoxAlias_;
    QCheckBox* CheckBoxPasDonnees_;
    QCheckBox* CheckBoxDoublons_;
    QLabel* LabelDoublons_;
    TEditColor* EditDoublons_;
    QToolButton* BitBtnDoublons_;
    QLabel* LabelEtape_;
    QPushButton* BitBtnImporter_;
    QPushButton* BitBtnPrecedent_;
    QPushButton* BitBtnSuivant_;
};

// Opens the window modally over the frame: from the main menu with an empty caller, or for the
// export of the caller's table.
void ouvreImportExport(TDataModuleBramVale& donnees, const QString& appelant = {});
