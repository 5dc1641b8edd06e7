#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// Pictures of the windows, for a look at their layouts: written into the build's screenshots
// folder under the window's class name.
namespace testsupport {

// The size of the pictures of a frame or of a window that fills the screen.
inline constexpr QSize kEcran{1280, 800};

// The screenshots folder, made when missing.
QString dossierCaptures();

// Saves the picture there under that file name; a picture that cannot be written fails the test.
void enregistreCapture(const QImage& image, const QString& nom);

// A picture at the screen size, saved: one of another size fails the test.
void captureEcran(const QImage& image, const QString& nom);
// The widget drawn once the events posted to it have run, as captureEcran saves a picture.
void captureEcran(QWidget& w, const QString& nom);

// A window shown at its own size, drawn and saved. False when it never showed or the picture
// could not be written.
bool capture(QWidget& w, const QString& nom);

// The picture of the frame with a dialog drawn over its middle, on a caption bar of its own:
// offscreen windows have no decoration.
QImage avecDialogue(QImage fond, QWidget& dialogue);

} // namespace testsupport
