/*
 * Checks the password helpers. Hashing gives a salted value with the argon2id prefix that never
 * contains the plain text, and verification accepts only the exact original. Plain stored values
 * are compared character for character. A hashed value that has been cut or altered matches
 * nothing, not even itself typed as a password.
 */
#include "shared/users/MotDePasse.h"

#include <gtest/gtest.h>

using namespace users;

TEST(MotDePasse, HashIsArgon2idSaltedAndVerifies) {
    const auto a = hacheMotDePasse(QStringLiteral("secret"));
    const auto b = hacheMotDePasse(QStringLiteral("secret"));
    // Hashing can fail. The assertion stops the test here, so the dereferences below never touch
    // an empty result.
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->startsWith(QStringLiteral("$argon2id$"))) << a->toStdString();
    EXPECT_TRUE(estHache(*a));
    EXPECT_NE(*a, *b) << "each hash has its own salt";
    EXPECT_FALSE(a->contains(QStringLiteral("secret")));
    EXPECT_TRUE(motDePasseCorrespond(QStringLiteral("secret"), *a));
    EXPECT_TRUE(motDePasseCorrespond(QStringLiteral("secret"), *b));
    // A change of case or a trailing blank is enough to fail: the comparison neither folds case
    // nor trims.
    EXPECT_FALSE(motDePasseCorrespond(QStringLiteral("Secret"), *a));
    EXPECT_FALSE(motDePasseCorrespond(QStringLiteral("secret "), *a));
}

TEST(MotDePasse, CharactersOutsideAsciiHashAndVerify) {
    // Mixes accented letters, the euro sign and an emoji that takes two UTF-16 units, so
    // verification has to take the whole text into account.
    const QString clair = QStringLiteral("été€ 🔑");
    const auto h = hacheMotDePasse(clair);
    ASSERT_TRUE(h);
    EXPECT_TRUE(motDePasseCorrespond(clair, *h));
    EXPECT_FALSE(motDePasseCorrespond(QStringLiteral("ete€ 🔑"), *h));
}

TEST(MotDePasse, PlainValuesCompareExactly) {
    struct Cas {
        const char* saisi;
        const char* stocke;
        bool attendu;
    };
    const Cas cas[] = {
        {"quenotte", "quenotte", true},
        {"Quenotte", "quenotte", false},
        {"quenott", "quenotte", false},
        {"quenottes", "quenotte", false},
        {"", "", false}, // an empty password never opens anything
        {"x", "", false},
        // Looks like a hash but is not one of ours: plain text, compared as such.
        {"$argon2i$abc", "$argon2i$abc", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(motDePasseCorrespond(QString::fromUtf8(c.saisi), QString::fromUtf8(c.stocke)), c.attendu)
            << c.saisi << " / " << c.stocke;
}

TEST(MotDePasse, DamagedHashNeverMatches) {
    const QString h = hacheMotDePasse(QStringLiteral("secret")).value();
    // Four damaged forms: the hash without its last five characters, only its first twelve, the
    // bare prefix, and the hash with its third-from-last character switched between 'A' and 'B' so
    // that it always differs.
    for (const QString& abime :
         {h.left(h.size() - 5), h.left(12), QStringLiteral("$argon2id$"),
          QString(h).replace(h.size() - 3, 1,
                             QLatin1Char('A') == h[h.size() - 3] ? QStringLiteral("B")
                                                                 : QStringLiteral("A"))}) {
        EXPECT_FALSE(motDePasseCorrespond(QStringLiteral("secret"), abime)) << abime.toStdString();
        // Nor does typing the damaged text itself: a hashed value is never compared as plain text.
        EXPECT_FALSE(motDePasseCorrespond(abime, abime)) << abime.toStdString();
    }
}
