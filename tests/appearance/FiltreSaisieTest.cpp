/*
 * Checks the key filters installed on a QLineEdit. The digits, codes and code-128 filters drop
 * each refused character and show that filter's message through the presenter, while accepted keys
 * reach the editor. Backspace and the editing keys always pass. A second filter replaces the
 * first, so only one message appears per refused key, and retire removes the filter.
 */
#include "core/appearance/FiltreSaisie.h"
#include "core/types/KeyFilters.h"
#include "tests/support/ScriptedPresenter.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(FiltreSaisie, RefusedKeysAreDroppedWithTheirMessageOthersReachTheEdit) {
    struct Cas {
        const char* quoi;
        std::function<void(QWidget*)> installe;
        QString tape;
        QString texte;
        QString message; // empty: none
    };
    const std::vector<Cas> cas = {
        {"digits take a number", apparence::filtreChiffres, QStringLiteral("12,5"), QStringLiteral("12,5"), {}},
        {"digits refuse a letter", apparence::filtreChiffres, QStringLiteral("1a2"), QStringLiteral("12"),
         keyfilters::kMessageChiffres},
        {"codes take letters and a dot", apparence::filtreCodes, QStringLiteral("Ab 1.2"), QStringLiteral("Ab 1.2"), {}},
        {"codes refuse a dash", apparence::filtreCodes, QStringLiteral("A-B"), QStringLiteral("AB"),
         keyfilters::kMessageCodes},
        {"code 128 refuses a space", apparence::filtreCode128b, QStringLiteral("A B"), QStringLiteral("AB"),
         keyfilters::kMessageCode128b},
        {"code 128 takes a dash", apparence::filtreCode128b, QStringLiteral("A-B"), QStringLiteral("A-B"), {}},
    };
    for (const Cas& c : cas) {
        // A fresh presenter for each case, so its texts hold only that case's messages.
        ScriptedPresenter p;
        QLineEdit edit;
        c.installe(&edit);
        QTest::keyClicks(&edit, c.tape);
        EXPECT_EQ(edit.text(), c.texte) << c.quoi;
        EXPECT_EQ(p.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.quoi;
    }
}

TEST(FiltreSaisie, BackspaceAndEditingKeysAlwaysPassAndTheCheckCanBeReplaced) {
    ScriptedPresenter p;
    QLineEdit edit;
    apparence::filtreChiffres(&edit);
    QTest::keyClicks(&edit, QStringLiteral("123"));
    // Backspace removes the "3", Left puts the cursor between "1" and "2", and Return leaves the
    // text alone. That is why the "x" typed later gives "1x2".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    // A second check replaces the first: letters now pass, and only one message per refusal.
    apparence::filtreCodes(&edit);
    QTest::keyClicks(&edit, QStringLiteral("x-"));
    EXPECT_EQ(edit.text(), QStringLiteral("1x2"));
    EXPECT_EQ(p.texts(), QStringList{keyfilters::kMessageCodes});
    apparence::FiltreSaisie::retire(&edit);
    QTest::keyClicks(&edit, QStringLiteral("-"));
    // Once the filter is removed, typing the dash adds no message.
    EXPECT_EQ(p.texts().size(), 1);
}
