/*
 * Draws built pages with QPainter: onto any painter at a given scale, onto a paged device such as
 * a printer, into an image, or into a PDF. It also writes the text rows of every page as a
 * comma-separated file. Every drawing path goes through dessinePage, which sets the render hints
 * and hands each primitive to a Peintre visitor. Peintre converts millimetres to device units with
 * one factor k in pixels per millimetre. It builds one font and its metrics per entry of the style
 * table up front, indexed like that table. File outputs go through QSaveFile and report failure
 * through the optional erreur string.
 */
#include "core/report/Rendu.h"

#include "core/report/CodeBarre.h"
#include "core/report/Polices.h"
#include "shared/Cp1252.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {

// The resolution of exported PDF files: the one the layout measured its texts at.
constexpr int kResolutionPdf = 1200;

QString messageEcriture(const QString& chemin, const QString& raison) {
    return QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2")
        .arg(QDir::toNativeSeparators(chemin), raison);
}

class Peintre {
public:
    // Worked example: with k = 47.244 px/mm and a 1200 dpi device, a 10 pt font stays 10 pt (10 ×
    // 25.4 × 47.244 / 1200 ≈ 10). Drawn at the same k on a 96 dpi device, it grows 12.5-fold,
    // keeping pace with the scaled geometry.
    Peintre(QPainter& p, const PagesEtat& etat, double k) : p_(p), etat_(etat), k_(k) {
        // Fonts are sized for the device so that a point is 25.4/72 mm at this scale,
        // whatever the device's own resolution.
        const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
        polices_.reserve(etat.styles.size());
        for (const StyleTexte& s : etat.styles) {
            QFont f = policeQt(s.police);
            f.setPointSizeF(f.pointSizeF() * 25.4 * k / (dpi > 0 ? dpi : 96));
            polices_.push_back(f);
            metriques_.emplace_back(f, p.device());
        }
    }

    // Scales every coordinate by k, and the origin stays at the sheet's top-left corner.
    QRectF r(const QRectF& mm) const {
        return QRectF(mm.x() * k_, mm.y() * k_, mm.width() * k_, mm.height() * k_);
    }

