// bramvale-data: creates a data folder (empty, demonstration or benchmark-sized), on files or with
// its tables on a PostgreSQL server, moves a folder's tables to a server and back, checks one,
// saves one to a zip archive and restores one from it.
#include "core/settings/BramvaleOptions.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "exchange/Restauration.h"
#include "exchange/Sauvegarde.h"
#include "shared/settings/ProgramFolder.h"
#include "tools/Console.h"
#include "tools/bramvale-data/DataFolder.h"
#include "tools/bramvale-data/DossierServeur.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// Returns 2 so that a bad command line can be told apart from a failed operation, which returns 1.
int usage() {
    ecrit(stderr,
          QStringLiteral(
              "usage : bramvale-data create DOSSIER [--serveur CONNEXION] [--demo | --articles N [--history "
              "M]]\n"
              "        bramvale-data copie DOSSIER --serveur CONNEXION [--remplace]\n"
              "        bramvale-data copie --serveur CONNEXION DOSSIER [--remplace]\n"
              "        bramvale-data check DOSSIER [--serveur CONNEXION]\n"
              "        bramvale-data save DOSSIER --zip ARCHIVE.zip [--serveur CONNEXION]\n"
              "        bramvale-data restore ARCHIVE.zip DOSSIER [--serveur CONNEXION]\n"
              "  create   crée le dossier, les dix-neuf tables vides et les modèles d'impression,\n"
              "           sans rien remplacer ;\n"
              "           --demo ajoute un catalogue de démonstration ;\n"
              "           --articles et --history ajoutent N articles et M mouvements ;\n"
              "           --serveur met les tables sur ce serveur PostgreSQL et écrit Config.ini\n"
              "           à côté de l'outil pour lui\n"
              "  copie    copie les tables du dossier vers le serveur, ou du serveur vers le dossier,\n"
              "           numéros compris ; des tables qui contiennent déjà des enregistrements ne\n"
              "           sont remplacées qu'avec --remplace\n"
              "  check    vérifie chaque table du dossier\n"
              "  save     enregistre le dossier entier dans une archive zip, même pendant que d'autres\n"
              "           programmes écrivent\n"
              "  restore  fait du dossier celui de l'archive ; un dossier de données déjà là est gardé\n"
              "           à côté sous un nom daté\n"
              "  CONNEXION  une chaîne de connexion libpq (\"host=... dbname=... user=...\") ; le mot de\n"
              "           passe vient de ~/.pgpass. Sans --serveur, check, save et restore prennent\n"
              "           celui de Config.ini quand son DataSource est ce dossier."));
    return 2;
}

// Takes "--serveur CONNEXION" out of the arguments; nullopt when it is given without its value.
std::optional<QString> prendServeur(QStringList& args) {
    const qsizetype i = args.indexOf(QStringLiteral("--serveur"));
    if (i < 0) return QString();
    if (i + 1 >= args.size()) return std::nullopt;
    const QString conninfo = args[i + 1];
    args.remove(i, 2);
    return conninfo;
}

// The tables of dir are on that server from now on, or on the one Config.ini gives for dir.
bool declareServeur(const QString& dir, const QString& serveur) {
    const QString conninfo =
        serveur.isEmpty() ? settings::serveurDuDossier(settings::programDir(), dir) : serveur;
    if (conninfo.isEmpty()) return true;
    QString raison;
    if (!store::Serveur::valid(conninfo, &raison)) {
        ecrit(stderr,
              QStringLiteral("La chaîne de connexion au serveur est invalide : %1. Rien n'a été fait.")
                  .arg(raison));
        return false;
    }
    store::Serveur::declare(dir, conninfo);
    return true;
}

// Rejects text that is not an integer, negatives and values above 100,000,000. For example,
// "12abc" and "-1" give nullopt.
std::optional<std::int64_t> nombre(const QString& texte) {
    bool ok = false;
    const qlonglong n = texte.toLongLong(&ok);
    if (!ok || n < 0 || n > 100'000'000) return std::nullopt;
    return n;
}

