// The exit window of a store keeper's program that dies in the middle of an exit.
// Usage: sortie_crash_child PROGRAM_DIR ARTICLE KILL_AT
// Opens the exit window offscreen in the entry mode of the options, types the article's code,
// chooses the imputation "ATELIER" and confirms with Yes to every question; the process dies by
// SIGKILL at the KILL_AT-th moment the exit's commit hands to the disk, or prints "survived N"
// (N moments counted) when the commit needed fewer.
#include "movements/TFormSortie.h"
#include "tests/support/ProgrammeEnfant.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

int main(int argc, char** argv) {
    enfant::sansEcran();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4) return 2;
    enfant::PresenterEnfant presenter(true);
    const auto dm = enfant::ouvreDonnees(a[1], presenter);
    if (!dm) return 3;

    TFormSortie w(*dm);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return 4;
    auto* code = w.findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* imputations = w.findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxImputation"));
    auto* oui = w.findChild<QPushButton*>(QStringLiteral("BitBtnOui"));
    if (!code || !imputations || !oui) return 5;
    code->setFocus();
    QTest::keyClicks(code, a[2]);
    if (dm->CodeCourant() != a[2]) return 6;
    imputations->setFocus(Qt::TabFocusReason);
    const int i = imputations->findText(QStringLiteral("ATELIER"));
    if (i < 0) return 7;
    imputations->setCurrentIndex(i);
    emit imputations->activated(i);

    const enfant::Compte compte(a[3].toInt());
    oui->click();
    compte.survit();
    return 0;
}
