#include "exchange/Sauvegarde.h"

#include "core/data/TablesBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "core/store/TableFile.h"
#include "exchange/ArchiveZipEcriture.h"
#include "exchange/Instantane.h"
#include "exchange/SauvegardeFichiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace echange {
namespace {

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// Renames in place, replacing a file of that name; false with the reason otherwise.
bool renomme(const QString& de, const QString& vers, QString& erreur) {
    std::error_code e;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(de).toStdString()),
                            std::filesystem::path(QFile::encodeName(vers).toStdString()), e);
    if (e) erreur = QString::fromLocal8Bit(e.message().c_str());
    return !e;
}

// Where the save goes, with symbolic links and "." / ".." resolved as far as it exists.
QString cheminReel(const QFileInfo& cible) {
    if (cible.exists()) return cible.canonicalFilePath();
    const QString dossier = QFileInfo(cible.absolutePath()).canonicalFilePath();
    return QDir(dossier).filePath(cible.fileName());
}

// A copy folder replaces an earlier save of its name only once it is complete: the old one is set
// aside in the work folder (removed with it), put back if the new one cannot take its place.
void metEnPlace(const QString& copie, const QString& cible, const QString& aside) {
    QString erreur;
    const bool ancienne = QFileInfo::exists(cible) || QFileInfo(cible).isSymLink();
    if (ancienne && !renomme(cible, aside, erreur))
        throw ErreurSauvegarde(QStringLiteral("La sauvegarde précédente \"%1\" n'a pas pu être remplacée (%2).")
                                   .arg(natif(cible), erreur));
    if (!renomme(copie, cible, erreur)) {
        QString ignore;
        if (ancienne) renomme(aside, cible, ignore);
        throw ErreurSauvegarde(
            QStringLiteral("La sauvegarde \"%1\" n'a pas pu être mise en place (%2).").arg(natif(cible), erreur));
    }
}

} // namespace

NumeroSauvegarde numeroSuivant(int increment, int maxIncrement) {
    // A hand-edited option below 1 still numbers the saves from 1.
    const int max = std::max(1, maxIncrement);
    NumeroSauvegarde n;
    n.numero = increment >= 0 && increment < max ? increment + 1 : 1;
    n.texte = QString::number(n.numero).rightJustified(QString::number(max).size(), QLatin1Char('0'));
    return n;
}

QString nomNumerote(const QString& nom, const QString& numero, bool copie) {
    const QString suffixe = QLatin1Char('_') + numero;
    if (copie) {
        QString dossier = nom;
        while (dossier.size() > 1 && (dossier.endsWith(QLatin1Char('/')) || dossier.endsWith(QLatin1Char('\\'))))
            dossier.chop(1);
        return dossier + suffixe;
    }
    const QString extension = QStringLiteral(".zip");
    if (nom.endsWith(extension, Qt::CaseInsensitive))
        return nom.left(nom.size() - extension.size()) + suffixe + nom.right(extension.size());
    // An archive name without its extension would lose its own last letters: it gets one instead.
    return nom + suffixe + extension;
}

QString prochainNom(const QString& programDir, const QString& nom) {
    IniFile f(settings::cheminOptions(programDir));
    const bool copie = settings::lire(f, settings::opt::zip);
    const int maxIncrement = settings::lire(f, settings::opt::maxIncrement);
    const int increment = settings::lire(f, settings::opt::increment);
    const NumeroSauvegarde n = numeroSuivant(increment, maxIncrement);
    settings::ecrire(f, settings::opt::increment, n.numero);
    f.close();
    return nomNumerote(nom, n.texte, copie);
}

