/*
 * Adds a calendar popup to the data-bound focus-colour edit. A trailing line-edit action, enabled
 * only while the field link can modify, opens a QFrame popup holding an optional title and a
 * QCalendarWidget on the field's date. A click or Enter in the calendar writes the date through
 * the link and reloads it. popup_ is a QPointer, so it turns null once the popup, deleted on
 * close, is gone.
 */
#include "core/appearance/TDBDateEditColor.h"

#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A small calendar page drawn once: no picture file has to ship with the program.
QIcon iconeCalendrier() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(70, 70, 70));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(180, 40, 40));
    g.setPen(QColor(90, 90, 90));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            g.drawPoint(x, y);
    return QIcon(p);
}

} // namespace

TDBDateEditColor::TDBDateEditColor(QWidget* parent) : TDBEditColor(parent) {
    actionCalendrier_ = addAction(iconeCalendrier(), QLineEdit::TrailingPosition);
    actionCalendrier_->setObjectName(QStringLiteral("ActionCalendrier"));
    actionCalendrier_->setToolTip(QStringLiteral("Calendrier"));
    connect(actionCalendrier_, &QAction::triggered, this, &TDBDateEditColor::ouvreCalendrier);
    // From here on the button follows the link's modifiable state; majBouton() below sets it for
    // now.
    connect(&link(), &binding::FieldLink::modifiableChanged, this, [this] { majBouton(); });
    majBouton();
}

QCalendarWidget* TDBDateEditColor::calendrier() const {
    return popup_ ? popup_->findChild<QCalendarWidget*>() : nullptr;
}

void TDBDateEditColor::majBouton() {
    actionCalendrier_->setEnabled(link().canModify());
}

void TDBDateEditColor::ouvreCalendrier() {
    if (!link().canModify() || !isEnabled()) return;
    // Closing deletes the previous popup, so at most one calendar from this field is open.
    if (popup_) popup_->close();
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("FenetreCalendrier"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* colonne = new QVBoxLayout(popup);
    colonne->setContentsMargins(2, 2, 2, 2);
    colonne->setSpacing(2);
    auto* titre = new QLabel(titre_, popup);
    titre->setObjectName(QStringLiteral("TitreCalendrier"));
    titre->setAlignment(Qt::AlignCenter);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    titre->setAutoFillBackground(true);
    QPalette p = titre->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    titre->setPalette(p);
    titre->setVisible(!titre_.isEmpty());
    colonne->addWidget(titre);
    auto* cal = new QCalendarWidget(popup);
    cal->setObjectName(QStringLiteral("Calendrier"));
    // Month and day names of the program's regional settings, as every date it shows.
    cal->setLocale(regional::locale());
    cal->setGridVisible(true);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const auto champ = link().field();
    // A missing or null field opens on today; a field value that is no valid date also falls back
    // to today on the next line.
    const QDate date = champ && !champ->isNull() ? champ->asDate() : presenter().today();
    cal->setSelectedDate(date.isValid() ? date : presenter().today());
    colonne->addWidget(cal);
    connect(cal, &QCalendarWidget::clicked, this, &TDBDateEditColor::choisitDate);
    connect(cal, &QCalendarWidget::activated, this, &TDBDateEditColor::choisitDate);
    // Set before showing, so calendrier() and fenetreCalendrier() already see the popup.
    popup_ = popup;
    popup->adjustSize();
    // Under the field, kept on the screen.
    QPoint ou = mapToGlobal(QPoint(0, height()));
    if (const QScreen* ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        // Slides left to fit but never past the screen's left edge: with right edge 1919, width
        // 250 and x 1800, x becomes 1669.
        if (ou.x() + popup->width() > zone.right())
            ou.setX(std::max(zone.left(), zone.right() - popup->width()));
        if (ou.y() + popup->height() > zone.bottom())
            ou.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
    }
    popup->move(ou);
    popup->show();
    // Focus on the calendar lets the arrows and Enter (activated) pick a day at once.
    cal->setFocus();
}

void TDBDateEditColor::choisitDate(const QDate& date) {
    // Closed first, even for an invalid date.
    if (popup_) popup_->close();
    if (!date.isValid()) return;
    // The binding shows what it wrote only after a reload: the field is its own writer here.
    if (link().write(date)) link().reload();
}
