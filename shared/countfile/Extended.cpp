/*
 * Converts quantities between long double and the 10-byte extended layout, and between long double
 * and text. toBytes splits a value into sign, biased exponent and 64-bit significand with frexp
 * and ldexp, then stores them through put, and fromBytes puts them back together with ldexp. parse
 * turns user text into plain ASCII for std::from_chars. formatGeneral reshapes printf's scientific
 * output into fixed or E notation, and shortest relies on to_chars' round-trip output.
 */
#include "shared/countfile/Extended.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// The conversions need every 80-bit value to fit a long double exactly: a 64-bit significand and
// the 16383 exponent range. Without them the build stops here.
static_assert(std::numeric_limits<long double>::digits >= 64 &&
                  std::numeric_limits<long double>::max_exponent >= 16384,
              "extended quantities need a long double of at least 80 bits");

namespace extended {
namespace {

constexpr int kBias = 16383;
constexpr int kSignificandBits = 64;

// Bytes 0 to 7 hold the significand, least significant first, and bytes 8 and 9 hold the
// sign-and-exponent word, also low byte first.
void put(Bytes& b, std::uint64_t significand, std::uint16_t signExponent) {
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    b[8] = static_cast<std::uint8_t>(signExponent);
    b[9] = static_cast<std::uint8_t>(signExponent >> 8);
}

} // namespace

Bytes toBytes(long double value) {
    Bytes b{};
    const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    if (std::isnan(value)) {
        // A quiet NaN has an all-ones exponent with the integer bit and the top fraction bit set;
        // the value's sign is kept.
        put(b, 0xC000000000000000ULL, sign | 0x7FFF);
        return b;
    }
    if (std::isinf(value)) {
        // Infinity has an all-ones exponent and only the integer bit set.
        put(b, 0x8000000000000000ULL, sign | 0x7FFF);
        return b;
    }
    if (value == 0) {
        put(b, 0, sign);
        return b;
    }
    const long double magnitude = std::fabs(value);
    int e = 0;
    const long double m = std::frexp(magnitude, &e); // magnitude = m * 2^e, m in [0.5, 1)
    // frexp gives m in [0.5, 1), so the value is 2m·2^(e-1) with 2m in [1, 2), hence e-1. For 1.0:
    // m=0.5, e=1, biased=16383, significand ldexp(0.5, 64)=2^63, which is only the integer bit.
    int biased = e - 1 + kBias;
    // A magnitude beyond the largest finite exponent is stored as infinity with the value's sign.
    if (biased >= 0x7FFF) {
        put(b, 0x8000000000000000ULL, sign | 0x7FFF);
        return b;
    }
    std::uint64_t significand = 0;
    if (biased <= 0) {
        // Denormal: the significand counts units of 2^(1 - bias - 63).
        significand = static_cast<std::uint64_t>(std::ldexp(magnitude, kBias - 1 + kSignificandBits - 1));
        biased = 0;
    } else {
        // m·2^64 lies in [2^63, 2^64), so bit 63 (the explicit integer bit) is always set. The
        // cast drops any bits of a wider long double below that.
        significand = static_cast<std::uint64_t>(std::ldexp(m, kSignificandBits));
    }
    put(b, significand, static_cast<std::uint16_t>(sign | biased));
    return b;
}

// p must point at ten bytes in the order put writes them.
long double fromBytes(const std::uint8_t* p) {
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | p[i];
    const std::uint16_t signExponent = static_cast<std::uint16_t>(p[8] | (p[9] << 8));
    const int exponent = signExponent & 0x7FFF;
    const bool negative = (signExponent & 0x8000) != 0;
    long double v = 0;
    if (exponent == 0x7FFF) {
        // Shifting out the integer bit leaves only the fraction: zero means infinity, anything
        // else NaN.
        v = (significand << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                    : std::numeric_limits<long double>::quiet_NaN();
    } else if (exponent == 0) {
        // Exponent 0 is scaled as if it were 1, with no integer bit, matching how toBytes stores
        // denormals.
        v = std::ldexp(static_cast<long double>(significand), 1 - kBias - (kSignificandBits - 1));
    } else {
        // The significand is read as an integer, so the scale is exponent-bias-63. For example,
        // 2^63 with exponent 16383 gives 2^63·2^-63 = 1.
        v = std::ldexp(static_cast<long double>(significand), exponent - kBias - (kSignificandBits - 1));
    }
    return negative ? -v : v;
}

long double fromBytes(const Bytes& bytes) {
    return fromBytes(bytes.data());
}

std::optional<long double> parse(const QString& input, QChar decimalSeparator) {
    QString text = input.trimmed();
    // std::from_chars does not accept a leading '+', so it is dropped here; a '+' after the
    // exponent letter stays.
    if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    if (text.isEmpty()) return std::nullopt;
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    bool separatorSeen = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // With ',' as the separator, "1,5" and "1.5" both become "1.5". A second separator of
        // either kind, as in "1.000,5", rejects the text.
        if (c == decimalSeparator || u == '.') {
            if (separatorSeen) return std::nullopt;
            separatorSeen = true;
            s.push_back('.');
        } else if ((u >= '0' && u <= '9') || u == '-' || u == '+' || u == 'e' || u == 'E') {
            s.push_back(static_cast<char>(u));
        } else {
            return std::nullopt;
        }
    }
    long double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole string must be used: "12-3" reads only "12" and fails. Out-of-range input fails
    // through ec.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString formatGeneral(long double value, QChar decimalSeparator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    char buf[64];
    // Yields text such as "-1.23450000000000e-07": one digit, the point, then 14 digits.
    std::snprintf(buf, sizeof buf, "%.14Le", value); // d.dddddddddddddde+XX, 15 significant digits
    const std::string text(buf);
    const bool negative = text[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = start; i < ePos; ++i)
        if (text[i] != '.') digits.push_back(text[i]);
    // Trailing zeros go, so 1.5 leaves digits "15".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int sciExponent = std::atoi(text.c_str() + ePos + 1);
    const int exponent = sciExponent + 1; // value = 0.d1d2... * 10^exponent
    QString out;
    if (negative) out += QLatin1Char('-');
    const QString d = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    // 1.5e-7 has sciExponent -7 and exponent -6, which is below -3, so it prints "1,5E-7".
    if (exponent > 15 || exponent < -3) {
        out += d.at(0);
        if (d.size() > 1) out += decimalSeparator + d.mid(1);
        out += QLatin1Char('E') + QString::number(sciExponent);
    } else if (exponent <= 0) {
        // 0.0015 has exponent -2, so it prints "0," + "00" + "15" = "0,0015".
        out += QLatin1Char('0') + QString(decimalSeparator) + QString(-exponent, QLatin1Char('0')) + d;
    } else if (exponent >= d.size()) {
        // 1500 has digits "15" and exponent 4, so two zeros are padded: "1500".
        out += d + QString(exponent - d.size(), QLatin1Char('0'));
    } else {
        // 12.5 has digits "125" and exponent 2, so it prints "12,5".
        out += d.left(exponent) + decimalSeparator + d.mid(exponent);
    }
    return out;
}

std::string shortest(long double value) {
    char buf[128];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // When the text does not fit the buffer, the result is empty.
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

} // namespace extended
