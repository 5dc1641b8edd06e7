#include "core/appearance/TDBEditColor.h"

#include <QFocusEvent>

TDBEditColor::TDBEditColor(QWidget* parent) : binding::DBEdit(parent) {}

void TDBEditColor::focusInEvent(QFocusEvent* e) {
    binding::DBEdit::focusInEvent(e);
    focus_.focusIn();
}

void TDBEditColor::focusOutEvent(QFocusEvent* e) {
    binding::DBEdit::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
