#pragma once

#include "core/types/Money.h"

#include <QString>

#include <optional>

// Numbers and money as the regional settings write them, for the screens and the reports alike,
// and the plain text an edit field offers and reads back.
namespace numberformat {

// Money in the currency format of the regional settings: symbol, thousands separator and the
// currency decimals, halves away from zero; a minus sign before the amount, never brackets.
// A double is first rounded to the ten-thousandth as money is. "Erreur" when the amount cannot
// be written (not a number, beyond a thousand million million).
QString money(Money value);
QString money(double value);
// The same with that many decimals (0 to 8) instead of the regional settings' own: labels print
// their prices with 2 or 3.
QString money(Money value, int decimals);

// Fixed notation with the thousands separator ("1 234,50" for two decimals).
QString fixed(double value, int decimals);
// The shortest form with at most 15 significant digits, as numbers are written by default.
QString general(double value);
// The general form with at most that many significant digits: fixed notation while the number
// has no more integer digits than that and is not below 0.00001, otherwise "1,23E3". The
// shortest decimal form of the double is rounded, halves away from zero.
QString significant(double value, int digits);
// Money rounded to that many significant digits, halves away from zero.
Money roundSignificant(Money value, int digits);

// A report's number format: "monnaie", "n0" to "n4" (fixed with that many decimals), anything
// else the general form.
QString format(double value, const QString& format);
// The decimals of "n0" to "n4"; -1 for any other format.
int fixedDecimals(const QString& format);

// The plain number an edit field offers: no currency symbol, no thousands separator, the
// regional decimal separator ("1234,5").
QString editable(Money value);
QString editable(double value);
// What the user typed, with the currency symbol, spaces and thousands separators taken out when
// what is left is a number; otherwise the text as typed, for the caller's own message.
QString plainTyped(const QString& typed);
// The number the user typed (see plainTyped); nullopt when it is none.
std::optional<double> parseTyped(const QString& typed);

} // namespace numberformat
