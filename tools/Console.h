#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// What the command-line tools print: one line in the terminal's encoding.
inline void ecrit(FILE* f, const QString& text) {
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), f);
    std::fputc('\n', f);
}
