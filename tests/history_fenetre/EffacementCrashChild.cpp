// The history window of a store keeper's program that dies in the middle of emptying the history.
// Usage: effacement_crash_child PROGRAM_DIR KILL_AT
// Opens the history window offscreen, validates an empty query in the query dialog, answers "&Oui"
// to the strong confirmation and deletes; the process dies by SIGKILL at the KILL_AT-th moment the
// deletion's commit hands to the disk, or prints "survived N" (N moments counted) when it needed
// fewer. A message shown on the way ends it with 7.
#include "history/TFenetreHistorique.h"
#include "history/TFormAlerte.h"
#include "tests/support/ProgrammeEnfant.h"
#include "tests/support/Requetes.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv) {
    enfant::sansEcran();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) return 2;
    enfant::PresenterEnfant presenter(true);
    const auto dm = enfant::ouvreDonnees(a[1], presenter);
    if (!dm) return 3;

    requetes::reponseTest = [](QDialog& d) { testsupport::repondRequete(d, QString()); };
    TFormAlerte::reponseTest = [](TFormAlerte& f) {
        if (auto* oui = f.findChild<QPushButton*>(QStringLiteral("BitBtnOui"))) oui->click();
    };
    TFenetreHistorique w(*dm);
    w.show();
    auto* filtre = w.findChild<QPushButton*>(QStringLiteral("BitBtnFiltre"));
    auto* effacer = w.findChild<QPushButton*>(QStringLiteral("BitBtnEffacer"));
    if (!filtre || !effacer) return 5;
    filtre->click();
    if (!effacer->isEnabled()) return 6;

    const enfant::Compte compte(a[2].toInt());
    effacer->click();
    compte.survit();
    return presenter.messages.isEmpty() ? 0 : 7;
}
