#pragma once

#include <QWidget>

namespace concepteur {

class DocumentConcepteur;

// The page as it will print, drawn at a zoom: the sheet, its margins, a millimetre ruler on two
// sides, the grid, the bands as horizontal strips with their names, and their objects. The mouse
// selects (click, Ctrl+click, rubber band), moves and resizes objects and bands; the arrow keys
// move the selection by the grid step (Shift: by 0.5 mm). Every change goes through the document.
class VuePage : public QWidget {
    Q_OBJECT
public:
    explicit VuePage(DocumentConcepteur& document, QWidget* parent = nullptr);
    ~VuePage() override;

    // Pixels per millimetre at zoom 1 is the screen's; zoom multiplies it.
    void setZoom(double zoom);
    double zoom() const;
    // The grid step in millimetres, and whether moves and resizes snap to it.
    void setGrille(double pasMm, bool magnetisme);
    double pasGrille() const;
    bool magnetisme() const;

    // Where a point of a band (millimetres from its top-left corner) is drawn, in this widget's
    // coordinates; tests use it to press the mouse on an object.
    QPoint versEcran(int bande, QPointF mm) const;
    // The band under a point of the widget, -1 when none.
    int bandeEn(QPoint p) const;

signals:
    // A double click on a text object: the window opens its text for editing.
    void editeTexte(int bande, int objet);
};

} // namespace concepteur
