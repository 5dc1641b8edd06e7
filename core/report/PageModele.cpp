/*
 * Turns built pages into two plain-text forms: a dump of one line per primitive with every
 * coordinate rounded to 0.1 mm, and per-page rows of text cells. The dump hands each primitive to
 * the Ligne visitor, which picks a keyword and the fields to print from the primitive's type. The
 * row view gathers a page's non-blank texts, groups them by top edge and orders each group left to
 * right. PagesEtat::style keeps equal styles out of the table, so primitives with equal styles
 * share one index.
 */
#include "core/report/PageModele.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// The value is rounded to one decimal before formatting: 12.345 becomes 123.45, rounds to 123 and
// divides back to 12.3, printed "12.3".
QString nombre(double v) {
    // Adding 0.0 after rounding turns -0.0 into 0.0, so the dump never shows "-0.0".
    return QString::number(std::round(v * 10) / 10 + 0.0, 'f', 1);
}

// Prints x, y, width and height in that order, separated by spaces: a 10 by 20 mm rect at the
// origin gives "0.0 0.0 10.0 20.0".
QString rect(const QRectF& r) {
    return nombre(r.x()) + QLatin1Char(' ') + nombre(r.y()) + QLatin1Char(' ') + nombre(r.width()) +
           QLatin1Char(' ') + nombre(r.height());
}

QString cite(const QString& s) {
    QString r = s;
    // Backslashes are doubled first, so the backslashes added next for quotes and newlines are not
    // doubled again.
    r.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

struct Ligne {
    QString operator()(const PrimTexte& t) const {
        return QStringLiteral("texte ") + rect(t.rect) + QLatin1Char(' ') + cite(t.texte);
    }
    QString operator()(const PrimTrait& t) const {
        return QStringLiteral("trait ") + nombre(t.ligne.x1()) + QLatin1Char(' ') + nombre(t.ligne.y1()) +
               QLatin1Char(' ') + nombre(t.ligne.x2()) + QLatin1Char(' ') + nombre(t.ligne.y2());
    }
    QString operator()(const PrimCadre& c) const {
        QString s = QStringLiteral("cadre ") + rect(c.rect);
        // Default values are left out to keep most lines short: bordures appears, as its raw bit
        // value, only when some side is not drawn.
        if (c.bordures != BordureTout) s += QStringLiteral(" bordures=%1").arg(c.bordures);
        if (c.rayon > 0) s += QStringLiteral(" rayon=") + nombre(c.rayon);
        if (c.fond.isValid()) s += QStringLiteral(" fond=") + c.fond.name();
        // An invalid outline colour means no outline, so its absence is written out rather than
        // left implicit.
        if (!c.trait.isValid()) s += QStringLiteral(" sans trait");
        return s;
    }
    QString operator()(const PrimImage& i) const {
        // An image without data prints the placeholder (image) in place of a description.
        return QStringLiteral("image ") + rect(i.rect) + QLatin1Char(' ') +
               cite(i.image ? i.image->description() : QStringLiteral("(image)"));
    }
    QString operator()(const PrimCodeBarre& c) const {
        return QStringLiteral("codebarre ") + rect(c.rect) + QLatin1Char(' ') + cite(c.donnees);
    }
};

} // namespace

// A linear search using StyleTexte's defaulted ==. A duplicate returns the existing index and
// leaves the table unchanged.
int PagesEtat::style(const StyleTexte& s) {
    const auto it = std::find(styles.begin(), styles.end(), s);
    if (it != styles.end()) return static_cast<int>(it - styles.begin());
    styles.push_back(s);
    return static_cast<int>(styles.size()) - 1;
}

QString PagesEtat::texte() const {
    QString out;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Pages are numbered from 1 in the dump, although they are indexed from 0.
        out += QStringLiteral("page %1\n").arg(i + 1);
        for (const Primitive& p : pages[i].primitives)
            out += std::visit(Ligne{}, p) + QLatin1Char('\n');
    }
    return out;
}

std::vector<QStringList> PagesEtat::lignesTexte(int page) const {
    std::vector<QStringList> lignes;
    // A page outside the range yields no rows rather than failing.
    if (page < 0 || page >= static_cast<int>(pages.size())) return lignes;
    std::vector<const PrimTexte*> textes;
    // Only text primitives count, and those holding only whitespace are dropped, so empty cells
    // add no rows or columns.
    for (const Primitive& p : pages[static_cast<size_t>(page)].primitives)
        if (const auto* t = std::get_if<PrimTexte>(&p); t && !t->texte.trimmed().isEmpty())
            textes.push_back(t);
    // The stable sort keeps texts with equal tops in their page order.
    std::stable_sort(textes.begin(), textes.end(),
                     [](const PrimTexte* a, const PrimTexte* b) { return a->rect.top() < b->rect.top(); });
    // Texts whose tops lie within a millimetre of a row's first text belong to that row:
    // cells of one printed line differ only by their fonts' heights.
    constexpr double kTolerance = 1.0;
    size_t debut = 0;
    while (debut < textes.size()) {
        // Each row is measured from its first text, not from the previous one: tops 10.0, 10.8 and
        // 11.6 make a row of two, because 11.6 is 1.6 away from 10.0, and 11.6 starts the next
        // row.
        size_t fin = debut + 1;
        while (fin < textes.size() && textes[fin]->rect.top() - textes[debut]->rect.top() <= kTolerance)
            ++fin;
        std::vector<const PrimTexte*> rangee(textes.begin() + static_cast<std::ptrdiff_t>(debut),
                                             textes.begin() + static_cast<std::ptrdiff_t>(fin));
        // Within a row, cells run left to right, and equal lefts keep their top-to-bottom order.
        std::stable_sort(rangee.begin(), rangee.end(), [](const PrimTexte* a, const PrimTexte* b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList cellules;
        for (const PrimTexte* t : rangee)
            cellules << t->texte;
        lignes.push_back(std::move(cellules));
        debut = fin;
    }
    return lignes;
}

} // namespace report
