#include "core/types/Money.h"
#include "tests/support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Money, RoundsToNearestTenThousandthTiesToEven) {
    const struct {
        double in;
        std::int64_t raw;
    } cases[] = {
        // Halves (exact after scaling) go to the even neighbour.
        {0.00005, 0},       {0.00025, 2},    {0.00035, 4},      {-0.00035, -4},
        {0.12345, 1234},    {0.12355, 1236}, {2.50015, 25002},  {1.0, 10000},
        {12.34567, 123457}, {-2.5, -25000},  {0.1 + 0.2, 3000}, {-900000000000000.0, -9000000000000000000LL},
    };
    for (const auto& c : cases) {
        auto m = Money::fromDouble(c.in);
        ASSERT_TRUE(m) << c.in;
        EXPECT_EQ(m->raw(), c.raw) << c.in;
    }
}

TEST(Money, RefusesWhatDoesNotFit) {
    for (double v : {1e308, -1e308, 1e15, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(Money::fromDouble(v)) << v;
    EXPECT_THROW(Money::fromDoubleChecked(1e300), std::range_error);
    EXPECT_THROW(Money::fromRaw(std::numeric_limits<std::int64_t>::max()) + Money::fromRaw(1),
                 std::overflow_error);
}

TEST(Money, PlainText) {
    EXPECT_EQ(Money::fromRaw(-123400).toPlainString(), QStringLiteral("-12.3400"));
    EXPECT_EQ(Money::fromRaw(5).toPlainString(), QStringLiteral("0.0005"));
}

TEST(PourcentageTaxe, Cases) {
    ScriptedPresenter p;
    const struct {
        double taux, montant, attendu;
    } cases[] = {
        {19.6, 100, 19.6}, {20, 0, 0},          {0, 100, 0},        {-5, 100, 0},
        {20, -10, 0},      {5.5, 12.345, 0.68}, {19.6, 1.25, 0.25}, // 0.0125*19.6=0.245 -> 0.25
        {33.33, 3, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PourcentageTaxe(c.taux, c.montant), c.attendu) << c.taux << " " << c.montant;
    EXPECT_DOUBLE_EQ(arrondiDecimales(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(arrondiDecimales(-2.5, 0), -3);
    // Large amounts keep their value: the compensation never adds to the digits themselves.
    EXPECT_EQ(arrondiDecimales(1e15, 4), 1e15);
    EXPECT_EQ(arrondiDecimales(-123456789012.5, 2), -123456789012.5);
    EXPECT_EQ(arrondiDecimales(281474976710656.0, 0), 281474976710656.0);
    EXPECT_TRUE(p.shown.empty());
}

// Both four-decimal steps tie to even in exact decimal; the last step to the currency decimals
// halves away from zero.
TEST(PourcentageTaxe, FourDecimalStepsTieToEvenTheLastStepHalvesAway) {
    ScriptedPresenter p;
    const struct {
        const char* cas;
        double taux, montant;
        int decimales;
        double attendu;
    } cases[] = {
        {"exemple: t = 0.1000, r = 1.96", 19.6, 10.00, 2, 1.96},
        {"exemple: r = 0.00055 -> 0.0006", 5.5, 0.01, 4, 0.0006},
        {"exemple: 0.0006 -> 0.00", 5.5, 0.01, 2, 0.00},
        {"0.0006 -> 0.001", 5.5, 0.01, 3, 0.001},
        // Ties where the even neighbour is below: half away from zero would go up.
        {"r = 0.00045 -> 0.0004", 4.5, 0.01, 4, 0.0004},
        {"r = 0.00045 -> 0.0004 -> 0.000", 4.5, 0.01, 3, 0.0},
        {"t = 0.00005 -> 0.0000", 100, 0.005, 2, 0.0},
        {"t = 0.00025 -> 0.0002, r = 0.01", 50, 0.025, 2, 0.01},
        // The binary product of these is not the exact tie and would round the other way.
        {"r = 0.00015 -> 0.0002", 0.01, 1.50, 4, 0.0002},
        {"r = 0.00105 -> 0.0010", 0.07, 1.50, 4, 0.001},
        // The last step: halves away from zero.
        {"r = 0.2450 -> 0.25", 19.6, 1.25, 2, 0.25},
        {"r = 0.2450 -> 0.245", 19.6, 1.25, 3, 0.245},
        {"r = 0.9999 -> 1", 33.33, 3, 2, 1.0},
        {"no decimals: 2.5 -> 3", 25, 10, 0, 3.0},
        {"amount rounded as money first", 20, 10.00004, 4, 2.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PourcentageTaxe(c.taux, c.montant, c.decimales), c.attendu) << c.cas;
    EXPECT_TRUE(p.shown.empty());
}

TEST(PourcentageTaxe, CalculationErrorGivesZeroAndMessage) {
    ScriptedPresenter p;
    EXPECT_EQ(PourcentageTaxe(1e308, 1e308), 0);
    // A rate whose product leaves money's range.
    EXPECT_EQ(PourcentageTaxe(1e300, 100), 0);
    const QString message = QStringLiteral("Une erreur de calcul est apparue, vérifiez le résultat");
    EXPECT_EQ(p.texts("erreur"), (QStringList{message, message}));
}