    // An invalid colour draws in black, and a negative thickness clamps to zero width. Square caps
    // extend each line by half its width past its ends.
    QPen crayon(const QColor& c, double epaisseurMm) const {
        QPen pen(c.isValid() ? c : QColor(Qt::black));
        pen.setWidthF(std::max(epaisseurMm * k_, 0.0));
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void operator()(const PrimTexte& t) {
        const size_t i = static_cast<size_t>(t.style);
        // A style index outside the table draws nothing; a negative index converts to a huge
        // size_t and is caught here too.
        if (i >= polices_.size()) return;
        const StyleTexte& s = etat_.styles[i];
        const QRectF zone = r(t.rect);
        // Most cells hold one line that fits: they need no clip, which in a PDF costs a saved
        // state and a clip path per text.
        const QFontMetricsF& fm = metriques_[i];
        const bool tient = !t.texte.contains(QLatin1Char('\n')) && fm.height() <= zone.height() &&
                           fm.horizontalAdvance(t.texte) <= zone.width();
        // Text that may overflow is clipped to its cell inside a saved painter state.
        if (!tient) {
            p_.save();
            p_.setClipRect(zone, Qt::IntersectClip);
        }
        // The font is set only when it differs from the one last set on the painter. After a
        // restore that font is unknown, hence -1 and a fresh setFont next time.
        if (policeCourante_ != static_cast<int>(i) || !tient) p_.setFont(polices_[i]);
        p_.setPen(s.police.couleur.isValid() ? s.police.couleur : QColor(Qt::black));
        p_.drawText(zone, drapeauxTexte(s), t.texte);
        if (!tient) {
            p_.restore();
            policeCourante_ = -1;
        } else {
            policeCourante_ = static_cast<int>(i);
        }
    }

    void operator()(const PrimTrait& t) {
        // A zero or negative thickness draws nothing, so no line is ever drawn with a zero-width
        // pen.
        if (t.epaisseur <= 0) return;
        p_.setPen(crayon(t.couleur, t.epaisseur));
        p_.drawLine(QLineF(t.ligne.p1() * k_, t.ligne.p2() * k_));
    }

    void operator()(const PrimCadre& c) {
        const QRectF zone = r(c.rect);
        const double rayon = c.rayon * k_;
        // The fill is drawn first, with no pen, so the outline drawn afterwards lies on top of it.
        if (c.fond.isValid()) {
            p_.setPen(Qt::NoPen);
            p_.setBrush(c.fond);
            if (rayon > 0)
                p_.drawRoundedRect(zone, rayon, rayon);
            else
                p_.drawRect(zone);
        }
        // With no outline colour, no thickness or no side selected, only the fill remains.
        if (!c.trait.isValid() || c.epaisseur <= 0 || c.bordures == BordureAucune) return;
        p_.setPen(crayon(c.trait, c.epaisseur));
        p_.setBrush(Qt::NoBrush);
        // All four sides are drawn as one shape, so the rounded corners apply. A partial set of
        // sides is drawn as separate straight lines, which ignore rayon.
        if ((c.bordures & BordureTout) == BordureTout) {
            if (rayon > 0)
                p_.drawRoundedRect(zone, rayon, rayon);
            else
                p_.drawRect(zone);
            return;
        }
        if (c.bordures & BordureGauche) p_.drawLine(zone.topLeft(), zone.bottomLeft());
        if (c.bordures & BordureHaut) p_.drawLine(zone.topLeft(), zone.topRight());
        if (c.bordures & BordureDroite) p_.drawLine(zone.topRight(), zone.bottomRight());
        if (c.bordures & BordureBas) p_.drawLine(zone.bottomLeft(), zone.bottomRight());
    }

    void operator()(const PrimImage& i) {
        if (!i.image) return;
        const QImage image = i.image->image();
        if (image.isNull()) return;
        QRectF zone = r(i.rect);
        // Keeps the aspect ratio and centres the scaled image: a 200 by 100 image in a 50 by 50
        // zone becomes 50 by 25, placed 12.5 down.
        if (i.proportions) {
            const QSizeF taille = QSizeF(image.size()).scaled(zone.size(), Qt::KeepAspectRatio);
            zone = QRectF(zone.x() + (zone.width() - taille.width()) / 2,
                          zone.y() + (zone.height() - taille.height()) / 2, taille.width(), taille.height());
        }
        p_.drawImage(zone, image);
    }

    void operator()(const PrimCodeBarre& c) {
        const size_t i = static_cast<size_t>(c.style);
        // A style outside the table falls back to a default QFont. The save/restore pair keeps
        // pen, brush and font changes made while drawing the barcode from reaching later
        // primitives.
        const QFont police = i < polices_.size() ? polices_[i] : QFont();
        p_.save();
        codebarre::dessine(p_, r(c.rect), c.donnees, c.lisible, police);
        p_.restore();
    }

private:
    QPainter& p_;
    const PagesEtat& etat_;
    double k_;
    std::vector<QFont> polices_;
    std::vector<QFontMetricsF> metriques_;
    int policeCourante_ = -1; // the font set on the painter, -1 when unknown
};

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside it: 5" x 3 is written as "5"" x 3".
QString champCsv(const QString& s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString r = s;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

} // namespace

// Pages outside the range are ignored. The painter state is saved around the page, so the hints
// set here do not outlast the call. Primitives are drawn in list order, so later ones cover
// earlier ones.
void dessinePage(QPainter& p, const PagesEtat& etat, int page, double pixelsParMm) {
    if (page < 0 || page >= static_cast<int>(etat.pages.size())) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Peintre peintre(p, etat, pixelsParMm);
    for (const Primitive& primitive : etat.pages[static_cast<size_t>(page)].primitives)
        std::visit(peintre, primitive);
    p.restore();
}

void dessinePages(QPagedPaintDevice& device, const PagesEtat& etat) {
    QPainter p;
    if (!p.begin(&device)) return;
    // The scale comes from the device's own logical resolution, so a millimetre is drawn at its
    // real size on that device.
    const double k = device.logicalDpiX() / 25.4;
    for (size_t i = 0; i < etat.pages.size(); ++i) {
        // The device starts on its first page, so newPage is called only between pages.
        if (i > 0) device.newPage();
        dessinePage(p, etat, static_cast<int>(i), k);
    }
    p.end();
}

// A nonpositive dpi or a page outside the range returns a null image. The size is the page rounded
// at that dpi, at least one pixel: a 210 by 297 mm page at 96 dpi gives 794 by 1123.
QImage imagePage(const PagesEtat& etat, int page, double dpi) {
    if (page < 0 || page >= static_cast<int>(etat.pages.size()) || dpi <= 0) return QImage();
    const double k = dpi / 25.4;
    const QSizeF taille = etat.pages[static_cast<size_t>(page)].taille;
    QImage image(std::max(1, qRound(taille.width() * k)), std::max(1, qRound(taille.height() * k)),
                 QImage::Format_RGB32);
    if (image.isNull()) return image;
    // Storing the dpi on the image makes Peintre size its fonts for this resolution, in step with
    // k.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // The background is white because the primitives only draw on top of it.
    image.fill(Qt::white);
    QPainter p(&image);
    dessinePage(p, etat, page, k);
    p.end();
    return image;
}

bool exportePdf(const PagesEtat& etat, const QString& chemin, QString* erreur) {
    // Written beside the target and renamed at the end: a failed export leaves nothing,
    // and an older file of that name stays whole until the new one is complete.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) {
        if (erreur) *erreur = messageEcriture(chemin, fichier.errorString());
        return false;
    }
    {
        QPdfWriter pdf(&fichier);
        pdf.setResolution(kResolutionPdf);
        pdf.setTitle(etat.titre);
        pdf.setCreator(QStringLiteral("Bramvale"));
        // The page size comes from the first page alone, and an empty report gets 210 by 297 mm. A
        // wider-than-tall size is passed upright and marked landscape: 297 by 210 becomes a 210 by
        // 297 page in landscape.
        const QSizeF taille = etat.pages.empty() ? QSizeF(210, 297) : etat.pages.front().taille;
        const bool paysage = taille.width() > taille.height();
        pdf.setPageLayout(
            QPageLayout(QPageSize(paysage ? taille.transposed() : taille, QPageSize::Millimeter),
                        paysage ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p;
        // If painting cannot start, cancelWriting drops the pending file, so nothing replaces the
        // target.
        if (!p.begin(&pdf)) {
            fichier.cancelWriting();
            if (erreur)
                *erreur = messageEcriture(chemin, QStringLiteral("le document PDF n'a pas pu être créé"));
            return false;
        }
        const double k = kResolutionPdf / 25.4;
        for (size_t i = 0; i < etat.pages.size(); ++i) {
            if (i > 0) pdf.newPage();
            dessinePage(p, etat, static_cast<int>(i), k);
        }
        p.end();
    }
    // The block above ends the painter and destroys the writer before commit, so the PDF data is
    // complete when the file is committed.
    if (!fichier.commit()) {
        if (erreur) *erreur = messageEcriture(chemin, fichier.errorString());
        return false;
    }
    return true;
}

bool exporteCsv(const PagesEtat& etat, const QString& chemin, QString* erreur) {
    QString texte;
    // The rows of all pages follow one another with CRLF line ends and no blank line between
    // pages.
    for (int page = 0; page < static_cast<int>(etat.pages.size()); ++page)
        for (const QStringList& ligne : etat.lignesTexte(page)) {
            QStringList champs;
            champs.reserve(ligne.size());
            for (const QString& c : ligne)
                champs << champCsv(c);
            texte += champs.join(QLatin1Char(',')) + QLatin1String("\r\n");
        }
    // Thousands are separated by narrow spaces, which cp1252 lacks: the no-break space keeps
    // the numbers readable where '?' would spoil them.
    texte.replace(QChar(0x202F), QChar(0x00A0)).replace(QChar(0x2009), QChar(0x00A0));
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (erreur) *erreur = messageEcriture(chemin, fichier.errorString());
        return false;
    }
    // The whole text is encoded at once and written in a single call. A short write counts as a
    // failure, the same as a failed commit.
    const QByteArray octets = cp1252::encode(texte);
    if (fichier.write(octets) != octets.size() || !fichier.commit()) {
        if (erreur) *erreur = messageEcriture(chemin, fichier.errorString());
        fichier.cancelWriting();
        return false;
    }
    return true;
}

} // namespace report
