#include "shared/Cp1252.h"

#include <array>

namespace cp1252 {
namespace {

// 0x80..0x9F; the other bytes map to the same code point. Unassigned bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) are kept as the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QChar charOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

int byteOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

QString decode(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = charOf(static_cast<unsigned char>(data[i]));
    return out;
}

QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isLowSurrogate()) continue; // the high surrogate already gave its '?'
        const int b = byteOf(c);
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool isEncodable(const QString& text) {
    for (QChar c : text)
        if (byteOf(c) < 0) return false;
    return true;
}

} // namespace cp1252
