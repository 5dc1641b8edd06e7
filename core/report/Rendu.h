#pragma once

#include "core/report/PageModele.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

// Draws the page model: onto any painter (preview, printer), into a PDF, into an image, and
// exports its text as comma-separated values.
namespace report {

// The painter's coordinates are millimetres from the sheet's corner scaled by pixelsParMm.
void dessinePage(QPainter& p, const PagesEtat& etat, int page, double pixelsParMm);
// Every page onto a paged device already set to the sheet size (printer, PDF writer).
void dessinePages(QPagedPaintDevice& device, const PagesEtat& etat);
QImage imagePage(const PagesEtat& etat, int page, double dpi);
// False with the reason in erreur when the file cannot be written; nothing is left behind.
bool exportePdf(const PagesEtat& etat, const QString& chemin, QString* erreur);
// Comma-separated text, cp1252, CR LF; one row per printed line of text.
bool exporteCsv(const PagesEtat& etat, const QString& chemin, QString* erreur);

} // namespace report