// args[0] is "create" and args[1] is the folder; options are read from index 2 on. --demo and the
// volume options exclude each other: "--articles 500 --demo" ends in usage because volume is
// already set. A second --demo also ends in usage because genre is no longer Vide.
int cree(QStringList args) {
    const std::optional<QString> serveur = prendServeur(args);
    if (!serveur || args.size() < 2) return usage();
    demo::Contenu contenu;
    bool volume = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--demo") && contenu.genre == demo::Contenu::Genre::Vide && !volume) {
            contenu.genre = demo::Contenu::Genre::Demo;
        } else if ((a == QLatin1String("--articles") || a == QLatin1String("--history")) &&
                   i + 1 < args.size() && contenu.genre != demo::Contenu::Genre::Demo) {
            const auto n = nombre(args[++i]);
            if (!n) return usage();
            (a == QLatin1String("--articles") ? contenu.articles : contenu.historique) = *n;
            volume = true;
        } else {
            return usage();
        }
    }
    // Set after the loop, so that --articles and --history can come in either order and still make
    // one volume request.
    if (volume) contenu.genre = demo::Contenu::Genre::Volume;
    const QString dir = args[1];
    // The report templates are shipped beside the program; without them the folder is still usable
    // once templates are put in it by hand.
    const QString modeles = QCoreApplication::applicationDirPath() + QStringLiteral("/templates");
    const bool avecModeles = QFileInfo(modeles).isDir();
    if (avecModeles) contenu.modeles = modeles;
    QElapsedTimer chrono;
    chrono.start();
    try {
        // With no server, the folder is created on files and Config.ini is left alone.
        if (serveur->isEmpty()) {
            demo::creeDossier(dir, contenu);
        } else {
            demo::creeSurServeur(dir, *serveur, contenu);
            // Runs only after the tables were created on the server, because creeSurServeur throws
            // on any failure.
            demo::ecritConfigServeur(settings::programDir(), dir, *serveur);
        }
    } catch (const demo::ErreurDossier& e) {
        ecrit(stderr, e.message());
        return 1;
    }
    // This is only a warning: the folder was created and the command still returns 0.
    if (!avecModeles)
        ecrit(stderr,
              QStringLiteral("Attention : le dossier des modèles d'impression \"%1\" est absent ; le dossier "
                             "de données est créé sans modèles.")
                  .arg(QDir::toNativeSeparators(modeles)));
    QString quoi;
    if (avecModeles)
        quoi = QStringLiteral(", %1 modèles d'impression")
                   .arg(QDir(modeles).entryList({QStringLiteral("*.frf")}, QDir::Files).size());
    if (contenu.genre == demo::Contenu::Genre::Demo)
        quoi += QStringLiteral(", catalogue de démonstration");
    else if (volume)
        quoi +=
            QStringLiteral(", %1 articles et %2 mouvements").arg(contenu.articles).arg(contenu.historique);
    if (!serveur->isEmpty())
        quoi = QStringLiteral(" sur le serveur \"%1\"").arg(store::Serveur::withoutPassword(*serveur)) + quoi;
    // Elapsed milliseconds become seconds with one decimal and a comma separator; for example,
    // 1234 ms is shown as "1,2".
    ecrit(stdout, QStringLiteral("Dossier de données créé : %1 (19 tables%2) en %3 s")
                      .arg(QDir::toNativeSeparators(dir), quoi)
                      .arg(QString::number(static_cast<double>(chrono.elapsed()) / 1000.0, 'f', 1)
                               .replace(QLatin1Char('.'), QLatin1Char(','))));
    if (!serveur->isEmpty())
        ecrit(stdout, QStringLiteral("Config.ini écrit dans \"%1\" : DataSource=%2, Serveur=%3")
                          .arg(QDir::toNativeSeparators(settings::programDir()),
                               QDir::toNativeSeparators(dir), store::Serveur::withoutPassword(*serveur)));
    return 0;
}

// The position of --serveur is read before any argument is removed, because it decides the
// direction. In [copie, d, --serveur, c] it is at index 2, which means to the server; in [copie,
// --serveur, c, d] it is at index 1, which means back to the folder.
int copie(QStringList args) {
    // "copie DOSSIER --serveur C": to the server; "copie --serveur C DOSSIER": back to the folder.
    const qsizetype position = args.indexOf(QStringLiteral("--serveur"));
    const bool remplace = args.removeAll(QStringLiteral("--remplace")) > 0;
    const std::optional<QString> serveur = prendServeur(args);
    // After --remplace and the server are removed, exactly "copie" and the folder must remain, and
    // the server string must not be empty.
    if (!serveur || serveur->isEmpty() || args.size() != 2) return usage();
    const QString dir = args[1];
    const bool versServeur = position > 1;
    const QString montre = store::Serveur::withoutPassword(*serveur);
    // Prints one line per table. Only counts above 1 take the plural "s", so 0 and 1 stay
    // singular.
    auto suivi = [](const QString& fichier, qint64 n) {
        ecrit(stdout, QStringLiteral("%1 : %2 enregistrement%3")
                          .arg(fichier)
                          .arg(n)
                          .arg(n > 1 ? QStringLiteral("s") : QString()));
    };
    try {
        if (versServeur)
            demo::copieVersServeur(dir, *serveur, remplace, suivi);
        else
            demo::copieDepuisServeur(*serveur, dir, remplace, suivi);
    } catch (const demo::ErreurDossier& e) {
        ecrit(stderr, e.message());
        return 1;
    }
    if (versServeur)
        ecrit(stdout, QStringLiteral(
                          "Tables copiées du dossier \"%1\" vers le serveur \"%2\". Chaque poste utilise le "
                          "serveur avec, dans la section [DIRECTORY] de son Config.ini : Serveur=%2")
                          .arg(QDir::toNativeSeparators(dir), montre));
    else
        ecrit(stdout, QStringLiteral(
                          "Tables copiées du serveur \"%1\" vers le dossier \"%2\". Chaque poste reprend les "
                          "fichiers une fois la clé Serveur retirée de son Config.ini.")
                          .arg(montre, QDir::toNativeSeparators(dir)));
    return 0;
}

