// bramvale-report: runs one report template on a data folder, with the tables as they stand, or
// prints the labels of articles, and writes the result as PDF, comma-separated text or the
// page-model dump.
#include "core/data/TDataModuleBramVale.h"
#include "core/report/ErreurEtat.h"
#include "core/report/Etat.h"
#include "core/report/LecteurModele.h"
#include "core/report/Rendu.h"
#include "core/reportsource/SourceBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/store/Serveur.h"
#include "labels/Etiquettes.h"
#include "shared/settings/ProgramFolder.h"
#include "tools/Console.h"
#include "tools/bramvale-report/ContexteImpression.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

int usage() {
    ecrit(stderr,
          QStringLiteral(
              "usage : bramvale-report DOSSIER MODELE (--pdf SORTIE.pdf | --csv SORTIE.csv | --pages "
              "SORTIE.txt)\n"
              "                        [--fenetre auto|aucune|historique|articles|etatstock|imputation|"
              "commandes|reception|facture]\n"
              "        bramvale-report --reecrit MODELE...\n"
              "        bramvale-report DOSSIER --etiquettes CODE[,CODE...] [--depart H,V] [--nombre N]\n"
              "                        (--pdf SORTIE.pdf | --csv SORTIE.csv | --pages SORTIE.txt)\n"
              "  DOSSIER  le dossier des données ;\n"
              "  MODELE   un modèle du dossier (\"fournisseurs.frf\") ou un chemin ;\n"
              "  --fenetre  imprime comme la fenêtre qui imprime ce modèle (auto : d'après son nom) ;\n"
              "  --etiquettes  imprime les étiquettes de ces articles comme la fenêtre Etiquette(s),\n"
              "             avec les options étiquette et la recommandation choisie du dossier ;\n"
              "  --depart   la première étiquette de la feuille : colonne H de 1 à 3, rangée V de 1 à 7\n"
              "             (1,1 par défaut) ;\n"
              "  --nombre   le nombre d'étiquettes de chaque article, de 1 à 200 (1 par défaut) ;\n"
              "  --reecrit  réécrit chaque modèle dans la forme qu'en donne le concepteur, sans en\n"
              "             changer le sens ; un fichier déjà dans cette forme n'est pas touché"));
    return 2;
}

// What a run writes: PDF, comma-separated text and the page-model dump, those asked for.
struct Sorties {
    QString pdf, csv, pages;
    bool vide() const { return pdf.isEmpty() && csv.isEmpty() && pages.isEmpty(); }
    // Takes an output option; false when the option is none of them.
    bool prend(const QString& option, const QString& valeur) {
        if (option == QLatin1String("--pdf"))
            pdf = valeur;
        else if (option == QLatin1String("--csv"))
            csv = valeur;
        else if (option == QLatin1String("--pages"))
            pages = valeur;
        else
            return false;
        return true;
    }
};

// 0, or 1 after saying why an output could not be written.
int ecritSorties(const report::PagesEtat& resultat, const Sorties& sorties) {
    QString erreur;
    if (!sorties.pdf.isEmpty() && !report::exportePdf(resultat, sorties.pdf, &erreur)) {
        ecrit(stderr, erreur);
        return 1;
    }
    if (!sorties.csv.isEmpty() && !report::exporteCsv(resultat, sorties.csv, &erreur)) {
        ecrit(stderr, erreur);
        return 1;
    }
    if (!sorties.pages.isEmpty()) {
        QSaveFile f(sorties.pages);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || f.write(resultat.texte().toUtf8()) < 0 || !f.commit()) {
            ecrit(stderr, QStringLiteral("Le fichier \"%1\" ne peut pas être écrit.").arg(sorties.pages));
            return 1;
        }
    }
    return 0;
}

// Puts templates in the form the designer saves them in (the generator of the shipped templates
// goes through here, so a shipped template opened and saved unchanged keeps its bytes). A file
// is replaced only when its bytes change, and only by a text that reads back as the same template.
int reecritModeles(const QStringList& chemins) {
    if (chemins.isEmpty()) return usage();
    int reecrits = 0;
    for (const QString& chemin : chemins) {
        try {
            const report::Modele m = report::lisModele(chemin);
            const QByteArray texte = report::ecritModele(m);
            if (!(report::lisModeleTexte(texte, chemin) == m)) {
                ecrit(stderr, QStringLiteral("Le modèle \"%1\" ne se relit pas à l'identique une fois réécrit : "
                                             "il n'est pas touché.")
                                  .arg(chemin));
                return 1;
            }
            QFile actuel(chemin);
            if (actuel.open(QIODevice::ReadOnly) && actuel.readAll() == texte) continue;
            actuel.close();
            // Unbuffered: this Qt's QSaveFile commits a file whose buffered bytes did not reach
            // the disk; written straight through, a short write is caught before the commit.
            QSaveFile f(chemin);
            const bool reussi = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                               f.write(texte) == texte.size() && f.commit();
            if (!reussi) {
                ecrit(stderr, QStringLiteral("Le modèle \"%1\" ne peut pas être écrit : %2.")
                                  .arg(chemin, f.errorString()));
                return 1;
            }
            ++reecrits;
        } catch (const report::ErreurEtat& e) {
            ecrit(stderr, e.message());
            return 1;
        }
    }
    ecrit(stdout, QStringLiteral("%1 modèle(s) lu(s), %2 réécrit(s)").arg(chemins.size()).arg(reecrits));
    return 0;
}

bool ouvreDossier(const QString& dossier) {
    // A folder whose tables "Config.ini" puts on a server is read there, as the program reads it.
    const QString serveur = settings::serveurDuDossier(settings::programDir(), dossier);
    if (!serveur.isEmpty()) store::Serveur::declare(dossier, serveur);
    if (QFileInfo(dossier).isDir()) return true;
    ecrit(stderr, QStringLiteral("Le dossier des données \"%1\" n'existe pas.").arg(dossier));
    return false;
}

