#include "core/types/Money.h"

#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

std::optional<Money> Money::fromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double scaled = value * kScale;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!(scaled > -limit && scaled < limit)) return std::nullopt;
    // nearbyint follows the current rounding mode, which is to-nearest-even unless changed.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(scaled);
    std::fesetround(saved);
    if (!(r > -limit && r < limit)) return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(r));
}

Money Money::fromDoubleChecked(double value) {
    auto m = fromDouble(value);
    if (!m) throw std::range_error("montant hors limites");
    return *m;
}

QString Money::toPlainString() const {
    const std::int64_t a = raw_ < 0 ? -raw_ : raw_;
    const QString units = QString::number(static_cast<qulonglong>(a / kScale));
    const QString frac = QString::number(static_cast<qulonglong>(a % kScale)).rightJustified(4, QChar('0'));
    return (raw_ < 0 ? QStringLiteral("-") : QString()) + units + QChar('.') + frac;
}

Money Money::operator+(Money o) const {
    std::int64_t r;
    if (__builtin_add_overflow(raw_, o.raw_, &r))
        throw std::overflow_error("dépassement de capacité monétaire");
    return fromRaw(r);
}

Money Money::operator-(Money o) const {
    std::int64_t r;
    if (__builtin_sub_overflow(raw_, o.raw_, &r))
        throw std::overflow_error("dépassement de capacité monétaire");
    return fromRaw(r);
}

double arrondiDecimales(double value, int decimals) {
    const double p = std::pow(10.0, decimals);
    const double scaled = value * p;
    // From 2^48 on a few units in the last place reach a sixteenth: the nudge below would move
    // the value itself, and such a number holds no decimals worth rounding.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p48) return std::round(scaled) / p;
    // Compensate the binary representation (2.675 is 2.67499999...) before rounding halves away.
    const double nudged =
        scaled + std::copysign(std::fabs(scaled) * 4 * std::numeric_limits<double>::epsilon(), scaled);
    return std::round(nudged) / p;
}

namespace {

// The shortest decimal form of a positive double as mantissa x 10^exponent: the rate the user
// typed ("19.6" is 196 x 10^-1), not its binary neighbour.
std::optional<std::pair<std::uint64_t, int>> decimalExact(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ec != std::errc()) return std::nullopt;
    const std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return std::nullopt;
    std::uint64_t mantissa = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] == '.') {
            afterPoint = true;
            continue;
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (afterPoint) ++fractionDigits;
    }
    return std::pair{mantissa, std::atoi(text.c_str() + e + 1) - fractionDigits};
}

// n / d rounded to the nearest whole number, ties to the even one.
unsigned __int128 divideTiesToEven(unsigned __int128 n, unsigned __int128 d) {
    unsigned __int128 q = n / d;
    const unsigned __int128 twice = (n % d) * 2;
    if (twice > d || (twice == d && (q & 1) != 0)) ++q;
    return q;
}

// Ten-thousandths: a whole number of them, or nothing when the result leaves money's range.
std::optional<std::int64_t> pourcentageDixMilliemes(double taux, double montant) {
    const std::optional<Money> m = Money::fromDouble(montant);
    const auto rate = decimalExact(taux);
    if (!m || !rate) return std::nullopt;
    // t = amount / 100 to the ten-thousandth.
    const auto t = divideTiesToEven(static_cast<unsigned __int128>(m->raw()), 100);
    // r = rate x t to the ten-thousandth: mantissa x t x 10^exponent, whole in 128 bits (17
    // digits by 17 digits).
    unsigned __int128 r = static_cast<unsigned __int128>(rate->first) * t;
    int exponent = rate->second;
    constexpr auto limit = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    if (exponent >= 0) {
        for (; exponent > 0 && r != 0; --exponent) {
            if (r > limit) return std::nullopt;
            r *= 10;
        }
    } else if (exponent < -38) {
        r = 0; // below half a ten-thousandth whatever the amount
    } else {
        unsigned __int128 p = 1;
        for (int i = 0; i < -exponent; ++i)
            p *= 10;
        r = divideTiesToEven(r, p);
    }
    if (r > limit) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

} // namespace

double PourcentageTaxe(double taux, double montant) {
    return PourcentageTaxe(taux, montant, regional::currencyDecimals());
}

double PourcentageTaxe(double taux, double montant, int decimales) {
    if (!(taux > 0 && montant > 0)) return 0;
    decimales = std::max(decimales, 0);
    const std::optional<std::int64_t> r = pourcentageDixMilliemes(taux, montant);
    if (!r) {
        MessageErreur(QStringLiteral("Une erreur de calcul est apparue, vérifiez le résultat"));
        return 0;
    }
    if (decimales >= 4) return static_cast<double>(*r) / Money::kScale;
    // To the currency decimals, halves away from zero, as writing it in fixed notation does.
    std::int64_t div = 1;
    for (int i = decimales; i < 4; ++i)
        div *= 10;
    std::int64_t q = *r / div;
    if ((*r % div) * 2 >= div) ++q;
    return static_cast<double>(q) / std::pow(10.0, decimales);
}
