// Another workstation posting one exit while the store keeper's program revises the prices.
// Usage: prix_sortie PROGRAM_DIR ARTICLE
// Prints "pret" once its tables are open, waits for a line on its standard input, prints
// "essai", posts one whole exit of 1 from the article, then prints "fait" and the article's
// stock as the file holds it afterwards. Messages go to standard error.
#include "core/data/TDataModuleBramVale.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3) return 2;
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {a[2]})) return 4;
    std::printf("pret\n");
    std::fflush(stdout);
    char ligne[16];
    if (!std::fgets(ligne, sizeof ligne, stdin)) return 5;
    std::printf("essai\n");
    std::fflush(stdout);
    dm.MouvementSortie(QStringLiteral("1"), false, TDataModuleBramVale::ModeImputationChoisie);
    dm.TableArticle.refreshRecord();
    std::printf(
        "fait %s\n",
        QString::number(dm.TableArticle.field(QStringLiteral("QUANTITE")).asFloat()).toLatin1().constData());
    return 0;
}
