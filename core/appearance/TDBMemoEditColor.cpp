#include "core/appearance/TDBMemoEditColor.h"

#include <QFocusEvent>

TDBMemoEditColor::TDBMemoEditColor(QWidget* parent) : binding::DBMemo(parent) {}

void TDBMemoEditColor::focusInEvent(QFocusEvent* e) {
    binding::DBMemo::focusInEvent(e);
    focus_.focusIn();
}

void TDBMemoEditColor::focusOutEvent(QFocusEvent* e) {
    binding::DBMemo::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
