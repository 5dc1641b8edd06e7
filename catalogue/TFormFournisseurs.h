#pragma once

#include "catalogue/FenetreReference.h"

#include <functional>
#include <vector>

class TDBEditColor;

// The suppliers: one edit per field of the current supplier above a read-only grid of all of
// them, which a click on a column title sorts. The client window is the same window on the
// client table and overrides the five steps below.
class TFormFournisseurs : public FenetreReference {
    Q_OBJECT
public:
    explicit TFormFournisseurs(TDataModuleBramVale& data, QWidget* parent = nullptr);
    ~TFormFournisseurs() override;

    // The grid below the fields, the same for suppliers and clients.
    static std::vector<Colonne> colonnesGrille();

public slots:
    // "Cherc&her": the search dialog, modal.
    virtual void BitBtnRechercheClick();
    void DBEditEMAILDblClick();
    void DBEditSITEWEBDblClick();
    void DBGrid1TitleClick(int colonne);

protected:
    // One edit of the record.
    struct Champ {
        QString champ;
        QString libelle;
        QString indice;
        bool majuscules = false;     // letters typed become capitals
        bool valideEnSortie = false; // leaving it posts the record being inserted or edited
    };
    // For a derived window, which builds itself in its own FormCreate.
    struct SansCreation {};
    TFormFournisseurs(TDataModuleBramVale& data, Description description, SansCreation, QWidget* parent);

    void FormClose() override;
    virtual void FormCreate();
    void ModifAdmin() override;
    void AfficheTitre() override;

    // The edits of the fields, the buttons and the sortable grid; trie sorts the table by a field.
    void construitFiche(const std::vector<Champ>& champs, std::function<void(const QString&)> trie);
    // The edit of a field; nullptr when the window has none.
    TDBEditColor* edit(const QString& champ) const;
    // The fields the supplier window shows, in their order.
    static std::vector<Champ> champsFournisseur();

    bool eventFilter(QObject* objet, QEvent* e) override;

    QPushButton* BitBtnRecherche_ = nullptr;

private:
    std::vector<std::pair<TDBEditColor*, Champ>> edits_;
    std::function<void(const QString&)> trie_;
};
