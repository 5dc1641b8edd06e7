#pragma once

#include <QString>

#include <ostream>

// Texts shown as texts, in quotes, in GoogleTest's failure messages rather than as bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