// A StoreError can come from the server declared for the folder, so it is caught alongside
// ErreurDossier.
int verifie(const QString& dir) {
    std::vector<demo::EtatTable> etats;
    try {
        etats = demo::verifieDossier(dir);
    } catch (const demo::ErreurDossier& e) {
        ecrit(stderr, e.message());
        return 1;
    } catch (const store::StoreError& e) {
        // The server of the folder did not answer.
        ecrit(stderr, e.message());
        return 1;
    }
    bool ok = true;
    for (const auto& e : etats) {
        QString etat = QStringLiteral("ok");
        if (e.absente)
            etat = QStringLiteral("absente");
        else if (!e.problemes.isEmpty())
            etat = e.problemes.join(QStringLiteral(" ; "));
        // One table that is absent or has problems is enough to make the exit status 1, though
        // every table is still listed.
        ok = ok && etat == QLatin1String("ok");
        ecrit(stdout, e.fichier + QStringLiteral(" : ") + etat);
    }
    return ok ? 0 : 1;
}

int sauve(const QString& dir, const QString& archive) {
    try {
        const echange::ResultatSauvegarde r = echange::sauvegarde(dir, archive, false);
        ecrit(stdout, QStringLiteral("Sauvegarde faite : %1 (%2 fichiers)")
                          .arg(QDir::toNativeSeparators(r.chemin))
                          .arg(r.fichiers));
    } catch (const echange::ErreurSauvegarde& e) {
        ecrit(stderr, e.message());
        return 1;
    } catch (const store::StoreError& e) {
        ecrit(stderr, e.message() + QStringLiteral(" Rien n'a été fait."));
        return 1;
    }
    return 0;
}

int restaure(const QString& archive, const QString& dir) {
    try {
        const echange::ResultatRestauration r = echange::restaureArchive(archive, dir);
        QString ancien;
        // ancienDossier is non-empty only when restoring kept an existing data folder aside.
        if (!r.ancienDossier.isEmpty())
            ancien = QStringLiteral(" ; l'ancien dossier est gardé sous %1")
                         .arg(QDir::toNativeSeparators(r.ancienDossier));
        ecrit(stdout, QStringLiteral("Restauration faite : %1 fichiers dans %2%3")
                          .arg(r.fichiers)
                          .arg(QDir::toNativeSeparators(dir), ancien));
    } catch (const echange::ErreurSauvegarde& e) {
        ecrit(stderr, e.message());
        return 1;
    } catch (const store::StoreError& e) {
        ecrit(stderr, e.message() + QStringLiteral(" Rien n'a été fait."));
        return 1;
    }
    return 0;
}

} // namespace

// create and copie read --serveur themselves, so they are dispatched before prendServeur runs. The
// other commands are matched by their exact argument count after --serveur is removed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("create")) return cree(args);
    if (args.size() >= 2 && args[0] == QLatin1String("copie")) return copie(args);
    // The other commands take the folder's server from --serveur, or from Config.ini.
    const std::optional<QString> serveur = prendServeur(args);
    // A --serveur given without its value ends in usage, whatever the command.
    if (!serveur) return usage();
    if (args.size() == 2 && args[0] == QLatin1String("check"))
        return declareServeur(args[1], *serveur) ? verifie(args[1]) : 1;
    if (args.size() == 4 && args[0] == QLatin1String("save") && args[2] == QLatin1String("--zip"))
        return declareServeur(args[1], *serveur) ? sauve(args[1], args[3]) : 1;
    if (args.size() == 3 && args[0] == QLatin1String("restore"))
        return declareServeur(args[2], *serveur) ? restaure(args[1], args[2]) : 1;
    return usage();
}
