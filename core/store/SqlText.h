#pragma once

#include <QString>

// Reading SQL text the store wrote, to rewrite its names: internal to the store.
namespace store::sqltext {

// Where the literal or quoted name opening at i ends (its closing quote; doubled quotes belong to
// it), or the end of the text when it is never closed.
inline qsizetype quotedEnd(const QString& sql, qsizetype i) {
    const QChar q = sql[i];
    qsizetype j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == q) {
            if (j + 1 < sql.size() && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            break;
        }
        ++j;
    }
    return j;
}

inline bool isQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

inline bool identifierChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace store::sqltext
