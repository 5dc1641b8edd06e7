/*
 * Checks the cp1252 codec: every byte decodes and encodes back unchanged, some characters map to
 * known bytes in both directions, and a character with no byte is encoded as one '?'. isEncodable
 * tells ahead of time whether a string would lose characters.
 */
#include "shared/Cp1252.h"

#include <gtest/gtest.h>

// The round trip covers all 256 byte values, so decode must give each byte, even one cp1252 leaves
// unassigned, a character that encode turns back into that byte.
TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
}

TEST(Cp1252, KnownCharacters) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("é"), QByteArray("\xE9")},
        {QStringLiteral("€"), QByteArray("\x80")},
        {QStringLiteral("Œuvre"), QByteArray("\x8C"
                                             "uvre")},
        {QStringLiteral("’"), QByteArray("\x92")},
        {QStringLiteral("´"), QByteArray("\xB4")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252::encode(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(cp1252::decode(c.bytes), c.text);
    }
}

TEST(Cp1252, CharactersOutsideBecomeQuestionMarks) {
    EXPECT_EQ(cp1252::encode(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    // A character outside the basic plane is one '?', not two.
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_FALSE(cp1252::isEncodable(QStringLiteral("\u4E2D")));
    EXPECT_TRUE(cp1252::isEncodable(QStringLiteral("Désignation €")));
}
