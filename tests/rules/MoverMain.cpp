// Posts exits and entries at a price on one article, as a second program on the same data folder would.
// Usage: rules_mover PROGRAM_DIR ARTICLE IMPUTATION EXITS RECEPTION_PRICE RECEPTION_EVERY
#include "core/data/TDataModuleBramVale.h"
#include "tests/support/ServeurEssai.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // On the server engine, the folder is where the test that started us put it.
    essai::reprendServeurs();
    const QStringList a = app.arguments();
    if (a.size() != 7) return 2;
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.erreurOuverture()));
        return 3;
    }
    const QString code = a[2];
    if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {code})) return 4;
    if (!dm.TableImputation.locate(QStringLiteral("Imputation"), {a[3]})) return 5;
    const int sorties = a[4].toInt();
    const int tous = a[6].toInt();
    for (int i = 1; i <= sorties; ++i) {
        dm.MouvementSortie(QStringLiteral("1"), true, TDataModuleBramVale::ModeImputationChoisie);
        // An entry at this program's own price, its history record charged to its imputation.
        if (i % tous == 0 && !dm.MouvementNouvelleEntree(a[5], 10, true, true)) {
            std::fprintf(stderr, "entry failed\n");
            return 6;
        }
    }
    return 0;
}
