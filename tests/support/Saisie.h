#pragma once

#include <QString>
#include <QWidget>
#include <QtTest/QTest>

namespace testsupport {

// Types a text key by key into a control, as a user would. Characters Qt Test has no key for
// (accented letters, the euro sign) arrive as text without a key code, as a keyboard layout
// sends them.
inline void saisit(QWidget* w, const QString& texte) {
    for (const QChar c : texte) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testsupport
