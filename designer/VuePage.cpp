#include "designer/VuePage.h"

#include "designer/DocumentConcepteur.h"

namespace concepteur {

VuePage::VuePage(DocumentConcepteur&, QWidget* parent) : QWidget(parent) {}
VuePage::~VuePage() = default;
void VuePage::setZoom(double) {}
double VuePage::zoom() const { return 1; }
void VuePage::setGrille(double, bool) {}
double VuePage::pasGrille() const { return 1; }
bool VuePage::magnetisme() const { return true; }
QPoint VuePage::versEcran(int, QPointF) const { return {}; }
int VuePage::bandeEn(QPoint) const { return -1; }

} // namespace concepteur
