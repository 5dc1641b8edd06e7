/*
 * Builds the version text from BRAMVALE_VERSION, which has to expand to a string literal for
 * QStringLiteral.
 */
#include "core/settings/VersionText.h"

namespace settings {

QString texteVersion() {
    return QStringLiteral("Version ") + QStringLiteral(BRAMVALE_VERSION);
}

} // namespace settings
