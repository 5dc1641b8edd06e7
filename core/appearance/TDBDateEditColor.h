#pragma once

#include "core/appearance/TDBEditColor.h"

#include <QDate>
#include <QPointer>
#include <QString>

class QAction;
class QCalendarWidget;
class QFrame;

// A data-bound date edit painted with the focus colour, with a calendar button at its right end.
// The button opens a calendar under the field, headed by its title ("Date de création"); the day
// clicked (or chosen with Enter) is written into the field and the calendar closes. The date may
// also be typed, as in any bound edit. The button does nothing while the field may not change.
class TDBDateEditColor : public TDBEditColor {
    Q_OBJECT
public:
    explicit TDBDateEditColor(QWidget* parent = nullptr);

    void setTitreCalendrier(const QString& titre) { titre_ = titre; }
    const QString& titreCalendrier() const { return titre_; }

    // The calendar button.
    QAction* actionCalendrier() const { return actionCalendrier_; }
    // The calendar while it is open; nullptr otherwise.
    QCalendarWidget* calendrier() const;
    QFrame* fenetreCalendrier() const { return popup_; }

public slots:
    // Opens the calendar on the field's date (today when it has none).
    void ouvreCalendrier();
    // Writes the day into the field and closes the calendar.
    void choisitDate(const QDate& date);

private:
    void majBouton();

    QString titre_;
    QAction* actionCalendrier_;
    QPointer<QFrame> popup_;
};
