#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QPainter;
class QRect;
class QWidget;

// The appearance of the main program: the colour of a focused input field, the colour of one
// grid line in two, the gradient of the frame's background, the zoom of every window, the
// maximised start and the menu style. Loaded at start-up from "color.ini" and "bramvale.opt";
// every change is signalled so that the controls and grids repaint at once.
namespace apparence {

class Apparence : public QObject {
    Q_OBJECT
public:
    static Apparence& instance();

    // Reads the colours of "color.ini" and the general options of "bramvale.opt" of the
    // program folder, which later saves use too.
    void charge(const QString& programDir);
    // The folder given to charge(); the running program's until then.
    QString dossierProgramme() const;

    QColor couleurFocus() const { return focus_; }
    QColor couleurGrille() const { return grille_; }
    QColor degradeHaut() const { return haut_; }
    QColor degradeBas() const { return bas_; }
    int zoom() const { return zoom_; }
    bool maximise() const { return maximise_; }
    // Yes: plain menus; no: flat modern menus.
    bool menuStandard() const { return menuStandard_; }

    // In memory only; the saves below write them.
    void setCouleurFocus(const QColor& c);
    void setCouleurGrille(const QColor& c);
    void setDegrade(const QColor& haut, const QColor& bas);
    // Kept between kZoomMin and kZoomMax.
    void setZoom(int percent);
    void setMaximise(bool on);
    void setMenuStandard(bool on);

    // Each writes "color.ini" at once; false after the file's own message when it failed.
    bool enregistreCouleurFocus();
    bool enregistreCouleurGrille();
    bool enregistreDegrade();

    static constexpr int kZoomMin = 80;
    static constexpr int kZoomMax = 120;

signals:
    void couleurFocusChanged(const QColor& c);
    void couleurGrilleChanged(const QColor& c);
    void degradeChanged();
    void zoomChanged(int percent);
    void maximiseChanged(bool on);
    void menuStandardChanged(bool on);

private:
    Apparence();

    QString programDir_;
    QColor focus_, grille_, haut_, bas_;
    int zoom_ = 100;
    bool maximise_ = false;
    bool menuStandard_ = true;
};

// The zoom as a factor: 1.2 for 120 %.
double facteurZoom();
// Scales a new window by the zoom: its size, the place and size of every child that no layout
// places, every fixed size, and every font, the window's own and its children's. Applying it
// again to the same window scales only by what the zoom changed since.
void appliqueZoom(QWidget* w);

// The colour dialog on the focus colour; on OK the colour becomes the focus colour and is saved
// at once. False when cancelled or failed (after its message).
bool choisitCouleurFocus();
// The same for the grid line colour ("Couleur ligne" of every grid).
bool choisitCouleurGrille();

// The frame's background: from the top colour down to the bottom one.
void peintDegrade(QPainter& p, const QRect& r, const QColor& haut, const QColor& bas);

// A colour as "color.ini" keeps it (0x00RRGGBB) and back.
QColor depuisRgb(quint32 rgb);
quint32 versRgb(const QColor& c);

} // namespace apparence
