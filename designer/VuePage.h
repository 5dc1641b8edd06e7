#pragma once

#include <QWidget>

#include <memory>

namespace concepteur {

class DocumentConcepteur;

// The page as it will print, drawn at a zoom: the sheet, its margins, a millimetre ruler on two
// sides, the grid, the bands as horizontal strips with their names, and their objects. The mouse
// selects (click, Ctrl+click, rubber band), moves and resizes objects and bands; the arrow keys
// move the selection by the grid step (Shift: by 0.5 mm). Every change goes through the document.
//
// Meant to sit in a QScrollArea (widgetResizable true): its minimum size holds the whole sheet at
// the zoom, the sheet is centred when there is more room, and the rulers stay along the top and
// left edges of what is visible.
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
    // The band under a point of the widget (its caption strip or its area), -1 when none.
    int bandeEn(QPoint p) const;

    // Pixels per millimetre at the current zoom.
    double pixelsParMm() const;
    // The zoom limits (Ctrl + wheel stays inside them; setZoom clamps to them).
    static constexpr double kZoomMin = 0.25;
    static constexpr double kZoomMax = 8.0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A double click on a text object: the window opens its text for editing.
    void editeTexte(int bande, int objet);
    // A double click on a band's caption strip: the window opens the band's properties.
    void editeBande(int bande);
    // The zoom changed from the view itself (Ctrl + wheel), so that a zoom box can follow.
    void zoomChange(double zoom);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Prive;
    std::unique_ptr<Prive> d_;
};

} // namespace concepteur
