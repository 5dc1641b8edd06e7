#pragma once

#include <QString>
#include <QStringList>

// Splitting and joining the lines of the text files the programs exchange. They are written
// with CR LF, but files edited on Linux have LF only and old ones may have a lone CR.
namespace textlines {

// A last line without an end still counts; an empty text has no line.
inline QStringList split(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r') continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

// Every line followed by CR LF.
inline QString join(const QStringList& lines) {
    QString out;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 2;
    out.reserve(size);
    for (const QString& l : lines) {
        out += l;
        out += QLatin1String("\r\n");
    }
    return out;
}

} // namespace textlines
