/*
 * Measures text against a fixed device, so the heights the layout computes do not depend on the
 * screen or printer in use. reference() builds once a one-pixel image declared at 1200 dpi.
 * hauteurTexteMm lays text out against that image's metrics, using the font from policeQt and the
 * flags from drapeauxTexte, then converts the pixels back to millimetres.
 */
#include "core/report/Polices.h"

#include <QFontMetricsF>
#include <QImage>

namespace report {

namespace {

constexpr double kDpiReference = 1200;

// A paint device of the reference resolution for the font metrics.
const QImage& reference() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Dots per metre from dots per inch, an inch being 0.0254 m: 1200 / 0.0254 rounds to
        // 47244.
        const int dpm = qRound(kDpiReference / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

} // namespace

QFont policeQt(const Police& police) {
    QFont f(police.nom);
    // A size of zero or below falls back to 10 points.
    f.setPointSizeF(police.taille > 0 ? police.taille : 10);
    f.setBold(police.gras);
    f.setItalic(police.italique);
    f.setUnderline(police.souligne);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int drapeauxTexte(const StyleTexte& style) {
    int f = 0;
    switch (style.alignement) {
    case Alignement::Gauche:
        f |= Qt::AlignLeft;
        break;
    case Alignement::Centre:
        f |= Qt::AlignHCenter;
        break;
    case Alignement::Droite:
        f |= Qt::AlignRight;
        break;
    case Alignement::Justifie:
        f |= Qt::AlignJustify;
        break;
    }
    switch (style.vertical) {
    case AlignementVertical::Haut:
        f |= Qt::AlignTop;
        break;
    case AlignementVertical::Milieu:
        f |= Qt::AlignVCenter;
        break;
    case AlignementVertical::Bas:
        f |= Qt::AlignBottom;
        break;
    }
    if (style.retour) f |= Qt::TextWordWrap;
    return f;
}

double hauteurTexteMm(const QString& texte, const QFont& police, const StyleTexte& style, double largeurMm) {
    if (texte.isEmpty()) return 0;
    const QFontMetricsF fm(police, &reference());
    const double pixelsParMm = reference().logicalDpiX() / 25.4;
    // The width is in reference pixels, about 472 for a 10 mm box, with a negative width clamped
    // to zero. The height is left practically unbounded, so the wrapping decides the height and
    // the box does not.
    const QRectF boite(0, 0, std::max(largeurMm, 0.0) * pixelsParMm, 1e7);
    // Vertical alignment is forced to top, since only the height of the laid-out block is wanted.
    const int drapeaux = (drapeauxTexte(style) & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
    return fm.boundingRect(boite, drapeaux, texte).height() / (reference().logicalDpiY() / 25.4);
}

} // namespace report
