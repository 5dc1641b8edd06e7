#include "core/appearance/TDBLookupComboBoxColor.h"

#include <QFocusEvent>

TDBLookupComboBoxColor::TDBLookupComboBoxColor(QWidget* parent) : binding::DBLookupComboBox(parent) {}

void TDBLookupComboBoxColor::focusInEvent(QFocusEvent* e) {
    binding::DBLookupComboBox::focusInEvent(e);
    focus_.focusIn();
}

void TDBLookupComboBoxColor::focusOutEvent(QFocusEvent* e) {
    binding::DBLookupComboBox::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
