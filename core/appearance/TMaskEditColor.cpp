#include "core/appearance/TMaskEditColor.h"

#include <QFocusEvent>

TMaskEditColor::TMaskEditColor(QWidget* parent) : QLineEdit(parent) {}

void TMaskEditColor::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    focus_.focusIn();
}

void TMaskEditColor::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
