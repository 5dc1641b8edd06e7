#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// The regional settings the programs format and read numbers, money and dates with: the
// system's, or French (France) when the system has none (the "C" locale).
namespace regional {

QLocale locale();
// Tests pin the locale; an empty name goes back to the system rule.
void pinLocale(const QString& name);

QChar decimalSeparator();
QString shortDateFormat();
int currencyDecimals();

QString formatDate(const QDate& d);
// Reads a date typed in the short format (also 2-digit years, and ISO "YYYY-MM-DD").
QDate parseDate(const QString& text);
// Reads a number with either the regional decimal separator or '.'; nullopt when not a number.
std::optional<double> parseNumber(const QString& text);

} // namespace regional
