#include "core/types/Money.h"

#include "shared/Presenter.h"
#include "shared/Regional.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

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

double PourcentageTaxe(double taux, double montant) {
    if (!(taux > 0 && montant > 0)) return 0;
    const double base = arrondiDecimales(montant / 100.0, 4);
    const double brut = arrondiDecimales(base * taux, 4);
    const double result = arrondiDecimales(brut, regional::currencyDecimals());
    if (!std::isfinite(base) || !std::isfinite(brut) || !std::isfinite(result)) {
        MessageErreur(QStringLiteral("Une erreur de calcul est apparue, vérifiez le résultat"));
        return 0;
    }
    return result;
}
