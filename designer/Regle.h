#pragma once

#include <QRectF>

#include <vector>

class QPainter;

// The millimetre rulers of the page view: ticks every millimetre, longer every five, and a
// figure every ten (every twenty or fifty when the zoom is too small for ten). Drawn by the view
// along the edges of what is visible, so they stay in place while the page scrolls.
namespace concepteur::regle {

// The thickness of a ruler, in pixels.
inline constexpr int kEpaisseur = 24;

// A stretch of the vertical ruler measured from its own top: one band, whose objects are placed
// from the band's top edge. Pixels of the widget.
struct Troncon {
    double debut = 0;
    double fin = 0;
};

// The ruler along the top, in zone: zero millimetre at pixel origine, ppm pixels per millimetre;
// what lies outside [debutUtile, finUtile] (the margins and beyond the sheet) is shaded.
void dessineHorizontale(QPainter& p, const QRectF& zone, double origine, double ppm, double debutUtile,
                        double finUtile);
// The ruler along the left, in zone: each stretch counts from zero at its top; between them (band
// captions, margins) is shaded.
void dessineVerticale(QPainter& p, const QRectF& zone, const std::vector<Troncon>& troncons, double ppm);

// Every how many millimetres a figure is written, so figures stay apart at this scale.
int pasChiffres(double ppm);

} // namespace concepteur::regle
