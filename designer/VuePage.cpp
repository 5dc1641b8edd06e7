/*
 * Draws the page designer's sheet and turns the mouse and keys on it into document changes.
 * calcule turns the model and the scale into pixel geometry: the sheet, the printable area, and
 * each band's caption strip and zone. Each paint and mouse handler recomputes this geometry, so no
 * position is kept between events. A press picks one gesture (resize by a handle, band height,
 * move, or rubber band) and stores it in Prive. Moves then build a preview copy of the model,
 * apercu, which paintEvent draws instead of the document, and the release clears the gesture
 * before it commits one change through DocumentConcepteur. A change of the model or of the zoom
 * cancels any gesture under way.
 */
#include "designer/VuePage.h"

#include "designer/DocumentConcepteur.h"
#include "designer/Regle.h"

#include "core/types/NumberFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace concepteur {

namespace {

using report::TypeBande;
using report::TypeObjet;

// Grey room around the sheet, in pixels (besides the rulers).
constexpr int kMargeFond = 24;
// How far the mouse goes, in pixels, before a press becomes a drag.
constexpr int kSeuilGlisse = 3;
// The side of a selection handle, in pixels.
constexpr double kPoignee = 7;
// How close to a band's bottom edge, in pixels, the edge can be taken.
constexpr double kPriseBord = 4;
// How close to a line, in pixels, a click selects it.
constexpr double kPriseLigne = 4;
// The smallest band height and object side a drag leaves, in millimetres.
constexpr double kHauteurMinBande = 1.0;
// kCoteMin limits boxes only: the two ends of a line may be dragged onto each other.
constexpr double kCoteMin = 0.5;
// The arrow keys' fine step, with Shift.
constexpr double kPasFin = 0.5;
// A grid finer than this many pixels shows one dot out of two (or more).
constexpr double kEcartPoints = 5.0;

const QColor kFondTravail(118, 123, 131);
const QColor kMarges(140, 170, 215);
const QColor kBordBande(176, 182, 194);
const QColor kPointGrille(178, 186, 200);
const QColor kSelection(31, 98, 196);
const QColor kAideDessin(165, 170, 180);

QString nomBande(TypeBande t) {
    switch (t) {
    case TypeBande::Titre: return QStringLiteral("Titre");
    case TypeBande::EntetePage: return QStringLiteral("En-tête de page");
    case TypeBande::EnteteColonnes: return QStringLiteral("En-tête de colonnes");
    case TypeBande::Donnees: return QStringLiteral("Données");
    case TypeBande::Detail: return QStringLiteral("Détail");
    case TypeBande::EnteteGroupe: return QStringLiteral("En-tête de groupe");
    case TypeBande::PiedGroupe: return QStringLiteral("Pied de groupe");
    case TypeBande::Resume: return QStringLiteral("Résumé");
    case TypeBande::PiedPage: return QStringLiteral("Pied de page");
    }
    // Reached only for a value outside the listed enumerators; the caption is then empty.
    return {};
}

// One colour per family of bands, so the page reads at a glance: page furniture, data, groups,
// and the once-only title and summary.
QColor teinteBande(TypeBande t) {
    switch (t) {
    case TypeBande::EntetePage:
    case TypeBande::PiedPage: return QColor(86, 126, 190);
    case TypeBande::EnteteColonnes:
    case TypeBande::Donnees:
    case TypeBande::Detail: return QColor(58, 148, 96);
    case TypeBande::EnteteGroupe:
    case TypeBande::PiedGroupe: return QColor(214, 140, 40);
    case TypeBande::Titre:
    case TypeBande::Resume: return QColor(146, 92, 178);
    }
    return QColor(120, 120, 120);
}

// A linear mix by t: 0 gives a and 1 gives b, so 0.86 toward white keeps 14 % of the tint. The
// result is opaque, because alpha is not carried over.
QColor melange(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// A computed length without the binary noise of its last digits (12.3, not 12.300000000000001),
// so the template file gets the figures the user sees.
double propre(double v) {
    // Rounds to the millionth of a millimetre. For example, 12.300000000000001 × 1e6 rounds to
    // 12300000, which divides back to 12.3.
    return std::round(v * 1e6) / 1e6;
}

// A length as the labels write it: at most two decimals, the regional separator.
QString mm(double v) {
    // Rounds to hundredths before formatting, so 12.3456 is written 12.35.
    return numberformat::general(std::round(v * 100) / 100);
}

// The extent of an object in its band: a line may run right-to-left or bottom-to-top.
QRectF emprise(const report::Objet& o) {
    // normalized swaps the edges when largeur or hauteur is negative: x 50 with largeur -20
    // becomes the span from 30 to 50.
    return QRectF(o.x, o.y, o.largeur, o.hauteur).normalized();
}

// The parts of a text between square brackets ("[[" is a plain bracket), shown tinted so the
// expressions stand out from the fixed text.
QList<QTextLayout::FormatRange> expressions(const QString& t) {
    // A '[' followed by another '[' is skipped as a pair. An unclosed '[' tints everything to the
    // end of the line. In "Total [Somme] [[x]", only "[Somme]" is tinted.
    QList<QTextLayout::FormatRange> r;
    QTextCharFormat f;
    f.setBackground(QColor(70, 130, 220, 38));
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] != QLatin1Char('[')) continue;
        if (i + 1 < t.size() && t[i + 1] == QLatin1Char('[')) {
            ++i;
            continue;
        }
        // The range runs up to and including the ']'. When there is none, it runs to the line's
        // last character.
        int fin = t.indexOf(QLatin1Char(']'), i + 1);
        if (fin < 0) fin = int(t.size()) - 1;
        r.push_back({i, fin - i + 1, f});
        // Scanning resumes after the ']', so a '[' inside an expression opens nothing.
        i = fin;
    }
    return r;
}

// The point size is multiplied by the zoom, the same factor pixelsParMm applies, so text keeps its
// size relative to the page. 0.5 pt is the floor for tiny sizes or zooms.
QFont policeObjet(const report::Police& p, double zoom) {
    QFont f(p.nom);
    f.setPointSizeF(std::max(0.5, p.taille * zoom));
    f.setBold(p.gras);
    f.setItalic(p.italique);
    f.setUnderline(p.souligne);
    return f;
}

