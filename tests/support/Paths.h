#pragma once

#include <QString>

// The folder of the built programs, for tests that start them as another program would.
inline QString binDir() {
    return QStringLiteral(BRAMVALE_BIN_DIR);
}
inline QString binPath(const char* program) {
    return binDir() + QLatin1Char('/') + QLatin1String(program);
}
