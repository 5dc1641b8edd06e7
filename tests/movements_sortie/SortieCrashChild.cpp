// The exit window of a store keeper's program that dies in the middle of an exit.
// Usage: sortie_crash_child PROGRAM_DIR ARTICLE KILL_AT
// Opens the exit window offscreen in the entry mode of the options, types the article's code,
// chooses the imputation "ATELIER" and confirms with Yes to every question; the process dies by
// SIGKILL at the KILL_AT-th moment the exit's commit hands to the disk, or prints "survived N"
// (N moments counted) when the commit needed fewer.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "movements/TFormSortie.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "tests/support/PresenterNote.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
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
    std::optional<QString> inputText(const QString&, const QString&, const QString& initial) override {
        return initial;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4) return 2;
    regional::pinLocale(QStringLiteral("fr_FR"));
    qputenv("BRAMVALE_PROGRAM_DIR", a[1].toLocal8Bit());
    OuiPartout presenter;
    setPresenter(&presenter);
    // Every table file goes through the switch, so it is in place before the first one opens.
    store::faults::install(0);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;

    TFormSortie w(dm);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return 4;
    auto* code = w.findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* imputations = w.findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxImputation"));
    auto* oui = w.findChild<QPushButton*>(QStringLiteral("BitBtnOui"));
    if (!code || !imputations || !oui) return 5;
    code->setFocus();
    QTest::keyClicks(code, a[2]);
    if (dm.CodeCourant() != a[2]) return 6;
    imputations->setFocus(Qt::TabFocusReason);
    const int i = imputations->findText(QStringLiteral("ATELIER"));
    if (i < 0) return 7;
    imputations->setCurrentIndex(i);
    emit imputations->activated(i);

    const int avant = store::faults::events();
    store::faults::install(avant + a[3].toInt());
    oui->click();
    std::printf("survived %d\n", store::faults::events() - avant);
    return 0;
}