// The dotted outline the designer draws round an object that prints no outline of its own, so
// it can still be seen and taken.
void contourAide(QPainter& p, const QRectF& r) {
    // A cosmetic pen stays one pixel wide whatever transform the painter has.
    QPen pen(kAideDessin, 1, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the one-pixel line lies inside r rather than straddling its edge.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Turns the thickness from millimetres into pixels, never thinner than one pixel; an invalid
// colour draws black. Flat caps keep a line from overrunning its ends by half its width.
QPen trait(const QColor& c, double epaisseurMm, double ppm) {
    QPen pen(c.isValid() ? c : QColor(Qt::black), std::max(1.0, epaisseurMm * ppm));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void dessineTexte(QPainter& p, const report::Objet& o, const QRectF& r, double ppm, double zoom) {
    if (o.fond.isValid()) p.fillRect(r, o.fond);
    const QFont police = policeObjet(o.police, zoom);
    QTextOption option;
    Qt::Alignment horizontal = Qt::AlignLeft;
    switch (o.alignement) {
    case report::Alignement::Gauche: horizontal = Qt::AlignLeft; break;
    case report::Alignement::Centre: horizontal = Qt::AlignHCenter; break;
    case report::Alignement::Droite: horizontal = Qt::AlignRight; break;
    case report::Alignement::Justifie: horizontal = Qt::AlignJustify; break;
    }
    option.setAlignment(horizontal);
    option.setWrapMode(o.retour ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    // One layout per line of the memo, stacked; then placed as the vertical alignment says.
    std::vector<std::unique_ptr<QTextLayout>> blocs;
    double hauteur = 0;
    // Joining and then splitting gives one paragraph for each line break, whether it separates
    // memo lines or sits inside one. An empty memo still yields one empty paragraph, so the loop
    // runs once.
    const QStringList lignes = o.lignes.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    for (const QString& ligne : lignes) {
        auto bloc = std::make_unique<QTextLayout>(ligne, police, p.device());
        bloc->setTextOption(option);
        bloc->setFormats(expressions(ligne));
        bloc->beginLayout();
        // Each layout line gets the object's width (at least 1 px) and is placed below the
        // previous one. hauteur ends as the total height of all lines of all paragraphs. Without
        // wrapping, each paragraph makes exactly one line.
        for (QTextLine l = bloc->createLine(); l.isValid(); l = bloc->createLine()) {
            l.setLineWidth(std::max(1.0, r.width()));
            l.setPosition(QPointF(0, hauteur));
            hauteur += l.height();
        }
        bloc->endLayout();
        blocs.push_back(std::move(bloc));
    }
    // dy is negative when the text is taller than the box. A middle or bottom alignment then
    // pushes the text above the top, and the clip cuts it.
    double dy = 0;
    if (o.vertical == report::AlignementVertical::Milieu) dy = (r.height() - hauteur) / 2;
    else if (o.vertical == report::AlignementVertical::Bas) dy = r.height() - hauteur;
    p.save();
    // The clip reaches one pixel past r so glyph edges on the border survive. IntersectClip keeps
    // any clip already set.
    p.setClipRect(r.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    p.setPen(o.police.couleur.isValid() ? o.police.couleur : QColor(Qt::black));
    for (const auto& bloc : blocs)
        bloc->draw(&p, QPointF(r.left(), r.top() + dy));
    p.restore();

    // With no border, the helper outline stands in for one. Otherwise each flagged side is drawn
    // on its own, in the stroke colour and thickness.
    if (o.bordures == report::BordureAucune) {
        contourAide(p, r);
        return;
    }
    p.setPen(trait(o.couleurTrait, o.epaisseur, ppm));
    if (o.bordures & report::BordureGauche) p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.bordures & report::BordureHaut) p.drawLine(r.topLeft(), r.topRight());
    if (o.bordures & report::BordureDroite) p.drawLine(r.topRight(), r.bottomRight());
    if (o.bordures & report::BordureBas) p.drawLine(r.bottomLeft(), r.bottomRight());
}

// A small picture glyph (a sun over two hills) for a picture the designer has no file for.
void iconeImage(QPainter& p, const QRectF& r) {
    // The glyph is 60 % of the smaller side, at most 48 px, and is left out under 8 px where it
    // could not be read.
    const double cote = std::min({r.width() * 0.6, r.height() * 0.6, 48.0});
    if (cote < 8) return;
    const QRectF ic(r.center().x() - cote / 2, r.center().y() - cote * 0.4, cote, cote * 0.8);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 130, 148), 1));
    p.setBrush(QColor(236, 240, 246));
    p.drawRoundedRect(ic, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 176, 64));
    p.drawEllipse(QPointF(ic.left() + ic.width() * 0.72, ic.top() + ic.height() * 0.3), cote * 0.09, cote * 0.09);
    QPainterPath collines;
    collines.moveTo(ic.left() + 1, ic.bottom() - 1);
    collines.lineTo(ic.left() + ic.width() * 0.38, ic.top() + ic.height() * 0.42);
    collines.lineTo(ic.left() + ic.width() * 0.58, ic.top() + ic.height() * 0.66);
    collines.lineTo(ic.left() + ic.width() * 0.74, ic.top() + ic.height() * 0.52);
    collines.lineTo(ic.right() - 1, ic.bottom() - 1);
    collines.closeSubpath();
    p.setBrush(QColor(92, 140, 104));
    p.drawPath(collines);
    p.restore();
}

// The bars of a placeholder Code 128 symbol: widths in modules, bar then space, drawn from the
// text so that two different expressions do not look alike. The real symbol is only known once
// the expression has a value.
std::vector<int> motifBarres(const QString& texte) {
    // Starts with six widths, then adds six per character: three bar and space pairs, with bars of
    // 1 to 3 modules and spaces of 1 or 2. These widths are taken from bits of the character code
    // multiplied by a fixed constant, and unsigned overflow wraps. Seven stop widths end the list.
    // Widths alternate bar then space, starting with a bar, which the drawing relies on. An empty
    // text uses a fixed label, so the placeholder still shows bars.
    std::vector<int> m = {2, 1, 1, 2, 3, 2}; // a start character's look
    const QString t = texte.isEmpty() ? QStringLiteral("Code 128") : texte;
    for (QChar c : t) {
        const unsigned v = c.unicode() * 2654435761u;
        for (int k = 0; k < 3; ++k) {
            m.push_back(1 + int((v >> (4 * k)) % 3));
            m.push_back(1 + int((v >> (4 * k + 2)) % 2));
        }
    }
    for (int w : {2, 3, 3, 1, 1, 1, 2}) // a stop character's look
        m.push_back(w);
    return m;
}

void dessineCodeBarre(QPainter& p, const report::Objet& o, const QRectF& r, double zoom) {
    // The memo lines are joined with spaces into one line of text.
    const QString texte = o.lignes.join(QLatin1Char(' '));
    p.fillRect(r, Qt::white);
    const QFont police = policeObjet(o.police, zoom);
    const double hTexte = QFontMetricsF(police, p.device()).height();
    // The text goes under the bars only when lisible is set and the box is more than 1.8 text
    // lines high. The bars then keep more than 0.8 of a line.
    const bool sousBarres = o.lisible && r.height() > hTexte * 1.8;
    QRectF barres = r;
    if (sousBarres) barres.setBottom(r.bottom() - hTexte);
    const std::vector<int> motif = motifBarres(texte);
    int modules = 0;
    for (int w : motif)
        modules += w;
    // Quiet zones each side, as the printed symbol has.
    const double module = barres.width() / double(modules + 20);
    // Under 0.15 px per module the bars could not be told apart. They are then left out, and only
    // the white box and the text remain.
    if (module > 0.15) {
        double x = barres.left() + 10 * module;
        for (size_t i = 0; i < motif.size(); ++i) {
            const double w = motif[i] * module;
            // Even indexes are bars and are filled; odd ones are spaces and stay white.
            if (i % 2 == 0) p.fillRect(QRectF(x, barres.top(), w, barres.height()), Qt::black);
            x += w;
        }
    }
    p.save();
    p.setFont(police);
    if (sousBarres) {
        p.setPen(o.police.couleur.isValid() ? o.police.couleur : QColor(Qt::black));
        p.drawText(QRectF(r.left(), barres.bottom(), r.width(), hTexte), Qt::AlignCenter | Qt::TextSingleLine, texte);
    } else {
        // Not printed under the bars: its expression is still shown, on a label over them.
        QFont petite = p.font();
        // A small, fixed-size label that follows the zoom, never under 5 pt.
        petite.setPointSizeF(std::max(5.0, 7 * zoom));
        p.setFont(petite);
        const QFontMetricsF fm(petite, p.device());
        // The label is as wide as the text plus 6 px, and never wider than the object.
        const QRectF etiquette(r.left(), r.top(), std::min(r.width(), fm.horizontalAdvance(texte) + 6), fm.height());
        p.fillRect(etiquette, QColor(255, 255, 255, 220));
        p.setPen(QColor(60, 60, 60));
        p.drawText(etiquette, Qt::AlignCenter | Qt::TextSingleLine, texte);
    }
    p.restore();
    contourAide(p, r);
}

// Where the designer looks for a picture's file: beside the template (the data folder), unless
// the path is absolute.
QString cheminImage(const QString& fichier, const QString& modele) {
    // Empty and absolute paths are returned unchanged. A relative path is joined to the folder
    // holding the template file modele.
    if (fichier.isEmpty() || QFileInfo(fichier).isAbsolute()) return fichier;
    return QFileInfo(modele).absoluteDir().filePath(fichier);
}

enum class Poignee { Aucune, HautGauche, Haut, HautDroite, Droite, BasDroite, Bas, BasGauche, Gauche, Debut, Fin };

struct GeoBande {
    QRectF titre; // the caption strip
    QRectF zone;  // the band's own area: its objects' origin is its top-left corner
};

// Where everything is drawn for a model at a scale: pixels of the widget.
struct Geometrie {
    double ppm = 1;
    QRectF feuille;    // the sheet, grown when the bands and their captions need more room
    QRectF page;       // the sheet at its printed size
    QRectF utile;      // the printable area of the printed page
    double largeurMm = 0; // the printable width
    std::vector<GeoBande> bandes;
    QSize contenu;

