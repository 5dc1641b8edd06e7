#pragma once

#include "core/report/PageModele.h"

#include <QFont>
#include <QString>

// Fonts and text measurement shared by the layout and the drawing, so that what the layout
// measured is what a page, a PDF or an image shows.
namespace report {

// The font of a style at its own point size, hinting off: glyph advances then scale with the
// resolution and a text measured once wraps the same way on every device.
QFont policeQt(const Police& police);

// Qt alignment and wrap flags of a text style.
int drapeauxTexte(const StyleTexte& style);

// The height in millimetres the text takes in a box largeurMm wide, laid out with the style's
// wrap on a fixed 1200 dpi reference.
double hauteurTexteMm(const QString& texte, const QFont& police, const StyleTexte& style, double largeurMm);

} // namespace report
