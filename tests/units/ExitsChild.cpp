// Posts whole exits of one unit on one article, as the store keeper's program does.
// Usage: units_exits PROGRAM_DIR ARTICLE [KILL_AT | static]
//   without KILL_AT: exits one after the other until killed, "ready" once the first has landed;
//   with KILL_AT n: a single exit, the process dying at the n-th moment its commit hands to the
//   disk; it prints "survived N" (N moments counted) when the commit needed fewer;
//   with static: a single exit by a data module kept in a static object, as tools and
//   benchmarks keep it, which closes its tables only at exit.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "tests/support/ServeurEssai.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // On the server engine, the folder is where the test that started us put it.
    essai::reprendServeurs();
    const QStringList a = app.arguments();
    if (a.size() != 3 && a.size() != 4) return 2;
    if (a.size() == 4 && a[3] == QStringLiteral("static")) {
        static std::unique_ptr<TDataModuleBramVale> garde;
        garde = std::make_unique<TDataModuleBramVale>(a[1]);
        TDataModuleBramVale& dm = *garde;
        if (!dm.tablesOuvertes()) return 3;
        if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {a[2]})) return 4;
        if (!dm.TableImputation.locate(QStringLiteral("Imputation"), {QStringLiteral("ATELIER")})) return 5;
        dm.MouvementSortie(QStringLiteral("1"), true, TDataModuleBramVale::ModeImputationChoisie);
        return 0;
    }
    const bool unSeul = a.size() == 4;
    // Every table file goes through the switch, so it is in place before the first one opens.
    store::faults::install(0);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {a[2]})) return 4;
    if (!dm.TableImputation.locate(QStringLiteral("Imputation"), {QStringLiteral("ATELIER")})) return 5;
    auto sortie = [&] {
        return dm.MouvementSortie(QStringLiteral("1"), true, TDataModuleBramVale::ModeImputationChoisie);
    };
    if (unSeul) {
        const int avant = store::faults::events();
        store::faults::install(avant + a[3].toInt());
        sortie();
        std::printf("survived %d\n", store::faults::events() - avant);
        return 0;
    }
    for (bool premier = true;; premier = false) {
        sortie();
        if (premier) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