    // Returns the raw rectangle: its width or height may be negative for a line running left or
    // up, and callers normalise it where they need a box. b must index bandes.
    QRectF rectObjet(int b, const report::Objet& o) const {
        const QRectF& z = bandes[size_t(b)].zone;
        return QRectF(z.left() + o.x * ppm, z.top() + o.y * ppm, o.largeur * ppm, o.hauteur * ppm);
    }
    // The inverse of rectObjet's mapping, giving millimetres from the band zone's top-left corner.
    QPointF versMm(int b, QPointF px) const {
        const QRectF& z = bandes[size_t(b)].zone;
        return QPointF((px.x() - z.left()) / ppm, (px.y() - z.top()) / ppm);
    }
};

// Lays the sheet out from top to bottom. x0 centres the page across the widget, counting the left
// ruler, but never lies closer to the left than the ruler plus kMargeFond. Bands are stacked from
// the top margin, each as its caption strip then its zone, across the printable width. For
// example, a 900 px widget with an 800 px page gives (900 + 24 - 800) / 2 = 62, more than 48, so
// x0 is 62.
Geometrie calcule(const report::Modele& m, double ppm, int largeurWidget, double hauteurTitre) {
    Geometrie g;
    g.ppm = ppm;
    const QSizeF page = m.page.tailleMm();
    const double lp = page.width() * ppm, hp = page.height() * ppm;
    // Margins wider than the page leave a printable width of zero, never a negative one.
    g.largeurMm = std::max(0.0, page.width() - m.page.margeGauche - m.page.margeDroite);
    const double x0 = std::max(double(regle::kEpaisseur + kMargeFond),
                               std::floor((largeurWidget + regle::kEpaisseur - lp) / 2));
    const double y0 = regle::kEpaisseur + kMargeFond;
    const double gauche = x0 + m.page.margeGauche * ppm, largeur = g.largeurMm * ppm;
    double y = y0 + m.page.margeHaut * ppm;
    for (const report::Bande& b : m.bandes) {
        GeoBande gb;
        gb.titre = QRectF(gauche, y, largeur, hauteurTitre);
        y += hauteurTitre;
        // A negative band height counts as zero.
        gb.zone = QRectF(gauche, y, largeur, std::max(0.0, b.hauteur) * ppm);
        y += gb.zone.height();
        g.bandes.push_back(gb);
    }
    g.page = QRectF(x0, y0, lp, hp);
    // The sheet is at least the printed page. It grows longer when the captions, the bands and the
    // bottom margin need more room.
    g.feuille = QRectF(x0, y0, lp, std::max(hp, y - y0 + m.page.margeBas * ppm));
    g.utile = QRectF(QPointF(x0 + m.page.margeGauche * ppm, y0 + m.page.margeHaut * ppm),
                     QPointF(x0 + lp - m.page.margeDroite * ppm, y0 + hp - m.page.margeBas * ppm));
    // With the widget width of 0 that sizeHint passes, x0 is 48. The sheet plus 24 px on its right
    // then fits exactly in this size.
    g.contenu = QSize(int(std::ceil(regle::kEpaisseur + 2 * kMargeFond + lp)),
                      int(std::ceil(regle::kEpaisseur + 2 * kMargeFond + g.feuille.height())));
    return g;
}

// A selected object's handles: eight round a box, the two ends of a line.
std::vector<std::pair<Poignee, QPointF>> poignees(const report::Objet& o, const QRectF& brut) {
    // A line's handles sit on its real ends, so the raw rectangle is used as it is. A box gets
    // eight handles, at its corners and mid-sides, on the normalised rectangle. This order is also
    // the order in which a press tests them.
    if (o.type == TypeObjet::Ligne)
        return {{Poignee::Debut, brut.topLeft()}, {Poignee::Fin, brut.topLeft() + QPointF(brut.width(), brut.height())}};
    const QRectF r = brut.normalized();
    const double cx = r.center().x(), cy = r.center().y();
    return {{Poignee::HautGauche, r.topLeft()},      {Poignee::Haut, {cx, r.top()}},
            {Poignee::HautDroite, r.topRight()},     {Poignee::Droite, {r.right(), cy}},
            {Poignee::BasDroite, r.bottomRight()},   {Poignee::Bas, {cx, r.bottom()}},
            {Poignee::BasGauche, r.bottomLeft()},    {Poignee::Gauche, {r.left(), cy}}};
}

Qt::CursorShape curseurPoignee(Poignee h) {
    switch (h) {
    case Poignee::HautGauche:
    case Poignee::BasDroite: return Qt::SizeFDiagCursor;
    case Poignee::HautDroite:
    case Poignee::BasGauche: return Qt::SizeBDiagCursor;
    case Poignee::Haut:
    case Poignee::Bas: return Qt::SizeVerCursor;
    case Poignee::Gauche:
    case Poignee::Droite: return Qt::SizeHorCursor;
    case Poignee::Debut:
    case Poignee::Fin: return Qt::CrossCursor;
    case Poignee::Aucune: break;
    }
    return Qt::ArrowCursor;
}

// Projects p onto ab and clamps to the segment, so a point beyond an end is measured to that end;
// a zero-length segment is measured to a. For example, a (0,0), b (10,0) and p (15,3) clamp t to
// 1, giving √34 ≈ 5.83.
double distanceSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab - p;
    return std::sqrt(QPointF::dotProduct(q, q));
}

} // namespace

// The state behind the view: the document, the zoom, the grid settings, and the gesture from press
// to release. The gesture fields are read only for the kind stored in geste.
struct VuePage::Prive {
    enum class Geste { Aucun, Deplace, Redimensionne, Bande, Elastique };

    explicit Prive(DocumentConcepteur& d) : doc(d) {}

    DocumentConcepteur& doc;
    double zoom = 1;
    // Grid step in millimetres; setGrille only ever sets it to a positive value.
    double pas = 1;
    bool aimant = true;

    // The gesture under way: what was pressed, where, and how far it went.
    Geste geste = Geste::Aucun;
    // The press position and the latest position, in widget pixels.
    QPoint depart, courant;
    // Set once the mouse passes kSeuilGlisse. Until then, a release counts as a click.
    bool bouge = false;
    // The modifiers held at the press. The rubber band reads them at release to decide whether to
    // add to the selection or replace it.
    Qt::KeyboardModifiers touches;
    RefObjet cible;
    Poignee poignee = Poignee::Aucune;
    // The band whose height is being dragged, or the band under a rubber-band press (-1 when there
    // is none).
    int bande = -1;
    bool reduitAuRelache = false; // a click on one object of several selects it alone
    QPointF delta;                // move, mm
    QRectF rect;                  // resize, mm (a line's rectangle runs from its start to its end)
    double hauteur = 0;           // band height, mm
    // What the gesture would make of the model, drawn while it lasts.
    std::optional<report::Modele> apercu;

    std::map<QString, QImage> images; // pictures read once, by path (a null one: unreadable)

