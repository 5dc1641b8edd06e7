/*
 * Checks typed keys for edit fields by their character code against fixed ranges; each check
 * returns an empty text to accept the key, otherwise its message.
 */
#include "core/types/KeyFilters.h"

#include "shared/Cp1252.h"
#include "shared/Regional.h"

namespace keyfilters {

QString chiffres(QChar key) {
    const char16_t u = key.unicode();
    if ((u >= '0' && u <= '9') || key == regional::decimalSeparator() || u == kBackspace || u == kCtrlU ||
        u == kCtrlX)
        return {};
    return kMessageChiffres;
}

QString codes(QChar key) {
    const char16_t u = key.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ' || u == '.' ||
        u == kBackspace)
        return {};
    return kMessageCodes;
}

QString code128b(QChar key) {
    const char16_t u = key.unicode();
    // The decimal separator passes before the byte check, so a comma separator gets through
    // although byte 44 is outside the ranges below.
    if (u == kBackspace || u == kCtrlU || u == kCtrlX || key == regional::decimalSeparator()) return {};
    const int b = cp1252::byteOf(key);
    if ((b >= 33 && b <= 43) || (b >= 45 && b <= 126) || b == 180) return {};
    return kMessageCode128b;
}

} // namespace keyfilters
