/*
 * Paints the two millimetre rulers with a QPainter. Each call clips to its zone, fills it with the
 * shaded colour, and lays the light colour over the usable part: one span for the horizontal
 * ruler, each stretch for the vertical one. It then walks the whole millimetres that fall in view,
 * drawing a tick whose length longueurTrait sets and a figure on each multiple of pasChiffres.
 * Both rulers share one density rule: below kEcartMin pixels per millimetre only every fifth tick
 * is drawn. The painter state is saved and restored around each ruler, so the caller can go on
 * painting afterwards.
 */
#include "designer/Regle.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace concepteur::regle {

namespace {

const QColor kFond(250, 250, 247);
const QColor kFondHors(214, 216, 220);
const QColor kTrait(110, 112, 118);
const QColor kChiffre(60, 62, 66);

QFont policeRegle() {
    QFont f;
    f.setPixelSize(9);
    return f;
}

// A tick's length across a ruler of that thickness: longest every ten millimetres.
double longueurTrait(int mm, double epaisseur) {
    if (mm % 10 == 0) return epaisseur * 0.45;
    if (mm % 5 == 0) return epaisseur * 0.3;
    return epaisseur * 0.17;
}

// Single-millimetre ticks closer than this many pixels are left out: they would make a grey smear.
constexpr double kEcartMin = 3.0;

} // namespace

// Takes the first step whose figures stand at least 26 pixels apart. For example, at 1.5 px per mm
// a step of 10 gives 15 px and fails, while 20 gives 30 px and is taken. Under 0.13 px per mm even
// 200 fails, so 500 is used.
int pasChiffres(double ppm) {
    for (int pas : {10, 20, 50, 100, 200})
        if (pas * ppm >= 26) return pas;
    return 500;
}

void dessineHorizontale(QPainter& p, const QRectF& zone, double origine, double ppm, double debutUtile,
                        double finUtile) {
    // A zero or negative scale would divide by zero below, and an empty zone has nothing to show.
    if (ppm <= 0 || zone.isEmpty()) return;
    p.save();
    p.setClipRect(zone);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(zone, kFondHors);
    // utile is the part of [debutUtile, finUtile] that lies within the zone. When the two do not
    // overlap, its width is zero or less and no light background is drawn.
    const QRectF utile(QPointF(std::max(zone.left(), debutUtile), zone.top()),
                       QPointF(std::min(zone.right(), finUtile), zone.bottom()));
    if (utile.width() > 0) p.fillRect(utile, kFond);
    p.setFont(policeRegle());
    const int chiffres = pasChiffres(ppm);
    const bool chaqueMm = ppm >= kEcartMin;
    // premier and dernier bracket every millimetre whose tick can fall inside the zone, counted
    // from origine. Millimetres left of origine come out negative; they still get ticks but no
    // figure.
    const int premier = int(std::floor((zone.left() - origine) / ppm));
    const int dernier = int(std::ceil((zone.right() - origine) / ppm));
    const double bas = zone.bottom();
    for (int mm = premier; mm <= dernier; ++mm) {
        // At low zoom only multiples of five are kept. C++ % keeps the sign, so -5 % 5 is 0 and
        // negative multiples still pass.
        if (mm % 5 != 0 && !chaqueMm) continue;
        // Rounding, then adding half a pixel, puts the one-pixel, non-antialiased line on a pixel
        // centre so it stays sharp.
        const double x = std::round(origine + mm * ppm) + 0.5;
        p.setPen(kTrait);
        p.drawLine(QPointF(x, bas), QPointF(x, bas - longueurTrait(mm, zone.height())));
        if (mm >= 0 && mm % chiffres == 0) {
            p.setPen(kChiffre);
            // The figure sits right of its tick, in the top 55 % of the ruler, and is as wide as
            // the step to the next figure.
            p.drawText(QRectF(x + 2, zone.top() + 1, chiffres * ppm, zone.height() * 0.55),
                       Qt::AlignLeft | Qt::AlignVCenter, QString::number(mm));
        }
    }
    p.setPen(kTrait);
    p.drawLine(QPointF(zone.left(), bas - 0.5), QPointF(zone.right(), bas - 0.5));
    p.restore();
}

void dessineVerticale(QPainter& p, const QRectF& zone, const std::vector<Troncon>& troncons, double ppm) {
    if (ppm <= 0 || zone.isEmpty()) return;
    p.save();
    p.setClipRect(zone);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(zone, kFondHors);
    p.setFont(policeRegle());
    const QFontMetricsF fm(p.font());
    const int chiffres = pasChiffres(ppm);
    const bool chaqueMm = ppm >= kEcartMin;
    const double droite = zone.right();
    for (const Troncon& t : troncons) {
        // Stretches wholly out of view, or with no height, are skipped.
        if (t.fin < zone.top() || t.debut > zone.bottom() || t.fin <= t.debut) continue;
        p.fillRect(QRectF(QPointF(zone.left(), t.debut), QPointF(droite, t.fin)), kFond);
        // Counting restarts at each stretch's top. premier is the first millimetre at or below the
        // zone's top, never negative. dernier is the last one within both the zone and the
        // stretch; the 1e-6 keeps a stretch of exactly N mm from losing its last tick to rounding.
        // For example, debut 100, fin 160, ppm 3 and a zone from 0 give premier max(0,
        // floor(-33.3)) = 0 and dernier floor(20 + 1e-6) = 20.
        const int premier = std::max(0, int(std::floor((zone.top() - t.debut) / ppm)));
        const int dernier = int(std::floor((std::min(zone.bottom(), t.fin) - t.debut) / ppm + 1e-6));
        for (int mm = premier; mm <= dernier; ++mm) {
            if (mm % 5 != 0 && !chaqueMm) continue;
            const double y = std::round(t.debut + mm * ppm) + 0.5;
            p.setPen(kTrait);
            // Ticks hang leftwards from the right edge, the side next to the page.
            p.drawLine(QPointF(droite, y), QPointF(droite - longueurTrait(mm, zone.width()), y));
            // The figure just under its tick, while it fits in the stretch.
            if (mm % chiffres == 0 && y + fm.height() <= t.fin + 1) {
                p.setPen(kChiffre);
                p.drawText(QRectF(zone.left() + 1, y, zone.width() * 0.55 + 2, fm.height()),
                           Qt::AlignLeft | Qt::AlignTop, QString::number(mm));
            }
        }
    }
    p.setPen(kTrait);
    // The edge line, half a pixel inside the zone's right edge so it stays within the clip.
    p.drawLine(QPointF(droite - 0.5, zone.top()), QPointF(droite - 0.5, zone.bottom()));
    p.restore();
}

} // namespace concepteur::regle
