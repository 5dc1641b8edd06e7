// bramvale-report: runs one report template on a data folder, with the tables as they stand,
// and writes the result as PDF, comma-separated text or the page-model dump.
#include "core/data/TDataModuleBramVale.h"
#include "core/report/Etat.h"
#include "core/report/Rendu.h"
#include "core/reportsource/SourceBramvale.h"
#include "shared/settings/ProgramFolder.h"
#include "tools/Console.h"
#include "tools/bramvale-report/ContexteImpression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

int usage() {
    ecrit(stderr, QStringLiteral(
                      "usage : bramvale-report DOSSIER MODELE (--pdf SORTIE.pdf | --csv SORTIE.csv | --pages SORTIE.txt)\n"
                      "                        [--fenetre auto|aucune|historique|articles|etatstock|imputation|"
                      "commandes|reception|facture]\n"
                      "  DOSSIER  le dossier des données ;\n"
                      "  MODELE   un modèle du dossier (\"fournisseurs.frf\") ou un chemin ;\n"
                      "  --fenetre  imprime comme la fenêtre qui imprime ce modèle (auto : d'après son nom)"));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; without a display the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 4) return usage();
    const QString dossier = QDir(args.takeFirst()).absolutePath();
    QString modele = args.takeFirst();
    QString pdf, csv, pages;
    contexte::Fenetre fenetre = contexte::Fenetre::Automatique;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) return usage();
        const QString valeur = args.takeFirst();
        if (option == QLatin1String("--pdf")) pdf = valeur;
        else if (option == QLatin1String("--csv")) csv = valeur;
        else if (option == QLatin1String("--pages")) pages = valeur;
        else if (option == QLatin1String("--fenetre")) {
            bool ok = false;
            fenetre = contexte::depuisNom(valeur, &ok);
            if (!ok) return usage();
        } else
            return usage();
    }
    if (pdf.isEmpty() && csv.isEmpty() && pages.isEmpty()) return usage();
    if (!QFileInfo(dossier).isDir()) {
        ecrit(stderr, QStringLiteral("Le dossier des données \"%1\" n'existe pas.").arg(dossier));
        return 1;
    }
    // A bare file name is a template of the data folder, as the windows name them.
    if (!modele.contains(QLatin1Char('/')) && !modele.startsWith(QLatin1Char('\\')))
        modele.prepend(QLatin1Char('\\'));

    TDataModuleBramVale data(settings::programDir(), dossier);
    if (!data.tablesOuvertes()) {
        ecrit(stderr, QStringLiteral("Les tables de \"%1\" ne s'ouvrent pas : %2").arg(dossier, data.erreurOuverture()));
        return 1;
    }
    reportsource::SourceBramvale source(data);
    report::Etat etat(source);
    contexte::prepare(data, fenetre, modele);
    if (!etat.charge(modele)) return 1;
    const auto resultat = etat.prepare();
    if (!resultat) return 1;

    QString erreur;
    if (!pdf.isEmpty() && !report::exportePdf(*resultat, pdf, &erreur)) {
        ecrit(stderr, erreur);
        return 1;
    }
    if (!csv.isEmpty() && !report::exporteCsv(*resultat, csv, &erreur)) {
        ecrit(stderr, erreur);
        return 1;
    }
    if (!pages.isEmpty()) {
        QSaveFile f(pages);
        if (!f.open(QIODevice::WriteOnly) || f.write(resultat->texte().toUtf8()) < 0 || !f.commit()) {
            ecrit(stderr, QStringLiteral("Le fichier \"%1\" ne peut pas être écrit.").arg(pages));
            return 1;
        }
    }
    ecrit(stdout, QStringLiteral("%1 : %2 page(s)").arg(QFileInfo(etat.chemin(modele)).fileName()).arg(resultat->pages.size()));
    return 0;
}
