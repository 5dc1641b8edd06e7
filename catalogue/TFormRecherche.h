#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDataModuleBramVale;
class TDBColorGrid;
namespace binding {
class DataSource;
class DBNavigator;
class TableModel;
} // namespace binding
namespace store {
class Table;
}

// Finds an article by the beginning of its code, its reference or its designation while the
// user types, and moves the article table onto the record chosen, so the calling window shows
// it while the dialog is still open. The supplier and client searches derive from it and differ
// only by their description. exec() gives Accepted only after "&Valider et fermer".
class TFormRecherche : public QDialog {
    Q_OBJECT
public:
    static inline const QString kPageAide = QStringLiteral("html/cherche.htm");
    static inline const QString kJoker = QStringLiteral(
        "% remplace plusieurs caractères, _ remplace un caractère. le joker '%' est déja en fin de saisie");

    explicit TFormRecherche(TDataModuleBramVale& donnees, QWidget* parent = nullptr);
    ~TFormRecherche() override;

public slots:
    void BitBtnValiderClick();
    void BitBtnFermerClick();
    void BitBtnAideClick();
    // A change of the text of a page's edit.
    void EditChange();

protected:
    // One page: the text typed is matched at the start of one column.
    struct Page {
        QString titre;   // the tab
        QString nomEdit; // the edit's objectName
        QString indice;  // the edit's hint
        bool majuscules; // the edit turns letters into capitals
        int longueur;    // the edit's length
        QString colonne; // matched and ordered on
        bool sansCasse;  // matched in capitals on both sides
    };
    struct Colonne {
        QString champ, titre;
        int largeur; // the last column takes what is left
    };
    struct Description {
        QString nomFenetre, titre;
        std::array<Page, 3> pages;
        std::vector<Colonne> colonnes;
        store::Table* vue;       // the read-only query view searched
        store::Table* principal; // the caller's handle moved
        QString cle;             // the key of the current result row used to move it
    };

    TFormRecherche(TDataModuleBramVale& donnees, const Description& description, QWidget* parent);

    // The query view with the condition and order of the page shown.
    void Recherche();
    // The main handle to the first record not below the key of the current result row.
    void DeplacePrincipal();

    bool eventFilter(QObject* objet, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

    TDataModuleBramVale& data_;
    Description description_;
    QTabWidget* PageControl_;
    std::array<QLineEdit*, 3> edits_{};
    TDBColorGrid* DBGrid1_;
    binding::TableModel* modele_;
    binding::DataSource* DataSource1_;
    binding::DBNavigator* DBNavigator1_;
    QPushButton* BitBtnValider_;
    QPushButton* BitBtnAide_;
    QPushButton* BitBtnFermer_;

private:
    void FormCreate();
    void fermeVue();

    bool ferme_ = false;
};