ResultatSauvegarde sauvegarde(const QString& dossierDonnees, const QString& cible, bool copie,
                              const ProgressionSauvegarde& progression) {
    const QFileInfo infoSource(dossierDonnees);
    if (dossierDonnees.isEmpty() || !infoSource.isDir())
        throw ErreurSauvegarde(
            QStringLiteral("Le dossier des données \"%1\" n'existe pas : rien n'a été sauvegardé.").arg(natif(dossierDonnees)));
    const QString source = infoSource.canonicalFilePath();
    // The folder's tables may be on a server: the same folder under its real path is on it too.
    const QString serveur = store::Serveur::of(dossierDonnees);
    if (!serveur.isEmpty() && !store::Serveur::onServer(source)) store::Serveur::declare(source, serveur);
    bool avecTables = false;
    try {
        avecTables = std::any_of(tables::all().begin(), tables::all().end(), [&](const auto& def) {
            return serveur.isEmpty() ? QFileInfo(store::TableFile::find(source, def.fileName)).isFile()
                                     : store::TableFile::exists(source, def.fileName);
        });
    } catch (const store::StoreError& e) {
        throw ErreurSauvegarde(e.message() + QStringLiteral(" Rien n'a été sauvegardé."));
    }
    if (!avecTables)
        throw ErreurSauvegarde(QStringLiteral("Le dossier \"%1\" ne contient aucune table de Bramvale : rien n'a "
                                              "été sauvegardé.")
                                   .arg(natif(source)));

    if (cible.trimmed().isEmpty())
        throw ErreurSauvegarde(QStringLiteral("Aucun nom n'est indiqué pour la sauvegarde."));
    const QFileInfo infoCible(QDir::cleanPath(QFileInfo(cible).absoluteFilePath()));
    const QString dossierCible = infoCible.absolutePath();
    if (infoCible.fileName().isEmpty() || !QFileInfo(dossierCible).isDir())
        throw ErreurSauvegarde(QStringLiteral("Le dossier de la sauvegarde \"%1\" n'existe pas : rien n'a été "
                                              "sauvegardé.")
                                   .arg(natif(dossierCible)));
    const QString chemin = cheminReel(infoCible);
    // Saving into the data folder would take the earlier saves into each new one, and replacing
    // the data folder or a folder holding it would throw the live data away.
    if (chemin == source || chemin.startsWith(source + QLatin1Char('/')) ||
        source.startsWith(chemin + QLatin1Char('/')))
        throw ErreurSauvegarde(QStringLiteral("La sauvegarde \"%1\" ne peut être ni dans le dossier des données "
                                              "\"%2\" ni à sa place : choisissez un autre dossier.")
                                   .arg(natif(chemin), natif(source)));
    if (!copie && infoCible.isDir() && !infoCible.isSymLink())
        throw ErreurSauvegarde(
            QStringLiteral("\"%1\" est un dossier : l'archive ne peut pas prendre sa place.").arg(natif(chemin)));

    // Everything is written in a work folder beside the save, removed whatever happens.
    QTemporaryDir travail(QDir(dossierCible).filePath(QLatin1Char('.') + infoCible.fileName() +
                                                       QStringLiteral("-XXXXXX")));
    if (!travail.isValid())
        throw ErreurSauvegarde(QStringLiteral("Impossible d'écrire dans le dossier de la sauvegarde \"%1\" (%2).")
                                   .arg(natif(dossierCible), travail.errorString()));
    const QString instantane = travail.filePath(QStringLiteral("copie"));
    if (!QDir().mkdir(instantane))
        throw ErreurSauvegarde(
            QStringLiteral("Impossible d'écrire dans le dossier de la sauvegarde \"%1\".").arg(natif(dossierCible)));

    const qint64 octets = std::max<qint64>(1, tailleDossier(source));
    OptionsInstantane options;
    options.progression = progression;
    // An archive is made in two steps of about the same weight: the copy, then the compression.
    options.total = copie ? octets : 2 * octets;
    options.durable = copie;
    const Instantane fait = prendInstantane(source, instantane, options);

    if (copie) {
        for (const QString& d : fait.dossiers)
            synchroniseDossier(QDir(instantane).filePath(d));
        synchroniseDossier(instantane);
        metEnPlace(instantane, chemin, travail.filePath(QStringLiteral("ancienne")));
    } else {
        std::vector<EntreeArchive> entrees;
        entrees.reserve(fait.fichiers.size());
        for (const auto& f : fait.fichiers)
            entrees.push_back({f.relatif, f.taille});
        QString racine = QFileInfo(source).fileName();
        if (racine.isEmpty()) racine = QStringLiteral("Data50");
        const QString archive = travail.filePath(QStringLiteral("archive.zip"));
        ProgressionArchive suivi;
        if (progression)
            suivi = [&](const QString& entree, qint64 n, qint64 total) {
                progression(entree, octets + n * octets / std::max<qint64>(1, total), 2 * octets);
            };
        ecritArchive(archive, instantane, racine, fait.dossiers, entrees, suivi);
        QString erreur;
        if (!renomme(archive, chemin, erreur))
            throw ErreurSauvegarde(
                QStringLiteral("L'archive \"%1\" n'a pas pu être mise en place (%2).").arg(natif(chemin), erreur));
    }
    synchroniseDossier(dossierCible);

    ResultatSauvegarde r;
    r.fichiers = static_cast<int>(fait.fichiers.size());
    r.octets = fait.octets;
    r.chemin = chemin;
    return r;
}

} // namespace echange
