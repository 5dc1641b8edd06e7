#include "core/appearance/TComboBoxColor.h"

#include <QFocusEvent>

TComboBoxColor::TComboBoxColor(QWidget* parent) : QComboBox(parent) {}

void TComboBoxColor::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    focus_.focusIn();
}

void TComboBoxColor::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // Opening its own drop-down list does not take the focus from the control.
    if (e->reason() != Qt::PopupFocusReason) focus_.focusOut();
}