    // A linear search through the document's selection.
    bool estSelectionne(RefObjet r) const {
        const auto& s = doc.selection();
        return std::find(s.begin(), s.end(), r) != s.end();
    }
    // A place the mouse gives: on the grid with the magnet, else to the tenth of a millimetre.
    double aligne(double v) const { return aimant && pas > 0 ? propre(std::round(v / pas) * pas) : std::round(v * 10) / 10; }
    // Clears only the gesture kind, the drag flag and the preview. cible, delta and rect keep
    // their values, and mouseReleaseEvent still reads them after calling this.
    void annuleGeste() {
        geste = Geste::Aucun;
        bouge = false;
        apercu.reset();
    }
    // Images are kept by path, failures included, so a path that cannot be read is tried only once
    // while the view lives. setAutoTransform applies the file's orientation. Pictures over 800 px
    // on a side are reduced with their proportions kept, so 4000×3000 becomes 800×600. The
    // returned reference stays valid, because std::map never moves its entries on insertion.
    const QImage& image(const QString& chemin) {
        auto it = images.find(chemin);
        if (it != images.end()) return it->second;
        QImageReader lecteur(chemin);
        lecteur.setAutoTransform(true);
        QImage img = lecteur.read();
        if (!img.isNull() && (img.width() > 800 || img.height() > 800))
            img = img.scaled(800, 800, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return images.emplace(chemin, std::move(img)).first->second;
    }
};

// StrongFocus lets arrow keys and Delete reach keyPressEvent after a click. Mouse tracking lets
// mouseMoveEvent run with no button down, so it can set the cursor. The opaque attribute matches
// paintEvent, which fills every exposed pixel itself.
VuePage::VuePage(DocumentConcepteur& document, QWidget* parent) : QWidget(parent), d_(std::make_unique<Prive>(document)) {
    setObjectName(QStringLiteral("VuePage"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    connect(&document, &DocumentConcepteur::modeleChange, this, [this] {
        // Indexes a gesture holds may no longer be valid (an undo from the keyboard while dragging).
        d_->annuleGeste();
        // The minimum size follows the model, so a longer sheet grows the scroll area's content.
        setMinimumSize(sizeHint());
        updateGeometry();
        update();
    });
    // A selection change only needs a repaint: the geometry does not depend on it.
    connect(&document, &DocumentConcepteur::selectionChangee, this, qOverload<>(&QWidget::update));
    setMinimumSize(sizeHint());
}

VuePage::~VuePage() = default;

// At 96 dpi and zoom 1 this gives 96 / 25.4 ≈ 3.78 px per mm.
double VuePage::pixelsParMm() const {
    return logicalDpiX() / 25.4 * d_->zoom;
}

void VuePage::setZoom(double zoom) {
    // The zoom is clamped, and nothing happens when it is unchanged. Otherwise a gesture's pixel
    // start no longer fits the new scale, so the gesture is dropped.
    zoom = std::clamp(zoom, kZoomMin, kZoomMax);
    if (zoom == d_->zoom) return;
    d_->zoom = zoom;
    d_->annuleGeste();
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

double VuePage::zoom() const { return d_->zoom; }

void VuePage::setGrille(double pasMm, bool magnetisme) {
    // A zero or negative step is ignored and the previous one kept; the magnet flag is taken
    // whatever the step.
    if (pasMm > 0) d_->pas = pasMm;
    d_->aimant = magnetisme;
    update();
}

double VuePage::pasGrille() const { return d_->pas; }
bool VuePage::magnetisme() const { return d_->aimant; }

namespace {

double hauteurTitre(const QWidget& w) {
    // The caption strip is one line of the widget's font, rounded up, plus 5 px.
    return std::ceil(QFontMetricsF(w.font()).height()) + 5;
}

} // namespace

QSize VuePage::sizeHint() const {
    // A width of 0 puts the sheet at its leftmost place, so the hint is the smallest size that
    // shows all of it.
    return calcule(d_->doc.modele(), pixelsParMm(), 0, hauteurTitre(*this)).contenu;
}

QSize VuePage::minimumSizeHint() const { return sizeHint(); }

// Returns (0,0) for a band index outside the model.
QPoint VuePage::versEcran(int bande, QPointF mmBande) const {
    const Geometrie g = calcule(d_->doc.modele(), pixelsParMm(), width(), hauteurTitre(*this));
    if (bande < 0 || bande >= int(g.bandes.size())) return {};
    const QRectF& z = g.bandes[size_t(bande)].zone;
    return QPointF(z.left() + mmBande.x() * g.ppm, z.top() + mmBande.y() * g.ppm).toPoint();
}

// A point belongs to a band when it lies in its caption strip or its zone, within the printable
// width. Elsewhere the result is -1.
int VuePage::bandeEn(QPoint p) const {
    const Geometrie g = calcule(d_->doc.modele(), pixelsParMm(), width(), hauteurTitre(*this));
    for (size_t i = 0; i < g.bandes.size(); ++i) {
        const GeoBande& b = g.bandes[i];
        if (QRectF(b.titre.topLeft(), b.zone.bottomRight()).contains(p)) return int(i);
    }
    return -1;
}

// ---- Drawing -------------------------------------------------------------------------------------

namespace {

// The visible part of the widget (all of it when it is not in a scroll area or not shown).
QRect partieVisible(const QWidget& w) {
    // The bounding rectangle of what is not hidden, such as by a scroll area's viewport.
    const QRect v = w.visibleRegion().boundingRect();
    return v.isEmpty() ? w.rect() : v;
}

// tous is the smallest multiple of the grid step that keeps dots at least kEcartPoints px apart. A
// 1 mm grid at 3.78 px per mm gives tous 2, so dots fall every 7.56 px.
void dessineGrille(QPainter& p, const QRectF& zone, double pasPx, const QRectF& exposee) {
    if (pasPx <= 0) return;
    int tous = 1;
    while (pasPx * tous < kEcartPoints)
        ++tous;
    const double ecart = pasPx * tous;
    const QRectF r = zone.intersected(exposee);
    if (r.isEmpty()) return;
    QPolygonF points;
    // x0 and y0 are the first grid positions at or past the exposed rectangle's corner. They are
    // counted from the zone's corner, so dots land in the same places whichever part is repainted.
    const double x0 = zone.left() + std::ceil((r.left() - zone.left()) / ecart) * ecart;
    const double y0 = zone.top() + std::ceil((r.top() - zone.top()) / ecart) * ecart;
    // The 0.01 slack keeps a dot lying exactly on the far edge.
    for (double y = y0; y <= r.bottom() + 0.01; y += ecart)
        for (double x = x0; x <= r.right() + 0.01; x += ecart)
            points << QPointF(std::floor(x) + 0.5, std::floor(y) + 0.5);
    p.setPen(QPen(kPointGrille, 1));
    p.drawPoints(points);
}

// The band's name, then its liaison and its condition, each after " : " when set, then its options
// in parentheses. The first-page option shows only for page headers and footers.
QString legendeBande(const report::Bande& b) {
    QString t = nomBande(b.type);
    if (!b.liaison.isEmpty()) t += QStringLiteral(" : ") + b.liaison;
    if (!b.condition.isEmpty()) t += QStringLiteral(" : ") + b.condition;
    QStringList options;
    if (b.etire) options << QStringLiteral("étirable");
    if (b.nouvellePage) options << QStringLiteral("nouvelle page");
    if (!b.surPremierePage && (b.type == TypeBande::EntetePage || b.type == TypeBande::PiedPage))
        options << QStringLiteral("pas sur la première page");
    if (!options.isEmpty()) t += QStringLiteral("  (") + options.join(QStringLiteral(", ")) + QLatin1Char(')');
    return t;
}

// The current band gets a stronger fill and a wider stripe. The height text is measured first and
// kept clear on the right. The caption is elided into the space left, so the two never overlap.
void dessineTitreBande(QPainter& p, const report::Bande& b, const QRectF& r, bool courante, const QFont& base) {
    const QColor teinte = teinteBande(b.type);
    p.fillRect(r, melange(teinte, Qt::white, courante ? 0.62 : 0.86));
    p.fillRect(QRectF(r.left(), r.top(), courante ? 6 : 4, r.height()), teinte);
    p.setPen(melange(teinte, Qt::white, 0.45));
    p.drawLine(QPointF(r.left(), r.top() + 0.5), QPointF(r.right(), r.top() + 0.5));
    QFont f = base;
    f.setBold(true);
    p.setFont(f);
    p.setPen(melange(teinte, Qt::black, 0.55));
    const QString hauteur = mm(b.hauteur) + QStringLiteral(" mm");
    const QRectF texte = r.adjusted(10, 0, -6, 0);
    const double lHauteur = QFontMetricsF(f).horizontalAdvance(hauteur) + 10;
    p.drawText(texte.adjusted(0, 0, -lHauteur, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               QFontMetricsF(f).elidedText(legendeBande(b), Qt::ElideRight, texte.width() - lHauteur));
    f.setBold(false);
    p.setFont(f);
    p.setPen(melange(teinte, Qt::black, 0.3));
    p.drawText(texte, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, hauteur);
}

// The label sits below and to the right of the pointer. It flips to the left or above when it
// would leave dans, the visible part.
void dessineEtiquette(QPainter& p, QPoint ou, const QString& texte, const QRect& dans, const QFont& base) {
    p.setFont(base);
    const QFontMetricsF fm(base);
    QRectF r(QPointF(ou) + QPointF(14, 16), QSizeF(fm.horizontalAdvance(texte) + 12, fm.height() + 6));
    if (r.right() > dans.right()) r.moveRight(ou.x() - 8);
    if (r.bottom() > dans.bottom()) r.moveBottom(ou.y() - 8);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 140, 90));
    p.setBrush(QColor(255, 252, 222));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QColor(40, 40, 40));
    p.drawText(r, Qt::AlignCenter, texte);
    p.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

// Draws the preview model while a gesture has one, otherwise the document's model. Later layers
// cover earlier ones: background, sheet, margins, bands, objects, selection and gesture label,
// then the rulers last so they cover whatever scrolls beneath them.
void VuePage::paintEvent(QPaintEvent* e) {
    const report::Modele& m = d_->apercu ? *d_->apercu : d_->doc.modele();
    const Geometrie g = calcule(m, pixelsParMm(), width(), hauteurTitre(*this));
    const QRectF exposee = e->rect();
    QPainter p(this);
    p.fillRect(e->rect(), kFondTravail);

    // The sheet and its shadow; a dashed line where the printed page ends when the bands and
    // their captions need more room than one page.
    p.fillRect(g.feuille.translated(4, 4), QColor(0, 0, 0, 70));
    p.fillRect(g.feuille, Qt::white);
    if (g.feuille.height() > g.page.height() + 0.5) {
        QPen tirets(QColor(200, 90, 90), 1, Qt::DashLine);
        p.setPen(tirets);
        p.drawLine(QPointF(g.page.left(), g.page.bottom() + 0.5), QPointF(g.page.right(), g.page.bottom() + 0.5));
    }
    {
        QPen tirets(kMarges, 1, Qt::DashLine);
        p.setPen(tirets);
        p.setBrush(Qt::NoBrush);
        p.drawRect(g.utile.adjusted(-0.5, -0.5, 0.5, 0.5));
    }

    // The bands: caption, grid, bottom edge.
    const double pasPx = d_->pas * g.ppm;
    for (size_t i = 0; i < m.bandes.size(); ++i) {
        const GeoBande& gb = g.bandes[i];
        // A band whose caption and zone miss the exposed rectangle, with 2 px of slack, is not
        // drawn.
        if (!QRectF(gb.titre.topLeft(), gb.zone.bottomRight()).adjusted(-2, -2, 2, 2).intersects(exposee)) continue;
        dessineTitreBande(p, m.bandes[i], gb.titre, int(i) == d_->doc.bandeCourante(), font());
        if (gb.zone.height() > 0) dessineGrille(p, gb.zone, pasPx, exposee);
        p.setPen(QPen(kBordBande, 1, Qt::DashLine));
        // Rounding, then taking half a pixel off, keeps the dashed edge sharp just inside the
        // zone's bottom.
        p.drawLine(QPointF(gb.zone.left(), std::round(gb.zone.bottom()) - 0.5),
                   QPointF(gb.zone.right(), std::round(gb.zone.bottom()) - 0.5));
    }

    // The objects, in the order they print (later ones over earlier ones).
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < m.bandes.size(); ++i) {
        const report::Bande& b = m.bandes[i];
        for (const report::Objet& o : b.objets) {
            const QRectF brut = g.rectObjet(int(i), o);
            const QRectF r = brut.normalized();
            // The 8 px of slack keeps thick strokes near an exposed edge from being cut.
            if (!r.adjusted(-8, -8, 8, 8).intersects(exposee)) continue;
            switch (o.type) {
            case TypeObjet::Texte: dessineTexte(p, o, r, g.ppm, d_->zoom); break;
            case TypeObjet::Ligne:
                p.setPen(trait(o.couleurTrait, o.epaisseur, g.ppm));
                // A line runs from its raw corner to the opposite one, so its direction is kept.
                p.drawLine(brut.topLeft(), brut.topLeft() + QPointF(brut.width(), brut.height()));
                break;
            case TypeObjet::Cadre: {
                if (o.epaisseur > 0) p.setPen(trait(o.couleurTrait, o.epaisseur, g.ppm));
                else p.setPen(Qt::NoPen);
                p.setBrush(o.fond.isValid() ? QBrush(o.fond) : QBrush(Qt::NoBrush));
                // The corner radius is capped at half the shorter side; a zero radius gives square
                // corners.
                const double rayon = std::min(o.rayon * g.ppm, std::min(r.width(), r.height()) / 2);
                p.drawRoundedRect(r, rayon, rayon);
                p.setBrush(Qt::NoBrush);
                // A frame with neither stroke nor fill would be invisible, so the helper outline
                // makes it visible and takeable.
                if (o.epaisseur <= 0 && !o.fond.isValid()) contourAide(p, r);
                break;
            }
            case TypeObjet::Image: {
                const QString chemin = cheminImage(o.fichier, d_->doc.chemin());
                // Only a non-empty path is looked up. A failed read is cached as a null image and
                // drawn as the placeholder.
                const QImage* img = chemin.isEmpty() ? nullptr : &d_->image(chemin);
                if (img && !img->isNull()) {
                    QRectF cible = r;
                    if (o.proportions) {
                        // With proportions kept, the picture is fitted inside r and centred in it.
                        const QSizeF t = QSizeF(img->size()).scaled(r.size(), Qt::KeepAspectRatio);
                        cible = QRectF(r.center() - QPointF(t.width() / 2, t.height() / 2), t);
                    }
                    p.drawImage(cible, *img);
                } else {
                    p.fillRect(r, QColor(246, 248, 251));
                    iconeImage(p, r);
                    // The placeholder's caption is the first memo line, otherwise the file's name.
                    // Nothing is written when both are empty.
                    const QString memo = o.lignes.isEmpty() ? QFileInfo(o.fichier).fileName() : o.lignes.front();
                    if (!memo.isEmpty()) {
                        QFont f = font();
                        f.setPointSizeF(std::max(5.0, 7 * d_->zoom));
                        p.setFont(f);
                        p.setPen(QColor(90, 96, 110));
                        p.drawText(r.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, memo);
                    }
                }
                contourAide(p, r);
                break;
            }
            case TypeObjet::CodeBarre: dessineCodeBarre(p, o, r, d_->zoom); break;
            }
        }
    }

    // The selection: a dashed outline and the handles.
    for (const RefObjet& s : d_->doc.selection()) {
        // A reference outside the model being drawn is skipped rather than indexed.
        if (s.bande < 0 || s.bande >= int(m.bandes.size()) || s.objet >= int(m.bandes[size_t(s.bande)].objets.size()))
            continue;
        const report::Objet& o = m.bandes[size_t(s.bande)].objets[size_t(s.objet)];
        const QRectF brut = g.rectObjet(s.bande, o);
        p.setRenderHint(QPainter::Antialiasing, false);
        // A line gets no outline, only its two end handles.
        if (o.type != TypeObjet::Ligne) {
            p.setPen(QPen(kSelection, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(brut.normalized());
        }
        p.setPen(QPen(kSelection, 1));
        p.setBrush(Qt::white);
        for (const auto& [h, c] : poignees(o, brut))
            p.drawRect(QRectF(c.x() - kPoignee / 2, c.y() - kPoignee / 2, kPoignee - 1, kPoignee - 1));
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // The gesture: the rubber band, or what the move, resize or band height comes to.
    if (d_->geste == Prive::Geste::Elastique && d_->bouge) {
        // The rubber band shows only after the drag threshold, from the press to the current
        // point.
        const QRect r = QRect(d_->depart, d_->courant).normalized();
        p.setPen(QPen(kSelection, 1));
        p.setBrush(QColor(kSelection.red(), kSelection.green(), kSelection.blue(), 40));
        p.drawRect(r);
    } else if (d_->bouge && d_->geste != Prive::Geste::Aucun) {
        QString texte;
        if (d_->geste == Prive::Geste::Bande) {
            texte = QStringLiteral("Hauteur : %1 mm").arg(mm(d_->hauteur));
        } else if (const report::Objet* o = d_->doc.objet(d_->cible)) {
            if (d_->geste == Prive::Geste::Deplace) {
                const QRectF ou = emprise(*o).translated(d_->delta);
                texte = QStringLiteral("x %1  y %2 mm").arg(mm(ou.left()), mm(ou.top()));
            } else {
                texte = QStringLiteral("l %1 × h %2 mm").arg(mm(d_->rect.width()), mm(d_->rect.height()));
            }
        }
        if (!texte.isEmpty()) dessineEtiquette(p, d_->courant, texte, partieVisible(*this), font());
    }

    // The rulers, along the top and left of what is visible, counting from the printable area's
    // left edge and from each band's top: the numbers the objects' places are given in.
    const QRect vis = partieVisible(*this);
    const QRectF haut(vis.left(), vis.top(), vis.width(), regle::kEpaisseur);
    const QRectF gauche(vis.left(), vis.top(), regle::kEpaisseur, vis.height());
    if (haut.intersects(exposee)) {
        // The top ruler counts from the printable area's left edge and shades what lies outside
        // it.
        regle::dessineHorizontale(p, haut, g.utile.left(), g.ppm, g.utile.left(), g.utile.right());
    }
    if (gauche.intersects(exposee)) {
        std::vector<regle::Troncon> troncons;
        for (const GeoBande& gb : g.bandes)
            troncons.push_back({gb.zone.top(), gb.zone.bottom()});
        // The left ruler starts below the corner square so the two rulers do not overlap. Each
        // band's zone is a stretch counting from zero, and the captions between the zones are
        // shaded.
        regle::dessineVerticale(p, gauche.adjusted(0, regle::kEpaisseur, 0, 0), troncons, g.ppm);
    }
    // The corner square is painted last, over the ends of both rulers.
    p.fillRect(QRectF(vis.left(), vis.top(), regle::kEpaisseur, regle::kEpaisseur), QColor(214, 216, 220));
}

// ---- Mouse and keys ------------------------------------------------------------------------------

namespace {

// The rulers are drawn at the top and left of the visible part whatever the scroll. A point there
// is on a ruler even though the page lies beneath it.
bool dansRegles(const QWidget& w, QPoint p) {
    const QRect vis = partieVisible(w);
    return p.y() < vis.top() + regle::kEpaisseur || p.x() < vis.left() + regle::kEpaisseur;
}

// The topmost object under a point: the last drawn wins.
RefObjet objetEn(const report::Modele& m, const Geometrie& g, QPointF p) {
    // Walks the bands and objects backwards, the reverse of the painting order, so the first hit
    // is the one drawn on top.
    for (int b = int(m.bandes.size()) - 1; b >= 0; --b) {
        const auto& objets = m.bandes[size_t(b)].objets;
        for (int i = int(objets.size()) - 1; i >= 0; --i) {
            const report::Objet& o = objets[size_t(i)];
            const QRectF brut = g.rectObjet(b, o);
            if (o.type == TypeObjet::Ligne) {
                const QPointF a = brut.topLeft(), z = a + QPointF(brut.width(), brut.height());
                // A line is taken within 4 px, or within half its drawn thickness plus 2 px when
                // that is more. A 2 mm line at 3.78 px per mm is taken within 5.78 px.
                if (distanceSegment(p, a, z) <= std::max(kPriseLigne, o.epaisseur * g.ppm / 2 + 2)) return {b, i};
            } else if (brut.normalized().adjusted(-1, -1, 1, 1).contains(p)) {
                return {b, i};
            }
        }
    }
    // No object here: an invalid reference.
    return {};
}

// The band whose bottom edge is near a point: below the edge (dessous) or above it.
int bordBandeEn(const Geometrie& g, QPointF p, bool dessous) {
    // Only across the sheet's width. dessous takes the 4 px below an edge, otherwise the 4 px
    // above it; the first band in order wins.
    if (p.x() < g.feuille.left() || p.x() > g.feuille.right()) return -1;
    for (size_t i = 0; i < g.bandes.size(); ++i) {
        const double bas = g.bandes[i].zone.bottom();
        const bool pres = dessous ? (p.y() >= bas && p.y() <= bas + kPriseBord) : (p.y() >= bas - kPriseBord && p.y() < bas);
        if (pres) return int(i);
    }
    return -1;
}

} // namespace

void VuePage::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // Takes the focus so the arrow keys and Delete then act on this view.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = e->position().toPoint();
    // Any earlier gesture is dropped. A press on the rulers starts none, so its release is passed
    // on to QWidget.
    d_->annuleGeste();
    if (dansRegles(*this, pos)) return;
    const report::Modele& m = d_->doc.modele();
    const Geometrie g = calcule(m, pixelsParMm(), width(), hauteurTitre(*this));
    d_->depart = d_->courant = pos;
    d_->touches = e->modifiers();
    d_->reduitAuRelache = false;
    // Ctrl or Shift adds to or takes from the selection. It also turns off grabbing handles and
    // band edges, so such a press goes to objects or the rubber band.
    const bool bascule = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);

    // A handle of a selected object: resize it.
    if (!bascule) {
        for (const RefObjet& s : d_->doc.selection()) {
            const report::Objet* o = d_->doc.objet(s);
            if (!o) continue;
            for (const auto& [h, c] : poignees(*o, g.rectObjet(s.bande, *o))) {
                // A handle is taken within half its side plus one pixel of its centre, which is
                // 4.5 px each way.
                if (std::abs(pos.x() - c.x()) <= kPoignee / 2 + 1 && std::abs(pos.y() - c.y()) <= kPoignee / 2 + 1) {
                    d_->geste = Prive::Geste::Redimensionne;
                    d_->cible = s;
                    d_->poignee = h;
                    // rect starts from the raw line, from start to end, or from the normalised
                    // box. This matches what mouseMoveEvent rebuilds and what the release compares
                    // against.
                    d_->rect = o->type == TypeObjet::Ligne ? QRectF(o->x, o->y, o->largeur, o->hauteur) : emprise(*o);
                    return;
                }
            }
        }
    }
    // Just below a band's bottom edge: its height.
    int b = bordBandeEn(g, pos, true);
    // The strip below an edge is tried before objects, the strip above it only after them. An
    // object touching its band's bottom therefore still takes the click on its own side.
    if (b >= 0 && !bascule) {
        d_->geste = Prive::Geste::Bande;
        d_->bande = b;
        d_->hauteur = m.bandes[size_t(b)].hauteur;
        return;
    }
    // An object: select it (Ctrl or Shift: add or take out), and get ready to move the selection.
    const RefObjet r = objetEn(m, g, pos);
    if (r.valide()) {
        d_->cible = r;
        if (bascule) {
            d_->doc.ajouteASelection(r, true);
            // When the object ended up out of the selection, no move starts.
            if (!d_->estSelectionne(r)) return;
        } else if (!d_->estSelectionne(r)) {
            // A new single selection also makes the object's band the current one.
            d_->doc.choisitBande(r.bande);
            d_->doc.selectionne({r});
        } else {
            // A press on one of several selected objects keeps them all, so they can be dragged
            // together. reduitAuRelache lets a release without movement narrow the selection to
            // that one.
            d_->reduitAuRelache = d_->doc.selection().size() > 1;
        }
        d_->geste = Prive::Geste::Deplace;
        d_->delta = QPointF();
        return;
    }
    // Just above a band's bottom edge, where no object is.
    b = bordBandeEn(g, pos, false);
    if (b >= 0 && !bascule) {
        d_->geste = Prive::Geste::Bande;
        d_->bande = b;
        d_->hauteur = m.bandes[size_t(b)].hauteur;
        return;
    }
    // Elsewhere: a click picks the band, a drag draws a rubber band.
    d_->geste = Prive::Geste::Elastique;
    // The band under the press, or -1, kept for a click's release.
    d_->bande = bandeEn(pos);
}

void VuePage::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const report::Modele& m = d_->doc.modele();
    const Geometrie g = calcule(m, pixelsParMm(), width(), hauteurTitre(*this));
    // With no gesture, only the cursor changes. The tests run in the same order as a press:
    // handles, rulers, the strip below an edge, objects, then the strip above an edge.
    if (d_->geste == Prive::Geste::Aucun) {
        // The cursor tells what a press would do here.
        Qt::CursorShape forme = Qt::ArrowCursor;
        bool trouve = false;
        for (const RefObjet& s : d_->doc.selection()) {
            const report::Objet* o = d_->doc.objet(s);
            // Once a handle has been found, the remaining selected objects are skipped.
            if (!o || trouve) continue;
            for (const auto& [h, c] : poignees(*o, g.rectObjet(s.bande, *o)))
                if (std::abs(pos.x() - c.x()) <= kPoignee / 2 + 1 && std::abs(pos.y() - c.y()) <= kPoignee / 2 + 1) {
                    forme = curseurPoignee(h);
                    trouve = true;
                    break;
                }
        }
        if (!trouve && dansRegles(*this, pos)) trouve = true;
        if (!trouve && bordBandeEn(g, pos, true) >= 0) {
            forme = Qt::SizeVerCursor;
            trouve = true;
        }
        if (!trouve) {
            const RefObjet r = objetEn(m, g, pos);
            // A selected object shows the move cursor. An unselected one shows the arrow, because
            // a press would first select it.
            if (r.valide()) forme = d_->estSelectionne(r) ? Qt::SizeAllCursor : Qt::ArrowCursor;
            else if (bordBandeEn(g, pos, false) >= 0) forme = Qt::SizeVerCursor;
        }
        setCursor(forme);
        return;
    }

    d_->courant = pos;
    const QPoint ecart = pos - d_->depart;
    // Under kSeuilGlisse px of Manhattan distance the press is still a click. Once past it, bouge
    // stays set even if the mouse comes back. A move of 2 px right and 1 px down makes 3 and
    // starts the drag.
    if (!d_->bouge && ecart.manhattanLength() < kSeuilGlisse) return;
    d_->bouge = true;
    // The pixel offset since the press, in millimetres; each move works from the press, not from
    // the last move.
    const QPointF brut(ecart.x() / g.ppm, ecart.y() / g.ppm);

    switch (d_->geste) {
    case Prive::Geste::Deplace: {
        const report::Objet* o = d_->doc.objet(d_->cible);
        if (!o) break;
        // The object taken lands on the grid; the others keep their places relative to it.
        const QRectF e0 = emprise(*o);
        // The taken object's new left edge is snapped to the grid, not the offset. With left at
        // 12.3, a grid of 5 and a drag of 6.1 mm, aligne(18.4) gives 20, so dx is 7.7. An axis
        // with no pixel offset keeps dx or dy at 0, so an object off the grid does not jump.
        double dx = ecart.x() != 0 ? d_->aligne(e0.left() + brut.x()) - e0.left() : 0;
        double dy = ecart.y() != 0 ? d_->aligne(e0.top() + brut.y()) - e0.top() : 0;
        // As the document does: the selection moves as one, as far as the nearest to an edge can.
        for (const RefObjet& s : d_->doc.selection()) {
            const report::Objet* so = d_->doc.objet(s);
            if (!so) continue;
            const QRectF es = emprise(*so);
            const double h = m.bandes[size_t(s.bande)].hauteur;
            // Each selected object narrows the allowed range so that none leaves its band: from 0
            // to the printable width, and from 0 to its band's height. The min and max with 0
            // always allow no movement, so an object already past an edge only blocks moving
            // further out.
            dx = std::clamp(dx, std::min(0.0, -es.left()), std::max(0.0, g.largeurMm - es.right()));
            dy = std::clamp(dy, std::min(0.0, -es.top()), std::max(0.0, h - es.bottom()));
        }
        d_->delta = QPointF(dx, dy);
        // The preview is a full copy of the model with the selection shifted; the document stays
        // untouched until release.
        report::Modele a = m;
        for (const RefObjet& s : d_->doc.selection()) {
            if (!d_->doc.objet(s)) continue;
            report::Objet& so = a.bandes[size_t(s.bande)].objets[size_t(s.objet)];
            so.x += dx;
            so.y += dy;
        }
        d_->apercu = std::move(a);
        break;
    }
    case Prive::Geste::Redimensionne: {
        const report::Objet* o = d_->doc.objet(d_->cible);
        if (!o) break;
        // Read from the document on each move, so the offset since the press applies to the
        // original and does not pile up.
        QRectF r = o->type == TypeObjet::Ligne ? QRectF(o->x, o->y, o->largeur, o->hauteur) : emprise(*o);
        const bool enX = ecart.x() != 0, enY = ecart.y() != 0;
        // An axis with no pixel offset keeps its value unsnapped.
        auto bouge = [&](double v, double d, bool axe) { return axe ? d_->aligne(v + d) : v; };
        if (o->type == TypeObjet::Ligne) {
            QPointF debut = r.topLeft(), fin = r.topLeft() + QPointF(r.width(), r.height());
            QPointF& prise = d_->poignee == Poignee::Debut ? debut : fin;
            const QPointF& fixe = d_->poignee == Poignee::Debut ? fin : debut;
            prise = QPointF(bouge(prise.x(), brut.x(), enX), bouge(prise.y(), brut.y(), enY));
            // Shift keeps the line level or upright.
            if (e->modifiers() & Qt::ShiftModifier) {
                // Shift zeroes the smaller of the two offsets from the fixed end. With dx 30 and
                // dy 4 from that end, the line becomes horizontal.
                if (std::abs(prise.x() - fixe.x()) >= std::abs(prise.y() - fixe.y())) prise.setY(fixe.y());
                else prise.setX(fixe.x());
            }
            // Rebuilt from start to end, so its width or height may be negative.
            r = QRectF(debut, QSizeF(fin.x() - debut.x(), fin.y() - debut.y()));
        } else {
            double gauche = r.left(), haut = r.top(), droite = r.right(), bas = r.bottom();
            const Poignee h = d_->poignee;
            // Only the edges that the handle owns move. Each stops kCoteMin short of the opposite
            // edge, so the box can neither flip nor vanish.
            if (h == Poignee::HautGauche || h == Poignee::Gauche || h == Poignee::BasGauche)
                gauche = std::min(bouge(gauche, brut.x(), enX), droite - kCoteMin);
            if (h == Poignee::HautDroite || h == Poignee::Droite || h == Poignee::BasDroite)
                droite = std::max(bouge(droite, brut.x(), enX), gauche + kCoteMin);
            if (h == Poignee::HautGauche || h == Poignee::Haut || h == Poignee::HautDroite)
                haut = std::min(bouge(haut, brut.y(), enY), bas - kCoteMin);
            if (h == Poignee::BasGauche || h == Poignee::Bas || h == Poignee::BasDroite)
                bas = std::max(bouge(bas, brut.y(), enY), haut + kCoteMin);
            r = QRectF(QPointF(gauche, haut), QPointF(droite, bas));
        }
        d_->rect = r;
        report::Modele a = m;
        // cible was checked through doc.objet above, and the copy has the same bands and objects.
        report::Objet& ao = a.bandes[size_t(d_->cible.bande)].objets[size_t(d_->cible.objet)];
        ao.x = r.x();
        ao.y = r.y();
        ao.largeur = r.width();
        ao.hauteur = r.height();
        d_->apercu = std::move(a);
        break;
    }
    case Prive::Geste::Bande: {
        const double h0 = m.bandes[size_t(d_->bande)].hauteur;
        const QSizeF page = m.page.tailleMm();
        const double utile = page.height() - m.page.margeHaut - m.page.margeBas;
        // The new height is snapped to the grid and held between 1 mm and the page's printable
        // height, and never under 1 mm. For example, a 20 mm band dragged 7.4 mm down on a grid of
        // 5 gives aligne(27.4) = 25.
        d_->hauteur = std::clamp(d_->aligne(h0 + brut.y()), kHauteurMinBande, std::max(kHauteurMinBande, utile));
        report::Modele a = m;
        a.bandes[size_t(d_->bande)].hauteur = d_->hauteur;
        d_->apercu = std::move(a);
        break;
    }
    case Prive::Geste::Elastique:
    case Prive::Geste::Aucun: break;
    }
    update();
}

void VuePage::mouseReleaseEvent(QMouseEvent* e) {
    // A release with no gesture, or of another button, goes to QWidget.
    if (e->button() != Qt::LeftButton || d_->geste == Prive::Geste::Aucun) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // The gesture ends before the document changes: its redraw shows the model, not a preview.
    const Prive::Geste geste = d_->geste;
    const bool bouge = d_->bouge;
    const RefObjet cible = d_->cible;
    const int bande = d_->bande;
    d_->annuleGeste();
    update();
    DocumentConcepteur& doc = d_->doc;

    switch (geste) {
    case Prive::Geste::Deplace:
        if (bouge && !d_->delta.isNull()) {
            const report::Objet* o = doc.objet(cible);
            if (doc.selection().size() == 1 && o) {
                // One object: its new place as such, so the file gets the grid's round figures.
                const QRectF r(propre(o->x + d_->delta.x()), propre(o->y + d_->delta.y()), o->largeur, o->hauteur);
                doc.placeObjet(cible, r);
            } else {
                // With several objects, the offset goes to the document as one move of the whole
                // selection.
                doc.deplaceSelection(d_->delta.x(), d_->delta.y());
            }
        } else if (!bouge && d_->reduitAuRelache) {
            doc.selectionne({cible});
        }
        break;
    case Prive::Geste::Redimensionne:
        if (bouge) {
            if (const report::Objet* o = doc.objet(cible)) {
                const QRectF avant = o->type == TypeObjet::Ligne ? QRectF(o->x, o->y, o->largeur, o->hauteur) : emprise(*o);
                // Nothing is written when the rectangle came back to where it was.
                if (d_->rect != avant) doc.placeObjet(cible, d_->rect);
            }
        }
        break;
    case Prive::Geste::Bande:
        // The index is checked against the model as it stands at release.
        if (bande >= 0 && bande < int(doc.modele().bandes.size())) {
            report::Bande b = doc.modele().bandes[size_t(bande)];
            // A drag that changes the height writes a copy of the band with the new height. A
            // plain click makes the band current.
            if (bouge && d_->hauteur != b.hauteur) {
                b.hauteur = d_->hauteur;
                doc.changeBande(bande, b);
            } else if (!bouge) {
                doc.choisitBande(bande);
            }
        }
        break;
    case Prive::Geste::Elastique: {
        const bool ajoute = d_->touches & (Qt::ControlModifier | Qt::ShiftModifier);
        if (bouge) {
            // The rectangle ends at the release position. Every object touching it, with half a
            // pixel of slack, is added once. When Ctrl or Shift was held at the press, the earlier
            // selection is kept first.
            const QRectF zone = QRectF(QRect(d_->depart, e->position().toPoint()).normalized());
            const report::Modele& m = doc.modele();
            const Geometrie g = calcule(m, pixelsParMm(), width(), hauteurTitre(*this));
            std::vector<RefObjet> refs = ajoute ? doc.selection() : std::vector<RefObjet>{};
            for (int b = 0; b < int(m.bandes.size()); ++b)
                for (int i = 0; i < int(m.bandes[size_t(b)].objets.size()); ++i) {
                    const QRectF r = g.rectObjet(b, m.bandes[size_t(b)].objets[size_t(i)]).normalized();
                    const RefObjet ref{b, i};
                    if (r.adjusted(-0.5, -0.5, 0.5, 0.5).intersects(zone) &&
                        std::find(refs.begin(), refs.end(), ref) == refs.end())
                        refs.push_back(ref);
                }
            doc.selectionne(refs);
        } else if (!ajoute) {
            if (bande >= 0) doc.choisitBande(bande);
            doc.selectionne({});
        }
        break;
    }
    case Prive::Geste::Aucun: break;
    }
}

void VuePage::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const report::Modele& m = d_->doc.modele();
        const Geometrie g = calcule(m, pixelsParMm(), width(), hauteurTitre(*this));
        const RefObjet r = objetEn(m, g, e->position());
        // A text object asks for its text to be edited.
        if (r.valide() && m.bandes[size_t(r.bande)].objets[size_t(r.objet)].type == TypeObjet::Texte) {
            d_->annuleGeste();
            emit editeTexte(r.bande, r.objet);
            return;
        }
        // The band captions are tested only when no object lies under the point, so a non-text
        // object blocks them.
        for (size_t i = 0; i < g.bandes.size() && !r.valide(); ++i)
            if (g.bandes[i].titre.contains(e->position())) {
                d_->annuleGeste();
                d_->doc.choisitBande(int(i));
                emit editeBande(int(i));
                return;
            }
    }
    QWidget::mouseDoubleClickEvent(e);
}

namespace {

// The keys the view acts on itself while it has the focus, before any shortcut of the window.
bool toucheDeLaVue(const QKeyEvent& k) {
    switch (k.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    // Arrows count when no modifier other than Shift is held (the keypad flag is allowed too), and
    // Delete when none is held. Other combinations go on to the window's shortcuts.
    case Qt::Key_Down: return (k.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    case Qt::Key_Delete: return (k.modifiers() & ~Qt::KeypadModifier) == 0;
    default: break;
    }
    return k.matches(QKeySequence::Copy) || k.matches(QKeySequence::Paste) || k.matches(QKeySequence::SelectAll);
}

} // namespace

bool VuePage::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Accepting ShortcutOverride makes Qt deliver these keys here as key presses, instead of
        // firing a window shortcut on the same keys. Escape is taken only while a gesture lasts.
        if (toucheDeLaVue(*k) || (k->key() == Qt::Key_Escape && d_->geste != Prive::Geste::Aucun)) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void VuePage::keyPressEvent(QKeyEvent* e) {
    DocumentConcepteur& doc = d_->doc;
    // Escape drops the preview; nothing is written to the document.
    if (e->key() == Qt::Key_Escape && d_->geste != Prive::Geste::Aucun) {
        d_->annuleGeste();
        update();
        return;
    }
    if (!toucheDeLaVue(*e)) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        doc.copieSelection();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        doc.colle();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        // Every object of the current band.
        const int b = doc.bandeCourante();
        // Select-all with no valid current band does nothing.
        if (b < 0 || b >= int(doc.modele().bandes.size())) return;
        std::vector<RefObjet> refs;
        for (int i = 0; i < int(doc.modele().bandes[size_t(b)].objets.size()); ++i)
            refs.push_back({b, i});
        doc.selectionne(refs);
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        doc.supprimeSelection();
        return;
    }
    if (doc.selection().empty() || d_->geste != Prive::Geste::Aucun) {
        // Nothing to move: the arrows scroll the page as they would anywhere else.
        e->ignore();
        return;
    }
    // Shift moves by 0.5 mm; otherwise by the grid step, whether or not the magnet is on.
    const double pas = (e->modifiers() & Qt::ShiftModifier) ? kPasFin : d_->pas;
    switch (e->key()) {
    case Qt::Key_Left: doc.deplaceSelection(-pas, 0); break;
    case Qt::Key_Right: doc.deplaceSelection(pas, 0); break;
    case Qt::Key_Up: doc.deplaceSelection(0, -pas); break;
    case Qt::Key_Down: doc.deplaceSelection(0, pas); break;
    default: break;
    }
}

void VuePage::wheelEvent(QWheelEvent* e) {
    if (!(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0) {
        QWidget::wheelEvent(e);
        return;
    }
    // One notch of 120 multiplies by 1.25 and two by 1.5625. The result is rounded to hundredths,
    // then clamped by setZoom; from zoom 1, one notch up gives 1.25 and one down gives 0.8.
    const double facteur = std::pow(1.25, e->angleDelta().y() / 120.0);
    const double avant = d_->zoom;
    setZoom(std::round(d_->zoom * facteur * 100) / 100);
    // zoomChange is emitted only when the zoom really changed, not when it was held at a limit.
    if (d_->zoom != avant) emit zoomChange(d_->zoom);
    e->accept();
}

void VuePage::moveEvent(QMoveEvent* e) {
    // Scrolled in its scroll area: the rulers follow the visible part, so all is drawn again.
    QWidget::moveEvent(e);
    update();
}

void VuePage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The sheet is centred across the width, so a resize moves everything.
    update();
}

} // namespace concepteur
