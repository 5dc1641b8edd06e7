#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// A money amount: a signed 64-bit count of ten-thousandths. Floating-point results stored into
// money are rounded to the nearest ten-thousandth, ties to even.
class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) {
        Money m;
        m.raw_ = tenThousandths;
        return m;
    }
    // nullopt when the value is not finite or does not fit.
    static std::optional<Money> fromDouble(double value);
    // Like fromDouble, but out-of-range values raise std::range_error.
    static Money fromDoubleChecked(double value);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    // Plain decimal text with four decimals and '.', e.g. "-12.3400".
    QString toPlainString() const;

    friend constexpr auto operator<=>(Money, Money) = default;
    Money operator-() const { return fromRaw(-raw_); }
    // Sums and differences raise std::overflow_error rather than wrap.
    Money operator+(Money o) const;
    Money operator-(Money o) const;

private:
    std::int64_t raw_ = 0;
};

Q_DECLARE_METATYPE(Money)

// Rounds to n decimals, halves away from zero.
double arrondiDecimales(double value, int decimals);

// VAT and similar percentages: 0 unless both are above 0; otherwise the amount (as money)
// divided by 100 and rounded to four decimals, times the rate, rounded to four decimals (both
// ties to even, in exact decimal), then to the currency decimals of the regional settings,
// halves away from zero. A calculation error shows an error box and gives 0.
double PourcentageTaxe(double taux, double montant);
// The same with the currency decimals given.
double PourcentageTaxe(double taux, double montant, int decimales);
