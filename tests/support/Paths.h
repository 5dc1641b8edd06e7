#pragma once

#include <QString>

// The folder of the built programs, for tests that start them as another program would. Kept out
// of the header: its absolute path would make every test's compile unique to its checkout, which
// defeats the compiler cache for fresh clones.
QString binDir();
inline QString binPath(const char* program) {
    return binDir() + QLatin1Char('/') + QLatin1String(program);
}
