#include "core/appearance/TEditColor.h"

#include <QFocusEvent>

TEditColor::TEditColor(QWidget* parent) : QLineEdit(parent) {}

void TEditColor::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    focus_.focusIn();
}

void TEditColor::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
