#include "exchange/Instantane.h"

#include "core/data/TablesBramvale.h"
#include "core/store/Serveur.h"
#include "core/store/StoreError.h"
#include "core/store/TableCopy.h"
#include "core/store/TableFile.h"
#include "exchange/SauvegardeFichiers.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace echange {
namespace {

// The order in which the data module's units of work take the files' write locks: taking them in
// the same order never makes a program wait on a file we hold while we wait on one it holds.
constexpr const char* kOrdreVerrous[] = {
    "TableArticle",    "TableEnCours",        "TableFamille",    "TableFournisseur", "TableLieu",
    "TableUnit",       "TableRecommandation", "TableListEtiq",   "TableImputation",  "TableArtImput",
    "TableHistorique", "TableInvLieu",        "TableArtLieu",    "TableCmdType",     "TableTva",
    "TableClients",    "TableFactures",       "TableCalculTVA",  "TableDetFactures"};

// The store's own files, rebuilt when needed and meaningless in a copy: the unit file and its
// super-journals, the tables' journals and their lock files.
bool laisseDeCote(const QString& relatif) {
    const QString nom = relatif.section(QLatin1Char('/'), -1).toLower();
    if (!relatif.contains(QLatin1Char('/')) && nom.startsWith(QLatin1String(".bramvale-unites"))) return true;
    return nom.endsWith(QLatin1String("-journal")) || nom.endsWith(QLatin1String("-wal")) ||
           nom.endsWith(QLatin1String("-shm")) || nom.endsWith(QLatin1String(".db.lck"));
}

struct Contenu {
    QStringList dossiers;
    QStringList tables; // top-level file names, in lock order
    QStringList autres;
};

// The size a table of the server takes as a file, per record, for the progress only.
constexpr qint64 kOctetsParEnregistrement = 200;

// A table file the folder of a server keeps from before its move: the server's table is the one
// saved, under that name.
bool tablePerimee(const QString& relatif) {
    if (relatif.contains(QLatin1Char('/'))) return false;
    QString nom = relatif;
    if (nom.endsWith(QLatin1String(".lck"), Qt::CaseInsensitive)) nom.chop(4);
    return tables::byFile(nom) != nullptr;
}

Contenu inventaire(const QString& dossier) {
    Contenu c;
    const QDir racine(dossier);
    const bool serveur = store::Serveur::onServer(dossier);
    for (const char* handle : kOrdreVerrous) {
        if (serveur) break; // its tables are not files
        const store::TableDef* def = tables::byHandle(QString::fromLatin1(handle));
        if (!def) continue;
        const QString chemin = store::TableFile::find(dossier, def->fileName);
        if (QFileInfo(chemin).isFile()) c.tables << QFileInfo(chemin).fileName();
    }
    // A table this list forgot still goes in, after the others.
    for (const auto& def : tables::all()) {
        if (serveur) break; // its tables are not files
        const QString nom = QFileInfo(store::TableFile::find(dossier, def.fileName)).fileName();
        if (QFileInfo(racine.filePath(nom)).isFile() && !c.tables.contains(nom)) c.tables << nom;
    }
    QStringList autresBases;
    QDirIterator it(dossier, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relatif = racine.relativeFilePath(chemin);
        if (info.isDir()) {
            c.dossiers << relatif;
            continue;
        }
        if (laisseDeCote(relatif) || c.tables.contains(relatif) || (serveur && tablePerimee(relatif)))
            continue;
        if (!relatif.contains(QLatin1Char('/')) && relatif.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            autresBases << relatif;
        else
            c.autres << relatif;
    }
    std::sort(autresBases.begin(), autresBases.end(),
              [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    c.tables << autresBases;
    // Parents before children, so each folder is made before what it holds.
    std::sort(c.dossiers.begin(), c.dossiers.end());
    std::sort(c.autres.begin(), c.autres.end());
    return c;
}

// One plain connection per table file, without any busy wait: a lock is taken at once or not.
class Verrou {
public:
    Verrou(QString chemin, QString nom) : chemin_(std::move(chemin)), nom_(std::move(nom)) {}
    ~Verrou() {
        relache();
        sqlite3_close(db_);
    }
    Verrou(const Verrou&) = delete;
    Verrou& operator=(const Verrou&) = delete;

    enum class Etat { Pris, Occupe, PasUneBase };

    // The write lock, and a read that rolls back a journal left hot by a program that died in the
    // middle of a commit, so that what is copied is the file as the last commit left it.
    Etat prend() {
        if (!db_) {
            const int rc = sqlite3_open_v2(chemin_.toUtf8().constData(), &db_,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) echoue(rc, QStringLiteral("ouverture"));
            sqlite3_extended_result_codes(db_, 1);
        }
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // A file nobody may write (a read-only folder) stays as it is under a read lock.
        if ((rc & 0xff) == SQLITE_READONLY) rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return Etat::Pris;
        relache();
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Etat::Occupe;
        case SQLITE_NOTADB:
            return Etat::PasUneBase;
        default:
            echoue(rc, QStringLiteral("verrou"));
        }
    }

    void relache() {
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The file's bytes through SQLite's own descriptor: opening and closing another descriptor on
    // it would drop every POSIX lock this process holds on the file, ours and the store's.
    qint64 copieVers(const QString& cible) {
        const QDateTime modification = QFileInfo(chemin_).lastModified();
        sqlite3_file* f = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
            echoue(SQLITE_IOERR, QStringLiteral("lecture"));
        sqlite3_int64 taille = 0;
        int rc = f->pMethods->xFileSize(f, &taille);
        if (rc != SQLITE_OK) echoue(rc, QStringLiteral("lecture"));
        FichierEcrit sortie(cible);
        constexpr sqlite3_int64 kBloc = 1 << 20;
        QByteArray tampon(kBloc, Qt::Uninitialized);
        for (sqlite3_int64 fait = 0; fait < taille;) {
            const int n = static_cast<int>(std::min(kBloc, taille - fait));
            rc = f->pMethods->xRead(f, tampon.data(), n, fait);
            if (rc != SQLITE_OK) echoue(rc, QStringLiteral("lecture"));
            sortie.ecrit(tampon.constData(), n);
            fait += n;
        }
        // Reaching the disk waits until the locks are released.
        sortie.termine(modification, false);
        return taille;
    }

    const QString& nom() const { return nom_; }

private:
    [[noreturn]] void echoue(int rc, const QString& quoi) {
        const QString detail = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        throw ErreurSauvegarde(QStringLiteral("La table \"%1\" n'a pas pu être lue pour la sauvegarde (%2 : %3).")
                                   .arg(nom_, quoi, detail));
    }

    QString chemin_, nom_;
    sqlite3* db_ = nullptr;
};

} // namespace

qint64 tailleDossier(const QString& dossierDonnees) {
    const Contenu c = inventaire(dossierDonnees);
    const QDir racine(dossierDonnees);
    qint64 octets = 0;
    if (store::Serveur::onServer(dossierDonnees)) {
        try {
            for (const auto& def : tables::all())
                octets += std::max<qint64>(0, store::TableCopy::recordCount(dossierDonnees, def)) *
                          kOctetsParEnregistrement;
        } catch (const store::StoreError&) {
            // Only a progress is lost: the save itself says why the server cannot be read.
        }
    }
    for (const QStringList* liste : {&c.tables, &c.autres})
        for (const QString& f : *liste)
            octets += QFileInfo(racine.filePath(f)).size();
    return octets;
}

Instantane prendInstantane(const QString& dossierDonnees, const QString& destination,
                           const OptionsInstantane& options) {
    const ProgressionSauvegarde& progression = options.progression;
    const qint64 dejaFait = options.dejaFait;
    qint64 total = options.total;
    const int delaiMs = options.delaiMs;
    const QDir source(dossierDonnees);
    const QDir cible(destination);
    Contenu contenu = inventaire(dossierDonnees);
    if (total <= 0) total = dejaFait + tailleDossier(dossierDonnees);
    Instantane resultat;
    qint64 fait = dejaFait;

    for (const QString& d : contenu.dossiers) {
        if (!cible.mkpath(d))
            throw ErreurSauvegarde(QStringLiteral("Le dossier \"%1\" n'a pas pu être créé dans la sauvegarde.")
                                       .arg(QDir::toNativeSeparators(cible.filePath(d))));
        resultat.dossiers << d;
    }

    if (store::Serveur::onServer(dossierDonnees)) {
        // The tables of a server, read in one transaction: the copy holds each unit of work of
        // every workstation whole or not at all, and becomes table files as in any save.
        std::vector<store::TableDef> presentes;
        try {
            for (const auto& def : tables::all())
                if (store::TableFile::exists(dossierDonnees, def.fileName)) presentes.push_back(def);
            store::TableCopy::Options copie;
            qint64 avant = fait;
            QString courant;
            copie.progress = [&](const QString& fichier, qint64 n, qint64) {
                if (fichier != courant) {
                    courant = fichier;
                    avant = fait;
                }
                fait = avant + n * kOctetsParEnregistrement;
                if (progression) progression(fichier, std::min(fait, total), total);
            };
            store::TableCopy::copy(dossierDonnees, destination, presentes, copie);
        } catch (const store::StoreError& e) {
            throw ErreurSauvegarde(
                QStringLiteral("Les tables du serveur n'ont pas pu être lues pour la sauvegarde : %1")
                    .arg(e.message()));
        }
        fait = dejaFait;
        for (const auto& def : presentes) {
            const QString nom = QFileInfo(store::TableFile::find(destination, def.fileName)).fileName();
            const qint64 n = QFileInfo(cible.filePath(nom)).size();
            if (options.durable) synchroniseFichier(cible.filePath(nom));
            resultat.fichiers.push_back({nom, n});
            fait += n;
            if (progression) progression(nom, fait, total);
        }
    }

    const std::size_t copiesDuServeur = resultat.fichiers.size();
    std::vector<std::unique_ptr<Verrou>> verrous;
    for (const QString& t : contenu.tables)
        verrous.push_back(std::make_unique<Verrou>(source.filePath(t), t));

    QElapsedTimer chrono;
    chrono.start();
    for (;;) {
        QString occupee;
        for (std::size_t i = 0; i < verrous.size() && occupee.isEmpty();) {
            switch (verrous[i]->prend()) {
            case Verrou::Etat::Pris:
                ++i;
                break;
            case Verrou::Etat::Occupe:
                occupee = verrous[i]->nom();
                break;
            case Verrou::Etat::PasUneBase:
                // A "*.db" file that is not a table: an ordinary file, copied with the others.
                contenu.autres << verrous[i]->nom();
                verrous.erase(verrous.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        if (occupee.isEmpty()) break;
        for (auto& v : verrous)
            v->relache();
        if (chrono.elapsed() >= delaiMs)
            throw ErreurSauvegarde(
                QStringLiteral("La table \"%1\" est restée occupée par un autre programme pendant %2 "
                               "secondes : la sauvegarde n'a pas été faite, réessayez dans un instant.")
                    .arg(occupee)
                    .arg((delaiMs + 999) / 1000));
        // Holding nothing, let the other program end its work. The moment is short: a program
        // posting one movement after another leaves the files free only briefly between two; and
        // random, so that two saves do not meet again at each attempt.
        ::usleep(100 + QRandomGenerator::global()->bounded(400u));
    }

    // Under the locks: the bytes of the tables only, nothing else.
    try {
        for (auto& v : verrous) {
            const qint64 n = v->copieVers(cible.filePath(v->nom()));
            resultat.fichiers.push_back({v->nom(), n});
        }
    } catch (...) {
        for (auto& v : verrous)
            v->relache();
        throw;
    }
    for (auto& v : verrous)
        v->relache();
    verrous.clear();
    for (std::size_t i = copiesDuServeur; i < resultat.fichiers.size(); ++i) {
        const auto& f = resultat.fichiers[i];
        if (options.durable) synchroniseFichier(cible.filePath(f.relatif));
        fait += f.taille;
        if (progression) progression(f.relatif, fait, total);
    }

    std::sort(contenu.autres.begin(), contenu.autres.end());
    for (const QString& f : contenu.autres) {
        const QString de = source.filePath(f);
        // A file removed meanwhile by another program is simply no longer part of the folder.
        if (!QFileInfo::exists(de)) continue;
        const qint64 n = copieFichier(de, cible.filePath(f), options.durable);
        resultat.fichiers.push_back({f, n});
        fait += n;
        if (progression) progression(f, fait, total);
    }
    for (const auto& f : resultat.fichiers)
        resultat.octets += f.taille;
    return resultat;
}

} // namespace echange
