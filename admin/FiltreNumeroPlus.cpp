#include "admin/FiltreNumeroPlus.h"

namespace admin {
namespace {
constexpr char16_t kBackspace = 0x08;
constexpr char16_t kCtrlU = 0x15;
constexpr char16_t kCtrlX = 0x18;
} // namespace

QString filtreNumeroPlus(QChar key) {
    const char16_t u = key.unicode();
    if ((u >= '0' && u <= '9') || u == '-' || u == kBackspace || u == kCtrlU || u == kCtrlX) return {};
    return kMessageNumeroPlus;
}

} // namespace admin
