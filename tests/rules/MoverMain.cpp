// Posts exits and receptions on one article, as a second program on the same data folder would.
// Usage: rules_mover PROGRAM_DIR ARTICLE IMPUTATION EXITS RECEPTION_PRICE RECEPTION_EVERY
#include "core/data/TDataModuleBramVale.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 7) return 2;
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    const QString code = a[2];
    if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {code})) return 4;
    if (!dm.TableImputation.locate(QStringLiteral("Imputation"), {a[3]})) return 5;
    const int sorties = a[4].toInt();
    const double prix = a[5].toDouble();
    const int tous = a[6].toInt();
    for (int i = 1; i <= sorties; ++i) {
        dm.SortieArticle(QStringLiteral("1"));
        dm.EcritHistorique(QStringLiteral("Sortie"), true, TDataModuleBramVale::ModeImputationChoisie, 1);
        if (i % tous == 0) {
            if (dm.EntreeArticle(prix, 10)) {
                std::fprintf(stderr, "reception failed\n");
                return 6;
            }
            dm.EcritHistorique(QStringLiteral("Entrée"), true, TDataModuleBramVale::ModeImputationChoisie,
                               10);
        }
    }
    return 0;
}
