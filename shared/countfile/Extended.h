#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The 80-bit extended-precision quantities of count files: 64-bit significand with its explicit
// integer bit, then a 15-bit exponent biased by 16383 with the sign in the top bit, little-endian.
// Held in memory as long double, converted field by field and exactly.
namespace extended {

using Bytes = std::array<std::uint8_t, 10>;

Bytes toBytes(long double value);
long double fromBytes(const Bytes& bytes);
long double fromBytes(const std::uint8_t* tenBytes);

// Reads a number typed by a user straight into extended precision (never through a double): an
// optional sign, digits, the given decimal separator or '.', an optional exponent; blanks around
// are ignored. nullopt when the text is not a finite number.
std::optional<long double> parse(const QString& text, QChar decimalSeparator);

// The general number format: at most 15 significant digits, fixed notation unless the decimal
// exponent is above 15 or below -4, then "1,5E-7" style; the given decimal separator.
QString formatGeneral(long double value, QChar decimalSeparator);

// The shortest decimal text ('.' as decimal point) that reads back to exactly the same value.
std::string shortest(long double value);

} // namespace extended
