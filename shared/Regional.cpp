/*
 * Answers every regional question from one QLocale: the pinned one if set, otherwise the system's,
 * with French (France) standing in for the C locale. Each helper calls locale() again on every
 * use, so pinning takes effect at once. Dates are always shown with four-digit years. Reading a
 * date tries several formats in turn, ending with ISO. Numbers have their regional decimal
 * separator turned into '.' before they are read with the C locale.
 */
#include "shared/Regional.h"

#include <cmath>
#include <optional>

namespace regional {
namespace {

// Empty until pinLocale gets a non-empty name. While it is set, it overrides the system rule.
std::optional<QLocale> pinned;

} // namespace

QLocale locale() {
    if (pinned) return *pinned;
    QLocale sys = QLocale::system();
    if (sys.language() == QLocale::C) return QLocale(QLocale::French, QLocale::France);
    return sys;
}

void pinLocale(const QString& name) {
    if (name.isEmpty())
        pinned.reset();
    else
        pinned = QLocale(name);
}

QChar decimalSeparator() {
    const QString s = locale().decimalPoint();
    return s.isEmpty() ? QChar('.') : s.at(0);
}

QString shortDateFormat() {
    // Always four-digit years: a two-digit year in a stock history is a trap.
    QString f = locale().dateFormat(QLocale::ShortFormat);
    // A format such as "dd/MM/yy" becomes "dd/MM/yyyy". One that already holds "yyyy" is left
    // alone, since replacing "yy" inside it would give eight y's.
    if (!f.contains(QLatin1String("yyyy"))) f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

int currencyDecimals() {
    // QLocale does not expose the currency's minor units; the Euro and most others use 2.
    const QString sample = locale().toCurrencyString(1.0);
    const QString dec = locale().decimalPoint();
    // Counts the digits after the decimal point in the locale's rendering of 1.0: "1,00 €" gives
    // 2, and a rendering with no decimal point gives 0.
    const qsizetype at = sample.indexOf(dec);
    if (at < 0) return 0;
    int n = 0;
    for (qsizetype i = at + dec.size(); i < sample.size() && sample.at(i).isDigit(); ++i)
        ++n;
    return n;
}

QString formatDate(const QDate& d) {
    return d.isValid() ? locale().toString(d, shortDateFormat()) : QString();
}

QDate parseDate(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return {};
    const QLocale loc = locale();
    // The four-digit form is tried first, then the locale's own short form, so a two-digit year
    // typed by hand still parses.
    for (const QString& f : {shortDateFormat(), loc.dateFormat(QLocale::ShortFormat)}) {
        QDate d = loc.toDate(text, f);
        if (d.isValid()) return d;
    }
    // Same order of day, month and year with one-digit parts.
    QString loose = shortDateFormat();
    // Relaxes "dd/MM/yyyy" to "d/M/yyyy" so that a day or month typed as a single digit is
    // accepted.
    loose.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    QDate d = loc.toDate(text, loose);
    if (d.isValid()) return d;
    // Last resort, independent of the locale.
    return QDate::fromString(text, Qt::ISODate);
}

std::optional<double> parseNumber(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QChar sep = decimalSeparator();
    // Under a comma locale, both "3,5" and "3.5" become "3.5" before reading.
    if (sep != QChar('.')) text.replace(sep, QChar('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    // Infinities and NaN are refused along with texts that are not numbers.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace regional
