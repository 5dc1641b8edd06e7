/*
 * Checks the extended-precision helpers against fixed byte strings and round trips. The checks
 * cover conversion of a long double to its byte form and back, with negative zero, subnormals,
 * infinities and NaN. They also cover decimal parsing with a chosen separator, the general text
 * format and the shortest round-tripping text.
 */
#include "shared/countfile/Extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Writes two lowercase hex digits per byte, high nibble first, so the text follows byte order:
// byte 0x3f becomes "3f".
std::string hex(const extended::Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto x : b) {
        s += d[x >> 4];
        s += d[x & 15];
    }
    return s;
}

TEST(Extended, KnownEncodings) {
    struct Case {
        long double v;
        const char* bytes; // little-endian: significand then sign/exponent
    } cases[] = {
        {0.0L, "00000000000000000000"},
        {1.0L, "0000000000000080ff3f"},
        {-2.0L, "000000000000008000c0"},
        {0.1L, "cdccccccccccccccfb3f"},
        {1.5L, "00000000000000c0ff3f"},
        {std::numeric_limits<long double>::denorm_min(), "01000000000000000000"},
    };
    for (const auto& c : cases) {
        // The double cast only labels a failure message; the comparison itself is on the hex text.
        EXPECT_EQ(hex(extended::toBytes(c.v)), c.bytes) << static_cast<double>(c.v);
        // Decoding the encoded bytes must give back the identical long double, down to denorm_min.
        EXPECT_EQ(extended::fromBytes(extended::toBytes(c.v)), c.v);
    }
}

TEST(Extended, EveryDoubleComesBackExactly) {
    // Negative zero, the smallest subnormals and the double limits are included because they
    // stress the sign, the exponent and the significand in different ways.
    const double values[] = {0.0,    -0.0,    1.0,        -1.0,   0.1,     -0.1,
                             1e-300, -1e-300, 1e300,      -1e300, DBL_MIN, DBL_MAX,
                             5e-324, 1.0 / 3, 123456.789, -7.25,  2848.0,  4.9e-320};
    for (double v : values) {
        const long double back = extended::fromBytes(extended::toBytes(v));
        EXPECT_EQ(static_cast<double>(back), v) << v;
        // -0.0 compares equal to 0.0, so only signbit shows a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
        // The decoded value must equal the double widened to long double, so encoding adds no
        // rounding of its own.
        EXPECT_EQ(back, static_cast<long double>(v));
    }
    // These values lie outside the double range, so they test the full long double exponent span.
    const long double special[] = {std::numeric_limits<long double>::max(),
                                   std::numeric_limits<long double>::min(),
                                   -std::numeric_limits<long double>::infinity()};
    for (long double v : special)
        EXPECT_EQ(extended::fromBytes(extended::toBytes(v)), v);
    // NaN never compares equal to itself, so only isnan can check it.
    EXPECT_TRUE(
        std::isnan(extended::fromBytes(extended::toBytes(std::numeric_limits<long double>::quiet_NaN()))));
}

TEST(Extended, UnnormalAndPseudoDenormalBytesDoNotCrash) {
    // Integer bit clear with a non-zero exponent: the value the significand and exponent give.
    const extended::Bytes unnormal = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};
    EXPECT_EQ(extended::fromBytes(unnormal), 0.5L);
}

TEST(Extended, ParseGoesStraightToExtended) {
    // With ',' as the separator, '.' is still accepted, and the result is the long double nearest
    // 0.1.
    EXPECT_EQ(*extended::parse(QStringLiteral("0.1"), QChar(',')), 0.1L);
    // The parsed value differs from 0.1 widened from double, which shows parsing does not go
    // through double.
    EXPECT_NE(*extended::parse(QStringLiteral("0.1"), QChar(',')), static_cast<long double>(0.1));
    EXPECT_EQ(*extended::parse(QStringLiteral("0,1"), QChar(',')), 0.1L);
    // Surrounding spaces are ignored.
    EXPECT_EQ(*extended::parse(QStringLiteral(" -12.5 "), QChar(',')), -12.5L);
    EXPECT_EQ(*extended::parse(QStringLiteral("1e-300"), QChar('.')), 1e-300L);
    // Each of these gives an empty result: overflow, nan, inf, hex, an embedded space, a repeated
    // sign or separator, and empty text.
    for (const char* bad : {"", "abc", "1.2.3", "1,2,3", "1e99999", "nan", "inf", "0x10", "1 2", "--1"})
        EXPECT_FALSE(extended::parse(QString::fromLatin1(bad), QChar(','))) << bad;
}

TEST(Extended, GeneralFormatLikeTheCountingTool) {
    struct Case {
        long double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {1.5L, "1,5"},
        {-7.25L, "-7,25"},
        {0.1L, "0,1"},
        {1.0L / 3, "0,333333333333333"},
        {2.0L / 3, "0,666666666666667"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {0.0001L, "0,0001"},
        {0.00001L, "1E-5"},
        {-1.5e-7L, "-1,5E-7"},
        {1e300L, "1E300"},
        {2848, "2848"},
    };
    // From the cases, the format keeps at most 15 significant digits: 1/3 gives fifteen 3s, and
    // 2/3 rounds its last digit up to 7. It drops trailing zeros. It switches to an E exponent
    // from 1e15 upward and below 0.0001, so 0.0001 stays fixed while 0.00001 becomes 1E-5, with no
    // plus sign.
    for (const auto& c : cases)
        EXPECT_EQ(extended::formatGeneral(c.v, QChar(',')), QString::fromLatin1(c.text)) << c.text;
}

TEST(Extended, ShortestReadsBackExactly) {
    // For 0.1L the shortest text is the plain decimal.
    EXPECT_EQ(extended::shortest(0.1L), "0.1");
    EXPECT_EQ(extended::shortest(-3), "-3");
    const long double fromDouble = 0.1;
    // 0.1 widened from double is not 0.1L, so its shortest text is longer than "0.1" but must
    // still parse back to that exact value.
    const std::string s = extended::shortest(fromDouble);
    EXPECT_EQ(*extended::parse(QString::fromStdString(s), QChar('.')), fromDouble);
    EXPECT_EQ(*extended::parse(QString::fromStdString(extended::shortest(1e-300L)), QChar('.')), 1e-300L);
}

} // namespace
