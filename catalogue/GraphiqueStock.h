#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <vector>

namespace store {
class Table;
}

// The stock of one article over the last months, worked back from its present quantity through
// the movements of its history: a calculation without widgets, and a small chart that draws it.
namespace graphique {

struct Mouvement {
    QDate date;
    QString code; // "Entrée", "+Entrée", "Sortie", "FSortie"
    double quantite = 0;
};

struct Point {
    QDate fin;              // the last day of the month (today for the present month)
    double stock = 0;       // the stock at the end of that day
    bool mouvement = false; // some movement fell in that month
};

// +1 for the entries, -1 for the exits, 0 for any other code.
int sens(const QString& code);

// The stock at the end of each of the last `mois` months, the oldest first and the present
// month last (its end being today): the present quantity less every movement dated after that
// end. Movements dated after today already count in the present quantity.
std::vector<Point> stockMensuel(double quantiteActuelle, const std::vector<Mouvement>& mouvements,
                                const QDate& aujourdhui, int mois = 12);

// The movements of one article, read through the history's index on the article code (made
// when the file has none yet, as sorting the history by article does): never a walk of the whole
// history. `historique` is a handle of the caller's own on the history file.
std::vector<Mouvement> mouvementsArticle(store::Table& historique, const QString& codeArticle);

} // namespace graphique

// The chart: one bar per month, the month's initial under it, the scale on the left.
class GraphiqueStock : public QWidget {
    Q_OBJECT
public:
    explicit GraphiqueStock(QWidget* parent = nullptr);

    void setPoints(std::vector<graphique::Point> points);
    // Shown instead of the bars (no article, history unreadable).
    void setMessage(const QString& message);
    const std::vector<graphique::Point>& points() const { return points_; }
    const QString& message() const { return message_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<graphique::Point> points_;
    QString message_;
};
