// bramvale-data: creates a data folder (empty, demonstration or benchmark-sized), checks one, saves
// one to a zip archive and restores one from it.
#include "exchange/Restauration.h"
#include "exchange/Sauvegarde.h"
#include "tools/Console.h"
#include "tools/bramvale-data/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

int usage() {
    ecrit(stderr, QStringLiteral(
                      "usage : bramvale-data create DOSSIER [--demo | --articles N [--history M]]\n"
                      "        bramvale-data check DOSSIER\n"
                      "        bramvale-data save DOSSIER --zip ARCHIVE.zip\n"
                      "        bramvale-data restore ARCHIVE.zip DOSSIER\n"
                      "  create   crée le dossier, les dix-neuf tables vides et les modèles d'impression,\n"
                      "           sans rien remplacer ;\n"
                      "           --demo ajoute un catalogue de démonstration ;\n"
                      "           --articles et --history ajoutent N articles et M mouvements\n"
                      "  check    vérifie chaque table du dossier\n"
                      "  save     enregistre le dossier entier dans une archive zip, même pendant que d'autres\n"
                      "           programmes écrivent\n"
                      "  restore  fait du dossier celui de l'archive ; un dossier de données déjà là est gardé\n"
                      "           à côté sous un nom daté"));
    return 2;
}

std::optional<std::int64_t> nombre(const QString& texte) {
    bool ok = false;
    const qlonglong n = texte.toLongLong(&ok);
    if (!ok || n < 0 || n > 100'000'000) return std::nullopt;
    return n;
}

int cree(const QStringList& args) {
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
        demo::creeDossier(dir, contenu);
    } catch (const demo::ErreurDossier& e) {
        ecrit(stderr, e.message());
        return 1;
    }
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
    ecrit(stdout, QStringLiteral("Dossier de données créé : %1 (19 tables%2) en %3 s")
                      .arg(QDir::toNativeSeparators(dir), quoi)
                      .arg(QString::number(static_cast<double>(chrono.elapsed()) / 1000.0, 'f', 1)
                               .replace(QLatin1Char('.'), QLatin1Char(','))));
    return 0;
}

int verifie(const QString& dir) {
    std::vector<demo::EtatTable> etats;
    try {
        etats = demo::verifieDossier(dir);
    } catch (const demo::ErreurDossier& e) {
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
    }
    return 0;
}

int restaure(const QString& archive, const QString& dir) {
    try {
        const echange::ResultatRestauration r = echange::restaureArchive(archive, dir);
        QString ancien;
        if (!r.ancienDossier.isEmpty())
            ancien = QStringLiteral(" ; l'ancien dossier est gardé sous %1").arg(QDir::toNativeSeparators(r.ancienDossier));
        ecrit(stdout, QStringLiteral("Restauration faite : %1 fichiers dans %2%3")
                          .arg(r.fichiers)
                          .arg(QDir::toNativeSeparators(dir), ancien));
    } catch (const echange::ErreurSauvegarde& e) {
        ecrit(stderr, e.message());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("create")) return cree(args);
    if (args.size() == 2 && args[0] == QLatin1String("check")) return verifie(args[1]);
    if (args.size() == 4 && args[0] == QLatin1String("save") && args[2] == QLatin1String("--zip"))
        return sauve(args[1], args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("restore")) return restaure(args[1], args[2]);
    return usage();
}
