/*
 * Creates a data folder whose tables live on a PostgreSQL server, copies a folder's tables to a
 * server and back, and writes the program's Config.ini for a server. Each public function checks
 * the connection string first and refuses any conflict before it writes anything. It then reaches
 * the server through a CoteServeur, a temporary folder declared on the server for as long as the
 * object lives, and moves the tables with store::TableCopy. A StoreError becomes an ErreurDossier,
 * and on failure the function removes what it created on disk. Connection strings reach messages
 * and Config.ini only through withoutPassword.
 */
#include "tools/bramvale-data/DossierServeur.h"

#include "tools/bramvale-data/DataFolder.h"

#include "core/data/TablesBramvale.h"
#include "core/settings/BramvaleOptions.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "core/store/TableCopy.h"
#include "core/store/TableFile.h"
#include "shared/settings/IniFile.h"
#include "shared/settings/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace demo {
namespace {

QString natif(const QString& p) {
    return QDir::toNativeSeparators(p);
}

// Resolves a relative path against the current directory and normalises it, so the copy endpoints
// and the DataSource written to Config.ini are absolute.
QString absolu(const QString& p) {
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath());
}

// Connection string as it may be shown in messages or written to Config.ini: the password is
// removed by store::Serveur.
QString montre(const QString& conninfo) {
    return store::Serveur::withoutPassword(conninfo);
}

// The empty check comes first so that a missing --serveur value gets its own message; otherwise
// valid() fills raison with the reason it rejects the string.
void verifieConninfo(const QString& conninfo) {
    QString raison;
    if (conninfo.trimmed().isEmpty())
        throw ErreurDossier(
            QStringLiteral("Aucune chaîne de connexion au serveur n'est indiquée (--serveur)."));
    if (!store::Serveur::valid(conninfo, &raison))
        throw ErreurDossier(
            QStringLiteral("La chaîne de connexion au serveur est invalide : %1. Rien n'a été fait.")
                .arg(raison));
}

// The server's side of a copy. The store finds a server through a folder declared on it; the
// data folder itself stays on its files meanwhile, so the server is reached through a folder of
// its own, empty (the open handles keep their lock files in it), forgotten at the end.
class CoteServeur {
public:
    // The throw happens before declare, so a failed temporary folder leaves no declaration behind.
    explicit CoteServeur(const QString& conninfo) {
        if (!dossier_.isValid())
            throw ErreurDossier(QStringLiteral("Impossible de créer un dossier temporaire (%1).")
                                    .arg(dossier_.errorString()));
        store::Serveur::declare(dossier_.path(), conninfo);
    }
    // Declares the folder again with an empty connection string. This runs on every exit from the
    // enclosing function, exceptions included. The QTemporaryDir member is destroyed after this
    // body, so the folder is undeclared before it is removed.
    ~CoteServeur() { store::Serveur::declare(dossier_.path(), QString()); }
    // Copying is disabled because two copies would each undeclare and remove the same folder.
    CoteServeur(const CoteServeur&) = delete;
    CoteServeur& operator=(const CoteServeur&) = delete;

    QString dossier() const { return dossier_.path(); }

private:
    QTemporaryDir dossier_;
};

// The table files a folder holds, by file name.
QStringList fichiersTables(const QString& dir) {
    QStringList noms;
    if (!QFileInfo(dir).isDir()) return noms;
    for (const auto& def : tables::all())
        if (store::TableFile::exists(dir, def.fileName))
            noms << QFileInfo(store::TableFile::find(dir, def.fileName)).fileName();
    return noms;
}

// Asks the store whether each table exists in the declared folder, which means on the server. A
// StoreError from an unreachable server propagates to the caller, which catches it.
QStringList tablesServeur(const CoteServeur& serveur) {
    QStringList noms;
    for (const auto& def : tables::all())
        if (store::TableFile::exists(serveur.dossier(), def.fileName)) noms << def.fileName;
    return noms;
}

// Builds the copy options. Without suivi, no progress callback is set.
store::TableCopy::Options options(bool remplace, const SuiviCopie& suivi) {
    store::TableCopy::Options o;
    o.replace = remplace;
    if (suivi) {
        // The lambda is copied into a std::function and is not mutable, so the last reported file
        // is kept behind a shared pointer that every copy of the lambda sees. For example, the
        // calls (a,10,10), (a,10,10), (b,3,3) report a with 10 and b with 3; the repeated call for
        // a is dropped.
        auto dernier = std::make_shared<QString>();
        o.progress = [suivi, dernier](const QString& fichier, qint64 fait, qint64 total) {
            // Once per table: when its last record is written.
            if (fait != total || fichier == *dernier) return;
            *dernier = fichier;
            suivi(fichier, total);
        };
    }
    return o;
}

