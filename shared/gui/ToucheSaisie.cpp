/*
 * Turns a key press into the character it would type, for filters that refuse some characters.
 */
#include "shared/gui/ToucheSaisie.h"

#include <QKeyEvent>

std::optional<QChar> toucheSaisie(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return std::nullopt;
    const auto* k = static_cast<const QKeyEvent*>(event);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString t = k->text();
    if (t.isEmpty()) return std::nullopt;
    // Only the first character counts; arrows or Home type no text and end above.
    return t.at(0);
}
