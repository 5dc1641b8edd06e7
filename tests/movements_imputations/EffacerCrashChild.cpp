// The stock-by-imputation window of a store keeper's program that dies in the middle of "Effaçer".
// Usage: imputations_crash_child PROGRAM_DIR ARTICLE IMPUTATION KILL_AT
// Opens the window offscreen, goes to the pair and presses "Effaçer", answering Yes; the process
// dies by SIGKILL at the KILL_AT-th moment the deletion's commit hands to the disk, or prints
// "survived N" (N moments counted) when the commit needed fewer.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "movements/TFormEtatsImputation.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "tests/support/PresenterNote.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include <cstdio>

namespace {

// Yes to every question; the boxes go to the error output.
class OuiPartout final : public PresenterNote {
public:
    OuiPartout() : PresenterNote(true) {}
    void showMessage(Message, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) return 2;
    regional::pinLocale(QStringLiteral("fr_FR"));
    qputenv("BRAMVALE_PROGRAM_DIR", a[1].toLocal8Bit());
    OuiPartout presenter;
    setPresenter(&presenter);
    // Every table file goes through the switch, so it is in place before the first one opens.
    store::faults::install(0);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;

    TFormEtatsImputation w(dm);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return 4;
    auto* effacer = w.findChild<QPushButton*>(QStringLiteral("BitBtnSup"));
    if (!effacer) return 5;
    if (!dm.TableArtImput.locate(QStringLiteral("Article;Imputation"), {a[2], a[3]})) return 6;

    const int avant = store::faults::events();
    store::faults::install(avant + a[4].toInt());
    effacer->click();
    std::printf("survived %d\n", store::faults::events() - avant);
    return 0;
}
