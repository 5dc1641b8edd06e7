// The history window of a store keeper's program that dies in the middle of emptying the history.
// Usage: effacement_crash_child PROGRAM_DIR KILL_AT
// Opens the history window offscreen, returns an empty query, answers "&Oui" to the strong
// confirmation and deletes; the process dies by SIGKILL at the KILL_AT-th moment the deletion's
// commit hands to the disk, or prints "survived N" (N moments counted) when it needed fewer.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "history/TFenetreHistorique.h"
#include "history/TFormAlerte.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "tests/support/PresenterNote.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) return 2;
    regional::pinLocale(QStringLiteral("fr_FR"));
    qputenv("BRAMVALE_PROGRAM_DIR", a[1].toLocal8Bit());
    PresenterNote presenter(true);
    setPresenter(&presenter);
    // Every table file goes through the switch, so it is in place before the first one opens.
    store::faults::install(0);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;

    TFenetreHistorique::OuvreRequete = [](TDataModuleBramVale& d, QWidget*) {
        d.TexteRequete.clear();
        return true;
    };
    TFormAlerte::reponseTest = [](TFormAlerte& f) {
        if (auto* oui = f.findChild<QPushButton*>(QStringLiteral("BitBtnOui"))) oui->click();
    };
    TFenetreHistorique w(dm);
    w.show();
    auto* filtre = w.findChild<QPushButton*>(QStringLiteral("BitBtnFiltre"));
    auto* effacer = w.findChild<QPushButton*>(QStringLiteral("BitBtnEffacer"));
    if (!filtre || !effacer) return 5;
    filtre->click();
    if (!effacer->isEnabled()) return 6;

    const int avant = store::faults::events();
    store::faults::install(avant + a[2].toInt());
    effacer->click();
    std::printf("survived %d\n", store::faults::events() - avant);
    for (const QString& m : presenter.messages)
        std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    return presenter.messages.isEmpty() ? 0 : 7;
}
