/*
 * Works out one article's month-end stock backwards from its present quantity and draws it as
 * bars. mouvementsArticle reads the article's movements through the history's Code_article index,
 * and stockMensuel sorts them newest first and subtracts each one from a running stock as it steps
 * back a month at a time. The widget holds either those points or a message, each setter clearing
 * the other and repainting.
 */
#include "catalogue/GraphiqueStock.h"

#include "core/store/Table.h"
#include "core/types/NumberFormat.h"
#include "shared/Regional.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace graphique {

// Codes are compared exactly and case-sensitively; a movement whose code gives 0 is dropped by
// stockMensuel.
int sens(const QString& code) {
    if (code == QStringLiteral("Entrée") || code == QStringLiteral("+Entrée")) return 1;
    if (code == QStringLiteral("Sortie") || code == QStringLiteral("FSortie")) return -1;
    return 0;
}

std::vector<Point> stockMensuel(double quantiteActuelle, const std::vector<Mouvement>& mouvements,
                                const QDate& aujourdhui, int mois) {
    std::vector<Point> points;
    // A non-positive month count or an invalid today gives an empty vector.
    if (mois <= 0 || !aujourdhui.isValid()) return points;
    // Latest first: walking back, each month's end takes off what moved after it.
    std::vector<const Mouvement*> utiles;
    for (const Mouvement& m : mouvements)
        if (m.date.isValid() && sens(m.code) != 0) utiles.push_back(&m);
    // Newest first, so the single index `suivant` only moves forward as the months go back, and
    // each movement is subtracted exactly once.
    std::sort(utiles.begin(), utiles.end(),
              [](const Mouvement* a, const Mouvement* b) { return a->date > b->date; });
    const QDate premierDuMois(aujourdhui.year(), aujourdhui.month(), 1);
    points.resize(static_cast<size_t>(mois));
    double stock = quantiteActuelle;
    size_t suivant = 0;
    for (int i = 0; i < mois; ++i) {
        const QDate debut = premierDuMois.addMonths(-i);
        // Example: a quantity of 10, an entry of 4 this month and an exit of 3 last month. Month 0
        // keeps 10, month 1 takes off the entry and gives 6, and month 2 takes off the exit (minus
        // -3) and gives 9.
        const QDate fin = i == 0 ? aujourdhui : debut.addMonths(1).addDays(-1);
        while (suivant < utiles.size() && utiles[suivant]->date > fin) {
            stock -= sens(utiles[suivant]->code) * utiles[suivant]->quantite;
            ++suivant;
        }
        // Filled from the back, so index 0 is the oldest month.
        Point& p = points[static_cast<size_t>(mois - 1 - i)];
        p.fin = fin;
        p.stock = stock;
        // `suivant` now points at the latest movement on or before `fin`, so the month had a
        // movement exactly when that one is not older than its first day.
        p.mouvement = suivant < utiles.size() && utiles[suivant]->date >= debut;
    }
    return points;
}

std::vector<Mouvement> mouvementsArticle(store::Table& historique, const QString& codeArticle) {
    static const QString kIndex = QStringLiteral("Code_article");
    if (!historique.hasIndex(kIndex)) historique.addIndex(kIndex, kIndex);
    // The comparison ignores case, so an index already current under another casing is not set
    // again.
    if (historique.indexName().compare(kIndex, Qt::CaseInsensitive) != 0) historique.setIndexName(kIndex);
    // The index holds only the article code, so the range keeps only this article's records.
    historique.setRange({codeArticle}, {codeArticle});
    store::Field date = historique.field(QStringLiteral("Date_Mouvement"));
    store::Field code = historique.field(QStringLiteral("Mouvement"));
    store::Field quantite = historique.field(QStringLiteral("Quantite"));
    std::vector<Mouvement> lus;
    // The caller's handle is left at eof, with this index and range still set.
    for (historique.first(); !historique.eof(); historique.next())
        lus.push_back({date.asDate(), code.asString(), quantite.asFloat()});
    return lus;
}

} // namespace graphique

