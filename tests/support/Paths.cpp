/*
 * Returns the built programs' folder, fixed at build time through BRAMVALE_BIN_DIR.
 */
#include "tests/support/Paths.h"

QString binDir() {
    return QStringLiteral(BRAMVALE_BIN_DIR);
}
