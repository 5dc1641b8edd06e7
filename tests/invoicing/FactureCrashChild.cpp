// A store keeper's program that dies in the middle of adding an invoice line.
// Usage: facture_crash_child PROGRAM_DIR CLIENT INVOICE ARTICLE KILL_AT
// Opens the data module on the folders, moves to the client's invoice and to the article, and adds
// a line of one; the process dies by SIGKILL at the KILL_AT-th moment the commit hands to the
// disk, or prints "survived N" (N moments counted) when the commit needed fewer.
#include "rules/Facturation.h"
#include "tests/support/ProgrammeEnfant.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6) return 2;
    // Nothing is asked of anybody.
    enfant::PresenterEnfant presenter;
    const auto dm = enfant::ouvreDonnees(a[1], presenter);
    if (!dm) return 3;
    if (!dm->TableClients.locate(QStringLiteral("CODE"), {a[2]})) return 4;
    if (!dm->TableFactures.locate(QStringLiteral("NumFacture"), {a[3].toInt()})) return 5;
    dm->VueArticleSimple();
    if (!dm->ChercheArticle(a[4])) return 6;

    const enfant::Compte compte(a[5].toInt());
    if (!regles::AjouteLigneFacture(*dm, QStringLiteral("1"), QString())) return 7;
    compte.survit();
    return 0;
}
