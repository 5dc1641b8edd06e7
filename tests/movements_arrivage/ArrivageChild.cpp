// Another workstation receiving an order line on the same data folder.
// Usage: arrivage_child PROGRAM_DIR ARTICLE QUANTITY verrou
//   holds the files a reception writes, prints "verrou", waits 600 ms, receives the quantity on
//   the article's sent line within that same unit, commits and prints "fait R" (R: 0 failed,
//   1 still waiting, 2 closed);
// Usage: arrivage_child PROGRAM_DIR ARTICLE QUANTITY tue N
//   one reception with one label in the label list, the process dying at the N-th moment its
//   commit hands to the disk; prints "survived M" (M moments counted) when it needed fewer.
// Messages go to standard error.
#include "core/data/TDataModuleBramVale.h"
#include "core/store/FaultInjection.h"
#include "core/store/UnitOfWork.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) return 2;
    const bool tue = a[4] == QStringLiteral("tue");
    if (tue && a.size() != 6) return 2;
    // Every table file goes through the switch, so it is in place before the first one opens.
    if (tue) store::faults::install(0);
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    const double quantite = a[3].toDouble();
    // As the reception window sets the handles up: the sent lines, the article following its line.
    dm.VueArrivages(QString());
    dm.LienArticleCommande();
    if (!dm.TableEnCours.locate(QStringLiteral("Article"), {a[2]})) return 4;

    if (tue) {
        const int avant = store::faults::events();
        store::faults::install(avant + a[5].toInt());
        dm.MouvementArrivage(quantite, true, 1, QStringLiteral("Fragile"));
        std::printf("survived %d\n", store::faults::events() - avant);
        return 0;
    }

    int resultat = TDataModuleBramVale::ArrivageEchoue;
    {
        store::UnitOfWork unite;
        const std::vector<store::Table*> ecrites{&dm.TableArticle, &dm.TableEnCours, &dm.TableHistorique};
        for (store::Table* t : dm.ordreOuverture())
            if (std::find(ecrites.begin(), ecrites.end(), t) != ecrites.end()) unite.lock(*t);
        std::printf("verrou\n");
        std::fflush(stdout);
        QThread::msleep(600);
        resultat = dm.MouvementArrivage(quantite);
        unite.commit();
    }
    std::printf("fait %d\n", resultat);
    return 0;
}
