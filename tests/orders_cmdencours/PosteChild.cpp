// Another workstation on the same data folder, driven line by line on its standard input.
// Usage: cmdencours_poste PROGRAM_DIR
// Prints "pret" once its tables are open, then runs each line it reads and prints "fait":
//   vue SUPPLIER      the lines to send of that supplier become its view of the order table
//   marque            marks the lines of its view sent
//   ajoute CODE QTE   writes the automatic order line of an article
//   fin               ends
// Messages go to standard error.
#include "core/data/TDataModuleBramVale.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 2) return 2;
    TDataModuleBramVale dm(a[1]);
    if (!dm.tablesOuvertes()) return 3;
    std::printf("pret\n");
    std::fflush(stdout);
    QTextStream entree(stdin);
    for (QString ligne = entree.readLine(); !ligne.isNull(); ligne = entree.readLine()) {
        const QString commande = ligne.section(QLatin1Char(' '), 0, 0);
        if (commande == QLatin1String("fin")) return 0;
        if (commande == QLatin1String("vue")) {
            const QString fournisseur = ligne.section(QLatin1Char(' '), 1);
            dm.FiltreCommandes(fournisseur, fournisseur, QStringLiteral("OUI"));
        } else if (commande == QLatin1String("marque")) {
            dm.MarqueCommandesEnvoyees();
        } else if (commande == QLatin1String("ajoute")) {
            if (!dm.TableArticle.locate(QStringLiteral("CODE_ARTICLE"), {ligne.section(QLatin1Char(' '), 1, 1)}))
                return 4;
            dm.QuantiteACommander = ligne.section(QLatin1Char(' '), 2, 2).toDouble();
            dm.CreeCommandeAuto();
        } else {
            return 5;
        }
        std::printf("fait\n");
        std::fflush(stdout);
    }
    return 0;
}