GraphiqueStock::GraphiqueStock(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GraphiqueStock1"));
    // paintEvent fills the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphiqueStock::setPoints(std::vector<graphique::Point> points) {
    points_ = std::move(points);
    message_.clear();
    update();
}

void GraphiqueStock::setMessage(const QString& message) {
    points_.clear();
    message_ = message;
    update();
}

QSize GraphiqueStock::sizeHint() const {
    return {360, 150};
}

QSize GraphiqueStock::minimumSizeHint() const {
    return {240, 110};
}

void GraphiqueStock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.base());
    p.setPen(pal.mid().color());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    const int ligne = fm.height();
    p.setPen(pal.text().color());
    QFont titre = font();
    titre.setBold(true);
    p.setFont(titre);
    // With no points the title still says 12, the default month count.
    p.drawText(QRect(6, 3, width() - 12, ligne), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Stock en fin de mois, sur %1 mois")
                   .arg(points_.empty() ? 12 : static_cast<int>(points_.size())));
    p.setFont(font());
    if (points_.empty()) {
        p.setPen(pal.placeholderText().color());
        p.drawText(rect().adjusted(6, ligne + 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }

    // Both bounds start at 0, so the scale always contains zero. When every stock is 0, haut
    // becomes 1, which keeps the division in y away from zero.
    double haut = 0, bas = 0;
    for (const auto& pt : points_) {
        haut = std::max(haut, pt.stock);
        bas = std::min(bas, pt.stock);
    }
    if (haut == bas) haut = bas + 1;
    const QString texteHaut = numberformat::significant(haut, 6);
    const QString texteBas = numberformat::significant(bas, 6);
    const int marge = std::max(fm.horizontalAdvance(texteHaut), fm.horizontalAdvance(texteBas)) + 10;
    const QRect zone(marge, ligne + 8, width() - marge - 8, height() - 2 * ligne - 14);
    // On a widget too small for the chart, only the frame and the title are drawn.
    if (zone.width() < 20 || zone.height() < 20) return;
    // Maps bas to the zone's bottom edge and haut to its top edge, in a straight line.
    auto y = [&](double v) { return zone.bottom() - (v - bas) / (haut - bas) * zone.height(); };

    // The scale: the highest value, zero, the lowest when below zero.
    p.setPen(pal.mid().color());
    p.drawLine(QPointF(zone.left(), y(0)), QPointF(zone.right(), y(0)));
    p.setPen(pal.text().color());
    p.drawText(QRect(2, static_cast<int>(y(haut)) - ligne / 2, marge - 6, ligne),
               Qt::AlignRight | Qt::AlignVCenter, texteHaut);
    p.drawText(QRect(2, static_cast<int>(y(0)) - ligne / 2, marge - 6, ligne),
               Qt::AlignRight | Qt::AlignVCenter, numberformat::significant(0, 6));
    if (bas < 0)
        p.drawText(QRect(2, static_cast<int>(y(bas)) - ligne / 2, marge - 6, ligne),
                   Qt::AlignRight | Qt::AlignVCenter, texteBas);

    const double largeur = static_cast<double>(zone.width()) / static_cast<double>(points_.size());
    const QColor barre(70, 120, 180), calme(160, 185, 215), present(40, 140, 80);
    for (size_t i = 0; i < points_.size(); ++i) {
        const auto& pt = points_[i];
        const double x = zone.left() + largeur * static_cast<double>(i);
        const double y0 = y(0), y1 = y(pt.stock);
        // Each bar is 70% of its slot, centred. It rises or falls from the zero line and is at
        // least one pixel high, so a zero stock still shows.
        const QRectF r(x + largeur * 0.15, std::min(y0, y1), largeur * 0.7, std::max(std::abs(y1 - y0), 1.0));
        // The present month stands out; a month without movement is paler.
        p.fillRect(r, i + 1 == points_.size() ? present : (pt.mouvement ? barre : calme));
        // The month's narrow name from the regional locale, in capitals, under its bar.
        const QString mois = regional::locale().monthName(pt.fin.month(), QLocale::NarrowFormat).toUpper();
        p.drawText(QRectF(x, zone.bottom() + 3, largeur, ligne), Qt::AlignCenter, mois);
    }
}