// A name ending in -journal or .lck, or starting with .bramvale-, counts as belonging to the
// tables, as does any name tables::byFile recognises. The lowercase copy makes the suffix tests
// case-insensitive, while byFile receives the name unchanged.
bool fichierDeTable(const QString& nom) {
    const QString n = nom.toLower();
    if (n.endsWith(QLatin1String("-journal")) || n.endsWith(QLatin1String(".lck")) ||
        n.startsWith(QLatin1String(".bramvale-")))
        return true;
    return tables::byFile(nom) != nullptr;
}

} // namespace

// The checks run in a fixed order before anything is written: the connection string, the target
// not being a file, no table files in the folder, and then no Bramvale tables on the server.
void creeSurServeur(const QString& dir, const QString& conninfo, const Contenu& contenu) {
    verifieConninfo(conninfo);
    const QString cible = absolu(dir);
    const QFileInfo info(cible);
    if (info.exists() && !info.isDir())
        throw ErreurDossier(QStringLiteral("\"%1\" existe déjà et n'est pas un dossier : rien n'a été créé.")
                                .arg(natif(dir)));
    const QStringList presentes = fichiersTables(cible);
    if (!presentes.isEmpty())
        throw ErreurDossier(
            QStringLiteral("Le dossier \"%1\" contient déjà des tables (%2) : rien n'a été créé ni "
                           "remplacé. Pour mettre ses tables sur le serveur, utilisez « copie ».")
                .arg(natif(dir), presentes.join(QStringLiteral(", "))));

    // Declared here so that the same server folder serves both the emptiness check and the copy
    // further down.
    CoteServeur serveur(conninfo);
    QStringList surServeur;
    // An unreachable server shows up here as a StoreError. The suffix tells the user that nothing
    // was created.
    try {
        surServeur = tablesServeur(serveur);
    } catch (const store::StoreError& e) {
        throw ErreurDossier(e.message() + QStringLiteral(" Rien n'a été créé."));
    }
    if (!surServeur.isEmpty())
        throw ErreurDossier(
            QStringLiteral("Le serveur \"%1\" contient déjà des tables de Bramvale (%2) : rien n'a été "
                           "créé ni remplacé.")
                .arg(montre(conninfo), surServeur.join(QStringLiteral(", "))));

    // Everything is made as files first, the way a folder of files is made.
    QTemporaryDir travail;
    if (!travail.isValid())
        throw ErreurDossier(
            QStringLiteral("Impossible de créer un dossier temporaire (%1).").arg(travail.errorString()));
    // The files are built under the temporary folder, which is removed when the function returns,
    // whether it succeeds or fails.
    const QString fichiers = travail.filePath(QStringLiteral("donnees"));
    creeDossier(fichiers, contenu);

    // racine is what annule removes recursively. When it is empty, only the files listed in copies
    // are deleted on failure.
    const QString racine = premierAbsent(cible);
    // If mkpath fails partway, the directories it managed to make are removed before the error is
    // raised.
    if (!QDir().mkpath(cible)) {
        if (!racine.isEmpty()) QDir(racine).removeRecursively();
        throw ErreurDossier(
            QStringLiteral("Impossible de créer le dossier \"%1\" : rien n'a été créé.").arg(natif(dir)));
    }
    // Records only the files this call wrote, so annule never deletes files the folder already
    // had.
    QStringList copies;
    auto annule = [&] {
        for (const QString& f : copies)
            QFile::remove(f);
        if (!racine.isEmpty()) QDir(racine).removeRecursively();
    };
    // The small files and the templates stay in the folder; a file it has already is kept.
    for (const QString& nom : QDir(fichiers).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (fichierDeTable(nom)) continue;
        const QString vers = QDir(cible).filePath(nom);
        if (QFileInfo::exists(vers)) continue;
        if (!QFile::copy(QDir(fichiers).filePath(nom), vers)) {
            annule();
            throw ErreurDossier(QStringLiteral("Le fichier \"%1\" n'a pas pu être écrit : rien n'a été créé.")
                                    .arg(natif(vers)));
        }
        copies << vers;
    }
    try {
        // replace stays false because the server was found empty above, and no progress is shown.
        // If the copy fails, the files copied into the folder are undone as well.
        store::TableCopy::copy(fichiers, serveur.dossier(), tables::all(), options(false, {}));
    } catch (const store::StoreError& e) {
        annule();
        throw ErreurDossier(
            QStringLiteral("La création des tables sur le serveur \"%1\" a échoué : %2\nRien n'a été "
                           "conservé.")
                .arg(montre(conninfo), e.message()));
    }
}

