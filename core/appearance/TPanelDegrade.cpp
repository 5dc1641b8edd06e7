/*
 * Paints a vertical gradient from the top colour down to the bottom one, starting from the
 * program-wide colours and repainting whenever setCouleurs replaces them.
 */
#include "core/appearance/TPanelDegrade.h"

#include "core/appearance/Apparence.h"

#include <QPainter>

TPanelDegrade::TPanelDegrade(QWidget* parent)
    : QWidget(parent), haut_(apparence::Apparence::instance().degradeHaut()),
      bas_(apparence::Apparence::instance().degradeBas()) {}

void TPanelDegrade::setCouleurs(const QColor& haut, const QColor& bas) {
    haut_ = haut;
    bas_ = bas;
    update();
}

void TPanelDegrade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    apparence::peintDegrade(p, rect(), haut_, bas_);
}
