#pragma once

#include <QChar>

#include <optional>

class QEvent;

// The character a key press would type into an edit field, for the fields that accept only some
// characters. Nothing for other events and for the keys that type nothing or move between
// fields (Return, Tab, Escape, Delete, arrows, Home, End...): those always go through.
std::optional<QChar> toucheSaisie(const QEvent* event);
