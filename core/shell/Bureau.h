#pragma once

#include <QPointer>

#include <utility>

class QMdiSubWindow;
class QWidget;

// The frame window as the other windows see it: where a document window goes, how a window is
// scaled by the zoom, and the parent of modal dialogs. The main window installs itself.
namespace shell {

class Bureau {
public:
    virtual ~Bureau() = default;
    // Puts a document window inside the frame (scaled by the zoom) and shows it. The frame owns
    // it from then on; it is deleted when closed.
    virtual QMdiSubWindow* ajouteFenetreFille(QWidget* fenetre) = 0;
    // Scales a window or dialog by the program-wide zoom.
    virtual void echelle(QWidget* fenetre) = 0;
    // The parent of modal dialogs.
    virtual QWidget* cadre() = 0;
};

// A document window that closes itself takes its frame with it: without this the frame would
// stay behind, empty, and count as an open window.
void suitFermeture(QMdiSubWindow* cadre, QWidget* fenetre);

// nullptr while no main window exists.
Bureau* bureau();
void setBureau(Bureau* b);

// The parent of modal dialogs: the frame, nullptr while there is no main window.
QWidget* parentModal();

// A modal dialog over the frame, scaled by the zoom, run to its end. Its constructor takes the
// arguments given, then its parent.
template <class Dialogue, class... Arguments> int executeDialogue(Arguments&&... arguments) {
    Dialogue dialogue(std::forward<Arguments>(arguments)..., parentModal());
    if (Bureau* b = bureau()) b->echelle(&dialogue);
    return dialogue.exec();
}

// Brings an open document window forward: its frame becomes the active one of the area; a window
// that stands alone is raised.
void amenePremierPlan(QWidget* fenetre);

// Shows a new document window: inside the frame when there is one, which owns it from then on;
// otherwise (tools, tests) alone, deleted when closed. Returns its frame, nullptr when alone.
QMdiSubWindow* montreFenetreFille(QWidget* fenetre);

// At most one window of a kind: a second command brings the open one forward; otherwise `cree`
// makes it and it is shown as montreFenetreFille shows it. Returns the frame of a window made
// now, nullptr otherwise.
template <class Fenetre, class Fabrique>
QMdiSubWindow* ouvreUnique(QPointer<Fenetre>& ouverte, Fabrique&& cree) {
    if (ouverte) {
        amenePremierPlan(ouverte);
        return nullptr;
    }
    Fenetre* fenetre = cree();
    ouverte = fenetre;
    return montreFenetreFille(fenetre);
}

} // namespace shell
