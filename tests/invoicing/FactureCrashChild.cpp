// A store keeper's program that dies in the middle of adding an invoice line.
// Usage: facture_crash_child PROGRAM_DIR CLIENT INVOICE ARTICLE KILL_AT
// Opens the data module on the folders, moves to the client's invoice and to the article, and adds
// a line of one; the process dies by SIGKILL at the KILL_AT-th moment the commit hands to the
// disk, or prints "survived N" (N moments counted) when the commit needed fewer.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "rules/Facturation.h"
#include "shared/Presenter.h"
#include "shared/Regional.h"
#include "tests/support/PresenterNote.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// The boxes go to the error output; nothing is asked of anybody.
class Muet final : public PresenterNote {
public:
    void showMessage(Message, const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6) return 2;
    regional::pinLocale(QStringLiteral("fr_FR"));
    qputenv("BRAMVALE_PROGRAM_DIR", a[1].toLocal8Bit());
    Muet presenter;
    setPresenter(&presenter);
    // Every table file goes through the switch, so it is in place before the first one opens.
    store::faults::install(0);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    if (!dm.TableClients.locate(QStringLiteral("CODE"), {a[2]})) return 4;
    if (!dm.TableFactures.locate(QStringLiteral("NumFacture"), {a[3].toInt()})) return 5;
    dm.VueArticleSimple();
    if (!dm.ChercheArticle(a[4])) return 6;

    const int avant = store::faults::events();
    store::faults::install(avant + a[5].toInt());
    if (!regles::AjouteLigneFacture(dm, QStringLiteral("1"), QString())) return 7;
    std::printf("survived %d\n", store::faults::events() - avant);
    return 0;
}
