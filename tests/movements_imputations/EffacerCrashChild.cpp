// The stock-by-imputation window of a store keeper's program that dies in the middle of "Effaçer".
// Usage: imputations_crash_child PROGRAM_DIR ARTICLE IMPUTATION KILL_AT
// Opens the window offscreen, goes to the pair and presses "Effaçer", answering Yes; the process
// dies by SIGKILL at the KILL_AT-th moment the deletion's commit hands to the disk, or prints
// "survived N" (N moments counted) when the commit needed fewer.
#include "movements/TFormEtatsImputation.h"
#include "tests/support/ProgrammeEnfant.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

int main(int argc, char** argv) {
    enfant::sansEcran();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) return 2;
    enfant::PresenterEnfant presenter(true);
    const auto dm = enfant::ouvreDonnees(a[1], presenter);
    if (!dm) return 3;

    TFormEtatsImputation w(*dm);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return 4;
    auto* effacer = w.findChild<QPushButton*>(QStringLiteral("BitBtnSup"));
    if (!effacer) return 5;
    if (!dm->TableArtImput.locate(QStringLiteral("Article;Imputation"), {a[2], a[3]})) return 6;

    const enfant::Compte compte(a[4].toInt());
    effacer->click();
    compte.survit();
    return 0;
}
