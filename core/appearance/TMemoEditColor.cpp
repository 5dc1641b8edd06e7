#include "core/appearance/TMemoEditColor.h"

#include <QFocusEvent>

TMemoEditColor::TMemoEditColor(QWidget* parent) : QPlainTextEdit(parent) {}

void TMemoEditColor::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    focus_.focusIn();
}

void TMemoEditColor::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
