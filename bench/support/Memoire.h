#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

#include <cstring>

namespace bench {

// Kilobytes of a line of /proc/self/status ("VmHWM:" the peak, "VmRSS:" the present size).
inline long statusKo(const char* cle) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(cle))
            return l.mid(static_cast<qsizetype>(std::strlen(cle))).trimmed().split(' ').first().toLong();
    return 0;
}

inline double statusMio(const char* cle) {
    return static_cast<double>(statusKo(cle)) / 1024.0;
}

// Sets the peak (VmHWM) back to the present size, so the next peak is the measured work's own.
inline void remetPic() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace bench
