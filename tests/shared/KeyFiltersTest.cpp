/*
 * Each key filter takes one typed character and returns an empty string to accept it, or the
 * filter's message to refuse it.
 */
#include "core/types/KeyFilters.h"

#include <gtest/gtest.h>

using namespace keyfilters;

// chiffres accepts digits, the comma and the three editing keys, and refuses the dot, letters, the
// space and the minus sign.
TEST(KeyFilters, Numbers) {
    for (QChar c : QStringLiteral("0123456789,"))
        EXPECT_TRUE(chiffres(c).isEmpty()) << int(c.unicode());
    for (char16_t c : {kBackspace, kCtrlU, kCtrlX})
        EXPECT_TRUE(chiffres(QChar(c)).isEmpty());
    for (QChar c : QStringLiteral(".a -e"))
        EXPECT_EQ(chiffres(c), kMessageChiffres) << int(c.unicode());
}

// codes accepts ASCII letters, digits, the space and the dot, along with kBackspace. Unlike
// chiffres, it refuses kCtrlU.
TEST(KeyFilters, Codes) {
    for (QChar c : QStringLiteral("09AZaz ."))
        EXPECT_TRUE(codes(c).isEmpty());
    EXPECT_TRUE(codes(QChar(kBackspace)).isEmpty());
    for (QChar c : QStringLiteral("é-_/,"))
        EXPECT_EQ(codes(c), kMessageCodes);
    EXPECT_EQ(codes(QChar(kCtrlU)), kMessageCodes);
}

// code128b accepts ´ but refuses the space, é, DEL and €.
TEST(KeyFilters, Code128B) {
    for (QChar c : QStringLiteral("!+-~A´,"))
        EXPECT_TRUE(code128b(c).isEmpty()) << int(c.unicode()); // ',' is the French decimal separator
    for (QChar c : QStringLiteral(" é\u007F€"))
        EXPECT_EQ(code128b(c), kMessageCode128b) << int(c.unicode());
}
