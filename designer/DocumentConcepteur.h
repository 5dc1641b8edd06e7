#pragma once

#include "core/report/Modele.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <compare>
#include <vector>

class QUndoStack;

namespace report {
class SourceEtat;
}

// The template being designed: the model, the selection and the history of changes. Every change
// goes through one of its operations, each an undoable step of its undo stack; the views only
// read the model and call these operations, so undo and redo cover everything.
namespace concepteur {

// An object by its band and its place in the band's list.
struct RefObjet {
    int bande = -1;
    int objet = -1;
    bool valide() const { return bande >= 0 && objet >= 0; }
    auto operator<=>(const RefObjet&) const = default;
};

// One refusal of the checker, with the object (or band, objet -1) it concerns.
struct Refus {
    RefObjet ou;
    QString message;
};

class DocumentConcepteur : public QObject {
    Q_OBJECT
public:
    explicit DocumentConcepteur(QObject* parent = nullptr);
    ~DocumentConcepteur() override;

    // Reads the template (report::lisModele); raises report::ErreurEtat. Clears the undo history.
    void ouvre(const QString& chemin);
    // The model as given, for a path (nothing read).
    void ouvreModele(const report::Modele& m, const QString& chemin);
    const report::Modele& modele() const;
    const report::Objet* objet(RefObjet r) const;
    const QString& chemin() const;
    // The model differs from what was last opened or saved.
    bool modifie() const;
    QUndoStack& pile();

    // --- Selection (not undoable) ---
    const std::vector<RefObjet>& selection() const;
    void selectionne(const std::vector<RefObjet>& refs);
    void ajouteASelection(RefObjet r, bool bascule);
    // The band new objects go into and band commands act on; -1 when none.
    int bandeCourante() const;
    void choisitBande(int bande);

    // --- Changes: each one undoable step ---
    // Adds an object to a band and selects it.
    RefObjet ajouteObjet(int bande, const report::Objet& o);
    void supprimeSelection();
    // Moves the selected objects by dx, dy millimetres (inside their band). Successive arrow-key
    // moves of the same selection are one step each.
    void deplaceSelection(double dx, double dy);
    // An object's new place and size in its band, in millimetres (mouse moves and resizes).
    void placeObjet(RefObjet r, const QRectF& rectMm);
    // Any property of an object (the properties panel): the object as it should become.
    void changeObjet(RefObjet r, const report::Objet& nouveau);
    // Copies the selected objects to the system clipboard; pastes them into the current band,
    // shifted, and selects them. False when the clipboard holds no objects.
    void copieSelection() const;
    bool colle();
    // The clipboard holds objects to paste (for lighting up the command).
    bool peutColler() const;
    // Bands: add (at a place in the list; -1 for the end), delete, move, and change (height,
    // binding, group condition, options; its objects are kept as given).
    int ajouteBande(report::TypeBande type, int position = -1);
    void supprimeBande(int bande);
    void deplaceBande(int de, int vers);
    void changeBande(int bande, const report::Bande& nouvelle);
    void changePage(const report::FormatPage& page);
    void changeTitre(const QString& titre);

    // --- Checking and saving ---
    // Every refusal of the checker for the data module's names, not only the first.
    std::vector<Refus> verifie(report::SourceEtat& source) const;
    // Checks (when a source is given), then writes through report::ecritModele atomically: the
    // file is whole, the old one or the new one. Nothing is written when the bytes are the same.
    // False with the reason (the checker's refusals, or the file error) in erreur.
    bool enregistre(report::SourceEtat* source, QString* erreur);

signals:
    // The model changed (any step, undo or redo): views redraw.
    void modeleChange();
    void selectionChangee();
    void modifieChange(bool modifie);

private:
    struct Prive;
    Prive* d_;
};

} // namespace concepteur
