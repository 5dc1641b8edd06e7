#pragma once

#include "core/binding/DBNavigator.h"
#include "core/shell/FenetreFille.h"

#include <QString>

#include <functional>
#include <vector>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class TDBColorGrid;
class TDataModuleBramVale;

namespace binding {
class CellDelegate;
class DataSource;
class TableModel;
} // namespace binding

namespace store {
class Table;
}

// What the six reference-table windows share: a record editor over one shared table handle of
// the data module, with a navigator that never deletes, "Effaçer" (the data module's check that
// the value is not in use, then its question), the preview of the table's template, the title
// that counts the records, the rights and the cancelling of a pending change when the window
// closes. The windows differ in data (the Description) and in a few overridden steps.
class FenetreReference : public shell::FenetreFille {
    Q_OBJECT
public:
    // One column of a window's grid.
    struct Colonne {
        QString champ;
        QString titre;
        bool majuscules = false; // letters typed into it become capitals
    };

    // What tells one window from another.
    struct Description {
        QString nomForme;     // the window's objectName
        QString titreInitial; // its caption until the title first counts the records
        QString prefixeTitre; // the title before " n / m"
        store::Table TDataModuleBramVale::*table = nullptr;
        QString modele; // the template that "&Voir Imp" previews; empty: no such button
        QString indiceVoirImp;
        QString pageAide;
        shell::Fenetre marque = shell::Fenetre::Lieux;
        bool (TDataModuleBramVale::*controleSuppression)() = nullptr;
        void (TDataModuleBramVale::*suppression)() = nullptr;
        bool effacerCache = true; // a refused AdModif hides "Effaçer" (true) or greys it (false)
        std::vector<Colonne> colonnes;
    };

    ~FenetreReference() override;

    store::Table& table() const;
    binding::DataSource* source() const { return source_; }

    // Who hands an address ("mailto:...", "http://...") to the system's default handler; tests
    // record it instead. False when the handler could not be started.
    using OuvreurAdresse = std::function<bool(const QString&)>;
    static void setOuvreurAdresse(OuvreurAdresse ouvreur);
    // Opens the address; a failure is told to the user. False then.
    static bool ouvreAdresse(const QString& adresse);

public slots:
    void BitBtnSupClick();
    void BitBtnVoirImpClick();
    void BitBtnAideClick();
    void BitBtnFermerClick();

protected:
    FenetreReference(TDataModuleBramVale& data, Description description, QWidget* parent);

    // Closing: an insert or edit in progress is dropped without asking.
    virtual void FormClose();
    // The rights, applied once when the window is created.
    virtual void ModifAdmin();
    // The caption; the default keeps the initial one.
    virtual void AfficheTitre() {}

    // The end of the construction of a concrete window: rights, title, and the title kept up to
    // date from then on.
    void termine();
    // The prefix followed by the current record number and the record count.
    QString titreCompte(const QString& prefixe) const;
    // A refused modification leaves the navigator its moves and Refresh and takes "Effaçer" away;
    // a refused printing greys "&Voir Imp".
    void appliqueDroits(bool refusModif, bool refusImpression);
    // The layout of the grid windows: an optional row above the editable grid, the navigator and
    // the buttons below it.
    void construitGrille(QWidget* auDessus = nullptr);
    // A read-only grid with clickable column titles; the title of the column the table is
    // ordered by is drawn bold and blue.
    TDBColorGrid* creeGrilleTriable();
    // The column title shown instead of the one of the description.
    void changeTitreColonne(int colonne, const QString& titre);
    // Letters typed into the edit become capitals.
    static void forceMajuscules(QLineEdit* edit);
    QPushButton* creeBouton(const char* nom, const QString& texte, const QString& indice = {});

    // Drops an insert or edit in progress of the table, and the cell being typed.
    void annuleEnCours(store::Table& t);

    void closeEvent(QCloseEvent* e) override;

    TDataModuleBramVale& data_;
    Description description_;
    binding::DataSource* source_ = nullptr;
    binding::DBNavigator* DBNavigator1_ = nullptr;
    QPushButton* BitBtnVoirImp_ = nullptr;
    QPushButton* BitBtnSup_ = nullptr;
    QPushButton* BitBtnAide_ = nullptr;
    QPushButton* BitBtnFermer_ = nullptr;
    TDBColorGrid* DBGrid1_ = nullptr;
    binding::TableModel* modele_ = nullptr;

private:
    class ModeleReference;

    void DBNavigator1BeforeAction(binding::DBNavigator::Bouton b);
    void DBNavigator1Click(binding::DBNavigator::Bouton b);
    ModeleReference* creeModele(bool lectureSeule, bool titreTri);

    binding::CellDelegate* delegue_ = nullptr;
};
