#pragma once

#include <QComboBox>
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

// Enters the list (for the reason given: a click, the Tab key...) and picks the item with that
// text, as the user does, the list's own activation signal included. False, with nothing picked,
// when the list does not hold the text.
inline bool choisitDansListe(QComboBox* liste, const QString& texte,
                             Qt::FocusReason raison = Qt::OtherFocusReason) {
    liste->setFocus(raison);
    const int i = liste->findText(texte);
    if (i < 0) return false;
    liste->setCurrentIndex(i);
    emit liste->activated(i);
    return true;
}

} // namespace testsupport