// The folder must hold every table before the server is contacted.
void copieVersServeur(const QString& dir, const QString& conninfo, bool remplace, const SuiviCopie& suivi) {
    verifieConninfo(conninfo);
    if (!QFileInfo(dir).isDir())
        throw ErreurDossier(
            QStringLiteral("Le dossier \"%1\" n'existe pas : rien n'a été copié.").arg(natif(dir)));
    const QStringList presentes = fichiersTables(dir);
    // fichiersTables counts only the tables that exist, so a smaller count means some are missing.
    // The loop below rebuilds the list of missing names for the message.
    if (presentes.size() != static_cast<qsizetype>(tables::all().size())) {
        QStringList absentes;
        for (const auto& def : tables::all())
            if (!store::TableFile::exists(dir, def.fileName)) absentes << def.fileName;
        throw ErreurDossier(
            QStringLiteral("Il manque des tables au dossier \"%1\" (%2) : rien n'a été copié.")
                .arg(natif(dir), absentes.join(QStringLiteral(", "))));
    }
    CoteServeur serveur(conninfo);
    try {
        store::TableCopy::copy(absolu(dir), serveur.dossier(), tables::all(), options(remplace, suivi));
    } catch (const store::StoreError& e) {
        QString message = e.message();
        // Matches a phrase in the store's message. The hint is added only when the copy ran
        // without remplace.
        if (!remplace && message.contains(QStringLiteral("contient déjà des enregistrements")))
            message += QStringLiteral(" Ajoutez --remplace pour les remplacer.");
        throw ErreurDossier(message);
    }
}

// The direction is reversed: the server must hold every table before the disk is touched.
void copieDepuisServeur(const QString& conninfo, const QString& dir, bool remplace, const SuiviCopie& suivi) {
    verifieConninfo(conninfo);
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        throw ErreurDossier(QStringLiteral("\"%1\" existe déjà et n'est pas un dossier : rien n'a été copié.")
                                .arg(natif(dir)));
    CoteServeur serveur(conninfo);
    QStringList absentes;
    try {
        for (const auto& def : tables::all())
            if (!store::TableFile::exists(serveur.dossier(), def.fileName)) absentes << def.fileName;
    } catch (const store::StoreError& e) {
        throw ErreurDossier(e.message() + QStringLiteral(" Rien n'a été copié."));
    }
    if (!absentes.isEmpty())
        throw ErreurDossier(
            QStringLiteral("Il manque des tables sur le serveur \"%1\" (%2) : rien n'a été copié.")
                .arg(montre(conninfo), absentes.join(QStringLiteral(", "))));
    // Taken before the copy because the copy may create dir. On failure, whatever racine names is
    // removed.
    const QString racine = premierAbsent(dir);
    try {
        store::TableCopy::copy(serveur.dossier(), absolu(dir), tables::all(), options(remplace, suivi));
    } catch (const store::StoreError& e) {
        if (!racine.isEmpty()) QDir(racine).removeRecursively();
        QString message = e.message();
        if (!remplace && message.contains(QStringLiteral("contient déjà des enregistrements")))
            message += QStringLiteral(" Ajoutez --remplace pour les remplacer.");
        throw ErreurDossier(message);
    }
}

// The Config.ini path is taken from programDir; the IniFile object rewrites only the two keys of
// DIRECTORY.
void ecritConfigServeur(const QString& programDir, const QString& dir, const QString& conninfo) {
    const QString chemin = settings::fileInFolder(programDir, QString::fromLatin1(settings::kFichierConfig));
    IniFile f(chemin);
    const QString section = QStringLiteral("DIRECTORY");
    f.writeString(section, QStringLiteral("DataSource"), natif(absolu(dir)));
    f.writeString(section, QStringLiteral("Serveur"), montre(conninfo));
    // Success is judged only once both writes are done: the file must have opened and close must
    // succeed.
    if (!f.isOpen() || !f.close())
        throw ErreurDossier(QStringLiteral("Le fichier \"%1\" n'a pas pu être écrit.").arg(natif(chemin)));
}

} // namespace demo
