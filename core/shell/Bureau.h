#pragma once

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

} // namespace shell
