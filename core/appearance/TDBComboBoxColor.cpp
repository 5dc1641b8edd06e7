#include "core/appearance/TDBComboBoxColor.h"

#include <QFocusEvent>

TDBComboBoxColor::TDBComboBoxColor(QWidget* parent) : binding::DBComboBox(parent) {}

void TDBComboBoxColor::focusInEvent(QFocusEvent* e) {
    binding::DBComboBox::focusInEvent(e);
    focus_.focusIn();
}

void TDBComboBoxColor::focusOutEvent(QFocusEvent* e) {
    binding::DBComboBox::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
