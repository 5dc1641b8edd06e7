/*
 * Turns numbers and money into the regional locale's text and reads typed numbers back. Each money
 * overload reduces its value to a sign and a whole count of ten-thousandths, and moneyText rounds
 * that, groups the digits and sets them in the locale's currency pattern. significant works from a
 * double's shortest decimal form, and plainTyped strips symbols, spaces and separators before
 * regional::parseNumber reads the text.
 */
#include "core/types/NumberFormat.h"

#include "shared/Regional.h"

#include <QLocale>

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace numberformat {

namespace {

constexpr std::uint64_t kMoneyScale = static_cast<std::uint64_t>(Money::kScale);
constexpr int kMoneyDecimals = 4;
// Beyond this a double is no amount a store keeper writes.
constexpr double kMoneyLimit = 1e15;

std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

QLocale groupingLocale() {
    QLocale l = regional::locale();
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l;
}

QLocale plainLocale() {
    QLocale l = regional::locale();
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

// An amount of ten-thousandths, whole: digits are never left to binary fractions.
QString moneyText(bool negative, std::uint64_t tenThousandths, int decimals) {
    const QLocale loc = groupingLocale();
    std::uint64_t whole = 0;
    QString fraction;
    // With fewer than four decimals the ten-thousandths are rounded halves away from zero: 12350
    // (1.2350) to two decimals gives div 100 and remainder 50, and 50 x 2 >= 100, so 124 units,
    // whole 1 and fraction "24".
    if (decimals < kMoneyDecimals) {
        const std::uint64_t div = pow10(kMoneyDecimals - decimals);
        std::uint64_t units = tenThousandths / div;
        if ((tenThousandths % div) * 2 >= div) ++units;
        const std::uint64_t unit = pow10(decimals);
        whole = units / unit;
        if (decimals > 0) fraction = QString::number(units % unit).rightJustified(decimals, QLatin1Char('0'));
        // A value that rounds to zero loses its sign, so -0.004 at two decimals is written without
        // a minus.
        negative = negative && units != 0;
    } else {
        // With four decimals or more come the four stored digits, then zeros up to the count asked
        // for.
        whole = tenThousandths / kMoneyScale;
        fraction =
            QString::number(tenThousandths % kMoneyScale).rightJustified(kMoneyDecimals, QLatin1Char('0')) +
            QString(decimals - kMoneyDecimals, QLatin1Char('0'));
        negative = negative && tenThousandths != 0;
    }
    QString number = loc.toString(static_cast<qulonglong>(whole));
    if (decimals > 0) number += loc.decimalPoint() + fraction;

    // The symbol's place and spacing are the locale's: its pattern for 1 holds our digits.
    const QString symbol = loc.currencySymbol();
    // The locale writes 1 in its currency pattern and our digits replace the text of 1, so the
    // symbol and spacing stay where the locale puts them while the amount never goes through a
    // double. When that text is not found, the amount is formatted as a double.
    const QString pattern = loc.toCurrencyString(1.0, symbol, decimals);
    const QString one = loc.toString(1.0, 'f', decimals);
    QString s;
    if (const qsizetype at = pattern.indexOf(one); at >= 0 && !pattern.isEmpty())
        s = pattern.left(at) + number + pattern.mid(at + one.size());
    else
        s = loc.toCurrencyString(static_cast<double>(whole) + fraction.toDouble() / pow10(decimals), symbol,
                                 decimals);
    if (s.isEmpty()) return QStringLiteral("Erreur");
    if (negative) s.prepend(loc.negativeSign());
    return s;
}

// Negating in unsigned arithmetic also covers INT64_MIN, whose negation does not fit a signed
// value.
std::uint64_t magnitude(std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

QString money(Money value) {
    return moneyText(value.raw() < 0, magnitude(value.raw()), regional::currencyDecimals());
}

QString money(Money value, int decimals) {
    return moneyText(value.raw() < 0, magnitude(value.raw()), std::clamp(decimals, 0, 8));
}

QString money(double value) {
    // Up to 1e15 the scaled value stays below 1e19, which fits the unsigned 64-bit magnitude taken
    // below.
    if (!std::isfinite(value) || std::fabs(value) > kMoneyLimit) return QStringLiteral("Erreur");
    // To the ten-thousandth, ties to even, as a double stored into money is.
    const int saved = std::fegetround();
    // The rounding mode is forced for nearbyint and then restored, so the caller's mode is left as
    // it was.
    std::fesetround(FE_TONEAREST);
    const double scaled = std::nearbyint(value * static_cast<double>(Money::kScale));
    std::fesetround(saved);
    return moneyText(scaled < 0, static_cast<std::uint64_t>(std::fabs(scaled)), regional::currencyDecimals());
}

QString fixed(double value, int decimals) {
    return groupingLocale().toString(value, 'f', decimals);
}

QString general(double value) {
    return regional::locale().toString(value, 'g', 15);
}

QString significant(double value, int digits) {
    if (!std::isfinite(value) || digits <= 0) return general(value);
    const QLocale loc = regional::locale();
    if (value == 0) return loc.toString(0);

    // The shortest decimal form that reads back as the same double: "1.2345e+03".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    std::string d;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.') d += text[i];
    int exponent = std::atoi(text.c_str() + e + 1);

    // Only the digit after the last one kept decides, halves away from zero. For 9.996 to 3
    // digits, d is "9996" with exponent 0: the 6 rounds up, the nines turn to zeros, a leading 1
    // is put back and the exponent becomes 1, which after trailing zeros are dropped gives "10".
    if (static_cast<int>(d.size()) > digits) {
        const bool up = d[static_cast<std::size_t>(digits)] >= '5';
        d.resize(static_cast<std::size_t>(digits));
        if (up) {
            int i = digits - 1;
            while (i >= 0 && d[static_cast<std::size_t>(i)] == '9')
                d[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++d[static_cast<std::size_t>(i)];
            } else {
                d.insert(d.begin(), '1');
                d.pop_back();
                ++exponent;
            }
        }
    }
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();

    const QString point = loc.decimalPoint();
    QString s;
    // Fixed notation is used while the exponent is from -5 to digits - 1. For 0.0123, d is "123"
    // with exponent -2, which gives "0", the point, one zero and then "123".
    if (exponent < digits && exponent >= -5) {
        if (exponent >= 0) {
            const auto intDigits = static_cast<std::size_t>(exponent + 1);
            if (d.size() <= intDigits) {
                s = QString::fromStdString(d + std::string(intDigits - d.size(), '0'));
            } else {
                s = QString::fromStdString(d.substr(0, intDigits)) + point +
                    QString::fromStdString(d.substr(intDigits));
            }
        } else {
            s = QLatin1Char('0') + point + QString(-exponent - 1, QLatin1Char('0')) +
                QString::fromStdString(d);
        }
    } else {
        // The scientific form is one digit, the rest after the point, the locale's exponent sign
        // and the exponent, with no plus sign and no padding.
        s = QString(QLatin1Char(d[0]));
        if (d.size() > 1) s += point + QString::fromStdString(d.substr(1));
        s += loc.exponential() + (exponent < 0 ? loc.negativeSign() : QString()) +
             QString::number(std::abs(exponent));
    }
    if (value < 0) s.prepend(loc.negativeSign());
    return s;
}

// Digits are counted over the raw ten-thousandths, decimals included: 1.2345 (raw 12345) to 3
// digits has n 5, div 100 and remainder 45, giving 12300, that is 1.23.
Money roundSignificant(Money value, int digits) {
    const std::uint64_t a = magnitude(value.raw());
    if (digits <= 0) return value;
    int n = 0;
    for (std::uint64_t x = a; x != 0; x /= 10)
        ++n;
    if (n <= digits) return value;
    const std::uint64_t div = pow10(n - digits);
    std::uint64_t q = a / div;
    if ((a % div) * 2 >= div) ++q;
    const std::uint64_t r = q * div;
    // Rounding up the largest amounts would leave money's range: they stay as they are.
    if (r > static_cast<std::uint64_t>(INT64_MAX)) return value;
    const auto signedR = static_cast<std::int64_t>(r);
    return Money::fromRaw(value.raw() < 0 ? -signedR : signedR);
}

int fixedDecimals(const QString& format) {
    // Only a lower-case "n" followed by one digit from 0 to 4 matches; "N2" or "n5" gives -1.
    if (format.size() == 2 && format.at(0) == QLatin1Char('n') && format.at(1) >= QLatin1Char('0') &&
        format.at(1) <= QLatin1Char('4'))
        return format.at(1).digitValue();
    return -1;
}

QString format(double value, const QString& fmt) {
    if (fmt == QLatin1String("monnaie")) return money(value);
    const int decimals = fixedDecimals(fmt);
    if (decimals >= 0) return fixed(value, decimals);
    return general(value);
}

QString editable(Money value) {
    // Trailing zeros of the four decimals are dropped, then a bare point: "100.0000" stops at
    // "100." and gives "100", and "-12.3400" gives "-12.34" before the point is localised.
    QString s = value.toPlainString();
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    const QString point = regional::locale().decimalPoint();
    s.replace(QLatin1Char('.'), point);
    return s;
}

QString editable(double value) {
    return plainLocale().toString(value, 'g', 15);
}

QString plainTyped(const QString& typed) {
    const QLocale loc = regional::locale();
    QString s = typed;
    for (const QString& symbol :
         {loc.currencySymbol(QLocale::CurrencySymbol), loc.currencySymbol(QLocale::CurrencyIsoCode)})
        if (!symbol.isEmpty()) s.remove(symbol, Qt::CaseInsensitive);
    // Spaces of every kind: the French thousands separator is a narrow no-break space.
    s.removeIf([](QChar c) { return c.isSpace(); });
    const QString group = loc.groupSeparator();
    const QString point = loc.decimalPoint();
    // A '.' alone is read as the decimal separator, whatever the locale groups with.
    if (!group.isEmpty() && group != point && (s.contains(point) || group != QLatin1String(".")))
        s.remove(group);
    // The cleaned text is kept only when it parses; otherwise the caller gets the text as typed.
    return regional::parseNumber(s) ? s : typed;
}

std::optional<double> parseTyped(const QString& typed) {
    return regional::parseNumber(plainTyped(typed));
}

} // namespace numberformat