// A whole number of the command line; nullopt when it is none.
std::optional<int> entier(const QString& texte) {
    bool ok = false;
    const int n = texte.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The labels of the articles as the label dialog prints them, at the resolution of a PDF.
int imprimeEtiquettes(const QString& dossier, QStringList args) {
    QStringList codes;
    int colonne = 1, rang = 1, nombre = 1;
    Sorties sorties;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) return usage();
        const QString valeur = args.takeFirst();
        if (option == QLatin1String("--etiquettes")) {
            codes = valeur.split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (option == QLatin1String("--depart")) {
            const QStringList hv = valeur.split(QLatin1Char(','));
            const auto h = hv.size() == 2 ? entier(hv[0]) : std::nullopt;
            const auto v = hv.size() == 2 ? entier(hv[1]) : std::nullopt;
            if (!h || !v) {
                ecrit(stderr, QStringLiteral("Le départ \"%1\" n'est pas de la forme H,V.").arg(valeur));
                return 1;
            }
            colonne = *h;
            rang = *v;
        } else if (option == QLatin1String("--nombre")) {
            const auto n = entier(valeur);
            if (!n) {
                ecrit(stderr,
                      QStringLiteral("Le nombre d'étiquettes \"%1\" n'est pas un nombre.").arg(valeur));
                return 1;
            }
            nombre = *n;
        } else if (!sorties.prend(option, valeur)) {
            return usage();
        }
    }
    if (codes.isEmpty() || sorties.vide()) return usage();
    for (const auto& m : {etiquettes::verifieDepart(colonne, rang), etiquettes::verifieNombre(nombre)}) {
        if (m) {
            ecrit(stderr, *m);
            return 1;
        }
    }
    if (!ouvreDossier(dossier)) return 1;

    TDataModuleBramVale data(settings::programDir(), dossier);
    if (!data.tablesOuvertes()) {
        ecrit(stderr, QStringLiteral("Les tables de \"%1\" ne s'ouvrent pas : %2")
                          .arg(dossier, data.erreurOuverture()));
        return 1;
    }
    try {
        store::Table& recherche = data.TableRechercheArticle;
        recherche.setIndexName(QString());
        for (const QString& code : codes) {
            if (!recherche.findKey({code})) {
                ecrit(stderr, QStringLiteral("L'article \"%1\" n'existe pas.").arg(code));
                return 1;
            }
        }
    } catch (const store::StoreError& e) {
        ecrit(stderr, e.message());
        return 1;
    }
    const etiquettes::Options options = etiquettes::LitOptionsEtiq(dossier, etiquettes::kDpiPdf);
    // The recommendation the label dialog starts on: the one chosen last in the options.
    try {
        store::Table& r = data.TableRecommandation;
        r.first();
        if (options.record.recommandation > 1) r.moveBy(options.record.recommandation - 1);
    } catch (const store::StoreError& e) {
        ecrit(stderr, e.message());
        return 1;
    }
    const report::PagesEtat resultat =
        etiquettes::ImprimeEtiquettes(data, options, colonne, rang, nombre, codes);
    // An empty result was refused, with its reason already written.
    if (resultat.pages.empty()) return 1;
    if (const int r = ecritSorties(resultat, sorties)) return r;
    ecrit(
        stdout,
        QStringLiteral("%1 étiquette(s) : %2 page(s)").arg(codes.size() * nombre).arg(resultat.pages.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Rewriting templates needs neither fonts nor a data folder.
    if (argc > 1 && QByteArrayView(argv[1]) == "--reecrit") {
        QCoreApplication app(argc, argv);
        return reecritModeles(app.arguments().mid(2));
    }
    // Fonts need a GUI application; without a display the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3) return usage();
    const QString dossier = QDir(args.takeFirst()).absolutePath();
    if (args.first() == QLatin1String("--etiquettes")) return imprimeEtiquettes(dossier, args);
    if (args.size() < 3) return usage();
    QString modele = args.takeFirst();
    Sorties sorties;
    contexte::Fenetre fenetre = contexte::Fenetre::Automatique;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) return usage();
        const QString valeur = args.takeFirst();
        if (option == QLatin1String("--fenetre")) {
            bool ok = false;
            fenetre = contexte::depuisNom(valeur, &ok);
            if (!ok) return usage();
        } else if (!sorties.prend(option, valeur)) {
            return usage();
        }
    }
    if (sorties.vide()) return usage();
    if (!ouvreDossier(dossier)) return 1;
    // A bare file name is a template of the data folder, as the windows name them.
    if (!modele.contains(QLatin1Char('/')) && !modele.startsWith(QLatin1Char('\\')))
        modele.prepend(QLatin1Char('\\'));

    TDataModuleBramVale data(settings::programDir(), dossier);
    if (!data.tablesOuvertes()) {
        ecrit(stderr, QStringLiteral("Les tables de \"%1\" ne s'ouvrent pas : %2")
                          .arg(dossier, data.erreurOuverture()));
        return 1;
    }
    reportsource::SourceBramvale source(data);
    report::Etat etat(source);
    contexte::prepare(data, fenetre, modele);
    if (!etat.charge(modele)) return 1;
    const auto resultat = etat.prepare();
    if (!resultat) return 1;
    if (const int r = ecritSorties(*resultat, sorties)) return r;
    ecrit(stdout, QStringLiteral("%1 : %2 page(s)")
                      .arg(QFileInfo(etat.chemin(modele)).fileName())
                      .arg(resultat->pages.size()));
    return 0;
}
